// Closing a print run of 1,000 payments (100 paying an obligation, 10 periodic, 5 marked for
// deletion) into every book, on a data set that already holds 200,000 book-of-orders rows and
// 50,000 obligations. Budget: under 1 s.
#include "bench_fill.h"
#include "data/data_module.h"
#include "data/open_dataset.h"
#include "data/program_state.h"
#include "data/table_rules.h"
#include "data/template_folder.h"
#include "platform/db/connection.h"
#include "print/run_closing.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>

namespace {

QString g_master;   // the data set as filled, copied before every closing
QTemporaryDir *g_root = nullptr;
const QDate kRun(2026, 12, 14);


void makeDataSet()
{
    if (!g_master.isEmpty()) return;
    g_root = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/velorad-bench-XXXXXX"));
    data::ensureTemplateFolder(g_root->path());
    g_master = QDir(g_root->path()).filePath(QStringLiteral("master"));
    QDir().mkpath(g_master);
    const QString tmpl = data::templateFolder(g_root->path());
    for (const QString &f : QDir(tmpl).entryList(QDir::Files)) QFile::copy(QDir(tmpl).filePath(f), QDir(g_master).filePath(f));
    std::mt19937 rng(11);
    const QDate base(2020, 1, 1);
    auto date = [&](int span) { return base.addDays(int(rng() % uint(span))).toString(Qt::ISODate); };
    const QString run = kRun.toString(Qt::ISODate);
    bench::fill(g_master, QStringLiteral("Mbzp"), 1, QStringLiteral("Pc,Na,Ba,Cu,Kb,P"), [&](int) {
        return QVariantList{1, QStringLiteral("v Praze"), QStringLiteral("Banka"), QStringLiteral("123-4567"), QStringLiteral("0100"), 0};
    });
    bench::fill(g_master, QStringLiteral("Mbz"), 20000, QStringLiteral("Na,Cu,Kb,Vs,Ca,D1,D3,Pc,O1,O4,O5,Spl,Cab,Vsb,Ik"), [&](int i) {
        const bool inRun = i < 1000;
        return QVariantList{QStringLiteral("Dodavatel %1").arg(i), QStringLiteral("%1-%2").arg(rng() % 999).arg(rng() % 9999999),
                            QStringLiteral("0800"), QString::number(i), qint64(100 + rng() % 10000000),
                            inRun ? kRun.addDays(2).toString(Qt::ISODate) : date(400), inRun ? run : date(400), inRun ? 1 : 2,
                            QStringLiteral("F"), inRun && i % 200 == 0 ? 1 : 0, 0, inRun && i % 100 == 1 ? 1 : 0, 0, 0, 0};
    });
    bench::fill(g_master, QStringLiteral("Mkf"), 200000, QStringLiteral("Na,Cu2,Cu1,Vs,Ca,Dv,Ds,Kb,M"), [&](int i) {
        return QVariantList{QStringLiteral("Kniha %1").arg(i), QStringLiteral("19-123456"), QStringLiteral("123-4567"),
                            QString::number(i), qint64(rng() % 10000000), date(2000), date(2000), QStringLiteral("0100"),
                            QStringLiteral("Kč")};
    });
    bench::fill(g_master, QStringLiteral("Mkd"), 50000, QStringLiteral("Pcc,Vs,Na,Ca,Caz,Ca1,Dss,Do1,D1,D3,Pc,Aa,Neh"), [&](int i) {
        const qint64 ca = 100 + rng() % 10000000;
        const bool paidByRun = i < 100;
        return QVariantList{i + 1, QString::number(rng() % 99999999), QStringLiteral("Závazek %1").arg(i), ca, ca, 0,
                            date(1000), date(1000), date(1000), paidByRun ? run : date(1000), paidByRun ? 1 : 2, 0,
                            QStringLiteral("N")};
    });
    auto mtt = db::FileConnection::get(QDir(g_master).filePath(QStringLiteral("Mtt.DB")));
    mtt->exec(QStringLiteral("UPDATE Mtt SET Dz = ?, Pc = 1"), {run});
}

void copyMaster(const QString &to)
{
    QDir(to).removeRecursively();
    QDir().mkpath(to);
    for (const QString &f : QDir(g_master).entryList(QDir::Files)) QFile::copy(QDir(g_master).filePath(f), QDir(to).filePath(f));
}

void BM_CloseRun(benchmark::State &state)
{
    makeDataSet();
    data::program().setToday(QDate(2026, 12, 12));
    const QString folder = QStringLiteral("D1");
    const QString path = QDir(g_root->path()).filePath(folder);
    int closed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        copyMaster(path);
        auto dm = std::make_unique<data::TDM1>();
        data::installTableRules(*dm);
        data::openDataSet(*dm, g_root->path(), folder);
        state.ResumeTiming();
        print::ClosingOptions o;
        o.writeObligations = true;
        closed = print::Zrusit1(*dm, o);
        state.PauseTiming();
        dm->closeDataSet();
        dm.reset();
        state.ResumeTiming();
    }
    state.SetLabel("payments closed " + std::to_string(closed));
}
BENCHMARK(BM_CloseRun)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
