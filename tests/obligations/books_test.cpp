// Numbering the book of obligations and purging both books to a date (one transaction, also
// against a killed process).
#include "obligations_fixture.h"

#include "obligations/obligation_books.h"
#include "obligations/obligation_books_window.h"
#include "support/commit_kill.h"
#include "platform/db/errors.h"

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class BooksTest : public ObligationsTest {
protected:
    void order(const QString &name, const QDate &ds)
    {
        dm.Mkf.append();
        dm.MkfNa->setAsString(name);
        if (ds.isValid()) dm.MkfDs->setValue(ds);
        dm.MkfCa->setAsFloat(10);
        dm.Mkf.post();
    }
    QStringList names(db::Table &t, db::Field *name)
    {
        QStringList out;
        t.refresh();
        for (t.first(); !t.eof(); t.next()) out << name->asString();
        out.sort();
        return out;
    }
    // The books of the purge examples: orders and obligations of the 30th, the 31st (the purge
    // date), the 1st after it and without a date.
    void books()
    {
        order(QStringLiteral("Prosinec 30"), QDate(2003, 12, 30));
        order(QStringLiteral("Prosinec 31"), QDate(2003, 12, 31));
        order(QStringLiteral("Leden 1"), QDate(2004, 1, 1));
        order(QStringLiteral("Bez data"), QDate());
        obligation({.name = "Přijato 30.12. neuhrazeno", .received = QDate(2003, 12, 30)});
        obligation({.name = "Přijato 31.12.", .paid = 100, .received = QDate(2003, 12, 31)});
        // Due before the date but received after it: stays.
        obligation({.name = "Přijato 2.1.", .due = QDate(2003, 12, 29), .received = QDate(2004, 1, 2)});
        const int dateless = obligation({.name = "Bez data přijetí"});
        ASSERT_TRUE(onObligation(dateless));
        dm.Mkd.edit();
        dm.MkdDo1->clear();
        dm.Mkd.post();
    }
};

TEST_F(BooksTest, TheNumberingWindowShowsTheLastNumberAndSetsTheNext)
{
    // An empty book: no last number; 1000 typed makes the next obligation 1000.
    QString lastShown;
    {
        ModalAnswers answers([&](QDialog *w) {
            auto *f = qobject_cast<obligations::TEdhForm *>(w);
            ASSERT_TRUE(f);
            lastShown = f->DBEditPcc1->text();
            f->DBEditPcc->setFocus();
            typeOver(QStringLiteral("1000"));
            f->ZavritButton->click();
        });
        obligations::slovnvknizezvazk1Click(dm);
        settle();
    }
    EXPECT_EQ(lastShown, QString());
    EXPECT_EQ(obligation({.name = "První"}), 1000);
    obligation({.name = "Druhý"});
    EXPECT_EQ(obligation({.name = "Třetí"}), 1002);

    // The last number stored shows; a number below it meets the duplicate message later.
    ModalAnswers again([&](QDialog *w) {
        auto *f = qobject_cast<obligations::TEdhForm *>(w);
        ASSERT_TRUE(f);
        lastShown = f->DBEditPcc1->text();
        f->DBEditPcc->setFocus();
        typeOver(QStringLiteral("1002"));
        f->reject();
    });
    obligations::slovnvknizezvazk1Click(dm);
    settle();
    EXPECT_EQ(lastShown, QStringLiteral("1002"));
    dm.Mkd.append();
    EXPECT_EQ(dm.MkdPcc->asInteger(), 1002);
    dm.MkdNa->setAsString(QStringLiteral("Čtvrtý"));
    EXPECT_THROW(dm.Mkd.post(), db::Abort);
    EXPECT_EQ(msg.texts().back(), QStringLiteral("Závazek s pořadovým číslem 1002 již existuje."));
    dm.Mkd.cancel();
}

TEST_F(BooksTest, ANumberTheBookCannotHoldIsRefusedAndNoNewEntryEverEditsAStoredObligation)
{
    const int paid = obligation({.name = "Uhrazený", .amount = 500, .paid = 500, .vs = "111"});
    const qint64 next = paid + 1;
    // The reported keys: a year-prefixed number typed, then Esc. Refused with the range
    // message, the stored number back in the field; Esc again closes with it.
    bool openAfterRefusal = false;
    QString shownAfterRefusal;
    ModalAnswers answers([&](QDialog *w) {
        auto *f = qobject_cast<obligations::TEdhForm *>(w);
        ASSERT_TRUE(f);
        f->DBEditPcc->setFocus();
        typeOver(QStringLiteral("2026001"));
        ui::pressKey(Qt::Key_Escape);
        openAfterRefusal = f->isVisible();
        shownAfterRefusal = f->DBEditPcc->text();
        ui::pressKey(Qt::Key_Escape);
    });
    obligations::slovnvknizezvazk1Click(dm);
    settle();
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(shownAfterRefusal, QString::number(next));
    EXPECT_EQ(msg.texts(), QStringList{QStringLiteral(
                               "2026001 není platná hodnota pro pole 'Číslování závazků'. Povolený rozsah je od -99999 do 99999")});
    dm.Mtt.refresh();
    EXPECT_EQ(dm.MttPcc->asInteger(), next);

    // A next number the book cannot take all the same (after obligation 99999, or stored so by
    // an older version): the entry windows say so and close, nothing in edit, and keys typed
    // into them reach no stored obligation.
    dm.Mtt.edit();
    dm.MttPcc->setAsInteger(100000);
    dm.Mtt.post();
    for (const bool directDebit : {false, true}) {
        const qsizetype before = msg.texts().size();
        std::unique_ptr<obligations::ObligationEntryForm> form;
        if (directDebit) form = std::make_unique<obligations::TEkdiForm>(dm);
        else form = std::make_unique<obligations::TEkduForm>(dm);
        showActive(form.get());
        EXPECT_NE(dm.Mkd.state(), db::DatasetState::Insert);
        EXPECT_FALSE(form->DBEditVs->isEnabled());
        settle();
        const QStringList shown = msg.texts().mid(before);
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Nový závazek nelze založit.\n100000 není platná hodnota"))) << shown[0].toStdString();
        EXPECT_FALSE(form->isVisible());
        ui::typeText(QStringLiteral("999"), form->DBEditVs);
        ui::pressKey(Qt::Key_Tab, Qt::NoModifier, form->DBEditVs);
        settle();
        EXPECT_FALSE(form->isVisible());
        EXPECT_FALSE(dm.Mkd.isEditing());
        form.reset();
        ASSERT_TRUE(onObligation(paid));
        EXPECT_EQ(dm.MkdVs->asString(), QStringLiteral("111"));
        EXPECT_DOUBLE_EQ(dm.MkdCa->asFloat(), 500);
    }
}

TEST_F(BooksTest, ThePurgeAsksTwiceAndDeletesBothBooksToTheDateKeepingDatelessRows)
{
    books();
    // An empty date keeps the window open with the rule's message; then 31.12.2003 and OK;
    // the first question answered No ends it.
    auto purge = [this](const QString &typed) {
        ModalAnswers answers([this, typed](QDialog *w) {
            auto *f = qobject_cast<obligations::TEhruForm *>(w);
            ASSERT_TRUE(f);
            f->DBEditD->setFocus();
            typeOver(QString());
            ui::pressKey(Qt::Key_Delete);
            f->OKButton->click();
            EXPECT_TRUE(f->isVisible());
            EXPECT_EQ(QApplication::focusWidget(), f->DBEditD);
            f->DBEditD->setFocus();
            ui::typeText(typed);
            f->OKButton->click();
        });
        obligations::Odmaznknihypkazazvazk1Click(dm);
        settle();
    };
    msg.answer(ui::MsgAnswer::No);
    purge(QStringLiteral("31.12.2003"));
    EXPECT_EQ(msg.texts(), (QStringList{QStringLiteral("Zadejte datum."),
                                       QStringLiteral("Opravdu odmazat knihy příkazů a závazků k 31.12.2003.")}));
    EXPECT_EQ(status.panels[0], QStringLiteral("P O Z O R  -  máte uložena data ?"));
    EXPECT_EQ(names(dm.Mkf, dm.MkfNa).size(), 4);
    // Yes, then No: still nothing.
    msg.answer(ui::MsgAnswer::Yes);
    msg.answer(ui::MsgAnswer::No);
    purge(QStringLiteral("31.12.2003"));
    EXPECT_EQ(names(dm.Mkd, dm.MkdNa).size(), 4);
    // Yes twice.
    msg.answer(ui::MsgAnswer::Yes);
    msg.answer(ui::MsgAnswer::Yes);
    purge(QStringLiteral("31.12.2003"));
    EXPECT_EQ(status.panels[1], QString());
    EXPECT_EQ(names(dm.Mkf, dm.MkfNa), (QStringList{QStringLiteral("Bez data"), QStringLiteral("Leden 1")}));
    EXPECT_EQ(names(dm.Mkd, dm.MkdNa), (QStringList{QStringLiteral("Bez data přijetí"), QStringLiteral("Přijato 2.1.")}));
    EXPECT_EQ(status.panels[0], QStringLiteral("Knihy příkazů a závazků byly odmazány k 31.12.2003. Příkazů: 2, závazků: 2."));
    dm.Mtt.refresh();
    EXPECT_EQ(dm.MttD->asDate(), QDate(2003, 12, 31));
}

TEST_F(BooksTest, APurgeThatFailsHalfWayDeletesFromNeitherBook)
{
    books();
    // The book of obligations cannot be written: the orders already deleted come back.
    dm.closeDataSet();
    {
        sqlite3 *db = nullptr;
        const QString mkd = root.path() + QLatin1Char('/') + folder + QStringLiteral("/Mkd.DB");
        ASSERT_EQ(sqlite3_open(QFile::encodeName(mkd).constData(), &db), SQLITE_OK);
        sqlite3_exec(db, "CREATE TRIGGER nodelete BEFORE DELETE ON Mkd BEGIN SELECT RAISE(ABORT, 'zamčeno'); END", nullptr,
                     nullptr, nullptr);
        sqlite3_close(db);
    }
    openFolder(folder);
    EXPECT_THROW(obligations::purgeBooks(dm, QDate(2003, 12, 31)), db::DbError);
    EXPECT_EQ(names(dm.Mkf, dm.MkfNa).size(), 4);
    EXPECT_EQ(names(dm.Mkd, dm.MkdNa).size(), 4);
}

// --- a purge killed at many moments ----------------------------------------------------------

QByteArray stateOf(const QString &folder) { return testsupport::tablesState(folder, {"Mkf", "Mkd"}); }

// Purges the data set in a child process, killed after delayUs (negative: left to finish).
bool purgeInChild(const QString &root, const QString &folder, qint64 delayUs)
{
    return testsupport::runInChildKilledAfter(root, folder, delayUs, QDate(2004, 3, 20), [](data::TDM1 &dm) {
        obligations::purgeBooks(dm, QDate(2003, 12, 31));
    });
}

TEST_F(BooksTest, APurgeKilledAtAnyMomentLeavesBothBooksWhole)
{
    // Enough rows that the deletes take a while.
    const QString mkf = root.path() + QLatin1Char('/') + folder + QStringLiteral("/Mkf.DB");
    const QString mkd = root.path() + QLatin1Char('/') + folder + QStringLiteral("/Mkd.DB");
    dm.closeDataSet();
    for (const QString &file : {mkf, mkd}) {
        sqlite3 *db = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(file).constData(), &db), SQLITE_OK);
        const QByteArray sql = file == mkf
            ? "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30000) "
              "INSERT INTO Mkf (Na, Ca, Ds) SELECT 'Platba ' || i, i, date('2003-01-01', '+' || (i % 730) || ' days') FROM n"
            : "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30000) "
              "INSERT INTO Mkd (Pcc, Na, Ca, Do1) SELECT i, 'Závazek ' || i, i, date('2003-01-01', '+' || (i % 730) || ' days') "
              "FROM n";
        char *error = nullptr;
        ASSERT_EQ(sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_close(db);
    }
    const QString data = root.path() + QLatin1Char('/') + folder;
    const QString saved = root.path() + QStringLiteral("/before");
    testsupport::copyFolderFiles(data, saved);
    const QByteArray before = stateOf(data);

    QElapsedTimer timer;
    timer.start();
    ASSERT_TRUE(purgeInChild(root.path(), folder, -1));
    const qint64 fullUs = timer.nsecsElapsed() / 1000;
    const QByteArray after = stateOf(data);
    ASSERT_NE(before, after);

    int befores = 0;
    const int points = 16;
    for (int k = 0; k < points; ++k) {
        testsupport::copyFolderFiles(saved, data);
        purgeInChild(root.path(), folder, fullUs * k / points);
        const QByteArray now = stateOf(data);
        EXPECT_TRUE(now == before || now == after) << "kill point " << k;
        befores += now == before;
    }
    EXPECT_GT(befores, 0);
    openFolder(folder);
}

} // namespace

namespace {

// A purge killed at each step of its commit, the data root then seen by another path: both
// books always whole.
TEST_F(BooksTest, APurgeKilledInItsCommitLeavesBothBooksWholeFromAnyPath)
{
    dm.closeDataSet();
    const QString data = root.path() + QLatin1Char('/') + folder;
    EXPECT_EQ(testsupport::rawSql(data + QStringLiteral("/Mkf.DB"),
                                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                                  "INSERT INTO Mkf (Na, Ca, Ds) SELECT 'Platba ' || i, i, date('2003-01-01', '+' || (i % 730) || ' days') FROM n"),
              QString());
    EXPECT_EQ(testsupport::rawSql(data + QStringLiteral("/Mkd.DB"),
                                  "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                                  "INSERT INTO Mkd (Pcc, Na, Ca, Do1) SELECT i, 'Závazek ' || i, i, date('2003-01-01', '+' || (i % 730) || ' days') FROM n"),
              QString());
    testsupport::expectWhole(testsupport::killAtEachStep(root.path(), folder, {"Mkf", "Mkd"}, [](data::TDM1 &d, const QString &) {
        data::program().setToday(QDate(2004, 3, 20));
        obligations::purgeBooks(d, QDate(2003, 12, 31));
    }));
    openFolder(folder);
}

} // namespace
