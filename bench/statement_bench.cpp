// Reading a bank statement into a large company: a GPC statement of 10,000 movements (8,000
// debits that pay an obligation exactly, 1,000 part payments that wait for the user, 1,000
// credits) matched against 50,000 obligations and 200,000 book-of-orders rows.
//
// BM_Statement runs `Orvidan statement` as a separate process (process start, the registry, the
// data set's lock, opening every table, reading and checking the file, matching, storing the
// statement and its movements and marking 8,000 obligations paid in one transaction), and before
// each run the raw floor: one sqlite3 process that reads the same obligations and book rows and
// marks the same 8,000 obligations paid in one transaction. Before every run the files the
// command changes are put back as they were (not timed). The medians of the runs and their ratios
// are the counters. Budget: the whole command under one second of wall time ("budget_ms";
// "within_budget" is 1 when its median is within it).
//
// With VELORAD_BENCH_KEEP=FOLDER the data root is made in FOLDER and kept there.
#include "bench_fill.h"
#include "process_timing.h"

#include "data/dataset_registry.h"
#include "support/statement_writer.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>

#include <sqlite3.h>

namespace {

QTemporaryDir *g_temp = nullptr;
QString g_root, g_folder, g_statement, g_pristine;
struct RemoveDataRoot {
    ~RemoveDataRoot() { delete g_temp; }
} g_removeDataRoot;

constexpr int kObligations = 50000, kBookRows = 200000, kMovements = 10000;
const char *const kChanged[] = {"Mbv.DB", "Mbvp.DB", "Mkd.DB"};

QString path(const QString &name) { return QDir(QDir(g_root).filePath(g_folder)).filePath(name); }

// The counter-account of obligation i (a number the banks' check passes is not needed here).
QString counterAccount(int i) { return QString::number(1000000 + i * 7); }

void makeRoot()
{
    if (!g_root.isEmpty()) return;
    g_root = bench::benchRoot(g_temp);
    data::DatasetRegistry registry(g_root);
    registry.ensure();
    for (const data::DataSetEntry &e : registry.list())
        if (e.nazev.trimmed() == QLatin1String("Výpisy")) g_folder = e.adresar.trimmed();
    g_statement = QDir(g_root).filePath(QStringLiteral("vypis.gpc"));
    g_pristine = QDir(g_root).filePath(QStringLiteral("puvodni"));
    if (!g_folder.isEmpty()) return; // a kept root made by an earlier run
    g_folder = registry.createDataSet(QStringLiteral("Výpisy"));
    const QString folder = QDir(g_root).filePath(g_folder);
    std::mt19937 rng(11);
    bench::fill(folder, QStringLiteral("Mbzp"), 1, QStringLiteral("Pc,Na,Ba,Cu,Kb,P"), [](int) {
        return QVariantList{1, QStringLiteral("Firma"), QStringLiteral("Fio"), QStringLiteral("19-2000145399"), QStringLiteral("2010"), 0};
    });
    bench::fill(folder, QStringLiteral("Mkd"), kObligations, QStringLiteral("Pcc,Na,Vs,Ca,Ca1,Caz,Cu,Kb,Pc,Cui,Dss,D1,Do1"), [&](int i) {
        const qint64 amount = 10000 + qint64(rng() % 10000000);
        const QString day = QDate(2026, 1, 1).addDays(i % 340).toString(Qt::ISODate);
        return QVariantList{i + 1, bench::word(rng, 20), QString::number(2026000000 + i), amount, 0, amount, counterAccount(i),
                            QStringLiteral("0100"), 1, QStringLiteral("19-2000145399"), day, day, day};
    });
    bench::fill(folder, QStringLiteral("Mkf"), kBookRows, QStringLiteral("Na,Cu1,Cu2,Kb,Vs,Ca,Dv,Ds"), [&](int i) {
        const QString day = QDate(2022, 1, 1).addDays(i % 1500).toString(Qt::ISODate);
        return QVariantList{bench::word(rng, 20), QStringLiteral("19-2000145399"), counterAccount(int(rng() % kObligations)),
                            QStringLiteral("0100"), QString::number(2026000000 + i % kObligations), qint64(rng() % 10000000), day, day};
    });
    // The statement: the obligations read back for their amounts.
    testsupport::StatementData s;
    s.account = QStringLiteral("19-2000145399");
    s.number = 1;
    s.date = QDate(2026, 12, 10);
    s.opening = 100000000000;
    auto conn = db::FileConnection::get(QDir(folder).filePath(QStringLiteral("Mkd.DB")));
    std::vector<qint64> amounts(kObligations);
    {
        sqlite3_stmt *st = conn->prepare(QStringLiteral("SELECT Pcc, Ca FROM Mkd"));
        db::StmtGuard guard(st);
        while (sqlite3_step(st) == SQLITE_ROW) amounts[size_t(sqlite3_column_int(st, 0) - 1)] = sqlite3_column_int64(st, 1);
    }
    for (int i = 0; i < kMovements; ++i) {
        testsupport::StatementLine l;
        const int o = i * 5; // every fifth obligation
        l.account = counterAccount(o);
        l.bank = QStringLiteral("0100");
        l.vs = QString::number(2026000000 + o);
        l.posted = l.valued = s.date;
        l.name = QStringLiteral("Dodavatel %1").arg(o);
        if (i < 8000) l.amount = -amounts[size_t(o)];
        else if (i < 9000) l.amount = -amounts[size_t(o)] / 2;
        else l.amount = 12345;
        s.lines.push_back(l);
    }
    QFile f(g_statement);
    f.open(QIODevice::WriteOnly);
    f.write(testsupport::gpcStatements({s}, testsupport::GpcBank::Fio));
    f.close();
    QDir().mkpath(g_pristine);
    for (const char *name : kChanged) QFile::copy(path(QString::fromLatin1(name)), QDir(g_pristine).filePath(QString::fromLatin1(name)));
}

void putBack()
{
    for (const char *name : kChanged) {
        QFile::remove(path(QString::fromLatin1(name)));
        QFile::copy(QDir(g_pristine).filePath(QString::fromLatin1(name)), path(QString::fromLatin1(name)));
    }
}

bench::ProcessTime runFloor()
{
    const QStringList args{path(QStringLiteral("Mkd.DB")),
                           QStringLiteral("ATTACH '%1' AS f;").arg(path(QStringLiteral("Mkf.DB"))),
                           QStringLiteral("SELECT count(*), sum(Ca) FROM Mkd WHERE coalesce(Ca1, 0) < Ca;"),
                           QStringLiteral("SELECT count(*), sum(Ca) FROM f.Mkf;"),
                           QStringLiteral("BEGIN; UPDATE Mkd SET Ca1 = Ca, Caz = Ca, Dp = '2026-12-10' WHERE Pcc % 5 = 1 AND Pcc <= 40000; COMMIT;")};
    return bench::timedRun(QStringLiteral("sqlite3"), args);
}

bench::ProcessTime runCommand()
{
    return bench::timedRun(QStringLiteral(VELORAD_ORVIDAN), {QStringLiteral("statement"), QStringLiteral("--data-root"), g_root,
                                                             QStringLiteral("--dataset"), g_folder, QStringLiteral("--file"), g_statement});
}

void BM_Statement(benchmark::State &state)
{
    makeRoot();
    if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty()) {
        state.SkipWithError("sqlite3 is not installed");
        return;
    }
    bench::PairTimes times;
    bench::Runs command;
    for (auto _ : state) {
        putBack();
        const bench::ProcessTime f = runFloor();
        putBack();
        const bench::ProcessTime c = runCommand();
        // Part payments wait for the user: exit 3 is the command's normal end here.
        if (f.exitCode != 0 || c.exitCode != 3) {
            state.SkipWithError(f.exitCode != 0 ? "the sqlite3 floor failed" : "the command failed");
            return;
        }
        times.add(c, f);
        command.add(c);
        state.SetIterationTime(c.wallMs / 1000.0);
    }
    times.report(state);
    state.counters["budget_ms"] = 1000;
    state.counters["within_budget"] = command.wallMs() < 1000 ? 1 : 0;
}

BENCHMARK(BM_Statement)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);

} // namespace

BENCHMARK_MAIN();
