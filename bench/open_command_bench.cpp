// Opening a large company from a headless command: 20,000 payees, 200,000 book-of-orders rows,
// 50,000 obligations and an empty transfer queue.
//
// BM_Command/0 runs `Orvidan check` as a separate process (process start, the registry, the
// data set's lock, opening every table, the checks of the 20,000 payees, the 50,000 obligations,
// own accounts and the queue), BM_Command/1 `Orvidan export` of the empty queue (the opening
// alone: every table opened, nothing written), and before each of their runs the raw floor: one
// sqlite3 process that opens the same files the command opens (the registry and the data set's
// tables), reads each one's schema and counts the rows of the small tables. Both are timed from
// outside (cpu = user + system of the finished process, and wall time); the medians of the runs
// and their ratios are the counters. Budget: opening within 100 ms of cpu ("budget_ms";
// "within_budget" is 1 when the command's median is within it).
//
// With VELORAD_BENCH_KEEP=FOLDER the data root is made in FOLDER and kept there, for timing the
// command with other tools (perf, strace).
#include "bench_fill.h"
#include "process_timing.h"

#include "data/banking_checks.h"
#include "data/dataset_registry.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>

namespace {

QTemporaryDir *g_temp = nullptr;
QString g_root;
QString g_folder;
struct RemoveDataRoot {
    ~RemoveDataRoot() { delete g_temp; }
} g_removeDataRoot;

// The tables the opening of a data set opens, and the small ones whose rows it reads.
const char *const kTables[] = {"Mbzp", "Modf", "Mkf", "Mbz", "Mtt", "Mzak", "Mkd", "Maz", "Mban1", "Mban", "Pmt", "Pmdf", "Pbz"};
const char *const kSmallTables[] = {"Mbzp", "Modf", "Mtt", "Pmt"};

// A number of `digits` digits (first one not 0) that passes the banks' modulo 11 check.
QString accountNumber(std::mt19937 &rng, int digits)
{
    static const int weights[] = {1, 2, 4, 8, 5, 10, 9, 7, 3, 6};
    for (;;) {
        QString s;
        int sum = 0;
        for (int i = 0; i < digits - 1; ++i) s += QChar(u'0' + (i == 0 ? 1 + int(rng() % 9) : int(rng() % 10)));
        for (int i = 0; i < digits - 1; ++i) sum += (s.at(digits - 2 - i).unicode() - u'0') * weights[i + 1];
        const int check = (11 - sum % 11) % 11;
        if (check < 10 && data::checkAccountNumber(s + QChar(u'0' + check)).isEmpty()) return s + QChar(u'0' + check);
    }
}

void makeRoot()
{
    if (!g_root.isEmpty()) return;
    g_root = bench::benchRoot(g_temp);
    data::DatasetRegistry registry(g_root);
    registry.ensure();
    for (const data::DataSetEntry &e : registry.list())
        if (e.nazev.trimmed() == QLatin1String("Velká firma")) g_folder = e.adresar.trimmed();
    if (!g_folder.isEmpty()) return; // a kept root made by an earlier run
    g_folder = registry.createDataSet(QStringLiteral("Velká firma"));
    const QString path = QDir(g_root).filePath(g_folder);
    std::mt19937 rng(7);
    const QStringList names{QStringLiteral("Čedok"), QStringLiteral("Alfa"), QStringLiteral("Žabka"), QStringLiteral("Chemos"),
                            QStringLiteral("Beta"), QStringLiteral("Řempo"), QStringLiteral("Sklo"), QStringLiteral("Dřevo")};
    auto name = [&](int i) { return names[i % names.size()] + QStringLiteral(" %1").arg(rng() % 100000); };
    auto date = [&](int span) { return QDate(2020, 1, 1).addDays(int(rng() % uint(span))).toString(Qt::ISODate); };
    auto symbol = [&]() { return QString::number(1 + rng() % 999999999); };
    bench::fill(path, QStringLiteral("Mbzp"), 5, QStringLiteral("Pc,Na,Ba,Cu,Kb,P"), [&](int i) {
        return QVariantList{i + 1, QStringLiteral("Firma"), QStringLiteral("Banka"), QStringLiteral("19-") + accountNumber(rng, 8),
                            QStringLiteral("0100"), 0};
    });
    bench::fill(path, QStringLiteral("Mbz"), 20000, QStringLiteral("Na,Cu,Kb,Vs,Ks,Ca,D1,D3,Pc,O1,O5"), [&](int i) {
        return QVariantList{name(i), accountNumber(rng, 6 + 2 * int(rng() % 3)), QStringLiteral("0800"), symbol(),
                            QStringLiteral("0308"), qint64(rng() % 10000000), date(400), date(400), 1 + i % 5, QStringLiteral("F"), 0};
    });
    bench::fill(path, QStringLiteral("Mkf"), 200000, QStringLiteral("Na,Cu2,Cu1,Vs,Ca,Dv,Ds,Kb,M"), [&](int i) {
        return QVariantList{name(i), accountNumber(rng, 8), QStringLiteral("19-123457"), QString::number(i + 1),
                            qint64(rng() % 10000000), date(2000), date(2000), QStringLiteral("0100"), QStringLiteral("Kč")};
    });
    bench::fill(path, QStringLiteral("Mkd"), 50000, QStringLiteral("Pcc,Vs,Na,Ca,Caz,Ca1,Dss,Do1,D1,Pc,Aa,Neh,Cu,Kb,Ks"), [&](int i) {
        return QVariantList{i + 1, symbol(), name(i), qint64(rng() % 10000000), 0, 0, date(1000), date(1000), date(1000),
                            1 + i % 5, 1, QStringLiteral("N"), accountNumber(rng, 10), QStringLiteral("0300"), QStringLiteral("0308")};
    });
}

QString tableFile(const char *table) { return QDir(QDir(g_root).filePath(g_folder)).filePath(QString::fromLatin1(table) + ".DB"); }

// One sqlite3 process that opens every file the command opens, reads its schema, and counts the
// rows of the small tables.
bench::ProcessTime runFloor()
{
    QStringList args{QStringLiteral("-batch"), QDir(g_root).filePath(QStringLiteral("Data.DB")),
                     QStringLiteral("SELECT count(*) FROM sqlite_master; SELECT count(*) FROM Data;"),
                     QStringLiteral(".open '%1'").arg(QDir(g_root).filePath(QStringLiteral("Uziv.DB"))),
                     QStringLiteral("SELECT count(*) FROM sqlite_master;")};
    for (const char *t : kTables) {
        args << QStringLiteral(".open '%1'").arg(tableFile(t)) << QStringLiteral("SELECT count(*) FROM sqlite_master;");
        for (const char *small : kSmallTables)
            if (qstrcmp(t, small) == 0) args << QStringLiteral("SELECT count(*) FROM %1;").arg(QString::fromLatin1(t));
    }
    return bench::timedRun(QStringLiteral("sqlite3"), args);
}

bench::ProcessTime runCommand(int which)
{
    QStringList args{which == 0 ? QStringLiteral("check") : QStringLiteral("export"), QStringLiteral("--data-root"), g_root,
                     QStringLiteral("--dataset"), g_folder};
    if (which == 1) args << QStringLiteral("--file") << QDir(g_root).filePath(QStringLiteral("prazdna.kpc"));
    return bench::timedRun(QStringLiteral(VELORAD_ORVIDAN), args);
}

void BM_Command(benchmark::State &state)
{
    makeRoot();
    if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty()) {
        state.SkipWithError("sqlite3 is not installed");
        return;
    }
    std::vector<double> cpu, wall, floorCpu, floorWall, rss;
    for (auto _ : state) {
        const bench::ProcessTime f = runFloor();
        const bench::ProcessTime c = runCommand(int(state.range(0)));
        // The check's findings (exit 3) are its normal work too.
        if (f.exitCode != 0 || (c.exitCode != 0 && c.exitCode != 3)) {
            state.SkipWithError(f.exitCode != 0 ? "the sqlite3 floor failed" : "the command failed");
            return;
        }
        floorCpu.push_back(f.cpuMs);
        floorWall.push_back(f.wallMs);
        cpu.push_back(c.cpuMs);
        wall.push_back(c.wallMs);
        rss.push_back(c.maxRssMiB);
        state.SetIterationTime(c.wallMs / 1000.0);
    }
    const double fc = bench::median(floorCpu), fw = bench::median(floorWall);
    const double cc = bench::median(cpu), cw = bench::median(wall);
    state.counters["cpu_ms"] = cc;
    state.counters["wall_ms"] = cw;
    state.counters["floor_cpu_ms"] = fc;
    state.counters["floor_wall_ms"] = fw;
    state.counters["cpu_ratio"] = fc > 0 ? cc / fc : 0;
    state.counters["wall_ratio"] = fw > 0 ? cw / fw : 0;
    state.counters["max_rss_MiB"] = bench::median(rss);
    state.counters["budget_ms"] = 100;
    state.counters["within_budget"] = cc < 100 ? 1 : 0;
    state.SetLabel(state.range(0) == 0 ? "check" : "export of the empty queue");
}

BENCHMARK(BM_Command)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(9);

} // namespace

BENCHMARK_MAIN();
