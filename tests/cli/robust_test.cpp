// The headless commands run as real processes against one data root: started together, killed
// part-way, watched for the byte-range locks they take.
#include "data/data_files.h"
#include "data/dataset_registry.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <signal.h>
#include <sqlite3.h>
#include <vector>

namespace {

void ensureApp()
{
    static int argc = 1;
    static char name[] = "test_cli";
    static char *argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) new QCoreApplication(argc, argv);
}

std::unique_ptr<QProcess> start(const QStringList &args, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    ensureApp();
    auto p = std::make_unique<QProcess>();
    p->setProcessEnvironment(env);
    p->start(QStringLiteral(ORVIDAN_EXE), args);
    return p;
}

struct Finished {
    int exitCode = -1;
    QString out, err;
};

Finished finish(QProcess &p)
{
    EXPECT_TRUE(p.waitForFinished(120000));
    Finished f;
    f.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    f.out = QString::fromUtf8(p.readAllStandardOutput());
    f.err = QString::fromUtf8(p.readAllStandardError());
    return f;
}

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

const char *const kThreeOrders =
    "INSERT INTO Mban (Cu1, Cu2, Kod, Vs, Ca, Ds, Tp, Kodi) VALUES "
    "('19-123457', '1234567890', '0300', '1', 1000000, '2001-03-15', '1', '0100'), "
    "('19-123457', '222-333444555', '0800', '2', 234550, '2001-03-15', '1', '0100'), "
    "('19-123457', '35-987654321', '0100', '3', 99, '2001-03-16', '2', '0100')";

// A data root with data set D1 whose queue holds three orders.
class RobustCli : public ::testing::Test {
protected:
    void SetUp() override
    {
        data::DatasetRegistry registry(root.path());
        registry.ensure();
        ASSERT_EQ(registry.createDataSet(QStringLiteral("Firma")), QStringLiteral("D1"));
        fillQueue();
    }
    QString mban() const { return QDir(root.path()).filePath(QStringLiteral("D1/Mban.DB")); }
    void fillQueue() { ASSERT_EQ(rawSql(mban(), kThreeOrders), SQLITE_DONE); }
    int queueRows() const
    {
        int n = -1;
        rawSql(mban(), "SELECT count(*) FROM Mban", &n);
        return n;
    }
    QStringList exportArgs(const QString &file) const
    {
        return {QStringLiteral("export"), QStringLiteral("--data-root"), root.path(), QStringLiteral("--dataset"),
                QStringLiteral("D1"), QStringLiteral("--file"), file, QStringLiteral("--format"), QStringLiteral("txt"),
                QStringLiteral("--empty-queue"), QStringLiteral("--force")};
    }

    testsupport::TempDir root;
};

// Two exports of one queue started at the same moment never both write it: the orders reach
// exactly one bank file, whoever wins.
TEST_F(RobustCli, TwoExportsStartedTogetherNeverWriteTheQueueTwice)
{
    const int rounds = 15;
    int refused = 0;
    for (int round = 0; round < rounds; ++round) {
        if (round > 0) fillQueue();
        const QString a = root.file(QStringLiteral("a%1.txt").arg(round));
        const QString b = root.file(QStringLiteral("b%1.txt").arg(round));
        auto first = start(exportArgs(a));
        auto second = start(exportArgs(b));
        const Finished fa = finish(*first), fb = finish(*second);
        int written = 0;
        for (const Finished *f : {&fa, &fb}) {
            if (f->exitCode == 0) {
                written += f->out.trimmed().toInt();
            } else {
                EXPECT_EQ(f->exitCode, 1);
                EXPECT_EQ(f->err, QStringLiteral("Tyto Velorad právě zpracovává jiný uživatel.\n"));
                ++refused;
            }
        }
        EXPECT_EQ(written, 3) << "round " << round << ": " << fa.out.toStdString() << " / " << fb.out.toStdString();
        EXPECT_EQ(queueRows(), 0);
    }
    RecordProperty("refused", refused);
}

// While another program holds the data set every try is refused as busy; once it is killed
// the next try opens at once.
TEST_F(RobustCli, BusyForAsLongAsAnotherProgramHoldsTheDataSet)
{
    testsupport::ChildHolder holder(QDir(root.path()).filePath(QStringLiteral("D1")), QStringLiteral("Modf"));
    ASSERT_TRUE(holder.holding());
    for (int i = 0; i < 10; ++i) {
        auto p = start(exportArgs(root.file(QStringLiteral("busy.txt"))));
        const Finished f = finish(*p);
        EXPECT_EQ(f.exitCode, 1) << i;
        EXPECT_EQ(f.err, QStringLiteral("Tyto Velorad právě zpracovává jiný uživatel.\n")) << i;
    }
    EXPECT_EQ(queueRows(), 3);
    EXPECT_FALSE(QFile::exists(root.file(QStringLiteral("busy.txt"))));
    holder.kill();
    auto p = start(exportArgs(root.file(QStringLiteral("free.txt"))));
    const Finished f = finish(*p);
    EXPECT_EQ(f.exitCode, 0) << f.err.toStdString();
    EXPECT_EQ(f.out, QStringLiteral("3\n"));
}

// Twenty new data sets at once: every one succeeds with its own number and whole folder, and
// lists running meanwhile never fail.
TEST_F(RobustCli, TwentyNewAtOnceWithListsInBetween)
{
    std::vector<std::unique_ptr<QProcess>> news, lists;
    for (int i = 0; i < 20; ++i) {
        news.push_back(start({QStringLiteral("new"), QStringLiteral("--data-root"), root.path(), QStringLiteral("Firma %1").arg(i)}));
        lists.push_back(start({QStringLiteral("list"), QStringLiteral("--data-root"), root.path()}));
    }
    QSet<QString> folders;
    for (auto &p : news) {
        const Finished f = finish(*p);
        EXPECT_EQ(f.exitCode, 0) << f.err.toStdString();
        folders.insert(f.out.trimmed());
    }
    for (auto &p : lists) {
        const Finished f = finish(*p);
        EXPECT_EQ(f.exitCode, 0) << f.err.toStdString();
        EXPECT_TRUE(f.err.isEmpty()) << f.err.toStdString();
        EXPECT_TRUE(f.out.startsWith(QStringLiteral("1\tFirma\tD1\n"))) << f.out.toStdString();
    }
    EXPECT_EQ(folders.size(), 20);
    EXPECT_FALSE(folders.contains(QStringLiteral("D1")));
    const std::vector<data::DataSetEntry> rows = data::DatasetRegistry(root.path()).list();
    ASSERT_EQ(rows.size(), 21u);
    for (const data::DataSetEntry &e : rows) {
        EXPECT_EQ(e.adresar, QStringLiteral("D%1").arg(e.cislo));
        EXPECT_GE(QDir(root.file(e.adresar)).entryList(QDir::Files).size(), data::dataFiles().size()) << e.adresar.toStdString();
    }
}

// A new killed at any point leaves either nothing or a whole registered data set, and the
// data root stays usable.
TEST_F(RobustCli, NewKilledAtManyPointsLeavesNothingOrAWholeDataSet)
{
    for (int i = 0; i < 40; ++i) {
        auto p = start({QStringLiteral("new"), QStringLiteral("--data-root"), root.path(), QStringLiteral("Pokus %1").arg(i)});
        ASSERT_TRUE(p->waitForStarted());
        // From right after the start to after the end of a creation on this machine.
        QThread::usleep(static_cast<unsigned long>(i * 8000 + (i % 7) * 150));
        ::kill(pid_t(p->processId()), SIGKILL);
        p->waitForFinished();
    }
    const QStringList files = data::dataFiles();
    for (const data::DataSetEntry &e : data::DatasetRegistry(root.path()).list()) {
        const QDir folder(root.file(e.adresar));
        for (const QString &f : files) EXPECT_TRUE(folder.exists(f)) << e.adresar.toStdString() << "/" << f.toStdString();
    }
    auto after = start({QStringLiteral("new"), QStringLiteral("--data-root"), root.path(), QStringLiteral("Po pádu")});
    const Finished f = finish(*after);
    ASSERT_EQ(f.exitCode, 0) << f.err.toStdString();
    const QString created = f.out.trimmed();
    EXPECT_EQ(QDir(root.file(created)).entryList(QDir::Files).size(), files.size());
    // No work folder of a killed creation is left once a creation has run.
    EXPECT_TRUE(QDir(root.path()).entryList({QStringLiteral("D*.new-*")}, QDir::Dirs).isEmpty());
    auto list = start({QStringLiteral("list"), QStringLiteral("--data-root"), root.path()});
    EXPECT_EQ(finish(*list).exitCode, 0);
}

// A data root that did not exist, on a share without byte-range locks: "new" is refused naming
// the lock file and leaves no folder behind.
TEST_F(RobustCli, ARefusedNewLeavesNoEmptyDataRoot)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(VELORAD_LOCK_SPY_LIB));
    env.insert(QStringLiteral("VELORAD_LOCK_REFUSE"), QStringLiteral("1"));
    const QString parent = root.file(QStringLiteral("sdileni"));
    auto p = start({QStringLiteral("new"), QStringLiteral("--data-root"), parent + QStringLiteral("/firma/data"), QStringLiteral("Nová")}, env);
    const Finished f = finish(*p);
    EXPECT_EQ(f.exitCode, 1);
    EXPECT_TRUE(f.err.contains(QStringLiteral("Registr.lck"))) << f.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(parent));
}

// The table files are used without any byte-range lock of the database engine (network
// shares cannot carry its lock upgrades); the only locks are on the program's lock files.
TEST_F(RobustCli, NoByteRangeLockOnAnyTableFile)
{
    const QString log = root.file(QStringLiteral("locks.log"));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(VELORAD_LOCK_SPY_LIB));
    env.insert(QStringLiteral("VELORAD_LOCK_SPY"), log);
    const QStringList runs[] = {
        {QStringLiteral("new"), QStringLiteral("--data-root"), root.path(), QStringLiteral("Druhá")},
        {QStringLiteral("list"), QStringLiteral("--data-root"), root.path()},
        exportArgs(root.file(QStringLiteral("spy.txt"))),
    };
    for (const QStringList &args : runs) {
        auto p = start(args, env);
        const Finished f = finish(*p);
        EXPECT_EQ(f.exitCode, 0) << args.join(' ').toStdString() << ": " << f.err.toStdString();
    }
    QFile f(log);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the spy saw no lock at all";
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    bool companyLock = false, registryLock = false;
    for (const QString &line : lines) {
        const QString path = line.section(QLatin1Char(' '), 1);
        EXPECT_TRUE(path.endsWith(QLatin1String(".lck"))) << line.toStdString();
        companyLock = companyLock || path.endsWith(QLatin1String("/D1/Orvidan.lck"));
        registryLock = registryLock || path.endsWith(QLatin1String("/Registr.lck"));
    }
    EXPECT_TRUE(companyLock);
    EXPECT_TRUE(registryLock);
}

} // namespace
