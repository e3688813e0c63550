// The book of orders as CSV for a spreadsheet, as a person scripting it would: `Orvidan csv
// --report 9` over 200,000 book rows (process start, opening the data set, the rows in the
// book's order, the file written), and before each of its runs the raw floor of the same work:
// `sqlite3 -csv` selecting the same columns of the same rows from the same file in the same order.
// Both are timed from outside (cpu and wall time, medians of the runs); the counters
// "cpu_ratio" and "wall_ratio" are the command's medians over the floor's, "max_rss_MiB" the
// command's peak memory. Goals: cpu_ratio at most 2, max_rss_MiB under 100.
//
// The floor gives the same rows: before timing, both outputs are read back and the rows
// compared by their variable symbol (unique per row) and date; only the order of the names
// within one day may differ (the program sorts them in Czech order, sqlite3 by their bytes).
// The floor needs the sqlite3 command-line program; without it the benchmark skips.
//
// With VELORAD_BENCH_KEEP=FOLDER the data set is made in FOLDER and kept there (a kept one is
// used again), for timing the command with other tools; VELORAD_BENCH_ORVIDAN=PROGRAM times
// another build of the program instead of the one beside the benchmark.
#include "bench_fill.h"
#include "process_timing.h"
#include "read_csv.h"
#include "data/dataset_registry.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>

namespace {

constexpr int kRows = 200000;

QTemporaryDir *g_temp = nullptr;
QString g_root;
QString g_folder;
struct RemoveDataSet {
    ~RemoveDataSet() { delete g_temp; }
} g_removeDataSet;

const QString kName = QStringLiteral("Kniha 200k");

QString mkf() { return QDir(g_root).filePath(g_folder + QStringLiteral("/Mkf.DB")); }
QString commandOut() { return QDir(g_root).filePath(QStringLiteral("kniha.csv")); }
QString floorOut() { return QDir(g_root).filePath(QStringLiteral("kniha-sqlite.csv")); }

// A book of 200,000 payments over ten years; some names and notes a spreadsheet would take for
// formulas, some with the separator or quotes in them.
void makeDataSet()
{
    if (!g_root.isEmpty()) return;
    g_root = bench::benchRoot(g_temp);
    data::DatasetRegistry registry(g_root);
    registry.ensure();
    for (const data::DataSetEntry &e : registry.list())
        if (e.nazev.trimmed() == kName) g_folder = e.adresar.trimmed();
    if (!g_folder.isEmpty()) return;
    g_folder = registry.createDataSet(kName);
    std::mt19937 rng(5);
    const QDate base(2020, 1, 1);
    const QString names[] = {QStringLiteral("Dodavatel %1, Žďár nad Sázavou"), QStringLiteral("Čistírna peří %1 s.r.o."),
                             QStringLiteral("Elektro; Hradec %1"), QStringLiteral("=HYPERLINK(\"x\";\"%1\")"),
                             QStringLiteral("-%1 sleva"), QStringLiteral("Pekařství \"U Šlechtů\" %1"),
                             QStringLiteral("ahoj %1"), QStringLiteral("Řeznictví %1")};
    bench::fill(QDir(g_root).filePath(g_folder), QStringLiteral("Mkf"), kRows,
                QStringLiteral("Na,Cu2,Cu1,Vs,Ca,Dv,Ds,Kb,Kbi,Ss,Upp,P,M"), [&](int i) {
                    const int day = int(rng() % 3650);
                    return QVariantList{names[rng() % 8].arg(rng() % 5000), QStringLiteral("%1-%2").arg(rng() % 999).arg(rng() % 9999999999LL),
                                        QStringLiteral("19-123457"), QString::number(1000000000 + i), qint64(rng() % 100000000) - 1000,
                                        base.addDays(day).toString(Qt::ISODate), base.addDays(day + 1).toString(Qt::ISODate),
                                        QStringLiteral("0800"), QStringLiteral("0100"),
                                        i % 3 ? QVariant() : QVariant(QString::number(rng() % 999999)),
                                        i % 2 ? QVariant() : QVariant(QStringLiteral("Faktura č. %1").arg(i)),
                                        i % 5 ? QVariant() : QVariant(i % 10 ? QStringLiteral("pozn.") : QStringLiteral("+420 x")),
                                        QStringLiteral("Kč")};
                });
}

bench::ProcessTime runCommand()
{
    return bench::timedRun(bench::orvidan(VELORAD_ORVIDAN),
                           {QStringLiteral("csv"), QStringLiteral("--data-root"), g_root, QStringLiteral("--dataset"), g_folder,
                            QStringLiteral("--report"), QStringLiteral("9"), QStringLiteral("--from"), QStringLiteral("1.1.2020"),
                            QStringLiteral("--to"), QStringLiteral("31.12.2030"), QStringLiteral("--out"), commandOut()});
}

// The floor: the columns of the CSV, the rows of the period in the book's order.
bench::ProcessTime runFloor()
{
    return bench::timedRun(QStringLiteral("sqlite3"),
                           {QStringLiteral("-csv"), mkf(),
                            QStringLiteral("SELECT Ds, Na, Cu1, Kbi, Cu2, Kb, Vs, Ss, Ca, Upp, P FROM Mkf "
                                           "WHERE Ds >= '2020-01-01' AND Ds <= '2030-12-31' ORDER BY Ds, Na")},
                           {}, floorOut());
}

// Both outputs hold the same rows: the same variable symbols, each with the same date.
bool sameRows(int *rows)
{
    std::vector<QString> command, floor;
    for (const QStringList &r : bench::readCsv(commandOut(), QLatin1Char(';'), true))
        command.push_back(r.value(6) + QLatin1Char('|') +
                          QDate::fromString(r.value(0), QStringLiteral("dd.MM.yyyy")).toString(Qt::ISODate));
    for (const QStringList &r : bench::readCsv(floorOut(), QLatin1Char(','), false)) floor.push_back(r.value(6) + QLatin1Char('|') + r.value(0));
    *rows = int(command.size());
    std::sort(command.begin(), command.end());
    std::sort(floor.begin(), floor.end());
    return command.size() == size_t(kRows) && command == floor;
}

void BM_CsvCommand(benchmark::State &state)
{
    makeDataSet();
    if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty()) {
        state.SkipWithError("sqlite3 is not installed");
        return;
    }
    bench::Runs floor, command;
    for (auto _ : state) {
        const bench::ProcessTime f = runFloor();
        const bench::ProcessTime c = runCommand();
        if (f.failed() || c.failed()) {
            state.SkipWithError(f.failed() ? "sqlite3 failed" : "Orvidan csv failed");
            return;
        }
        floor.add(f);
        command.add(c);
        state.SetIterationTime(c.wallMs / 1000.0);
    }
    // Checked after the runs: a spawned process is charged this one's peak memory, and reading
    // both files back takes a few hundred megabytes.
    int rows = 0;
    if (!sameRows(&rows)) {
        state.SkipWithError("the command and sqlite3 do not give the same rows");
        return;
    }
    state.counters["rows"] = rows;
    bench::reportPair(state, command, floor);
}

BENCHMARK(BM_CsvCommand)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

BENCHMARK_MAIN();
