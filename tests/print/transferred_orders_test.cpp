// Transferred orders: recording at the closing of a run, re-printing with the stored settings,
// which orders "Vytisknout" takes, the list, deleting one order or all of them (each in one
// transaction, also when killed half-way).
#include "print_fixture.h"

#include "print/run_closing.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "transfer/transferred_orders.h"
#include "support/commit_kill.h"

#include <QElapsedTimer>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class TransferredOrders : public PrintTest {
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        if (HasFatalFailure()) return;
        setMtt([&] { dm.MttZak->setAsBoolean(true); });
    }
    void closeRun(int node)
    {
        print::ClosingOptions o;
        o.printedNode = node;
        print::Zrusit1(dm, o);
    }
    int rows(db::Table &t)
    {
        if (!t.active()) t.open();
        t.refresh();
        return t.recordCount();
    }
    // Records orders of n payments each (amounts 100, 101, ...) through the closing.
    void recordOrders(std::initializer_list<int> sizes, int node = 5)
    {
        int k = 0;
        for (int n : sizes) {
            for (int i = 0; i < n; ++i, ++k)
                addPayment({QStringLiteral("Platba %1").arg(k), QStringLiteral("%1").arg(1000 + k), QStringLiteral("0100"),
                            QString::number(k), 100.0 + k});
            closeRun(node);
        }
    }
    // A queue row of no transferred order (typed into the queue window).
    void queueRowOfNoOrder()
    {
        if (!dm.Mban.active()) dm.Mban.open();
        dm.Mban.append();
        dm.MbanCu2->setAsString(QStringLiteral("555"));
        dm.MbanCa->setAsFloat(5);
        dm.Mban.post();
    }
    QList<qint64> numbers()
    {
        QList<qint64> n;
        dm.Pmdf.refresh();
        for (dm.Pmdf.first(); !dm.Pmdf.eof(); dm.Pmdf.next()) n << dm.PmdfCislo->asInteger();
        return n;
    }
};

// One payment on a collective form is a single order with its counter-account, code and VS;
// several payments on a single form are a collective order without them.
TEST_F(TransferredOrders, TheFormTypeFollowsTheNumberOfPayments)
{
    struct Case {
        int node;
        int payments;
        int tsf;
        const char *tpr;
    } cases[] = {{5, 1, 1, "Jednoduchý"}, {6, 1, 2, "Jednoduchý"}, {7, 1, 3, "Jednoduchý"},
                 {1, 3, 5, "Hromadný"},   {2, 2, 6, "Hromadný"},   {3, 2, 7, "Hromadný"},
                 {1, 1, 1, "Jednoduchý"}, {7, 2, 7, "Hromadný"}};
    for (const Case &c : cases) {
        for (int i = 0; i < c.payments; ++i) {
            Payment p{QStringLiteral("Platba %1").arg(i), QStringLiteral("35-%1").arg(1234567890 + i), QStringLiteral("0800"),
                      QStringLiteral("12345678901").left(11 - i), 100.0 + i};
            p.d1 = QDate(2004, 3, 26 + i);
            addPayment(p);
        }
        closeRun(c.node);
        dm.Pmdf.last();
        SCOPED_TRACE(c.node);
        EXPECT_EQ(dm.PmdfTsf->asInteger(), c.tsf);
        EXPECT_EQ(dm.PmdfTpr->asString(), QString::fromUtf8(c.tpr));
        EXPECT_EQ(dm.PmdfCu1->asString(), QStringLiteral("19-123457"));
        EXPECT_EQ(dm.PmdfKodi->asString(), QStringLiteral("0100"));
        EXPECT_EQ(dm.PmdfMi->asString(), QStringLiteral("Kč"));
        EXPECT_EQ(dm.PmdfD1->asDate(), QDate(2004, 3, 26)); // of the first payment
        EXPECT_EQ(dm.PmdfD3->asDate(), QDate(2004, 3, 23));
        EXPECT_FALSE(dm.PmdfTisk->asBoolean());
        if (c.payments == 1) {
            EXPECT_EQ(dm.PmdfCu2->asString(), QStringLiteral("35-1234567890"));
            EXPECT_EQ(dm.PmdfKod->asString(), QStringLiteral("0800"));
            EXPECT_EQ(dm.PmdfVs->asString(), QStringLiteral("1234567890")); // the header keeps ten characters
            EXPECT_DOUBLE_EQ(dm.PmdfCa->asFloat(), 100.0);
        } else {
            EXPECT_TRUE(dm.PmdfCu2->isNull());
            EXPECT_TRUE(dm.PmdfKod->isNull());
            EXPECT_TRUE(dm.PmdfVs->isNull());
            EXPECT_DOUBLE_EQ(dm.PmdfCa->asFloat(), c.payments * 100.0 + c.payments * (c.payments - 1) / 2.0);
        }
    }
}

// Every line is a whole copy of its payment, the queue rows carry the order's number and Pmt
// takes the maker's settings.
TEST_F(TransferredOrders, LinesQueueRowsAndSettingsOfARecordedOrder)
{
    setModf([&] {
        dm.ModfK->setAsString(QStringLiteral("ddmmyy"));
        dm.ModfIhn->setAsBoolean(true);
        dm.ModfTc->setAsBoolean(true);
        dm.ModfBupp->setAsBoolean(true);
        dm.ModfTd->setAsBoolean(true);
        dm.ModfOdl->setAsBoolean(true);
        dm.ModfFa->setAsString(QStringLiteral("Dřevo a kov, s.r.o."));
    });
    setMtt([&] { dm.MttVsd->setAsBoolean(true); });
    addStandardRun();
    closeRun(5);
    dm.Pmdf.first();
    EXPECT_EQ(dm.PmdfK->asString(), QStringLiteral("ddmmyy"));
    EXPECT_TRUE(dm.PmdfIhn->asBoolean());
    EXPECT_TRUE(dm.PmdfTc->asBoolean());
    EXPECT_TRUE(dm.PmdfBupp->asBoolean());
    EXPECT_TRUE(dm.PmdfVsd->asBoolean());
    EXPECT_FALSE(dm.PmdfTd->asBoolean());
    EXPECT_EQ(dm.PmdfD3->asDate(), QDate(2004, 3, 20)); // "den tisku": today
    EXPECT_EQ(dm.PmdfD1c->asString(), QStringLiteral("IHNED"));
    EXPECT_EQ(dm.PmdfD3c->asString(), QString());
    ASSERT_EQ(rows(dm.Pbz), 2);
    ASSERT_TRUE(dm.Pbz.locate(QStringLiteral("Na"), QStringLiteral("Nájem kanceláře")));
    EXPECT_EQ(dm.PbzCislo->asInteger(), 1);
    EXPECT_EQ(dm.PbzCu->asString(), QStringLiteral("35-1234567890"));
    EXPECT_EQ(dm.PbzSs->asString(), QStringLiteral("77"));
    EXPECT_EQ(dm.PbzUpp->asString(), QStringLiteral("nájem za březen"));
    EXPECT_EQ(dm.PbzBai->asString(), QStringLiteral("Komerční banka"));
    EXPECT_EQ(dm.PbzKbi->asString(), QStringLiteral("0100"));
    EXPECT_EQ(dm.PbzKti->asString(), QStringLiteral("1234"));
    EXPECT_EQ(dm.PbzVi->asString(), QStringLiteral("Ústí n. L."));
    EXPECT_EQ(dm.PbzMi->asString(), QStringLiteral("Kč"));
    EXPECT_EQ(dm.PbzD1->asDate(), QDate(2004, 3, 25));
    EXPECT_TRUE(dm.PbzIhn->asBoolean());
    dm.Pmt.first();
    EXPECT_EQ(dm.PmtFa->asString(), QStringLiteral("Dřevo a kov, s.r.o."));
    EXPECT_TRUE(dm.PmtOdl->asBoolean());
    EXPECT_TRUE(dm.PmtTc->asBoolean());
    EXPECT_EQ(dm.PmtDa->asDate(), QDate(2004, 3, 20));
    ASSERT_EQ(rows(dm.Mban), 2);
    for (dm.Mban.first(); !dm.Mban.eof(); dm.Mban.next()) EXPECT_EQ(dm.MbanCislo->asInteger(), 1);
}

// A re-print takes the date form, the separator, "IHNED" and the blank issue date of the order,
// whatever the settings are now, and leaves the separator as it was.
TEST_F(TransferredOrders, AReprintUsesTheStoredSettings)
{
    setModf([&] {
        dm.ModfK->setAsString(QStringLiteral("yyyymmdd"));
        dm.ModfTc->setAsBoolean(true);
    });
    addPayment({QStringLiteral("Nájem"), QStringLiteral("35-1234567890"), QStringLiteral("0800"), QStringLiteral("7"), 12345.5});
    closeRun(1);
    setModf([&] {
        dm.ModfK->setAsString(QStringLiteral("dd.mm.yy"));
        dm.ModfTc->setAsBoolean(false);
        dm.ModfIhn->setAsBoolean(true);
    });
    setMtt([&] { dm.MttVsd->setAsBoolean(true); });
    db::formatSettings().decimalSeparator = QLatin1Char('.');
    dm.Pmdf.first();
    const print::PrintOutput out = print::printTransferredOrder(dm, {});
    ASSERT_EQ(out.document.pageCount(), 1);
    const QStringList texts = textsOf(out.document);
    EXPECT_TRUE(texts.contains(QStringLiteral("20040325"))) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(QStringLiteral("20040323")));
    EXPECT_FALSE(texts.contains(QStringLiteral("IHNED")));
    EXPECT_TRUE(texts.contains(QStringLiteral("12345,50")));
    EXPECT_EQ(db::formatSettings().decimalSeparator, QLatin1Char('.'));

    // A line query that cannot be read: the failure is reported and the separator restored.
    dm.Pbz.close();
    dm.PbzQr.close();
    ASSERT_TRUE(QFile::remove(dm.Pbz.filePath()));
    EXPECT_THROW(print::printTransferredOrder(dm, {}), db::DbError);
    EXPECT_EQ(db::formatSettings().decimalSeparator, QLatin1Char('.'));
}

TEST_F(TransferredOrders, WhichOrdersAPrintTakes)
{
    recordOrders({1, 2, 1});
    EXPECT_EQ(print::transferredChoice(QStringLiteral("vybraný příkaz")), print::TransferredChoice::Selected);
    EXPECT_EQ(print::transferredChoice(QStringLiteral("od vybraného příkazu")), print::TransferredChoice::FromSelected);
    EXPECT_EQ(print::transferredChoice(QStringLiteral("všechny příkazy")), print::TransferredChoice::All);
    EXPECT_EQ(print::transferredChoice(QString()), print::TransferredChoice::Selected);
    auto take = [&](print::TransferredChoice c) {
        QList<qint64> n;
        for (const QVariant &v : print::transferredOrdersToPrint(dm, c)) n << v.toLongLong();
        return n;
    };
    dm.Pmdf.first();
    dm.Pmdf.next();
    EXPECT_EQ(take(print::TransferredChoice::Selected), QList<qint64>({2}));
    EXPECT_EQ(take(print::TransferredChoice::FromSelected), QList<qint64>({2, 3}));
    EXPECT_EQ(take(print::TransferredChoice::All), QList<qint64>({1, 2, 3}));
    EXPECT_EQ(dm.PmdfCislo->asInteger(), 2);
    // "od vybraného příkazu" on the last order: just that one.
    dm.Pmdf.last();
    EXPECT_EQ(take(print::TransferredChoice::FromSelected), QList<qint64>({3}));
    EXPECT_EQ(dm.PmdfCislo->asInteger(), 3);
}

TEST_F(TransferredOrders, TheListGroupsTheLinesByOrder)
{
    setModf([&] { dm.ModfTc->setAsBoolean(true); });
    recordOrders({2, 1});
    db::formatSettings().decimalSeparator = QLatin1Char('.');
    const print::PrintOutput out = print::printTransferredList(dm, {});
    ASSERT_EQ(out.document.pageCount(), 1);
    const QStringList texts = textsOf(out.document);
    EXPECT_EQ(texts.count(QStringLiteral("CELKEM")), 2);
    EXPECT_TRUE(texts.contains(QStringLiteral("PŘENOS PŘÍKAZŮ dne")));
    EXPECT_TRUE(texts.contains(QStringLiteral("20.03.2004")));
    EXPECT_TRUE(texts.contains(QStringLiteral("201,00"))) << texts.join('|').toStdString(); // 100 + 101
    EXPECT_TRUE(texts.contains(QStringLiteral("102,00")));
    EXPECT_EQ(db::formatSettings().decimalSeparator, QLatin1Char('.'));
    EXPECT_EQ(out.document.title, QStringLiteral("Přenos příkazů"));
}

TEST_F(TransferredOrders, DeletingAnOrderTakesItsLinesAndQueueRowsAndStaysOnTheNextOne)
{
    recordOrders({1, 2, 1});
    queueRowOfNoOrder();
    // The middle one: the cursor lands on the order that followed it.
    dm.Pmdf.first();
    dm.Pmdf.next();
    transfer::VymazatPrikaz(dm);
    EXPECT_EQ(dm.PmdfCislo->asInteger(), 3);
    EXPECT_EQ(numbers(), QList<qint64>({1, 3}));
    EXPECT_EQ(rows(dm.Pbz), 2);
    EXPECT_EQ(rows(dm.Mban), 3); // the rows of 1 and 3 and the row of no order
    for (dm.Pbz.first(); !dm.Pbz.eof(); dm.Pbz.next()) EXPECT_NE(dm.PbzCislo->asInteger(), 2);
    // The last one: the cursor lands on the new last order.
    dm.Pmdf.last();
    transfer::VymazatPrikaz(dm);
    EXPECT_EQ(dm.PmdfCislo->asInteger(), 1);
    EXPECT_EQ(rows(dm.Mban), 2);
    transfer::VymazatPrikaz(dm);
    EXPECT_TRUE(dm.Pmdf.isEmpty());
    EXPECT_EQ(rows(dm.Pbz), 0);
    ASSERT_EQ(rows(dm.Mban), 1);
    dm.Mban.first();
    EXPECT_TRUE(dm.MbanCislo->isNull());
    transfer::VymazatPrikaz(dm); // nothing left: nothing happens
    // A new order gets the next number after the highest there is.
    recordOrders({1});
    EXPECT_EQ(numbers(), QList<qint64>({1}));
}

TEST_F(TransferredOrders, ADeletionThatFailsHalfWayDeletesNothing)
{
    recordOrders({2, 1});
    dm.Pmdf.first();
    db::HookSubscription failing =
        dm.Pmdf.beforeDelete.subscribe([](db::Dataset &) { throw db::DbError(db::ErrGeneral, QStringLiteral("Disk je plný.")); });
    EXPECT_THROW(transfer::VymazatPrikaz(dm), db::DbError);
    failing.reset();
    EXPECT_EQ(numbers(), QList<qint64>({1, 2}));
    EXPECT_EQ(rows(dm.Pbz), 3);
    EXPECT_EQ(rows(dm.Mban), 3);
}

TEST_F(TransferredOrders, ClearingAllEmptiesTheQueueTooAndResetsTheSettings)
{
    setModf([&] {
        dm.ModfFa->setAsString(QStringLiteral("Firma"));
        dm.ModfUh->setAsString(QStringLiteral("5"));
    });
    recordOrders({2, 1});
    queueRowOfNoOrder();
    dm.Mban1.open();
    dm.Mban1.append();
    dm.Mban1Cu1->setAsString(QStringLiteral("19-123457"));
    dm.Mban1.post();
    setModf([&] {
        dm.ModfUh->setAsString(QStringLiteral("9"));
        dm.ModfTc->setAsBoolean(true);
    });
    int reported = -1;
    data::program().setWindowOpen(data::WindowId::PrintCentre, true);
    data::program().printCentreOrderCount = [&reported](int n) { reported = n; };
    transfer::VymazatVsePr1(dm);
    data::program().setWindowOpen(data::WindowId::PrintCentre, false);
    EXPECT_EQ(reported, 0);
    for (db::Table *t : {&dm.Pmdf, &dm.Pbz, &dm.Mban, &dm.Mban1}) EXPECT_EQ(rows(*t), 0) << t->objectName().toStdString();
    ASSERT_EQ(rows(dm.Pmt), 1);
    dm.Pmt.first();
    EXPECT_EQ(dm.PmtUh->asString(), QStringLiteral("9"));
    EXPECT_TRUE(dm.PmtTc->asBoolean());
    EXPECT_TRUE(dm.PmtFa->isNull());
    EXPECT_TRUE(dm.PmtDa->isNull());
    // The next order starts again at 1.
    recordOrders({1});
    EXPECT_EQ(numbers(), QList<qint64>({1}));
}

// --- clearing all orders of a large data set, killed half-way ---------------------------------

QByteArray ordersState(const QString &folder)
{
    return testsupport::tablesState(folder, {"Pmt", "Pmdf", "Pbz", "Mban", "Mban1"});
}

// Clears all transferred orders of the data set in a child process, killed after delayUs
// (negative: left to finish). True when the child finished on its own.
bool clearInChild(const QString &root, const QString &folder, qint64 delayUs)
{
    return testsupport::runInChildKilledAfter(root, folder, delayUs, QDate(2004, 3, 20),
                                              [](data::TDM1 &dm) { transfer::VymazatVsePr1(dm); });
}

TEST_F(TransferredOrders, ClearingAllKilledAtAnyMomentLeavesAllOrNothing)
{
    addStandardRun();
    closeRun(1);
    dm.closeDataSet();
    const QString data = root.path() + QLatin1Char('/') + folder;
    // Many orders, lines and queue rows, written straight into the files.
    {
        auto fill = [&](const QString &table, const QString &columns, int count, const std::function<QVariantList(int)> &row) {
            auto conn = db::FileConnection::get(data + QLatin1Char('/') + table + QStringLiteral(".DB"));
            db::Transaction tx(conn.get());
            const QString marks = QStringLiteral("?").repeated(1) + QStringLiteral(",?").repeated(int(columns.count(',')));
            for (int i = 0; i < count; ++i)
                conn->exec(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns, marks), row(i));
            tx.commit();
        };
        const int orders = 4000;
        fill(QStringLiteral("Pmdf"), QStringLiteral("Cislo, Tisk, Tsf, Ca, Tpr"), orders,
             [](int i) { return QVariantList{i + 2, 0, 5, 100000 + i, QStringLiteral("Hromadný")}; });
        fill(QStringLiteral("Pbz"), QStringLiteral("Cislo, Na, Cu, Kb, Ca"), orders * 10, [](int i) {
            return QVariantList{i / 10 + 2, QStringLiteral("Platba %1").arg(i), QStringLiteral("%1").arg(100000 + i),
                                QStringLiteral("0100"), 1000 + i};
        });
        fill(QStringLiteral("Mban"), QStringLiteral("Cislo, Cu1, Kodi, Cu2, Kod, Ca, Ds, Tp"), orders * 10, [](int i) {
            return QVariantList{i % 7 == 0 ? QVariant() : QVariant(i / 10 + 2), QStringLiteral("19-123457"), QStringLiteral("0100"),
                                QStringLiteral("%1").arg(100000 + i), QStringLiteral("0300"), 1000 + i, QStringLiteral("2004-03-25"),
                                QStringLiteral("1")};
        });
    }
    const QString saved = root.path() + QStringLiteral("/before");
    testsupport::copyFolderFiles(data, saved);
    const QByteArray before = ordersState(data);

    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(clearInChild(root.path(), folder, -1));
    const qint64 fullUs = timer.nsecsElapsed() / 1000;
    const QByteArray after = ordersState(data);
    ASSERT_NE(before, after);

    int befores = 0;
    const int points = 12;
    for (int k = 0; k < points; ++k) {
        testsupport::copyFolderFiles(saved, data);
        clearInChild(root.path(), folder, fullUs * k / points);
        const QByteArray now = ordersState(data);
        EXPECT_TRUE(now == before || now == after) << "kill point " << k;
        befores += now == before;
        data::TDM1 check;
        EXPECT_TRUE(data::openDataSet(check, root.path(), folder).complete) << "kill point " << k;
        check.closeDataSet();
    }
    EXPECT_GT(befores, 0);
    // Reopened for TearDown.
    ASSERT_TRUE(data::openDataSet(dm, root.path(), folder).complete);
}

} // namespace

namespace {

// Deleting one transferred order or all of them, killed at each step of the commit, the data
// root then seen by another path: the orders, their lines and the queue go together or stay.
TEST_F(TransferredOrders, DeletionsKilledInTheirCommitAreWholeFromAnyPath)
{
    recordOrders({3, 2, 4});
    dm.closeDataSet();
    const std::function<void(data::TDM1 &)> deletions[] = {
        [](data::TDM1 &d) { transfer::deleteTransferredOrder(d, QVariant(2)); },
        [](data::TDM1 &d) { transfer::VymazatVsePr1(d); },
    };
    for (const auto &deletion : deletions)
        testsupport::expectWhole(testsupport::killAtEachStep(root.path(), folder, {"Pmt", "Pmdf", "Pbz", "Mban", "Mban1"},
                                                             [&](data::TDM1 &d, const QString &) { deletion(d); }));
    ASSERT_TRUE(data::openDataSet(dm, root.path(), folder).complete);
}

} // namespace
