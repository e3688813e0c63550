// Printing a long list to PDF as a person scripting it would: `Orvidan pdf --report 9` (the book
// of orders) over 10,000 rows, the whole process timed. Goal: at least 300 pages a second.
// The counters give the pages and the pages per second of the mean run.
#include "bench_fill.h"
#include "data/dataset_registry.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QTemporaryDir *g_root = nullptr;
QString g_folder;

void makeDataSet()
{
    if (g_root) return;
    g_root = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/velorad-bench-XXXXXX"));
    data::DatasetRegistry registry(g_root->path());
    registry.ensure();
    g_folder = registry.createDataSet(QStringLiteral("Tisk"));
    const QString folder = QDir(g_root->path()).filePath(g_folder);
    const QDate base(2026, 1, 1);
    bench::fill(folder, QStringLiteral("Mkf"), 10000, QStringLiteral("Na,Cu2,Cu1,Vs,Ca,Dv,Ds,Kb,Kbi,M"), [&](int i) {
        return QVariantList{QStringLiteral("Dodavatel č. %1, Žďár nad Sázavou").arg(i), QStringLiteral("123456-2000145399"),
                            QStringLiteral("19-123457"), QString::number(2026000000 + i), qint64(i) * 1234,
                            base.addDays(i % 300).toString(Qt::ISODate), base.addDays(i % 300 + 1).toString(Qt::ISODate),
                            QStringLiteral("0800"), QStringLiteral("0100"), QStringLiteral("Kč")};
    });
}

// One run of the command; its wall time in ms and the pages it printed, or -1 when it failed.
double printOnce(int *pages)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral(VELORAD_ORVIDAN),
            {QStringLiteral("pdf"), QStringLiteral("--data-root"), g_root->path(), QStringLiteral("--dataset"), g_folder,
             QStringLiteral("--report"), QStringLiteral("9"), QStringLiteral("--from"), QStringLiteral("1.1.2026"),
             QStringLiteral("--to"), QStringLiteral("31.12.2026"), QStringLiteral("--out"),
             QDir(g_root->path()).filePath(QStringLiteral("kniha.pdf"))});
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return -1;
    const double ms = double(t.nsecsElapsed()) / 1e6;
    *pages = QString::fromUtf8(p.readAllStandardOutput()).trimmed().toInt();
    return ms;
}

void BM_PdfOfTheBookOfOrders(benchmark::State &state)
{
    makeDataSet();
    int pages = 0;
    double total = 0;
    for (auto _ : state) {
        const double ms = printOnce(&pages);
        if (ms < 0) {
            state.SkipWithError("Orvidan pdf failed");
            break;
        }
        total += ms;
        state.SetIterationTime(ms / 1000.0);
    }
    if (total > 0) {
        state.counters["pages"] = pages;
        state.counters["pages_per_s"] = pages / (total / double(state.iterations()) / 1000.0);
    }
}

BENCHMARK(BM_PdfOfTheBookOfOrders)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    delete g_root;
    return 0;
}
