#include "commit_kill.h"

#include "test_support.h"

#include "data/data_module.h"
#include "data/open_dataset.h"
#include "data/program_state.h"
#include "data/table_rules.h"
#include "platform/db/connection.h"
#include "platform/db/journal_recovery.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <csignal>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testsupport {

namespace {

// --- the counting engine layer ------------------------------------------------------------------

struct CountingFile {
    sqlite3_file base;
    sqlite3_file *real;
};

sqlite3_vfs *g_real = nullptr;
sqlite3_vfs g_counting;
int g_killAt = -1;
bool g_killAtFirstDeletion = false;
bool g_failWrites = false;
bool g_counting_on = false;
CountFrom g_from = CountFrom::SuperJournal;
std::vector<char> g_steps;

void count(char kind)
{
    if (!g_counting_on) return;
    if (int(g_steps.size()) == g_killAt || (kind == 'd' && g_killAtFirstDeletion)) raise(SIGKILL);
    g_steps.push_back(kind);
}

sqlite3_file *realOf(sqlite3_file *f) { return reinterpret_cast<CountingFile *>(f)->real; }

int ioClose(sqlite3_file *f)
{
    sqlite3_file *r = realOf(f);
    return r->pMethods ? r->pMethods->xClose(r) : SQLITE_OK;
}
int ioRead(sqlite3_file *f, void *buf, int n, sqlite3_int64 off) { return realOf(f)->pMethods->xRead(realOf(f), buf, n, off); }
int ioWrite(sqlite3_file *f, const void *buf, int n, sqlite3_int64 off)
{
    count('w');
    if (g_failWrites) return SQLITE_IOERR_WRITE;
    return realOf(f)->pMethods->xWrite(realOf(f), buf, n, off);
}
int ioTruncate(sqlite3_file *f, sqlite3_int64 size)
{
    count('t');
    if (g_failWrites) return SQLITE_IOERR_TRUNCATE;
    return realOf(f)->pMethods->xTruncate(realOf(f), size);
}
int ioSync(sqlite3_file *f, int flags)
{
    count('s');
    return realOf(f)->pMethods->xSync(realOf(f), flags);
}
int ioFileSize(sqlite3_file *f, sqlite3_int64 *size) { return realOf(f)->pMethods->xFileSize(realOf(f), size); }
int ioLock(sqlite3_file *f, int l) { return realOf(f)->pMethods->xLock(realOf(f), l); }
int ioUnlock(sqlite3_file *f, int l) { return realOf(f)->pMethods->xUnlock(realOf(f), l); }
int ioCheckReserved(sqlite3_file *f, int *out) { return realOf(f)->pMethods->xCheckReservedLock(realOf(f), out); }
int ioControl(sqlite3_file *f, int op, void *arg) { return realOf(f)->pMethods->xFileControl(realOf(f), op, arg); }
int ioSectorSize(sqlite3_file *f) { return realOf(f)->pMethods->xSectorSize(realOf(f)); }
int ioDevice(sqlite3_file *f) { return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f)); }

// Version 1 of the file methods: no shared memory or memory mapping (never used by the table files).
const sqlite3_io_methods g_io = {1,        ioClose,  ioRead,          ioWrite,   ioTruncate,   ioSync,   ioFileSize,
                                 ioLock,   ioUnlock, ioCheckReserved, ioControl, ioSectorSize, ioDevice, nullptr,
                                 nullptr,  nullptr,  nullptr,         nullptr,   nullptr};

int vfsOpen(sqlite3_vfs *, sqlite3_filename name, sqlite3_file *file, int flags, int *outFlags)
{
    auto *cf = reinterpret_cast<CountingFile *>(file);
    cf->real = reinterpret_cast<sqlite3_file *>(cf + 1);
    cf->base.pMethods = nullptr;
    const int rc = g_real->xOpen(g_real, name, cf->real, flags, outFlags);
    if (cf->real->pMethods) cf->base.pMethods = &g_io;
    if (rc == SQLITE_OK && (flags & SQLITE_OPEN_SUPER_JOURNAL) && g_from == CountFrom::SuperJournal) g_counting_on = true;
    return rc;
}

int vfsDelete(sqlite3_vfs *, const char *name, int syncDir)
{
    count('d');
    return g_real->xDelete(g_real, name, syncDir);
}

} // namespace

void armCommitKill(int killAt, CountFrom from)
{
    g_killAtFirstDeletion = false;
    g_killAt = killAt;
    g_from = from;
    g_counting_on = from == CountFrom::Start;
    g_steps.clear();
    if (g_real) return;
    g_real = sqlite3_vfs_find(db::tableFileVfs());
    g_counting = *g_real;
    g_counting.pNext = nullptr;
    g_counting.szOsFile = int(sizeof(CountingFile)) + g_real->szOsFile;
    g_counting.xOpen = vfsOpen;
    g_counting.xDelete = vfsDelete;
    // The program opens its table files by the layer's name: the counting one takes it over.
    sqlite3_vfs_unregister(g_real);
    sqlite3_vfs_register(&g_counting, 0);
}

const std::vector<char> &countedSteps() { return g_steps; }

void failEveryWrite()
{
    armCommitKill(-1, CountFrom::Start);
    g_failWrites = true;
}

namespace {

// Runs change in a child process killed just before operation killAt (-1: to the end); returns
// the operations the child counted when it finished, nothing when it was killed or failed.
std::vector<char> runInChild(const QString &root, const std::function<void(const QString &)> &change, int killAt,
                                   CountFrom from, bool *finished)
{
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        armCommitKill(killAt, from);
        try {
            change(root);
        } catch (...) {
            _exit(4);
        }
        const std::vector<char> &steps = countedSteps();
        if (!steps.empty() && write(pipeFds[1], steps.data(), steps.size()) != ssize_t(steps.size())) _exit(5);
        _exit(0);
    }
    close(pipeFds[1]);
    std::vector<char> steps;
    char buffer[4096];
    for (ssize_t got; (got = read(pipeFds[0], buffer, sizeof buffer)) > 0;) steps.insert(steps.end(), buffer, buffer + got);
    close(pipeFds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    *finished = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return steps;
}

} // namespace

bool killAtCommitPoint(const QString &root, const std::function<void(const QString &)> &change)
{
    const pid_t child = fork();
    if (child == 0) {
        armCommitKill(-1, CountFrom::SuperJournal);
        g_killAtFirstDeletion = true;
        try {
            change(root);
        } catch (...) {
            _exit(4);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

namespace {

void copyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + path.mid(from.size());
        if (it.fileInfo().isDir()) {
            QDir().mkpath(target);
            continue;
        }
        QFile in(path), out(target);
        if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly)) out.write(in.readAll());
    }
}

} // namespace

namespace {

void openOrThrow(data::TDM1 &dm, const QString &root, const QString &folder)
{
    data::installTableRules(dm);
    const data::OpenReport opened = data::openDataSet(dm, root, folder);
    if (!opened.complete) throw std::runtime_error(opened.error.toStdString());
}

} // namespace

void expectWhole(const KillReport &report, bool afters)
{
    EXPECT_TRUE(report.faults.isEmpty()) << report.faults.join(QLatin1Char('\n')).toStdString();
    EXPECT_GT(report.befores, 0);
    if (afters) {
        EXPECT_GT(report.afters, 0);
    }
}

KillReport killAtEachStep(const QString &root, const QString &folder, const QStringList &tables,
                          const std::function<void(data::TDM1 &dm, const QString &root)> &change, CountFrom from,
                          const std::function<void(const QString &root)> &beforeOpen)
{
    const std::function<void(const QString &)> run = [&](const QString &at) {
        data::TDM1 dm;
        openOrThrow(dm, at, folder);
        change(dm, at);
    };
    const std::function<void(const QString &)> reopen = [&](const QString &at) {
        if (beforeOpen) beforeOpen(at);
        data::TDM1 dm;
        openOrThrow(dm, at, folder);
    };
    KillReport report;
    const QString saved = root + QStringLiteral("-saved");
    const QString moved = root + QStringLiteral("-elsewhere");
    QDir(saved).removeRecursively();
    copyTree(root, saved);
    auto resetRoot = [&] {
        QDir(root).removeRecursively();
        copyTree(saved, root);
    };
    const QString data = QDir(root).filePath(folder);
    const QByteArray before = tablesState(data, tables);

    bool finished = false;
    const std::vector<char> steps = runInChild(root, run, -1, from, &finished);
    const QByteArray after = tablesState(data, tables);
    report.steps = int(steps.size());
    if (!finished) report.faults << QStringLiteral("the change did not finish on its own");
    if (after == before) report.faults << QStringLiteral("the change changed nothing");

    // Every sync, truncation and deletion (the steps of the commit protocol), and at most 12
    // of the writes, evenly spread.
    int writes = 0;
    for (char s : steps) writes += s == 'w' ? 1 : 0;
    const int stride = std::max(1, writes / 12);
    std::vector<int> points;
    int seenWrites = 0;
    for (int i = 0; i < int(steps.size()); ++i) {
        if (steps[size_t(i)] == 'w' && seenWrites++ % stride != 0) continue;
        points.push_back(i);
    }

    for (size_t n = 0; n < points.size(); ++n) {
        const int k = points[n];
        const bool move = n % 2 == 0;
        resetRoot();
        bool done = false;
        runInChild(root, run, k, from, &done);
        const QString where = QStringLiteral("kill at operation %1 of %2 ('%3'), %4").arg(k).arg(steps.size())
                                  .arg(QChar::fromLatin1(steps[size_t(k)]))
                                  .arg(move ? QStringLiteral("data root moved") : QStringLiteral("same path"));
        QString open = root;
        if (move) {
            QDir(moved).removeRecursively();
            if (!QDir().rename(root, moved)) {
                report.faults << where + QStringLiteral(": the data root could not be moved");
                continue;
            }
            open = moved;
        }
        try {
            reopen(open);
        } catch (const std::exception &e) {
            report.faults << where + QStringLiteral(": opening failed: ") + QString::fromUtf8(e.what());
        }
        const QString openData = QDir(open).filePath(folder);
        const QStringList left = db::unresolvedJournals(openData);
        if (!left.isEmpty()) report.faults << where + QStringLiteral(": journals left: ") + left.join(QLatin1Char(' '));
        const QByteArray now = tablesState(openData, tables);
        ++report.points;
        if (now == before) ++report.befores;
        else if (now == after) ++report.afters;
        else report.faults << where + QStringLiteral(": neither before nor after (%1)").arg(QString::fromLatin1(now.left(12).toHex()));
        if (move) QDir().rename(moved, root);
    }
    resetRoot();
    QDir(saved).removeRecursively();
    QDir(moved).removeRecursively();
    return report;
}

StepRun runToStep(const QString &stop, const std::function<void(std::function<void(const QString &)>)> &setHook,
                  const std::function<void()> &work)
{
    const pid_t pid = fork();
    if (pid < 0) return StepRun::Failed;
    if (pid == 0) {
        setHook([stop](const QString &step) {
            if (step == stop) _exit(7);
        });
        work();
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status)) return StepRun::Failed;
    if (WEXITSTATUS(status) == 7) return StepRun::Stopped;
    return WEXITSTATUS(status) == 0 ? StepRun::Completed : StepRun::Failed;
}

bool runInChildKilledAfter(const QString &root, const QString &folder, qint64 delayUs, const QDate &today,
                           const std::function<void(data::TDM1 &dm)> &work)
{
    const pid_t child = fork();
    if (child == 0) {
        data::program().setToday(today);
        {
            data::TDM1 dm;
            data::installTableRules(dm);
            if (!data::openDataSet(dm, root, folder).complete) _exit(3);
            try {
                work(dm);
            } catch (...) {
                _exit(4);
            }
        }
        _exit(0);
    }
    if (delayUs >= 0) {
        usleep(useconds_t(delayUs));
        kill(child, SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace testsupport
