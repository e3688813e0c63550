// Taking over a company kept as Paradox tables: 20,000 payees (Mbz), 200,000 rows of the book
// of orders (Mkf) and 50,000 obligations (Mkd), the tables encrypted, text in Windows-1250,
// written once with pxlib's own writer. Each run imports the company into a new data set of a
// fresh data root (the registry, the template, the conversion of every table, the commit and
// the registration) and removes it again outside the timing. Budget: under 5 s per import.
// The counter "rows_per_s" is the rows read per second of wall time.
#include "data/dataset_registry.h"
#include "data/paradox_import.h"
#include "data/table_layouts.h"
#include "support/paradox_writer.h"

#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

QTemporaryDir *g_temp = nullptr;
struct RemoveTemp {
    ~RemoveTemp() { delete g_temp; }
} g_removeTemp;

QString company()
{
    if (g_temp) return g_temp->filePath(QStringLiteral("stara/D1"));
    g_temp = new QTemporaryDir;
    const QString folder = g_temp->filePath(QStringLiteral("stara/D1"));
    const testsupport::PxOptions enc{QStringLiteral("471174")};
    testsupport::writeParadoxCompany(folder,
                                     {{QStringLiteral("Mbzp"), {{{QStringLiteral("Pc"), 1}, {QStringLiteral("Cu"), QStringLiteral("19-123457")}}}},
                                      {QStringLiteral("Modf"), {{{QStringLiteral("Fa"), QStringLiteral("Velkoobchod Žďár")}}}}},
                                     enc);
    using testsupport::paradoxColumns;
    testsupport::writeParadoxTable(QDir(folder).filePath(QStringLiteral("Mbz.DB")), paradoxColumns(data::layoutMbz()), 20000,
                                   [](int r, std::vector<QVariant> &v) {
                                       v[0] = r + 1;
                                       v[1] = QStringLiteral("Příjemce platby číslo %1").arg(r);
                                       v[2] = QStringLiteral("Komerční banka");
                                       v[3] = QStringLiteral("19-%1").arg(2000145399 + r);
                                       v[4] = QStringLiteral("0100");
                                       v[5] = QString::number(1000000 + r);
                                       v[8] = QStringLiteral("F");
                                       v[15] = 100.0 + r * 0.37;
                                       v[16] = QDate(2026, 1, 1).addDays(r % 365);
                                       v[22] = 1;
                                   },
                                   enc);
    testsupport::writeParadoxTable(QDir(folder).filePath(QStringLiteral("Mkf.DB")), paradoxColumns(data::layoutMkf()), 200000,
                                   [](int r, std::vector<QVariant> &v) {
                                       v[0] = r + 1;
                                       v[1] = QStringLiteral("Úhrada faktury %1").arg(r);
                                       v[2] = QStringLiteral("2000145399");
                                       v[3] = QStringLiteral("19-123457");
                                       v[4] = QString::number(2024000 + r);
                                       v[5] = 10.0 + (r % 100000) * 0.01;
                                       v[6] = QDate(2010, 1, 1).addDays(r % 5000);
                                       v[7] = QDate(2010, 1, 5).addDays(r % 5000);
                                       v[9] = QStringLiteral("0800");
                                   },
                                   enc);
    testsupport::writeParadoxTable(QDir(folder).filePath(QStringLiteral("Mkd.DB")), paradoxColumns(data::layoutMkd()), 50000,
                                   [](int r, std::vector<QVariant> &v) {
                                       v[0] = r + 1;
                                       v[1] = QString::number(2025000 + r);
                                       v[2] = QStringLiteral("Dodavatel s.r.o. %1").arg(r % 700);
                                       v[3] = 1000.0 + r;
                                       v[4] = 1000.0 + r;
                                       v[14] = QDate(2025, 1, 1).addDays(r % 700);
                                       v[15] = QDate(2024, 12, 1).addDays(r % 700);
                                       v[40] = true;
                                   },
                                   enc);
    return folder;
}

void BM_ImportParadoxCompany(benchmark::State &state)
{
    const QString folder = company();
    const data::ParadoxCompany c = data::readParadoxCompanies(folder).front();
    int run = 0;
    qint64 rows = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const QString root = g_temp->filePath(QStringLiteral("velorad%1").arg(run++));
        data::DatasetRegistry(root).ensure();
        state.ResumeTiming();
        const data::ParadoxImportResult r = data::importParadoxCompany(root, c);
        if (!r.done()) state.SkipWithError((r.refusal + r.report.problemLines().join(QLatin1Char(' '))).toStdString().c_str());
        rows += r.report.totalRows();
        state.PauseTiming();
        QDir(root).removeRecursively();
        state.ResumeTiming();
    }
    state.counters["rows_per_s"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ImportParadoxCompany)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace

BENCHMARK_MAIN();
