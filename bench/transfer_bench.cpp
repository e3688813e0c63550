// Writing the transfer queue into a bank file: 100,000 queue rows in 50 groups (5 own accounts,
// 5 due dates, payments and collections), as ABO and as text, with Rd/M1 saved through the
// queue table and its rules; every iteration starts from the queue as it was filled (no Rd/M1).
//
// BM_ExportCommand runs `Orvidan export` as a person scripting it would (process start, opening
// the data set, the banks' checks, the ABO file, Rd/M1, the commit), and before each of its
// iterations the raw floor of the same work: an sqlite3 select piped through awk that writes
// the same ABO file, then one update statement numbering the rows (BM_RawPipeline on its own).
// Its counter "ratio" is the command's time over the raw pipeline's, measured side by side, and
// "max_rss_MiB" the command's peak resident memory (the median of its runs).
// Budget: ratio at most 3 (aim 2), peak memory under 100 MiB at any queue length. The process
// rows need the sqlite3 command-line program and awk.
//
// VELORAD_BENCH_ROWS=N fills the queue with N rows instead of 100,000 (1000000 for the memory
// budget); VELORAD_BENCH_KEEP=FOLDER makes the data root in FOLDER and keeps it.
#include "bench_fill.h"
#include "process_timing.h"

#include "data/banking_checks.h"
#include "data/dataset_registry.h"
#include "data/data_module.h"
#include "data/open_dataset.h"
#include "data/program_state.h"
#include "data/table_rules.h"
#include "platform/db/connection.h"
#include "transfer/transfer_run.h"

#include <optional>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>

namespace {

int queueRows()
{
    const int rows = qEnvironmentVariableIntValue("VELORAD_BENCH_ROWS");
    return rows > 0 ? rows : 100000;
}

QTemporaryDir *g_root = nullptr;
QString g_rootPath;
QString g_folder;
QString g_pristine; // Mban.DB as filled

QString rootPath() { return g_rootPath; }

QString dataSetFile(const QString &name) { return QDir(rootPath()).filePath(g_folder + QLatin1Char('/') + name); }

// A number of `digits` digits (first one not 0) that passes the banks' modulo 11 check.
QString accountNumber(std::mt19937 &rng, int digits)
{
    static const int weights[] = {1, 2, 4, 8, 5, 10, 9, 7, 3, 6};
    for (;;) {
        QString s;
        int sum = 0;
        for (int i = 0; i < digits - 1; ++i) {
            const int d = i == 0 ? 1 + int(rng() % 9) : int(rng() % 10);
            s += QChar(u'0' + d);
        }
        for (int i = 0; i < digits - 1; ++i) sum += (s.at(digits - 2 - i).unicode() - u'0') * weights[i + 1];
        const int check = (11 - sum % 11) % 11;
        if (check < 10 && data::checkAccountNumber(s + QChar(u'0' + check)).isEmpty()) return s + QChar(u'0' + check);
    }
}

// A queue that passes the banks' checks, as a real one does.
void makeDataSet()
{
    if (!g_rootPath.isEmpty()) return;
    g_rootPath = bench::benchRoot(g_root);
    g_pristine = QDir(rootPath()).filePath(QStringLiteral("Mban.pristine"));
    data::DatasetRegistry registry(rootPath());
    registry.ensure();
    for (const data::DataSetEntry &e : registry.list())
        if (e.nazev.trimmed() == QLatin1String("Banka")) g_folder = e.adresar.trimmed();
    if (!g_folder.isEmpty() && QFileInfo::exists(g_pristine)) return; // a kept root made by an earlier run
    if (g_folder.isEmpty()) g_folder = registry.createDataSet(QStringLiteral("Banka"));
    {
        auto conn = db::FileConnection::get(dataSetFile(QStringLiteral("Mban.DB")));
        db::Transaction tx(conn.get());
        std::mt19937 rng(11);
        QStringList own;
        for (int i = 0; i < 5; ++i) own << QStringLiteral("19-") + accountNumber(rng, 8);
        const QString sql = QStringLiteral("INSERT INTO Mban (Cu1, Cu2, Kod, Ss, Vs, Ks, Ca, Ds, Tp, Kodi, Upp) "
                                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
        const int rows = queueRows();
        for (int i = 0; i < rows; ++i) {
            const int group = int(rng() % 50);
            const QString payee = accountNumber(rng, 6 + 2 * int(rng() % 3));
            conn->exec(sql, {own.at(group % 5), rng() % 10 < 3 ? QStringLiteral("19-") + payee : payee, QStringLiteral("0800"),
                             QString::number(rng() % 99999), QString::number(rng() % 9999999999LL), QStringLiteral("0308"),
                             qint64(rng() % 10000000), QDate(2030, 1, 1).addDays(group / 5 % 5).toString(Qt::ISODate),
                             group / 25 ? QStringLiteral("2") : QStringLiteral("1"), QStringLiteral("0100"),
                             i % 3 ? QVariant() : QVariant(QStringLiteral("Faktura č. %1").arg(i))});
        }
        tx.commit();
    }
    QFile::copy(dataSetFile(QStringLiteral("Mban.DB")), g_pristine);
}

// Puts a table file back as it was filled.
bool restore(const QString &target)
{
    QFile::remove(target);
    return QFile::copy(g_pristine, target);
}

// Runs the data module's queue run in this process; Rd and M1 are emptied before every
// iteration (outside the timing), so every iteration saves every row's numbers.
void runFormat(benchmark::State &state, transfer::BankFormat format)
{
    makeDataSet();
    data::program().setToday(QDate(2029, 12, 1));
    data::TDM1 dm;
    data::installTableRules(dm);
    if (!data::openDataSet(dm, rootPath(), g_folder).complete) {
        state.SkipWithError("the data set did not open");
        return;
    }
    transfer::openQueue(dm);
    transfer::TransferSession session(dm, rootPath());
    const QString file = QDir(rootPath()).filePath(QStringLiteral("Banka.out"));
    int rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        dm.Mban.connection()->exec(QStringLiteral("UPDATE Mban SET Rd = NULL, M1 = NULL"));
        dm.Mban.refresh();
        state.ResumeTiming();
        const transfer::RunOutcome r = session.run(format, file, QString());
        if (!r.ok) {
            state.SkipWithError(r.error.toStdString().c_str());
            break;
        }
        rows = r.rowsWritten;
    }
    state.counters["rows"] = rows;
    transfer::closeQueue(dm);
    dm.closeDataSet();
}

// The engine operations a run was once made of, on the same queue inside one transaction:
// reading every row in due-date order row by row, and Edit + Rd + Post of every row in ID order.
void runEngine(benchmark::State &state, bool post)
{
    makeDataSet();
    data::program().setToday(QDate(2029, 12, 1));
    data::TDM1 dm;
    data::installTableRules(dm);
    if (!data::openDataSet(dm, rootPath(), g_folder).complete) {
        state.SkipWithError("the data set did not open");
        return;
    }
    transfer::openQueue(dm);
    if (post) dm.Mban.setIndexName(QString());
    // As during a run: no status-bar refresh per save, no screen updates.
    std::optional<data::ProgramState::Hold> paused;
    paused.emplace(data::Switch::StatusUpdatesPaused, true);
    dm.Mban.disableControls();
    for (auto _ : state) {
        db::Transaction tx(dm.Mban.connection());
        int n = 0;
        for (dm.Mban.first(); !dm.Mban.eof(); dm.Mban.next()) {
            if (post) {
                dm.Mban.edit();
                dm.MbanRd->setAsInteger(n % 30000);
                dm.Mban.post();
            } else {
                benchmark::DoNotOptimize(dm.MbanCu2->asString());
            }
            ++n;
        }
        tx.commit();
    }
    dm.Mban.enableControls();
    paused.reset();
    transfer::closeQueue(dm);
    dm.closeDataSet();
}

// The raw floor: the queue in due-date order from sqlite3, grouped by awk into the same ABO file
// (without the Windows-1250 conversion, which these rows do not need), then one update statement
// that numbers every row. $1 is the table file, $2 the bank file.
const char *const kRawPipeline = R"(
sqlite3 -batch -noheader -separator '|' "$1" "SELECT ID, Cu1, Kodi, Ds, Tp, Cu2, Ca, Vs, Kod, Ks, Ss, Upp FROM Mban ORDER BY Ds, ID" |
awk -F'|' -v out="$2" '
{
  k = $2 "|" $3 "|" $4 "|" $5
  g = grp[k]
  if (g == "") { g = ++n; grp[k] = g; cu1[g] = $2; kodi[g] = $3; tp[g] = $5; ds[g] = substr($4, 9, 2) substr($4, 6, 2) substr($4, 3, 2) }
  tot[g] += $7
  if (g in tail) nxt[tail[g]] = NR; else first[g] = NR
  tail[g] = NR
  line[NR] = $6 " " $7 " " $8 " " $9 $10 " " $11 ($12 == "" ? "" : " AV:" $12)
}
END {
  for (g = 1; g <= n; g++) {
    printf "UHL1\r\n1 150%s 000000 %s\r\n2 %s %.0f %s\r\n", tp[g], kodi[g], cu1[g], tot[g], ds[g] > out
    for (i = first[g]; i != ""; i = nxt[i]) printf "%s\r\n", line[i] > out
    printf "3 +\r\n5 +\r\n" > out
  }
}' && sqlite3 -batch "$1" "UPDATE Mban SET Rd = CASE WHEN ID <= 32767 THEN ID END, M1 = ID % 50 + 1"
)";

// Runs a program to its end; the wall time it took in ms, or -1 when it failed, and its cpu
// time and peak resident memory.
double timedRun(const QString &program, const QStringList &args, bench::ProcessTime *measured = nullptr)
{
    const bench::ProcessTime run = bench::timedRun(program, args);
    if (run.exitCode != 0) return -1;
    if (measured) *measured = run;
    return run.wallMs;
}

bool haveTools()
{
    return !QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("awk")).isEmpty();
}

double runRawPipeline(bench::ProcessTime *measured = nullptr)
{
    const QString table = QDir(rootPath()).filePath(QStringLiteral("raw/Mban.DB"));
    QDir().mkpath(QFileInfo(table).absolutePath());
    if (!restore(table)) return -1;
    return timedRun(QStringLiteral("sh"), {QStringLiteral("-c"), QString::fromUtf8(kRawPipeline), QStringLiteral("raw"), table,
                                           QDir(rootPath()).filePath(QStringLiteral("raw/Banka.kpc"))},
                    measured);
}

double runExportCommand(bench::ProcessTime *measured)
{
    if (!restore(dataSetFile(QStringLiteral("Mban.DB")))) return -1;
    return timedRun(QStringLiteral(VELORAD_ORVIDAN),
                    {QStringLiteral("export"), QStringLiteral("--data-root"), rootPath(), QStringLiteral("--dataset"), g_folder,
                     QStringLiteral("--file"), QDir(rootPath()).filePath(QStringLiteral("Banka.kpc")),
                     QStringLiteral("--format"), QStringLiteral("abo")},
                    measured);
}

void BM_RawPipeline(benchmark::State &state)
{
    makeDataSet();
    if (!haveTools()) {
        state.SkipWithError("sqlite3 or awk is not installed");
        return;
    }
    for (auto _ : state) {
        const double ms = runRawPipeline();
        if (ms < 0) {
            state.SkipWithError("the raw pipeline failed");
            break;
        }
        state.SetIterationTime(ms / 1000.0);
    }
}

void BM_ExportCommand(benchmark::State &state)
{
    makeDataSet();
    if (!haveTools()) {
        state.SkipWithError("sqlite3 or awk is not installed");
        return;
    }
    double raw = 0, command = 0;
    std::vector<double> rss, cpu, rawCpu;
    for (auto _ : state) {
        bench::ProcessTime rawRun, commandRun;
        const double r = runRawPipeline(&rawRun);
        const double c = runExportCommand(&commandRun);
        rss.push_back(commandRun.maxRssMiB);
        cpu.push_back(commandRun.cpuMs);
        rawCpu.push_back(rawRun.cpuMs);
        if (r < 0 || c < 0) {
            state.SkipWithError(r < 0 ? "the raw pipeline failed" : "Orvidan export failed");
            break;
        }
        raw += r;
        command += c;
        state.SetIterationTime(c / 1000.0);
    }
    if (raw > 0) {
        state.counters["raw_ms"] = raw / double(state.iterations());
        state.counters["ratio"] = command / raw;
        state.counters["max_rss_MiB"] = bench::median(rss);
        state.counters["cpu_ms"] = bench::median(cpu);
        state.counters["raw_cpu_ms"] = bench::median(rawCpu);
        state.counters["cpu_ratio"] = bench::median(cpu) / bench::median(rawCpu);
    }
}

void BM_EngineWalk(benchmark::State &state) { runEngine(state, false); }
void BM_EngineEditPost(benchmark::State &state) { runEngine(state, true); }
void BM_AboFile(benchmark::State &state) { runFormat(state, transfer::BankFormat::Abo); }
void BM_TextFile(benchmark::State &state) { runFormat(state, transfer::BankFormat::Text); }

BENCHMARK(BM_EngineWalk)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EngineEditPost)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AboFile)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_TextFile)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RawPipeline)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_ExportCommand)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(7);

} // namespace

BENCHMARK_MAIN();
