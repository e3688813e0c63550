// Backing up a data set of about 20 MB and of about 100 MB (payees, the book of orders,
// obligations, suppliers, the queue and transferred orders in proportion).
//
// BM_BackupCommand runs `Orvidan backup` as a scheduled backup would (process start, the
// registry, the data set's lock, the index rebuild, the 48 files archived with deflate level 6)
// and, before each of its runs, "zip -6" of the same 48 files: the raw floor. Both are timed
// from outside, cpu time (user + system of the finished process) and wall time; the counters
// "cpu_ratio" and "wall_ratio" are the command's over zip's, summed over the pairs.
// Budget: cpu_ratio within 1.1.
//
// BM_Backup is the same backup in this process as the window runs it (the data set open),
// BM_ArchiveOnly the archiving alone, BM_RebuildIndexes the index rebuild of the nine tables in
// place (what a restore does after the swap).
//
// With VELORAD_BENCH_KEEP=FOLDER the data sets are made in FOLDER and kept there (D1 about
// 20 MB, D2 about 100 MB), for timing the command with other tools.
#include "sized_companies.h"
#include "process_timing.h"
#include "data/data_files.h"
#include "data/dataset_registry.h"
#include "data/data_module.h"
#include "data/open_dataset.h"
#include "data/program_state.h"
#include "data/table_rules.h"
#include "maintenance/data_archive.h"
#include "platform/zip/zip_archive.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <random>
#include <vector>


namespace {

bench::SizedRoot g_sized(QStringLiteral("Záloha"));

using bench::ProcessTime;
using bench::timedRun;

ProcessTime runZip6(int megabytes)
{
    const QString zip = QDir(g_sized.root()).filePath(QStringLiteral("zip6.zip"));
    QFile::remove(zip);
    QStringList args{QStringLiteral("-6"), QStringLiteral("-q"), QStringLiteral("-j"), zip};
    for (const QString &f : data::dataFiles()) args << QDir(g_sized.path(megabytes)).filePath(f);
    return timedRun(QStringLiteral("zip"), args);
}

ProcessTime runBackupCommand(int megabytes)
{
    return timedRun(QStringLiteral(VELORAD_ORVIDAN),
                    {QStringLiteral("backup"), QStringLiteral("--data-root"), g_sized.root(), QStringLiteral("--dataset"), g_sized.folder(megabytes),
                     QStringLiteral("--file"), QDir(g_sized.root()).filePath(QStringLiteral("Zaloha/prikaz.zip"))});
}

void BM_BackupCommand(benchmark::State &state)
{
    g_sized.make();
    const int megabytes = int(state.range(0));
    if (QStandardPaths::findExecutable(QStringLiteral("zip")).isEmpty()) {
        state.SkipWithError("zip is not installed");
        return;
    }
    double zipCpu = 0, zipWall = 0, cpu = 0, wall = 0;
    for (auto _ : state) {
        const ProcessTime z = runZip6(megabytes);
        const ProcessTime c = runBackupCommand(megabytes);
        if (z.failed() || c.failed()) {
            state.SkipWithError(z.failed() ? "zip -6 failed" : "Orvidan backup failed");
            break;
        }
        zipCpu += z.cpuMs;
        zipWall += z.wallMs;
        cpu += c.cpuMs;
        wall += c.wallMs;
        state.SetIterationTime(c.wallMs / 1000.0);
    }
    if (zipCpu > 0 && zipWall > 0) {
        const double n = double(state.iterations());
        state.counters["MB"] = double(g_sized.bytes(megabytes)) / 1e6;
        state.counters["cpu_ms"] = cpu / n;
        state.counters["zip_cpu_ms"] = zipCpu / n;
        state.counters["zip_wall_ms"] = zipWall / n;
        state.counters["cpu_ratio"] = cpu / zipCpu;
        state.counters["wall_ratio"] = wall / zipWall;
    }
}

void BM_Backup(benchmark::State &state)
{
    g_sized.make();
    const int megabytes = int(state.range(0));
    data::TDM1 dm;
    data::installTableRules(dm);
    if (!data::openDataSet(dm, g_sized.root(), g_sized.folder(megabytes)).complete) {
        state.SkipWithError("the data set did not open");
        return;
    }
    const QString zip = QDir(g_sized.root()).filePath(QStringLiteral("Zaloha/okno.zip"));
    for (auto _ : state) {
        const maintenance::BackupOutcome o = maintenance::backupDataSet(dm, {g_sized.root(), g_sized.folder(megabytes)}, zip);
        if (!o.complete()) state.SkipWithError("the backup was not complete");
    }
    state.counters["MB"] = double(g_sized.bytes(megabytes)) / 1e6;
    state.counters["zipMB"] = double(QFileInfo(zip).size()) / 1e6;
    dm.closeDataSet();
}

void BM_ArchiveOnly(benchmark::State &state)
{
    g_sized.make();
    const int megabytes = int(state.range(0));
    const QString zip = QDir(g_sized.root()).filePath(QStringLiteral("archiv.zip"));
    int present = 0;
    for (const QString &f : data::dataFiles()) present += QFileInfo::exists(QDir(g_sized.path(megabytes)).filePath(f)) ? 1 : 0;
    for (auto _ : state) {
        const archive::WriteResult r = archive::writeArchive(zip, g_sized.path(megabytes), data::dataFiles());
        if (r.filesStored != present) state.SkipWithError("not all files were stored");
    }
    state.counters["zipMB"] = double(QFileInfo(zip).size()) / 1e6;
}

void BM_RebuildIndexes(benchmark::State &state)
{
    g_sized.make();
    const int megabytes = int(state.range(0));
    data::TDM1 dm;
    data::installTableRules(dm);
    data::openDataSet(dm, g_sized.root(), g_sized.folder(megabytes));
    dm.closeDataSet();
    for (auto _ : state)
        for (const char *t : {"Maz", "Mban", "Mbz", "Mbzp", "Mkd", "Mkf", "Mzak", "Pmdf", "Pbz"})
            maintenance::RebuildIndexes(*dynamic_cast<db::Table *>(dm.datasetByName(QString::fromLatin1(t))));
}

BENCHMARK(BM_BackupCommand)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_Backup)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ArchiveOnly)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RebuildIndexes)->Arg(100)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
