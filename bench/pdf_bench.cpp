// Printing a long list to PDF as a person scripting it would: `Orvidan pdf --report 9` (the book
// of orders) over 10,000 rows, the whole process timed (process start, opening the data set, the
// rows, the pages laid out and written), and before each of its runs the raw floor of the same
// work: groff with tbl (`groff -k -t -Tps`: its PostScript device, the faster of its two; its PDF
// device is a script taking about twice as long) laying out the same rows as a table with the
// same lines per row (date and payment; own account; account, bank code, VS and amount; SS, data
// for the payer and note where there are any; a rule), a header repeated on every page. Both are timed from outside (cpu and wall time, medians of the
// runs). Counters: "pages" and "pages_per_s" (pages over the command's median wall time) and
// "pages_per_cpu_s"; "cpu_ratio" and "wall_ratio" the command's medians over the floor's;
// "max_rss_MiB" the command's peak memory. Goals: at least 300 pages a second, cpu_ratio at most 3.
//
// The floor gets the same rows: its table is made from `Orvidan csv --report 9` of the same data
// set and period (the rows the PDF prints, in its order), and the number of rows is checked.
// Without groff the benchmark skips (it needs groff, tbl and preconv, all in groff's base package).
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

namespace {

constexpr int kRows = 10000;

QTemporaryDir *g_temp = nullptr;
QString g_root;
QString g_folder;
struct RemoveDataSet {
    ~RemoveDataSet() { delete g_temp; }
} g_removeDataSet;

const QString kName = QStringLiteral("Tisk 10k");

QString rootFile(const QString &name) { return QDir(g_root).filePath(name); }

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
    const QString folder = QDir(g_root).filePath(g_folder);
    const QDate base(2026, 1, 1);
    bench::fill(folder, QStringLiteral("Mkf"), kRows, QStringLiteral("Na,Cu2,Cu1,Vs,Ca,Dv,Ds,Kb,Kbi,M"), [&](int i) {
        return QVariantList{QStringLiteral("Dodavatel č. %1, Žďár nad Sázavou").arg(i), QStringLiteral("123456-2000145399"),
                            QStringLiteral("19-123457"), QString::number(2026000000 + i), qint64(i) * 1234,
                            base.addDays(i % 300).toString(Qt::ISODate), base.addDays(i % 300 + 1).toString(Qt::ISODate),
                            QStringLiteral("0800"), QStringLiteral("0100"), QStringLiteral("Kč")};
    });
}

QStringList reportArgs(const QString &command, const QString &out)
{
    return {command, QStringLiteral("--data-root"), g_root, QStringLiteral("--dataset"), g_folder, QStringLiteral("--report"),
            QStringLiteral("9"), QStringLiteral("--from"), QStringLiteral("1.1.2026"), QStringLiteral("--to"),
            QStringLiteral("31.12.2026"), QStringLiteral("--out"), out};
}

// One run of the command; the number it printed (the pages) goes into *pages.
bench::ProcessTime runCommand(int *pages)
{
    const QString printed = rootFile(QStringLiteral("pages.txt"));
    const bench::ProcessTime t =
        bench::timedRun(bench::orvidan(VELORAD_ORVIDAN), reportArgs(QStringLiteral("pdf"), rootFile(QStringLiteral("kniha.pdf"))), {}, printed);
    QFile f(printed);
    if (pages && f.open(QIODevice::ReadOnly)) *pages = QString::fromUtf8(f.readAll()).trimmed().toInt();
    return t;
}

// A cell of a tbl table as it is, whatever it begins with.
QString troff(const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char('\\'), QStringLiteral("\\e"));
    return QStringLiteral("\\&") + t;
}

// The floor's input: the rows the command prints as a tbl table on A4; false when they are not
// all there.
bool makeFloorInput()
{
    const QString csv = rootFile(QStringLiteral("kniha.csv"));
    if (bench::timedRun(bench::orvidan(VELORAD_ORVIDAN), reportArgs(QStringLiteral("csv"), csv)).failed()) return false;
    const std::vector<QStringList> rows = bench::readCsv(csv, QLatin1Char(';'), true);
    if (rows.size() != size_t(kRows)) return false;
    QString t = QStringLiteral(".pl 29.7c\n.po 1c\n.ll 19c\n.ps 9\n.vs 12p\n"
                               ".ce\nK N I H A   P Ř Í K A Z Ů   od 01.01.2026 do 31.12.2026\n.sp\n"
                               ".TS H\nexpand;\nl l l l l r.\ndne\tplatba\t\t\t\tčástka\n_\n.TH\n");
    // The columns of a row: dne, platba, z účtu, kód banky, na účet, kód banky, VS, SS, částka, údaje, poznámka.
    for (const QStringList &r : rows) {
        QStringList c;
        for (const QString &cell : r) c << troff(cell);
        t += QStringLiteral("dne\t%1\tplatba\t%2\t\t\n").arg(c.value(0), c.value(1));
        t += QStringLiteral("z  účtu\t%1\t%2\t\t\t\n").arg(c.value(2), c.value(3));
        t += QStringLiteral("na účet\t%1\t%2\tVS\t%3\t%4\n").arg(c.value(4), c.value(5), c.value(6), c.value(8));
        if (!r.value(7).isEmpty()) t += QStringLiteral("\t\t\tSS\t%1\t\n").arg(c.value(7));
        if (!r.value(9).isEmpty()) t += QStringLiteral("údaje pro potřebu příkazce\t%1\t\t\t\t\n").arg(c.value(9));
        if (!r.value(10).isEmpty()) t += QStringLiteral("poznámka\t%1\t\t\t\t\n").arg(c.value(10));
        t += QStringLiteral("_\n");
    }
    t += QStringLiteral(".TE\n");
    QFile f(rootFile(QStringLiteral("kniha.tr")));
    return f.open(QIODevice::WriteOnly) && f.write(t.toUtf8()) > 0;
}

bench::ProcessTime runFloor()
{
    // -Ww: no warnings (its standard fonts lack some Czech letters; the layout is the same).
    return bench::timedRun(QStringLiteral("groff"),
                           {QStringLiteral("-k"), QStringLiteral("-t"), QStringLiteral("-Ww"), QStringLiteral("-Tps"),
                            rootFile(QStringLiteral("kniha.tr"))},
                           {}, rootFile(QStringLiteral("kniha-groff.ps")));
}

// The pages groff made.
int floorPages()
{
    QFile f(rootFile(QStringLiteral("kniha-groff.ps")));
    return f.open(QIODevice::ReadOnly) ? int(f.readAll().count("%%Page: ")) : 0;
}

void BM_PdfOfTheBookOfOrders(benchmark::State &state)
{
    makeDataSet();
    if (QStandardPaths::findExecutable(QStringLiteral("groff")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("tbl")).isEmpty()) {
        state.SkipWithError("groff is not installed");
        return;
    }
    if (!makeFloorInput()) {
        state.SkipWithError("the rows of the book for groff could not be made");
        return;
    }
    int pages = 0;
    bench::Runs floor, command;
    for (auto _ : state) {
        const bench::ProcessTime f = runFloor();
        const bench::ProcessTime c = runCommand(&pages);
        if (f.failed() || c.failed()) {
            state.SkipWithError(f.failed() ? "groff failed" : "Orvidan pdf failed");
            return;
        }
        floor.add(f);
        command.add(c);
        state.SetIterationTime(c.wallMs / 1000.0);
    }
    state.counters["pages"] = pages;
    state.counters["floor_pages"] = floorPages();
    state.counters["pages_per_s"] = pages / (command.wallMs() / 1000.0);
    state.counters["pages_per_cpu_s"] = pages / (command.cpuMs() / 1000.0);
    bench::reportPair(state, command, floor);
}

BENCHMARK(BM_PdfOfTheBookOfOrders)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

BENCHMARK_MAIN();
