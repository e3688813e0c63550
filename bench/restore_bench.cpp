// Restoring a data set of about 20 MB and of about 100 MB from its backup (payees, the book of
// orders, obligations, suppliers, the queue and transferred orders in proportion; the archive
// holds the 48 files of the data-file list, deflated).
//
// BM_RestoreCommand runs `Orvidan restore` as a separate process (process start, the registry,
// the data set's lock, the archive checked and extracted beside the data set, every table file
// checked, the files swapped in with their journal, the data set opened again) and, alternately
// with it, its raw floor: "unzip -o" of the same archive into a folder of the same disk (the
// same 48 files extracted, byte for byte what the restore puts in place, which the first pair
// checks). Medians of cpu and wall time of both, and the ratios. Budget: cpu_ratio within 1.5.
#include "sized_companies.h"
#include "process_timing.h"

#include "data/data_files.h"
#include "data/dataset_registry.h"
#include "platform/zip/zip_archive.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <random>
#include <sqlite3.h>

namespace {

bench::SizedRoot g_sized(QStringLiteral("Obnova"));

QString archivePath(int megabytes) { return QDir(g_sized.root()).filePath(QStringLiteral("obnova-%1.zip").arg(megabytes)); }

// The archive of a data set, made once from its files.
void makeArchive(int megabytes)
{
    if (QFileInfo::exists(archivePath(megabytes))) return;
    archive::writeArchive(archivePath(megabytes), g_sized.path(megabytes), data::dataFiles());
}

// The rows of every table file of a data set, and which of the other files are there.
QByteArray filesDigest(const QString &folder)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const QString &name : data::dataFiles()) {
        const QString file = QDir(folder).filePath(name);
        if (!QFileInfo::exists(file)) return {};
        hash.addData(name.toUtf8());
        if (!name.endsWith(QLatin1String(".DB"))) continue;
        sqlite3 *h = nullptr;
        if (sqlite3_open_v2(QFile::encodeName(file).constData(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(h);
            return {};
        }
        sqlite3_stmt *st = nullptr;
        const QByteArray sql = "SELECT * FROM \"" + name.chopped(3).toUtf8() + "\" ORDER BY rowid";
        if (sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                for (int c = 0; c < sqlite3_column_count(st); ++c) {
                    hash.addData(QByteArray::number(sqlite3_column_type(st, c)));
                    hash.addData(QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c)));
                    hash.addData("\x1f");
                }
            }
        }
        sqlite3_finalize(st);
        sqlite3_close(h);
    }
    return hash.result();
}

void BM_RestoreCommand(benchmark::State &state)
{
    g_sized.make();
    const int megabytes = int(state.range(0));
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty()) {
        state.SkipWithError("unzip is not installed: no floor to compare with");
        return;
    }
    makeArchive(megabytes);
    const QString floorFolder = QDir(g_sized.root()).filePath(QStringLiteral("rozbaleno"));
    bench::PairTimes times;
    bool compared = false;
    for (auto _ : state) {
        state.PauseTiming();
        QDir(floorFolder).removeRecursively();
        QDir().mkpath(floorFolder);
        state.ResumeTiming();
        const bench::ProcessTime f =
            bench::timedRun(QStringLiteral("unzip"), {QStringLiteral("-o"), QStringLiteral("-q"), archivePath(megabytes), QStringLiteral("-d"), floorFolder});
        const bench::ProcessTime c =
            bench::timedRun(bench::orvidan(VELORAD_ORVIDAN), {QStringLiteral("restore"), QStringLiteral("--data-root"), g_sized.root(),
                                                             QStringLiteral("--dataset"), g_sized.folder(megabytes), QStringLiteral("--file"),
                                                             archivePath(megabytes)});
        if (f.failed() || c.failed()) {
            state.SkipWithError(f.failed() ? "unzip failed" : "Orvidan restore failed");
            return;
        }
        if (!compared) {
            // The restore puts the archived tables in place row for row (a backup of this data set
            // has nothing for it to drop or mend).
            if (filesDigest(floorFolder).isEmpty() || filesDigest(floorFolder) != filesDigest(g_sized.path(megabytes))) {
                state.SkipWithError("the restored files differ from the extracted ones: the floor does not do the same work");
                return;
            }
            compared = true;
        }
        times.add(c, f);
        state.SetIterationTime(c.wallMs / 1000.0);
    }
    state.counters["MB"] = double(g_sized.bytes(megabytes)) / 1e6;
    state.counters["zipMB"] = double(QFileInfo(archivePath(megabytes)).size()) / 1e6;
    times.report(state);
}
BENCHMARK(BM_RestoreCommand)->Arg(20)->Arg(100)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

BENCHMARK_MAIN();
