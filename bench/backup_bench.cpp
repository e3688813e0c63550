// Backing up a data set of about 50 MB (50,000 payees, 200,000 rows in the book of orders):
// the whole backup as the window runs it (the data set closed, the indexes of its nine tables
// rebuilt, the 48 files archived with deflate level 6, the data set reopened), the archiving
// alone, and "zip -6" of the same 48 files in the same run. Budget: the backup within 1.3× of zip.
#include "data/data_files.h"
#include "data/dataset_registry.h"
#include "data/data_module.h"
#include "data/open_dataset.h"
#include "data/program_state.h"
#include "data/table_rules.h"
#include "maintenance/data_archive.h"
#include "platform/db/connection.h"
#include "platform/zip/zip_archive.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>

namespace {

QTemporaryDir *g_root = nullptr;
QString g_folder;
qint64 g_bytes = 0;
// The data set is removed when the program ends.
struct RemoveDataSet {
    ~RemoveDataSet() { delete g_root; }
} g_removeDataSet;

QString word(std::mt19937 &rng, int length)
{
    static const QString letters = QStringLiteral("abcdeéěfghiíjklmnňoópqrřsštťuúůvwxyýzž      ");
    QString w;
    for (int i = 0; i < length; ++i) w += letters.at(int(rng() % letters.size()));
    return w;
}

void makeDataSet()
{
    if (g_root) return;
    g_root = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/velorad-bench-XXXXXX"));
    data::DatasetRegistry registry(g_root->path());
    registry.ensure();
    g_folder = registry.createDataSet(QStringLiteral("Záloha"));
    const QDir dir(QDir(g_root->path()).filePath(g_folder));
    std::mt19937 rng(7);
    {
        auto conn = db::FileConnection::get(dir.filePath(QStringLiteral("Mbz.DB")));
        db::Transaction tx(conn.get());
        for (int i = 0; i < 50000; ++i)
            conn->exec(QStringLiteral("INSERT INTO Mbz (Na, Ba, Cu, Kb, Vs, O1, Ca, D1, Upp) VALUES (?, ?, ?, ?, ?, 'F', ?, ?, ?)"),
                       {word(rng, 30), word(rng, 15), QStringLiteral("%1-%2").arg(rng() % 999).arg(rng() % 9999999999LL),
                        QStringLiteral("0800"), QString::number(rng() % 9999999999LL), qint64(rng() % 100000000),
                        QDate(2030, 1, 1).addDays(int(rng() % 365)).toString(Qt::ISODate), word(rng, 20)});
        tx.commit();
    }
    {
        auto conn = db::FileConnection::get(dir.filePath(QStringLiteral("Mkf.DB")));
        db::Transaction tx(conn.get());
        for (int i = 0; i < 200000; ++i)
            conn->exec(QStringLiteral("INSERT INTO Mkf (Na, Cu2, Cu1, Vs, Ca, Dv, Ds, Kb, Kbi, Ss, Upp, M) "
                                      "VALUES (?, ?, '19-123457', ?, ?, ?, ?, '0800', '0100', ?, ?, 'Kč')"),
                       {word(rng, 30), QStringLiteral("%1-%2").arg(rng() % 999).arg(rng() % 9999999999LL),
                        QString::number(rng() % 9999999999LL), qint64(rng() % 100000000),
                        QDate(2020, 1, 1).addDays(int(rng() % 3650)).toString(Qt::ISODate),
                        QDate(2020, 1, 1).addDays(int(rng() % 3650)).toString(Qt::ISODate), QString::number(rng() % 999999),
                        word(rng, 25)});
        tx.commit();
    }
    for (const QString &f : data::dataFiles()) g_bytes += QFileInfo(dir.filePath(f)).size();
}

QString dataSetPath() { return QDir(g_root->path()).filePath(g_folder); }

void BM_Backup(benchmark::State &state)
{
    makeDataSet();
    data::TDM1 dm;
    data::installTableRules(dm);
    if (!data::openDataSet(dm, g_root->path(), g_folder).complete) {
        state.SkipWithError("the data set did not open");
        return;
    }
    const QString zip = QDir(g_root->path()).filePath(QStringLiteral("Zaloha/D1.zip"));
    for (auto _ : state) {
        const maintenance::BackupOutcome o = maintenance::backupDataSet(dm, {g_root->path(), g_folder}, zip);
        if (!o.complete()) state.SkipWithError("the backup was not complete");
    }
    state.counters["MB"] = double(g_bytes) / 1e6;
    state.counters["zipMB"] = double(QFileInfo(zip).size()) / 1e6;
    dm.closeDataSet();
}

void BM_ArchiveOnly(benchmark::State &state)
{
    makeDataSet();
    const QString zip = QDir(g_root->path()).filePath(QStringLiteral("archiv.zip"));
    for (auto _ : state) {
        const archive::WriteResult r = archive::writeArchive(zip, dataSetPath(), data::dataFiles());
        if (r.filesStored != 48) state.SkipWithError("not all files were stored");
    }
    state.counters["zipMB"] = double(QFileInfo(zip).size()) / 1e6;
}

void BM_Zip6(benchmark::State &state)
{
    makeDataSet();
    const QString zip = QDir(g_root->path()).filePath(QStringLiteral("zip6.zip"));
    QStringList args{QStringLiteral("-6"), QStringLiteral("-q"), QStringLiteral("-j"), zip};
    for (const QString &f : data::dataFiles()) args << QDir(dataSetPath()).filePath(f);
    for (auto _ : state) {
        QFile::remove(zip);
        QProcess p;
        p.start(QStringLiteral("zip"), args);
        if (!p.waitForFinished(600000) || p.exitCode() != 0) state.SkipWithError("zip -6 failed (is zip installed?)");
    }
    state.counters["zipMB"] = double(QFileInfo(zip).size()) / 1e6;
}

// The index rebuild of the nine tables alone (part of the backup).
void BM_RebuildIndexes(benchmark::State &state)
{
    makeDataSet();
    data::TDM1 dm;
    data::installTableRules(dm);
    data::openDataSet(dm, g_root->path(), g_folder);
    dm.closeDataSet();
    for (auto _ : state)
        for (const char *t : {"Maz", "Mban", "Mbz", "Mbzp", "Mkd", "Mkf", "Mzak", "Pmdf", "Pbz"})
            maintenance::RebuildIndexes(*dynamic_cast<db::Table *>(dm.datasetByName(QString::fromLatin1(t))));
}

BENCHMARK(BM_Zip6)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ArchiveOnly)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Backup)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RebuildIndexes)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
