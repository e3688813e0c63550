#include "data/dataset_registry.h"
#include "cli/export_command.h"
#include "data/program_state.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include "data/data_module.h"
#include "data/open_dataset.h"
#include "data/table_rules.h"
#include "platform/db/connection.h"
#include "transfer/transfer_run.h"

#include <QFileInfo>
#include <QMap>
#include <QProcessEnvironment>

namespace {

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no file>");
}

QByteArray golden(const QString &name) { return readFile(QStringLiteral(VELORAD_FIXTURES "/transfer/") + name); }

// Runs SQL on a table file with the plain SQLite library, as another program would.
int rawSql(const QString &dbFile, const char *sql, int *count = nullptr)
{
    sqlite3 *handle = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(dbFile).constData(), &handle, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return -1;
    sqlite3_stmt *st = nullptr;
    int rc = sqlite3_prepare_v2(handle, sql, -1, &st, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(st);
        if (count && rc == SQLITE_ROW) *count = sqlite3_column_int(st, 0);
    }
    sqlite3_finalize(st);
    sqlite3_close(handle);
    return rc;
}

// A data root with data set D1 (and D2 with a password), whose queue another program filled
// by docs/storage.md: amounts as integer hundredths (one of them a REAL), dates as ISO text,
// notes as UTF-8.
class ExportCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        data::program().reset();
        data::program().setToday(QDate(2001, 3, 10));
        data::DatasetRegistry registry(root.path());
        registry.ensure();
        ASSERT_EQ(registry.createDataSet(QStringLiteral("Firma")), QStringLiteral("D1"));
        ASSERT_EQ(registry.createDataSet(QStringLiteral("Tajná")), QStringLiteral("D2"));
        registry.setPassword(2, QStringLiteral("heslo"));
        for (const char *set : {"D1", "D2"}) {
            const QString mban = QDir(root.path()).filePath(QString::fromLatin1(set) + QStringLiteral("/Mban.DB"));
            ASSERT_EQ(rawSql(mban, "INSERT INTO Mban (Cu1, Cu2, Kod, Ss, Vs, Ks, Ca, Ds, Tp, Kodi, Upp) VALUES "
                                   "('19-123457', '1234567890', '0300', '5678', '1234', '0308', 1000000, '2001-03-15', '1', "
                                   "'0100', 'Nájem – kancelář Žďár'), "
                                   "('19-123457', '222-333444555', '0800', NULL, '9876543210', NULL, 234550, '2001-03-15', "
                                   "'1', '0100', NULL), "
                                   "('19-123457', '35-987654321', '0100', NULL, '77', NULL, 99.0, '2001-03-16', '2', "
                                   "'0100', 'Inkaso č. 5')"),
                      SQLITE_DONE);
        }
    }
    void TearDown() override { data::program().reset(); }

    struct Result {
        int status;
        QString out, err;
    };
    // The queue of the fixture is not what these tests are about: its accounts pass through the
    // banks' checks only with --force (the checks have their own test).
    Result run(QStringList args, bool force = true)
    {
        if (force) args << QStringLiteral("--force");
        Result r;
        QTextStream out(&r.out), err(&r.err);
        r.status = cli::runExportCommand(args, out, err);
        return r;
    }
    QString file(const QString &name) const { return QDir(root.path()).filePath(name); }
    int queueRows(const char *set) const
    {
        int n = -1;
        rawSql(QDir(root.path()).filePath(QString::fromLatin1(set) + QStringLiteral("/Mban.DB")), "SELECT count(*) FROM Mban", &n);
        return n;
    }
    int rowsWithLineNumbers(const char *set) const
    {
        int n = -1;
        rawSql(QDir(root.path()).filePath(QString::fromLatin1(set) + QStringLiteral("/Mban.DB")),
               "SELECT count(*) FROM Mban WHERE Rd IS NOT NULL", &n);
        return n;
    }
    QStringList base(const char *set = "D1") const
    {
        return {QStringLiteral("--data-root"), root.path(), QStringLiteral("--dataset"), QString::fromLatin1(set)};
    }

    testsupport::TempDir root;
};

TEST_F(ExportCommandTest, WritesTheQueueOfAnotherProgramAndEmptiesItOnlyWhenAsked)
{
    const QString txt = file(QStringLiteral("výstup/Banka.txt"));
    Result r = run(base() << QStringLiteral("--file") << txt << QStringLiteral("--format") << QStringLiteral("txt"));
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("3\n"));
    EXPECT_EQ(r.err, QString());
    EXPECT_EQ(readFile(txt), golden(QStringLiteral("export_other_program.txt")));
    EXPECT_EQ(queueRows("D1"), 3);
    EXPECT_EQ(rowsWithLineNumbers("D1"), 3);

    // The format of the data set's setting (Mtt.Banka off: ABO); --empty-queue is the answer Yes.
    const QString kpc = file(QStringLiteral("Banka.kpc"));
    r = run(base() << QStringLiteral("--file") << kpc << QStringLiteral("--empty-queue"));
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("3\n"));
    EXPECT_EQ(readFile(kpc), golden(QStringLiteral("export_other_program.kpc")));
    EXPECT_EQ(queueRows("D1"), 0);

    // Now the queue is empty: nothing is written and no file stays.
    r = run(base() << QStringLiteral("--file") << kpc);
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, QStringLiteral("0\n"));
    EXPECT_FALSE(QFile::exists(kpc));
}

TEST_F(ExportCommandTest, TheProgramRunsItAsASubcommand)
{
    static int argc = 1;
    static char name[] = "test_transfer";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    const QString txt = file(QStringLiteral("Banka.txt"));
    QProcess p;
    p.start(QStringLiteral(ORVIDAN_EXE), QStringList{QStringLiteral("export")} << base() << QStringLiteral("--file") << txt
                                                                              << QStringLiteral("--format=txt")
                                                                              << QStringLiteral("--force"));
    ASSERT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(p.readAllStandardOutput(), QByteArray("3\n"));
    // The program runs with the real date; the file carries the dates the rows have.
    EXPECT_EQ(readFile(txt), golden(QStringLiteral("export_other_program.txt")));
}

TEST_F(ExportCommandTest, RefusesWrongPasswordsBadArgumentsAndFilesThatCannotBeCreated)
{
    const QString kpc = file(QStringLiteral("Banka.kpc"));
    const QString blocker = file(QStringLiteral("soubor"));
    QFile(blocker).open(QIODevice::WriteOnly);
    const QString fileOpt = QStringLiteral("--file");
    struct Case {
        QStringList args;
        int status;
        QString message;
    };
    const Case cases[] = {
        {base("D2") << fileOpt << kpc, 1, QStringLiteral("Neplatné heslo pro tyto Velorad.")},
        {base("D2") << fileOpt << kpc << QStringLiteral("--password") << QStringLiteral("HESLO"), 1,
         QStringLiteral("Neplatné heslo pro tyto Velorad.")},
        {base("D7") << fileOpt << kpc, 1, QStringLiteral("Velorad ve složce D7 nejsou v seznamu")},
        {base() << fileOpt << blocker + QStringLiteral("/Banka.kpc"), 1,
         QStringLiteral("Soubor %1/Banka.kpc nelze vytvořit.").arg(blocker)},
        {base() << fileOpt << kpc << QStringLiteral("--format") << QStringLiteral("csv"), 2, QStringLiteral("abo nebo txt")},
        {base(), 2, QStringLiteral("Chybí volba --file")},
        {{fileOpt, kpc}, 2, QStringLiteral("Chybí volba --data-root")},
        {base() << fileOpt << kpc << QStringLiteral("navíc"), 2, QStringLiteral("Nadbytečný argument")},
    };
    for (const Case &c : cases) {
        const Result r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << c.args.join(' ').toStdString() << ": " << r.err.toStdString();
        EXPECT_EQ(r.out, QString());
    }
    EXPECT_FALSE(QFile::exists(kpc));
    EXPECT_EQ(rowsWithLineNumbers("D1"), 0);
    EXPECT_EQ(rowsWithLineNumbers("D2"), 0);

    const Result ok = run(base("D2") << fileOpt << kpc << QStringLiteral("--password") << QStringLiteral("heslo"));
    EXPECT_EQ(ok.status, 0) << ok.err.toStdString();
    EXPECT_EQ(readFile(kpc), golden(QStringLiteral("export_other_program.kpc")));
}

TEST_F(ExportCommandTest, RefusesADataSetOpenInAnotherProgram)
{
    testsupport::ChildHolder holder(QDir(root.path()).filePath(QStringLiteral("D1")), QStringLiteral("Modf"));
    ASSERT_TRUE(holder.holding());
    const QString kpc = file(QStringLiteral("Banka.kpc"));
    const Result r = run(base() << QStringLiteral("--file") << kpc << QStringLiteral("--empty-queue"));
    holder.kill();

    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, QStringLiteral("Tyto Velorad právě zpracovává jiný uživatel.\n"));
    EXPECT_FALSE(QFile::exists(kpc));
    EXPECT_EQ(queueRows("D1"), 3);
}

// Output paths that are the program's own data or not a regular file are refused before the
// data set is touched; the files stay as they were.
TEST_F(ExportCommandTest, RefusesOutputIntoTheProgramsOwnDataAndSpecialFiles)
{
    const QString fifo = file(QStringLiteral("roura"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString folder = file(QStringLiteral("složka"));
    QDir().mkpath(folder);
    const QString link = file(QStringLiteral("odkaz.DB"));
    QFile::link(file(QStringLiteral("D1/Mban.DB")), link);
    struct Case {
        QString path;
        QString message;
    };
    const QString own = QStringLiteral("patří k datům programu");
    const QString special = QStringLiteral("není obyčejný soubor");
    const Case cases[] = {
        {file(QStringLiteral("Data.DB")), own},
        {file(QStringLiteral("Uziv.PX")), own},
        {file(QStringLiteral("Registr.lck")), own},
        {file(QStringLiteral("D1/Mban.DB")), own},
        {file(QStringLiteral("D1/Orvidan.lck")), own},
        {file(QStringLiteral("D1/novy.txt")), own},
        {file(QStringLiteral("D2/D2.ini")), own},
        {file(QStringLiteral("Data/Mbz.DB")), own},
        {file(QStringLiteral("D1/../D1/Mban.PX")), own},
        {link, own},
        {fifo, special},
        {folder, special},
    };
    QMap<QString, QByteArray> before;
    for (const QString &f : {QStringLiteral("Data.DB"), QStringLiteral("D1/Mban.DB"), QStringLiteral("Data/Mbz.DB")})
        before.insert(f, readFile(file(f)));
    for (const Case &c : cases) {
        const Result r = run(base() << QStringLiteral("--file") << c.path << QStringLiteral("--empty-queue"));
        EXPECT_EQ(r.status, 1) << c.path.toStdString();
        EXPECT_TRUE(r.err.contains(c.message)) << c.path.toStdString() << ": " << r.err.toStdString();
    }
    for (auto it = before.begin(); it != before.end(); ++it) EXPECT_EQ(readFile(file(it.key())), it.value()) << it.key().toStdString();
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("D1/novy.txt"))));
    EXPECT_TRUE(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_EQ(queueRows("D1"), 3);
    EXPECT_EQ(rowsWithLineNumbers("D1"), 0);

    // A new name and an existing regular file elsewhere are fine.
    const QString existing = file(QStringLiteral("výstup.txt"));
    QFile(existing).open(QIODevice::WriteOnly);
    const Result ok = run(base() << QStringLiteral("--file") << existing << QStringLiteral("--format") << QStringLiteral("txt"));
    EXPECT_EQ(ok.status, 0) << ok.err.toStdString();
    EXPECT_EQ(readFile(existing), golden(QStringLiteral("export_other_program.txt")));
}

// Values another program stored that do not fit the documented form or the bank line: the
// run is refused naming table, row and field; nothing is written and nothing stored changes.
TEST_F(ExportCommandTest, RefusesStoredValuesThatDoNotFitNamingRowAndField)
{
    struct Case {
        const char *update;
        const char *field;
        bool aboOnly; // fits the text format's fixed columns, misleads an ABO reader
    };
    const Case cases[] = {
        {"UPDATE Mban SET Ca = 'abc' WHERE ID = 2", "pole Ca", false},
        {"UPDATE Mban SET Ca = '12,50' WHERE ID = 2", "pole Ca", false},
        {"UPDATE Mban SET Ca = 12.345 WHERE ID = 2", "pole Ca", false},
        {"UPDATE Mban SET Ds = '2030-02-31' WHERE ID = 2", "pole Ds", false},
        {"UPDATE Mban SET Ds = 'garbage' WHERE ID = 2", "pole Ds", false},
        {"UPDATE Mban SET Ds = 20010315 WHERE ID = 2", "pole Ds", false},
        {"UPDATE Mban SET Cu2 = '1000000009 99999999' WHERE ID = 2", "pole Cu2", false}, // 19 characters
        {"UPDATE Mban SET Cu2 = '10000 9' WHERE ID = 2", "pole Cu2", true},
        {"UPDATE Mban SET Vs = '12 34' WHERE ID = 2", "pole Vs", true},
        {"UPDATE Mban SET Ks = 'x308' WHERE ID = 2", "pole Ks", true},
        {"UPDATE Mban SET Upp = printf('%.10000c', 'A') WHERE ID = 2", "pole Upp", false},
        {"UPDATE Mban SET Cu1 = '19-1234' || char(10) || '2 0' WHERE ID = 2", "pole Cu1", false},
        {"UPDATE Mban SET Kod = '08000' WHERE ID = 2", "pole Kod", false},
    };
    const QString mban = file(QStringLiteral("D1/Mban.DB"));
    for (const char *format : {"abo", "txt"}) {
        for (const Case &c : cases) {
            if (c.aboOnly && std::string(format) == "txt") continue;
            SCOPED_TRACE(std::string(format) + ": " + c.update);
            const QByteArray original = readFile(mban);
            ASSERT_EQ(rawSql(mban, c.update), SQLITE_DONE);
            const QByteArray changed = readFile(mban);
            const QString out = file(QStringLiteral("Banka.") + QString::fromLatin1(format));
            const Result r = run(base() << QStringLiteral("--file") << out << QStringLiteral("--format")
                                        << QString::fromLatin1(format) << QStringLiteral("--empty-queue"));
            EXPECT_EQ(r.status, 1);
            EXPECT_TRUE(r.err.contains(QStringLiteral("Mban, řádek ID 2, ") + QString::fromLatin1(c.field))) << r.err.toStdString();
            EXPECT_FALSE(QFile::exists(out));
            EXPECT_EQ(readFile(mban), changed); // nothing stored was changed
            EXPECT_EQ(queueRows("D1"), 3);
            QFile restore(mban);
            ASSERT_TRUE(restore.open(QIODevice::WriteOnly | QIODevice::Truncate));
            restore.write(original);
        }
    }
    // A REAL amount that is a whole number of haléř is the documented form read leniently.
    const Result ok = run(base() << QStringLiteral("--file") << file(QStringLiteral("Banka.kpc")));
    EXPECT_EQ(ok.status, 0) << ok.err.toStdString();
}

// --empty-queue deletes exactly the rows the file holds; a row queued after the file was
// written stays.
TEST_F(ExportCommandTest, EmptyingTheQueueDeletesOnlyTheRowsWritten)
{
    data::TDM1 dm;
    data::installTableRules(dm);
    ASSERT_TRUE(data::openDataSet(dm, root.path(), QStringLiteral("D1")).complete);
    transfer::openQueue(dm);
    transfer::TransferSession session(dm, root.path());
    const transfer::RunOutcome outcome = session.run(transfer::BankFormat::Text, file(QStringLiteral("Banka.txt")), QString());
    ASSERT_TRUE(outcome.ok) << outcome.error.toStdString();
    EXPECT_EQ(outcome.writtenRowIds.size(), 3u);
    // Another row arrives before the answer to the question.
    ASSERT_EQ(rawSql(file(QStringLiteral("D1/Mban.DB")),
                     "INSERT INTO Mban (Cu1, Cu2, Kod, Ca, Ds, Tp, Kodi) VALUES ('19-123457', '88', '0100', 500, "
                     "'2001-03-20', '1', '0100')"),
              SQLITE_DONE);
    transfer::emptyQueue(dm, outcome.writtenRowIds);
    EXPECT_EQ(dm.Mban.recordCount(), 1);
    transfer::closeQueue(dm);
    dm.closeDataSet();
    EXPECT_EQ(queueRows("D1"), 1);
}

// The password from standard input or from the environment instead of the process list.
TEST_F(ExportCommandTest, PasswordFromStandardInputOrTheEnvironment)
{
    static int argc = 1;
    static char name[] = "test_transfer";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
    struct Case {
        QByteArray stdinText;
        QString env;
        bool useStdin;
        int status;
    };
    const Case cases[] = {
        {"heslo\n", QString(), true, 0},
        {"heslo\r\n", QString(), true, 0},
        {"HESLO\n", QString(), true, 1},
        {QByteArray(), QStringLiteral("heslo"), false, 0},
        {QByteArray(), QStringLiteral("jine"), false, 1},
    };
    int i = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(i);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("VELORAD_PASSWORD"));
        if (!c.env.isNull()) env.insert(QStringLiteral("VELORAD_PASSWORD"), c.env);
        p.setProcessEnvironment(env);
        QStringList args = QStringList{QStringLiteral("export")} << base("D2") << QStringLiteral("--file")
                                                                << file(QStringLiteral("heslo%1.kpc").arg(i++))
                                                                << QStringLiteral("--force");
        if (c.useStdin) args << QStringLiteral("--password-stdin");
        p.start(QStringLiteral(ORVIDAN_EXE), args);
        ASSERT_TRUE(p.waitForStarted());
        p.write(c.stdinText);
        p.closeWriteChannel();
        ASSERT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), c.status) << p.readAllStandardError().toStdString();
    }
}

// The engine's failures reach the user in Czech with the file's name, never in its English.
TEST_F(ExportCommandTest, EngineFailuresAreToldInCzechWithTheFileName)
{
    const QString mban = file(QStringLiteral("D1/Mban.DB"));
    {
        QFile f(mban);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.write(QByteArray(100, 'Z'));
    }
    const Result r = run(base() << QStringLiteral("--file") << file(QStringLiteral("Banka.kpc")));
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(QDir::toNativeSeparators(mban)) || r.err.contains(QStringLiteral("Mban"))) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QStringLiteral("database"))) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QStringLiteral("file is not"))) << r.err.toStdString();

    struct Case {
        int rc;
        const char *words;
    };
    const Case cases[] = {{SQLITE_READONLY, "jen pro čtení"}, {SQLITE_FULL, "není místo"}, {SQLITE_IOERR, "disk nebo síť"},
                          {SQLITE_CORRUPT, "poškozen"},       {SQLITE_CANTOPEN, "nelze otevřít"}};
    for (const Case &c : cases) {
        const QString m = db::engineErrorMessage(c.rc, mban, QStringLiteral("english text"));
        EXPECT_TRUE(m.contains(QString::fromUtf8(c.words))) << m.toStdString();
        EXPECT_TRUE(m.contains(QDir::toNativeSeparators(mban))) << m.toStdString();
        EXPECT_FALSE(m.contains(QStringLiteral("english"))) << m.toStdString();
    }
}

} // namespace

TEST_F(ExportCommandTest, AQueueThatFailsTheBanksChecksIsNotWrittenWithoutForce)
{
    const QString kpc = file(QStringLiteral("Banka.kpc"));
    const Result r = run(QStringList{QStringLiteral("--data-root"), root.path(), QStringLiteral("--dataset"), QStringLiteral("D1"),
                                     QStringLiteral("--file"), kpc, QStringLiteral("--empty-queue")},
                         false);
    EXPECT_EQ(r.status, 3);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Mban\t1\tCu2\t1234567890\tČíslo účtu nevyhovuje kontrole modulo 11.")))
        << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(kpc));
    EXPECT_EQ(queueRows("D1"), 3);
}

// An order type other than one digit reaches no bank file, with --force or without.
TEST_F(ExportCommandTest, AnOrderTypeThatIsNotOneDigitIsNotWrittenEvenWithForce)
{
    const QString mban = file(QStringLiteral("D1/Mban.DB"));
    const QString kpc = file(QStringLiteral("Banka.kpc"));
    for (const char *update : {"UPDATE Mban SET Tp = 'X' WHERE ID = 2", "UPDATE Mban SET Tp = '-' WHERE ID = 2",
                               "UPDATE Mban SET Tp = 'é' WHERE ID = 2", "UPDATE Mban SET Tp = '' WHERE ID = 2",
                               "UPDATE Mban SET Tp = NULL WHERE ID = 2"}) {
        ASSERT_EQ(rawSql(mban, update), SQLITE_DONE);
        for (const bool force : {false, true}) {
            SCOPED_TRACE(std::string(update) + (force ? " --force" : ""));
            const Result r = run(base() << QStringLiteral("--file") << kpc << QStringLiteral("--empty-queue"), force);
            EXPECT_EQ(r.status, 3) << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(QStringLiteral("Mban\t2\tTp\t"))) << r.err.toStdString();
            EXPECT_FALSE(QFile::exists(kpc));
            EXPECT_EQ(queueRows("D1"), 3);
        }
    }
}
