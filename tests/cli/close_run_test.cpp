// "Orvidan close-run" on a data set that another program filled by the documented file format.
#include "cli_run.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>

namespace {

class CloseRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(runOrvidan({"new", "--data-root", root.path(), "Firma"}).exitCode, 0);
        d1 = root.path() + QStringLiteral("/D1/");
        testsupport::rawSql(d1 + "Mbzp.DB", "INSERT INTO Mbzp (Pc, Ba, Na, Cu, Kb, P) VALUES (1, 'Komerční banka', 'v Praze', '19-123457', '0100', 0)");
        for (const char *row : {"('Nájem', '35-1234567890', '0800', '2026031', 1234550, '2026-12-16', '2026-12-14', 1, 0, 0)",
                                "('Elektřina', '987654321', '0300', '55', 120000, '2026-12-16', '2026-12-14', 1, 0, 0)",
                                "('Jindy', '111', '0100', '1', 5000, '2026-12-20', '2026-12-18', 1, 0, 0)"})
            testsupport::rawSql(d1 + "Mbz.DB", QStringLiteral("INSERT INTO Mbz (Na, Cu, Kb, Vs, Ca, D1, D3, Pc, O4, O5) VALUES ") + row);
        testsupport::rawSql(d1 + "Mtt.DB", "UPDATE Mtt SET Dz = '2026-12-14', Pc = 1");
    }
    QStringList args(const QString &write) const
    {
        return {"close-run", "--data-root", root.path(), "--dataset", "D1", "--write", write};
    }
    testsupport::TempDir root;
    QString d1;
};

TEST_F(CloseRun, ClosesTheRunIntoTheBooksAndPrintsHowManyPayments)
{
    const Result r = runOrvidan(args("orders"));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("2\n"));
    EXPECT_EQ(r.err, QString());
    EXPECT_EQ(testsupport::rawSql(d1 + "Mkf.DB", "SELECT count(*) FROM Mkf"), QStringLiteral("2"));
    EXPECT_EQ(testsupport::rawSql(d1 + "Mkf.DB", "SELECT Ca FROM Mkf WHERE Na = 'Nájem'"), QStringLiteral("1234550"));
    EXPECT_EQ(testsupport::rawSql(d1 + "Mban.DB", "SELECT count(*) FROM Mban WHERE Ds = '2026-12-16' AND Kodi = '0100'"), QStringLiteral("2"));
    EXPECT_EQ(testsupport::rawSql(d1 + "Mbz.DB", "SELECT count(*) FROM Mbz WHERE D3 IS NULL AND Ca = 0"), QStringLiteral("2"));
    EXPECT_EQ(testsupport::rawSql(d1 + "Mbz.DB", "SELECT D3 FROM Mbz WHERE Na = 'Jindy'"), QStringLiteral("2026-12-18"));
    // Nothing left in the run: a second closing closes nothing.
    EXPECT_EQ(runOrvidan(args("nothing")).out, QStringLiteral("0\n"));
}

TEST_F(CloseRun, RefusesWithTheProgramsMessagesAndChangesNothing)
{
    struct Case {
        QStringList args;
        int exit;
        QString err;
    } cases[] = {
        {{"close-run", "--data-root", root.path(), "--dataset", "D1"}, 2, {}},
        {args("všechno"), 2, {}},
        {args("orders") + QStringList{"--form", "4"}, 2, {}},
        {{"close-run", "--data-root", root.path(), "--dataset", "D7", "--write", "orders"}, 1, {}},
    };
    for (const Case &c : cases) {
        const Result r = runOrvidan(c.args);
        EXPECT_EQ(r.exitCode, c.exit) << c.args.join(' ').toStdString();
        EXPECT_FALSE(r.err.isEmpty());
    }
    testsupport::rawSql(d1 + "Mtt.DB", "UPDATE Mtt SET Dz = NULL");
    Result r = runOrvidan(args("orders"));
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, QStringLiteral("Zadejte datum - Velorad\n"));
    testsupport::rawSql(d1 + "Mtt.DB", "UPDATE Mtt SET Dz = '2026-12-14'");
    {
        testsupport::ChildHolder other(root.path() + QStringLiteral("/D1"), QStringLiteral("Mbz"));
        ASSERT_TRUE(other.holding());
        r = runOrvidan(args("orders"));
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(QStringLiteral("jiný uživatel"))) << r.err.toStdString();
    }
    EXPECT_EQ(testsupport::rawSql(d1 + "Mkf.DB", "SELECT count(*) FROM Mkf"), QStringLiteral("0"));
    EXPECT_EQ(testsupport::rawSql(d1 + "Mbz.DB", "SELECT count(*) FROM Mbz WHERE D3 = '2026-12-14'"), QStringLiteral("2"));
}

} // namespace

#include "data/data_files.h"
#include "data/data_module.h"
#include "data/open_dataset.h"
#include "data/program_state.h"
#include "data/table_rules.h"
#include "platform/db/journal_recovery.h"
#include "platform/zip/zip_archive.h"
#include "print/run_closing.h"
#include "support/commit_kill.h"

#include <sys/wait.h>
#include <unistd.h>

namespace {

const QStringList kClosingTables{"Mbz", "Mbp", "Mtt", "Mkf", "Mban"};

// The closing of the fixture's run, as a program on another computer does it.
void closeTheRun(const QString &at)
{
    data::program().setToday(QDate(2026, 12, 13));
    data::TDM1 d;
    data::installTableRules(d);
    if (!data::openDataSet(d, at, QStringLiteral("D1")).complete) throw std::runtime_error("open");
    print::Zrusit1(d, print::ClosingOptions{});
}

// A closing killed when every table holds it but nothing is committed, the data root then seen
// by another path: a reading command and a backup both find the data set as before the closing
// (the backup packs no table the killed change left half written).
TEST_F(CloseRun, AfterAClosingKilledElsewhereReadersAndBackupSeeTheDataSetAsBefore)
{
    const QByteArray before = testsupport::tablesState(d1, kClosingTables);
    ASSERT_TRUE(testsupport::killAtCommitPoint(root.path(), closeTheRun));
    ASSERT_FALSE(db::unresolvedJournals(d1).isEmpty());
    // Two computers: one reads the data set, the other backs it up.
    const QString reader = root.path() + QStringLiteral("-ctenar");
    const QString archiver = root.path() + QStringLiteral("-zaloha");
    testsupport::copyFolderFiles(d1, archiver + QStringLiteral("/D1"));
    for (const QString &f : QDir(root.path()).entryList(QDir::Files)) QFile::copy(root.file(f), archiver + QLatin1Char('/') + f);
    ASSERT_TRUE(QDir().rename(root.path(), reader));
    struct Back {
        QString from, to, other;
        ~Back()
        {
            QDir().rename(from, to);
            QDir(other).removeRecursively();
        }
    } back{reader, root.path(), archiver};

    const Result check = runOrvidan({"check", "--data-root", reader, "--dataset", "D1"});
    EXPECT_NE(check.exitCode, 1) << check.err.toStdString();
    EXPECT_TRUE(db::unresolvedJournals(reader + QStringLiteral("/D1")).isEmpty());
    EXPECT_EQ(testsupport::tablesState(reader + QStringLiteral("/D1"), kClosingTables), before);

    const QString zip = archiver + QStringLiteral("/zaloha.zip");
    const Result backup = runOrvidan({"backup", "--data-root", archiver, "--dataset", "D1", "--file", zip});
    ASSERT_EQ(backup.exitCode, 0) << backup.err.toStdString();
    const QString unpacked = archiver + QStringLiteral("/rozbaleno");
    ASSERT_TRUE(QDir().mkpath(unpacked));
    const archive::ExtractResult extracted = archive::extractEntries(zip, unpacked, data::dataFiles());
    ASSERT_TRUE(extracted.error.isEmpty()) << extracted.error.toStdString();
    EXPECT_EQ(testsupport::tablesState(unpacked, kClosingTables), before);
}

// A journal that cannot be rolled back (the disk refuses writes): the data set is not opened,
// the message says why, and the change is still undone later.
TEST_F(CloseRun, AJournalThatCannotBeRolledBackKeepsTheDataSetClosed)
{
    const QByteArray before = testsupport::tablesState(d1, kClosingTables);
    ASSERT_TRUE(testsupport::killAtCommitPoint(root.path(), closeTheRun));
    const pid_t child = fork();
    if (child == 0) {
        testsupport::failEveryWrite();
        data::TDM1 d;
        data::installTableRules(d);
        const data::OpenReport report = data::openDataSet(d, root.path(), QStringLiteral("D1"));
        _exit(!report.complete && report.error.contains(QStringLiteral("Nedokončenou změnu")) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_FALSE(db::unresolvedJournals(d1).isEmpty());
    // Once the disk writes again, the next program undoes the closing in every table.
    EXPECT_NE(runOrvidan({"check", "--data-root", root.path(), "--dataset", "D1"}).exitCode, 1);
    EXPECT_EQ(testsupport::tablesState(d1, kClosingTables), before);
}

} // namespace
