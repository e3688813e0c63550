// The book of statements: a statement stored once with its movements, its debits paired with the
// obligations they paid (exact, part payment, overpayment, several candidates), pairing by hand
// and taking a pairing back, the headless command, and a statement applied whole or not at all.
#include "cli/cli_run.h"
#include "data/data_module.h"
#include "data/dataset_registry.h"
#include "data/open_dataset.h"
#include "data/program_state.h"
#include "data/table_rules.h"
#include "data/data_files.h"
#include "maintenance/data_archive.h"
#include "platform/zip/zip_archive.h"
#include "statements/statement_book.h"
#include "support/commit_kill.h"
#include "support/statement_writer.h"
#include "support/test_support.h"
#include "statement_fixture.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using namespace statementtest;

TEST_F(StatementBook, PairsEachDebitAndMarksOnlyTheUniqueExactOnesPaid)
{
    open();
    // A window shows none of the obligations: the statement pairs with them all the same.
    dm.Mkd.setFilter(QStringLiteral("Pcc = 99"));
    dm.Mkd.setFiltered(true);
    const statements::ReadResult read = statements::readStatements(testsupport::gpcStatements({statement()}, GpcBank::Fio), QStringLiteral("v.gpc"));
    ASSERT_TRUE(read.ok()) << read.error.toStdString();
    const statements::ImportOutcome r = statements::importStatements(dm, read, QStringLiteral("v.gpc"), QDate(2026, 12, 12), false);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    ASSERT_EQ(r.statements.size(), 1u);
    EXPECT_FALSE(r.statements[0].foreignAccount);
    const auto &m = r.statements[0].movements;
    struct Expect {
        char state;
        int pcc;
        const char *note;
        size_t candidates;
    } expected[] = {
        {'S', 1, "přesně", 1},         {'C', 0, "částečná úhrada", 1}, {'C', 0, "přeplatek", 1}, {'C', 0, "více kandidátů (2)", 2},
        {'S', 6, "doplatek", 1},       {'N', 0, "žádný neuhrazený závazek", 0}, {'P', 0, "", 0},
    };
    ASSERT_EQ(m.size(), std::size(expected));
    for (size_t i = 0; i < m.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m[i].state, expected[i].state);
        EXPECT_EQ(m[i].pcc, expected[i].pcc);
        EXPECT_EQ(m[i].note, QString::fromUtf8(expected[i].note));
        EXPECT_EQ(m[i].candidates.size(), expected[i].candidates);
    }
    // The order it came from: the book row of the latest due date before the posting.
    EXPECT_EQ(m[0].bookRow, 1);
    // Marked as closing a run into the book marks them: the payment date is the posting date.
    EXPECT_EQ(obligation(1), QStringLiteral("100000 100000 2026-12-10"));
    EXPECT_EQ(obligation(6), QStringLiteral("100000 100000 2026-12-10"));
    for (int untouched : {2, 3, 4, 5, 7}) EXPECT_EQ(obligation(untouched, "Ca1 || ' ' || coalesce(Dp, '-')"), QStringLiteral("0 -")) << untouched;
    EXPECT_EQ(rawSql(d + "Mbv.DB", "SELECT Cu || ' ' || Cis || ' ' || Dv || ' ' || Zp || ' ' || Zk FROM Mbv"),
              QStringLiteral("19-2000145399 1 2026-12-10 10000000 9970000"));
    EXPECT_EQ(rawSql(d + "Mbvp.DB", "SELECT group_concat(Stav, '') FROM (SELECT Stav FROM Mbvp ORDER BY ID)"), QStringLiteral("SCCCSNP"));
    EXPECT_EQ(rawSql(d + "Mbvp.DB", "SELECT Ca1p || ' ' || coalesce(Dpp, '-') FROM Mbvp WHERE Pcc = 6"), QStringLiteral("40000 -"));

    // The same statement again is recognised and not entered again.
    const statements::ImportOutcome again = statements::importStatements(dm, read, QStringLiteral("v.gpc"), QDate(2026, 12, 12), false);
    ASSERT_TRUE(again.ok());
    EXPECT_TRUE(again.statements[0].duplicate);
    EXPECT_EQ(rawSql(d + "Mbvp.DB", "SELECT count(*) FROM Mbvp"), QStringLiteral("7"));
    EXPECT_EQ(obligation(1), QStringLiteral("100000 100000 2026-12-10"));
}

TEST_F(StatementBook, PairsByHandAndTakesAPairingBack)
{
    open();
    const statements::ReadResult read = statements::readStatements(testsupport::camtStatement(statement()), QStringLiteral("v.xml"));
    ASSERT_TRUE(read.ok()) << read.error.toStdString();
    ASSERT_TRUE(statements::importStatements(dm, read, QStringLiteral("v.xml"), QDate(2026, 12, 12), false).ok());
    auto idOf = [&](const char *vs) { return rawSql(d + "Mbvp.DB", QStringLiteral("SELECT ID FROM Mbvp WHERE Vs = '%1'").arg(QLatin1String(vs))).toLongLong(); };

    // Several candidates: the user picks one.
    EXPECT_EQ(statements::candidatesOf(dm, idOf("444")).size(), 2u);
    EXPECT_EQ(statements::pairMovement(dm, idOf("444"), 5), QString());
    EXPECT_EQ(obligation(5), QStringLiteral("10000 10000 2026-12-10"));
    EXPECT_EQ(obligation(4), QStringLiteral("0 10000 -"));
    // A part payment and an overpayment, as closing a run records them.
    EXPECT_EQ(statements::pairMovement(dm, idOf("222"), 2), QString());
    EXPECT_EQ(obligation(2), QStringLiteral("20000 30000 2026-12-10"));
    EXPECT_EQ(statements::pairMovement(dm, idOf("333"), 3), QString());
    EXPECT_EQ(obligation(3), QStringLiteral("35000 -5000 2026-12-10"));
    EXPECT_EQ(rawSql(d + "Mbvp.DB", "SELECT Stav || ' ' || Pcc || ' ' || Pzn FROM Mbvp WHERE Vs = '333'"), QStringLiteral("S 3 přeplatek, ručně"));
    // Refusals change nothing.
    EXPECT_FALSE(statements::pairMovement(dm, idOf("333"), 4).isEmpty());
    EXPECT_FALSE(statements::pairMovement(dm, idOf("12"), 4).isEmpty());
    EXPECT_FALSE(statements::pairMovement(dm, idOf("999"), 42).isEmpty());
    EXPECT_EQ(obligation(4), QStringLiteral("0 10000 -"));
    // Taken back: the obligation as it was before (whatever a window shows of the book).
    dm.Mkd.setFilter(QStringLiteral("Pcc = 99"));
    dm.Mkd.setFiltered(true);
    EXPECT_EQ(statements::unpairMovement(dm, idOf("555")), QString());
    EXPECT_EQ(obligation(6), QStringLiteral("40000 60000 -"));
    EXPECT_EQ(rawSql(d + "Mbvp.DB", "SELECT Stav || coalesce(Pcc, '-') FROM Mbvp WHERE Vs = '555'"), QStringLiteral("C-"));
    // A partly paid obligation paid its whole amount once more: the overpayment shows.
    EXPECT_EQ(statements::unpairMovement(dm, idOf("111")), QString());
    EXPECT_EQ(obligation(1), QStringLiteral("0 100000 -"));
    EXPECT_EQ(statements::pairMovement(dm, idOf("111"), 8), QString());
    EXPECT_EQ(obligation(8), QStringLiteral("140000 -40000 2026-12-10"));
    EXPECT_EQ(dm.Mkd.recordCount(), 0);
    dm.Mkd.setFiltered(false);
    // The open table shows what the files hold.
    ASSERT_TRUE(dm.Mkd.locate(QStringLiteral("Pcc"), 2));
    EXPECT_DOUBLE_EQ(dm.MkdCa1->asFloat(), 200.0);
}

TEST_F(StatementBook, TheCommandPrintsEachMovementAndExitsByWhatIsLeft)
{
    const QStringList base{"statement", "--data-root", root.path(), "--dataset", folder, "--file"};
    const QString file = write(testsupport::gpcStatements({statement()}, GpcBank::KB));
    Result r = runOrvidan(base + QStringList{file, "--dry-run"});
    EXPECT_EQ(r.exitCode, 3) << r.err.toStdString();
    EXPECT_EQ(rawSql(d + "Mbv.DB", "SELECT count(*) FROM Mbv"), QStringLiteral("0"));
    EXPECT_EQ(obligation(1), QStringLiteral("0 100000 -"));
    r = runOrvidan(base + QStringList{file});
    EXPECT_EQ(r.exitCode, 3) << r.err.toStdString();
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 8) << r.out.toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("1\t2\tspárováno\t-1000,00\t1234567899/0100\t111\t1\tpřesně\t"));
    EXPECT_EQ(lines[3], QStringLiteral("1\t5\tčeká\t-100,00\t115/2010\t444\t4,5\tvíce kandidátů (2)\t"));
    EXPECT_EQ(lines[6], QStringLiteral("1\t8\tpříjem\t2000,00\t158/0300\t12\t\t\t"));
    EXPECT_EQ(lines[7], QStringLiteral("Výpis č. 1 účtu 19-2000145399 z 10.12.2026 (GPC, interní pořadí číslic účtu): spárováno 2, čeká 3, "
                                       "nespárováno 1, příjem 1"));
    EXPECT_EQ(obligation(1), QStringLiteral("100000 100000 2026-12-10"));
    r = runOrvidan(base + QStringList{file});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, QStringLiteral("Výpis č. 1 účtu 19-2000145399 z 10.12.2026 už je načten, znovu se nezapíše.\n"));

    // All paired or income: 0.
    StatementData paid = statement(2);
    paid.lines = {paid.lines[6]};
    EXPECT_EQ(runOrvidan(base + QStringList{write(testsupport::camtStatement(paid), "b.xml")}).exitCode, 0);

    // Refused: nothing changes.
    StatementData wrong = statement(3);
    wrong.closing = 1;
    QByteArray unreadable = testsupport::gpcStatements({statement(4)}, GpcBank::Fio);
    unreadable[128 + 2 + 60] = 'x';
    for (const QString &f : {write(testsupport::gpcStatements({wrong}, GpcBank::Fio), "c.gpc"), write(unreadable, "d.gpc")}) {
        r = runOrvidan(base + QStringList{f});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_FALSE(r.err.isEmpty());
    }
    {
        testsupport::ChildHolder other(QDir(root.path()).filePath(folder), QStringLiteral("Mkd"));
        ASSERT_TRUE(other.holding());
        r = runOrvidan(base + QStringList{write(testsupport::gpcStatements({statement(5)}, GpcBank::Fio), "e.gpc")});
        EXPECT_EQ(r.exitCode, 1);
    }
    EXPECT_EQ(rawSql(d + "Mbv.DB", "SELECT group_concat(Cis) FROM Mbv"), QStringLiteral("1,2"));

    // A statement of an account the company does not have is read, and said so.
    StatementData other = statement(6);
    other.account = QStringLiteral("1234567899");
    other.lines = {other.lines[6]};
    r = runOrvidan(base + QStringList{write(testsupport::gpcStatements({other}, GpcBank::Fio), "f.gpc")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.endsWith(QStringLiteral("Účet 1234567899 výpisu č. 6 není mezi bankovními účty firmy, jeho platby se se závazky "
                                              "nespárují.\n")))
        << r.out.toStdString();
}

// A data set and a backup from before the book of statements: the opening gives the data set
// the empty tables; the backup restores with them empty.
TEST_F(StatementBook, ADataSetAndABackupFromBeforeTheStatementsGetTheirTables)
{
    open();
    const QString zip = files.file(QStringLiteral("stara.zip"));
    QStringList older = data::dataFiles();
    for (const QString &later : data::laterDataFiles()) older.removeAll(later);
    dm.closeDataSet();
    ASSERT_TRUE(archive::writeArchive(zip, QDir(root.path()).filePath(folder), older).written);
    for (const QString &later : data::laterDataFiles()) {
        ASSERT_TRUE(QFile::remove(d + later));
        ASSERT_TRUE(QFile::remove(QDir(root.path()).filePath(QStringLiteral("Data/")) + later));
    }
    open();
    EXPECT_EQ(rawSql(d + "Mbvp.DB", "SELECT count(*) FROM Mbvp"), QStringLiteral("0"));
    const statements::ReadResult read = statements::readStatements(testsupport::gpcStatements({statement()}, GpcBank::Fio), QStringLiteral("v.gpc"));
    ASSERT_TRUE(statements::importStatements(dm, read, QStringLiteral("v.gpc"), QDate(2026, 12, 12), false).ok());
    EXPECT_EQ(rawSql(d + "Mbvp.DB", "SELECT count(*) FROM Mbvp"), QStringLiteral("7"));
    const maintenance::RestoreOutcome restored = maintenance::restoreDataSet(dm, {root.path(), folder}, zip);
    EXPECT_EQ(maintenance::restoreMessage(restored), QStringLiteral("Data byla obnovena."));
    EXPECT_EQ(rawSql(d + "Mbvp.DB", "SELECT count(*) FROM Mbvp"), QStringLiteral("0"));
    EXPECT_EQ(obligation(1), QStringLiteral("0 100000 -"));
}

TEST_F(StatementBook, AStatementKilledWhileItIsAppliedIsWholeOrAbsent)
{
    const QByteArray file = testsupport::gpcStatements({statement()}, GpcBank::CSOB);
    const testsupport::KillReport r = testsupport::killAtEachStep(root.path(), folder, {"Mbv", "Mbvp", "Mkd"}, [file](data::TDM1 &dm, const QString &) {
        const statements::ReadResult read = statements::readStatements(file, QStringLiteral("v.gpc"));
        const statements::ImportOutcome o = statements::importStatements(dm, read, QStringLiteral("v.gpc"), QDate(2026, 12, 12), false);
        if (!o.ok()) throw std::runtime_error(o.error.toStdString());
    });
    EXPECT_GT(r.steps, 5);
    testsupport::expectWhole(r);
}

} // namespace
