// Closing a print run: what reaches the books, what happens to the payments, the obligations,
// transfer mode, and the closing as one transaction (undone whole on a failure or a kill).
#include "print_fixture.h"

#include "print/run_closing.h"
#include "support/commit_kill.h"
#include "platform/db/errors.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QFile>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class RunClosing : public PrintTest {
protected:
    int close(bool books = true, bool obligations = false, int node = 1, bool faxAuto = true)
    {
        print::ClosingOptions o;
        o.writeBooks = books;
        o.writeObligations = obligations;
        o.printedNode = node;
        o.faxAutoPicture = faxAuto;
        return print::Zrusit1(dm, o);
    }
    // Transfer mode on and a run of n payments (every tenth periodic), every third paying an
    // obligation.
    void transferModeRun(int n)
    {
        setMtt([&] { dm.MttZak->setAsBoolean(true); });
        for (int i = 0; i < n; ++i) {
            Payment p{QStringLiteral("Platba %1").arg(i), QStringLiteral("%1").arg(1000 + i), QStringLiteral("0100"),
                      QString::number(i), 10.0 + i};
            p.spl = i % 10 == 0 ? 1 : 0;
            addPayment(p);
            if (i % 3 == 0) obligation(i + 1, 100 + i, 10, 0, QDate(2004, 3, 23));
        }
    }
    // An obligation of own account 1 with its amount, amount to pay, amount paid so far and the
    // issue date of the payment made from it.
    void obligation(int number, double ca, double caz, double ca1, const QDate &d3)
    {
        dm.Mkd.append();
        dm.MkdPcc->setAsInteger(number);
        dm.MkdNa->setAsString(QStringLiteral("Dodavatel %1").arg(number));
        dm.MkdCa->setAsFloat(ca);
        dm.MkdCaz->setAsFloat(caz);
        dm.MkdCa1->setAsFloat(ca1);
        dm.MkdPc->setAsInteger(1);
        dm.MkdD1->setAsDate(QDate(2004, 3, 25));
        if (d3.isValid()) dm.MkdD3->setAsDate(d3);
        dm.Mkd.post();
    }
    bool findObligation(int number) { return dm.Mkd.locate(QStringLiteral("Pcc"), number); }
    int rows(db::Table &t)
    {
        if (!t.active()) t.open();
        t.refresh();
        return t.recordCount();
    }
    bool findPayment(const QString &name) { return dm.Mbz.locate(QStringLiteral("Na"), name); }
};

TEST_F(RunClosing, WritesTheBooksAndLeavesThePaymentsAsTemplates)
{
    Payment rent{QStringLiteral("Nájem"), QStringLiteral("35-1234567890"), QStringLiteral("0800"), QStringLiteral("2004031"), 12345.5};
    rent.ss = QStringLiteral("77");
    rent.upp = QStringLiteral("nájem za březen");
    addPayment(rent);
    Payment kept{QStringLiteral("Leasing"), QStringLiteral("987654321"), QStringLiteral("0300"), QStringLiteral("55"), 1200, true};
    kept.spl = 3;
    addPayment(kept);
    dm.Mbz.edit();
    dm.MbzCab->setAsBoolean(true);
    dm.MbzVsb->setAsBoolean(true);
    dm.Mbz.post();
    addPayment({QStringLiteral("Jednorázová"), QStringLiteral("111"), QStringLiteral("0100"), QStringLiteral("9"), 50});
    dm.Mbz.edit();
    dm.MbzO4->setAsBoolean(true); // "Zrušit tento zápis po tisku ?"
    dm.Mbz.post();
    addPayment({QStringLiteral("Vynechaná"), QStringLiteral("222"), QStringLiteral("0100"), QStringLiteral("8"), 70});
    dm.Mbz.edit();
    dm.MbzO5->setAsBoolean(true); // left out in the split window
    dm.Mbz.post();
    Payment other{QStringLiteral("Jiný den"), QStringLiteral("333"), QStringLiteral("0100"), QStringLiteral("7"), 90};
    other.d3 = QDate(2004, 3, 24);
    addPayment(other);
    setModf([&] {
        dm.ModfUh->setAsString(QStringLiteral("5"));
        dm.ModfIk->setAsString(QStringLiteral("7"));
        dm.ModfBupp->setAsBoolean(true);
    });
    setMtt([&] {
        dm.MttKod->setAsString(QStringLiteral("12"));
        dm.MttObr->setAsBoolean(true);
    });

    EXPECT_EQ(close(), 3);

    // The book of orders and the queue: one row per payment of the run.
    ASSERT_EQ(rows(dm.Mkf), 3);
    ASSERT_TRUE(dm.Mkf.locate(QStringLiteral("Na"), QStringLiteral("Nájem")));
    EXPECT_EQ(dm.MkfCu2->asString(), QStringLiteral("35-1234567890"));
    EXPECT_EQ(dm.MkfCu1->asString(), QStringLiteral("19-123457"));
    EXPECT_EQ(dm.MkfDs->asDate(), QDate(2004, 3, 25));
    EXPECT_EQ(dm.MkfDv->asDate(), QDate(2004, 3, 23));
    EXPECT_EQ(dm.MkfCa->asFloat(), 12345.5);
    EXPECT_EQ(dm.MkfM->asString(), QStringLiteral("Kč"));
    EXPECT_EQ(dm.MkfUpp->asString(), QStringLiteral("nájem za březen"));
    ASSERT_EQ(rows(dm.Mban), 3);
    ASSERT_TRUE(dm.Mban.locate(QStringLiteral("Cu2"), QStringLiteral("35-1234567890")));
    EXPECT_EQ(dm.MbanTp->asString(), QStringLiteral("5"));
    EXPECT_EQ(dm.MbanKodi->asString(), QStringLiteral("0100"));
    EXPECT_EQ(dm.MbanSs->asString(), QStringLiteral("77"));
    EXPECT_EQ(dm.MbanDs->asDate(), QDate(2004, 3, 25));
    EXPECT_EQ(dm.MbanUpp->asString(), QStringLiteral("nájem za březen"));
    EXPECT_TRUE(dm.MbanCislo->isNull());
    ASSERT_TRUE(dm.Mban.locate(QStringLiteral("Cu2"), QStringLiteral("987654321")));
    EXPECT_EQ(dm.MbanTp->asString(), QStringLiteral("7")); // a collection

    // The payments: templates without dates, amount and symbol kept only when asked.
    ASSERT_TRUE(findPayment(QStringLiteral("Nájem")));
    EXPECT_TRUE(dm.MbzD1->isNull());
    EXPECT_TRUE(dm.MbzD3->isNull());
    EXPECT_EQ(dm.MbzCa->asFloat(), 0.0);
    EXPECT_TRUE(dm.MbzVs->isNull());
    ASSERT_TRUE(findPayment(QStringLiteral("Leasing")));
    EXPECT_EQ(dm.MbzCa->asFloat(), 1200.0);
    EXPECT_EQ(dm.MbzVs->asString(), QStringLiteral("55"));
    EXPECT_EQ(dm.MbzO1->asString(), QStringLiteral("T")); // periodic: back in the periodic list
    EXPECT_FALSE(findPayment(QStringLiteral("Jednorázová")));
    // Not in the run: untouched, the skip mark cleared.
    ASSERT_TRUE(findPayment(QStringLiteral("Vynechaná")));
    EXPECT_EQ(dm.MbzD3->asDate(), QDate(2004, 3, 23));
    EXPECT_FALSE(dm.MbzO5->asBoolean());
    ASSERT_TRUE(findPayment(QStringLiteral("Jiný den")));
    EXPECT_EQ(dm.MbzCa->asFloat(), 90.0);
    EXPECT_EQ(rows(dm.Mbz), 4);
    // The fax code cleared, the picture switched off with it.
    EXPECT_TRUE(dm.MttKod->isNull());
    EXPECT_FALSE(dm.MttObr->asBoolean());
    EXPECT_EQ(print::printRunCount(dm), 1); // only the skipped payment is left in the run
}

TEST_F(RunClosing, WithoutTheBooksOnlyThePaymentsAreCleared)
{
    addStandardRun();
    setMtt([&] {
        dm.MttKod->setAsString(QStringLiteral("12"));
        dm.MttObr->setAsBoolean(true);
    });
    EXPECT_EQ(close(false, false, 1, false), 2);
    EXPECT_EQ(rows(dm.Mkf), 0);
    EXPECT_EQ(rows(dm.Mban), 0);
    EXPECT_EQ(print::printRunCount(dm), 0);
    ASSERT_TRUE(findPayment(QStringLiteral("Elektřina")));
    EXPECT_TRUE(dm.MbzD1->isNull());
    // Without "Zapínat a vypínat obrázek" only the code goes.
    EXPECT_TRUE(dm.MttKod->isNull());
    EXPECT_TRUE(dm.MttObr->asBoolean());
    EXPECT_EQ(print::closingDoneText({false, false}), QStringLiteral("Tisk byl zrušen."));
}

TEST_F(RunClosing, PartPaymentsAndOtherRunsInTheBookOfObligations)
{
    obligation(1, 1000, 400, 0, QDate(2004, 3, 23));  // a part payment in this run
    obligation(2, 500, 500, 0, QDate(2004, 3, 23));   // paid in full by this run
    obligation(3, 800, 100, 300, QDate(2004, 3, 24)); // another run: only recomputed
    obligation(4, 200, 0, 200, QDate());              // paid earlier
    addPayment({QStringLiteral("Dodavatel 1"), QStringLiteral("111"), QStringLiteral("0100"), QStringLiteral("1"), 400});
    close(true, true);
    ASSERT_TRUE(findObligation(1));
    EXPECT_EQ(dm.MkdCa1->asFloat(), 400.0);
    EXPECT_EQ(dm.MkdCaz->asFloat(), 600.0);
    EXPECT_EQ(dm.MkdDp->asDate(), QDate(2004, 3, 25));
    ASSERT_TRUE(findObligation(2));
    EXPECT_EQ(dm.MkdCa1->asFloat(), 500.0);
    EXPECT_EQ(dm.MkdCaz->asFloat(), 500.0);
    ASSERT_TRUE(findObligation(3));
    EXPECT_EQ(dm.MkdCa1->asFloat(), 300.0);
    EXPECT_EQ(dm.MkdCaz->asFloat(), 500.0);
    EXPECT_TRUE(dm.MkdDp->isNull());
    ASSERT_TRUE(findObligation(4));
    EXPECT_EQ(dm.MkdCaz->asFloat(), 200.0);

    // The rest of obligation 1 in a later run: paid in full.
    ASSERT_TRUE(findObligation(1));
    dm.Mkd.edit();
    dm.MkdD3->setAsDate(QDate(2004, 3, 30));
    dm.Mkd.post();
    setMtt([&] { dm.MttDz->setAsDate(QDate(2004, 3, 30)); });
    close(true, true);
    ASSERT_TRUE(findObligation(1));
    EXPECT_EQ(dm.MkdCa1->asFloat(), 1000.0);
    EXPECT_EQ(dm.MkdCaz->asFloat(), 1000.0);
    EXPECT_EQ(print::closingDoneText({true, true}), QStringLiteral("Tisk byl zapsán do knihy příkazů a do knihy závazků."));
}

// A window that shows only some obligations (a filter or range of the paying window) does not
// keep the closing from marking the others paid.
TEST_F(RunClosing, ObligationsAWindowHidesAreMarkedPaidToo)
{
    obligation(1, 1000, 1000, 0, QDate(2004, 3, 23));
    obligation(2, 300, 300, 0, QDate(2004, 3, 23));
    obligation(3, 800, 100, 0, QDate());
    addPayment({QStringLiteral("Dodavatel 1"), QStringLiteral("111"), QStringLiteral("0100"), QStringLiteral("1"), 1000});
    dm.Mkd.setFilter(QStringLiteral("Pcc = 2"));
    dm.Mkd.setFiltered(true);
    close(true, true);
    EXPECT_EQ(dm.Mkd.recordCount(), 1); // the window's view again
    dm.Mkd.setFiltered(false);
    ASSERT_TRUE(findObligation(1));
    EXPECT_EQ(dm.MkdCa1->asFloat(), 1000.0);
    EXPECT_EQ(dm.MkdDp->asDate(), QDate(2004, 3, 25));
    ASSERT_TRUE(findObligation(3));
    EXPECT_EQ(dm.MkdCaz->asFloat(), 800.0);
}

TEST_F(RunClosing, TransferModeRecordsATransferredOrderButNotForAnEmptyRun)
{
    setMtt([&] { dm.MttZak->setAsBoolean(true); });
    close();
    EXPECT_EQ(rows(dm.Pmdf), 0);

    addStandardRun();
    close(true, false, 1);
    ASSERT_EQ(rows(dm.Pmdf), 1);
    dm.Pmdf.first();
    EXPECT_EQ(dm.PmdfCislo->asInteger(), 1);
    EXPECT_EQ(dm.PmdfTsf->asInteger(), 5); // printed on a single form, recorded as collective
    EXPECT_EQ(dm.PmdfTpr->asString(), QStringLiteral("Hromadný"));
    EXPECT_DOUBLE_EQ(dm.PmdfCa->asFloat(), 13545.5);
    EXPECT_EQ(dm.PmdfCu1->asString(), QStringLiteral("19-123457"));
    EXPECT_TRUE(dm.PmdfCu2->isNull());
    EXPECT_EQ(rows(dm.Pbz), 2);
    EXPECT_EQ(rows(dm.Mban), 2);
    for (dm.Mban.first(); !dm.Mban.eof(); dm.Mban.next()) EXPECT_EQ(dm.MbanCislo->asInteger(), 1);
    dm.Pmt.first();
    EXPECT_EQ(dm.PmtDa->asDate(), QDate(2004, 3, 20));

    addPayment({QStringLiteral("Jediná"), QStringLiteral("444"), QStringLiteral("0100"), QStringLiteral("4"), 10});
    close(true, false, 7);
    ASSERT_EQ(rows(dm.Pmdf), 2);
    dm.Pmdf.last();
    EXPECT_EQ(dm.PmdfCislo->asInteger(), 2);
    EXPECT_EQ(dm.PmdfTsf->asInteger(), 3);
    EXPECT_EQ(dm.PmdfCu2->asString(), QStringLiteral("444"));
}

TEST_F(RunClosing, APaymentThatCannotBeWrittenUndoesTheWholeClosing)
{
    obligation(1, 1000, 400, 0, QDate(2004, 3, 23));
    addStandardRun();
    setMtt([&] { dm.MttKod->setAsString(QStringLiteral("12")); });
    db::HookSubscription failing = dm.Mkf.beforePost.subscribe([this](db::Dataset &) {
        if (dm.MkfNa->asString() == QStringLiteral("Elektřina")) throw db::DbError(db::ErrGeneral, QStringLiteral("Disk je plný."));
    });
    try {
        close(true, true);
        ADD_FAILURE() << "the closing went through";
    } catch (const db::DbError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Platbu „Elektřina“ nelze zapsat: Disk je plný."));
    }
    failing.reset();
    EXPECT_EQ(rows(dm.Mkf), 0);
    EXPECT_EQ(rows(dm.Mban), 0);
    EXPECT_EQ(print::printRunCount(dm), 2);
    ASSERT_TRUE(findObligation(1));
    EXPECT_EQ(dm.MkdCa1->asFloat(), 0.0);
    EXPECT_EQ(dm.MttKod->asString(), QStringLiteral("12"));
    // The run is still there and closes once the fault is gone.
    EXPECT_EQ(close(true, true), 2);
    EXPECT_EQ(rows(dm.Mkf), 2);
}

// --- a closing killed at many moments --------------------------------------------------------

// A digest of every row of every table the closing changes.
QByteArray stateOf(const QString &folder)
{
    return testsupport::tablesState(folder, {"Mbz", "Mbp", "Mtt", "Mkd", "Mkf", "Mban", "Pmt", "Pmdf", "Pbz"});
}

// Runs a whole closing of the data set in folder in a child process; killed after delayUs
// (negative: left to finish). Returns true when the child finished on its own.
bool closeInChild(const QString &root, const QString &folder, qint64 delayUs)
{
    return testsupport::runInChildKilledAfter(root, folder, delayUs, QDate(2004, 3, 20), [](data::TDM1 &dm) {
        print::ClosingOptions o;
        o.writeObligations = true;
        print::Zrusit1(dm, o);
    });
}

// The books take the run by statements while only their rules write new rows; anyone else
// listening (a window, a test) makes them take it row by row through the rules. Both ways store
// the same rows, also of payments another program wrote (no amount, a symbol stored as a number,
// texts and symbols longer than the books keep, no due date, one in the past, a collection), with
// and without the payer's data, past dates moved to today and transfer mode.
TEST_F(RunClosing, TheBooksTakeTheRunByStatementsAsTheirRulesWriteItRowByRow)
{
    obligation(1, 1000, 400, 0, QDate(2004, 3, 23));
    addStandardRun();
    Payment collection{QStringLiteral("Žluťoučký kůň úpěl ďábelské ódy – inkaso za služby"), QStringLiteral("123456-1234567890"),
                       QStringLiteral("0100"), QStringLiteral("9876543210"), 0.5};
    collection.ik = true;
    collection.ss = QStringLiteral("123456789012");
    collection.upp = QStringLiteral("Údaje pro potřebu příkazce – březen");
    collection.d1 = QDate();
    addPayment(collection);
    Payment late{QStringLiteral("Zpožděná"), QStringLiteral("444"), QStringLiteral("0600"), QString(), 99.99};
    late.d1 = QDate(2004, 3, 1);
    addPayment(late);
    dm.closeDataSet();
    const QString data = root.path() + QLatin1Char('/') + folder;
    const QString mbz = data + QStringLiteral("/Mbz.DB");
    for (const char *change : {"UPDATE Mbz SET Vs = 2004031 WHERE Vs = '2004031'",
                               "UPDATE Mbz SET Ss = '1234567890123', Upp = Upp || ' a ještě něco navíc' WHERE Ik = 1",
                               "UPDATE Mbz SET Ca = NULL WHERE Na = 'Zpožděná'"})
        ASSERT_EQ(testsupport::rawSql(mbz, QString::fromUtf8(change) + QStringLiteral(" RETURNING 1")), QStringLiteral("1")) << change;
    // Amounts stored as whole haléř, as the statements take them (others go the rules' way).
    ASSERT_EQ(testsupport::rawSql(mbz, QStringLiteral("SELECT count(*) FROM Mbz WHERE typeof(Ca) NOT IN ('integer', 'null')")), QStringLiteral("0"));
    const QString saved = root.path() + QStringLiteral("/before");
    testsupport::copyFolderFiles(data, saved);

    struct Case {
        bool payerData, pastToToday, transfer;
    } cases[] = {{false, false, false}, {true, true, false}, {true, false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.payerData).arg(c.pastToToday).arg(c.transfer).toStdString());
        auto closeOnce = [&](bool rowByRow) {
            testsupport::copyFolderFiles(saved, data);
            const bool done = testsupport::runInChildKilledAfter(root.path(), folder, -1, QDate(2004, 3, 20), [&](data::TDM1 &dm) {
                dm.Modf.edit();
                dm.ModfBupp->setAsBoolean(c.payerData);
                dm.Modf.post();
                dm.Mtt.edit();
                dm.MttZa1->setAsBoolean(c.pastToToday);
                dm.MttZak->setAsBoolean(c.transfer);
                dm.Mtt.post();
                std::vector<db::HookSubscription> listening;
                if (rowByRow) {
                    listening.push_back(dm.Mkf.beforePost.subscribe([](db::Dataset &) {}));
                    listening.push_back(dm.Mban.afterInsert.subscribe([](db::Dataset &) {}));
                }
                if (dm.Mkf.newRowsFollowOnlyTheRules() == rowByRow || dm.Mban.newRowsFollowOnlyTheRules() == rowByRow) throw 0;
                print::ClosingOptions o;
                o.writeObligations = true;
                print::Zrusit1(dm, o);
            });
            EXPECT_TRUE(done);
            return stateOf(data);
        };
        EXPECT_EQ(closeOnce(false), closeOnce(true));
        EXPECT_EQ(testsupport::rawSql(data + QStringLiteral("/Mban.DB"), QStringLiteral("SELECT count(*) FROM Mban")), QStringLiteral("4"));
    }
}

// An amount another program stored beyond what the books' fields hold is refused as the rules
// refuse it, naming its payment, and nothing is written.
TEST_F(RunClosing, AnAmountBeyondTheBooksIsRefusedNamingItsPayment)
{
    addStandardRun();
    const QString mbz = root.path() + QLatin1Char('/') + folder + QStringLiteral("/Mbz.DB");
    ASSERT_EQ(testsupport::rawSql(mbz, QStringLiteral("UPDATE Mbz SET Ca = 100000000000000 WHERE Na = 'Elektřina' RETURNING 1")), QStringLiteral("1"));
    try {
        close(true, false);
        ADD_FAILURE() << "the closing went through";
    } catch (const db::DbError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Platbu „Elektřina“ nelze zapsat:"))) << e.message().toStdString();
    }
    EXPECT_EQ(rows(dm.Mkf), 0);
    EXPECT_EQ(rows(dm.Mban), 0);
    EXPECT_EQ(print::printRunCount(dm), 2);
}

// A book that refuses the run's rows taken by statements undoes the whole closing.
TEST_F(RunClosing, ABookRefusingTheRunByStatementsUndoesTheWholeClosing)
{
    obligation(1, 1000, 400, 0, QDate(2004, 3, 23));
    addStandardRun();
    dm.closeDataSet();
    const QString data = root.path() + QLatin1Char('/') + folder;
    const QString refusing = QStringLiteral("CREATE TRIGGER refusing BEFORE INSERT ON Mkf WHEN NEW.Na = 'Elektřina'"
                                            " BEGIN SELECT RAISE(ABORT, 'plno'); END");
    ASSERT_EQ(testsupport::rawSql(data + QStringLiteral("/Mkf.DB"), refusing), QString());
    const QByteArray before = stateOf(data);
    auto closeInChild = [&] {
        return testsupport::runInChildKilledAfter(root.path(), folder, -1, QDate(2004, 3, 20), [](data::TDM1 &dm) {
            if (!dm.Mkf.newRowsFollowOnlyTheRules()) throw 0;
            print::ClosingOptions o;
            o.writeObligations = true;
            print::Zrusit1(dm, o);
        });
    };
    EXPECT_FALSE(closeInChild());
    EXPECT_EQ(stateOf(data), before);
    ASSERT_EQ(testsupport::rawSql(data + QStringLiteral("/Mkf.DB"), QStringLiteral("DROP TRIGGER refusing")), QString());
    EXPECT_TRUE(closeInChild());
    EXPECT_EQ(testsupport::rawSql(data + QStringLiteral("/Mkf.DB"), QStringLiteral("SELECT count(*) FROM Mkf")), QStringLiteral("2"));
    EXPECT_EQ(testsupport::rawSql(data + QStringLiteral("/Mkd.DB"), QStringLiteral("SELECT Ca1 FROM Mkd WHERE Pcc = 1")), QStringLiteral("40000"));
}

TEST_F(RunClosing, AClosingKilledAtAnyMomentLeavesTheDataSetBeforeOrAfter)
{
    transferModeRun(300);
    dm.closeDataSet();
    const QString data = root.path() + QLatin1Char('/') + folder;
    const QString saved = root.path() + QStringLiteral("/before");
    testsupport::copyFolderFiles(data, saved);
    const QByteArray before = stateOf(data);

    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(closeInChild(root.path(), folder, -1));
    const qint64 fullUs = timer.nsecsElapsed() / 1000;
    const QByteArray after = stateOf(data);
    ASSERT_NE(before, after);

    int befores = 0, afters = 0;
    const int points = 16;
    for (int k = 0; k < points; ++k) {
        testsupport::copyFolderFiles(saved, data);
        closeInChild(root.path(), folder, fullUs * k / points);
        const QByteArray now = stateOf(data);
        EXPECT_TRUE(now == before || now == after) << "kill point " << k;
        befores += now == before;
        afters += now == after;
        // The program opens the data set afterwards.
        data::TDM1 check;
        EXPECT_TRUE(data::openDataSet(check, root.path(), folder).complete) << "kill point " << k;
        check.closeDataSet();
    }
    EXPECT_GT(befores, 0);
}

} // namespace

namespace {

// The same closing killed at each step of its commit, the data root then seen by another path
// (as another computer sees a shared folder): always undone or done in every file.
TEST_F(RunClosing, AClosingKilledInItsCommitIsWholeFromAnyPath)
{
    transferModeRun(120);
    dm.closeDataSet();
    const testsupport::KillReport r = testsupport::killAtEachStep(
        root.path(), folder, {"Mbz", "Mbp", "Mtt", "Mkd", "Mkf", "Mban", "Pmt", "Pmdf", "Pbz"}, [](data::TDM1 &d, const QString &) {
            data::program().setToday(QDate(2004, 3, 20));
            print::ClosingOptions o;
            o.writeObligations = true;
            print::Zrusit1(d, o);
        });
    EXPECT_GT(r.steps, 20);
    testsupport::expectWhole(r);
}

} // namespace
