// Closing a print run of 10,000 payments (100 paying an obligation in part or whole, every 200th
// periodic, every 100th marked for deletion) into every book - the book of orders, the queue
// and the book of obligations - on a data set of 20,000 payments, 200,000 book-of-orders rows
// and 50,000 obligations.
//
// BM_CloseRunCommand runs `Orvidan close-run --write orders+obligations` as a separate process
// and, alternately with it, its raw floor: one sqlite3 process doing the same changes in one
// transaction over the attached files (the obligations of the run marked paid and every amount
// to pay recomputed, the run's rows inserted into the queue and the book of orders by
// INSERT ... SELECT, the payments rewritten as templates and put back, the fax code cleared).
// Each side starts from a fresh copy of the data set. After the first pair the rows of both
// results are compared table by table (the generated ID columns left out): the floor does the
// same work, row for row. Medians of cpu and wall time of both, and the ratios.
// Budget: cpu_ratio within 2.
//
// BM_CloseRun is the closing alone in this process (the data set already open).
//
// With VELORAD_BENCH_KEEP=FOLDER the data root is made in FOLDER and kept (the data set as
// filled in FOLDER/master), for timing the command with other tools.
#include "bench_fill.h"
#include "process_timing.h"

#include "data/data_module.h"
#include "data/dataset_registry.h"
#include "data/open_dataset.h"
#include "data/program_state.h"
#include "data/table_rules.h"
#include "platform/db/connection.h"
#include "print/run_closing.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>
#include <sqlite3.h>

namespace {

QTemporaryDir *g_root = nullptr;
QString g_folder;   // the registered data set the closings work on
QString g_master;   // the data set as filled, copied before every closing
const QDate kRun(2026, 12, 14);
const QDate kToday(2026, 12, 12);
constexpr int kPayees = 20000, kInRun = 10000;

struct RemoveRoot {
    ~RemoveRoot() { delete g_root; }
} g_removeRoot;

QString folderPath(const QString &name) { return QDir(g_root->path()).filePath(name); }

void copyFolder(const QString &from, const QString &to)
{
    QDir(to).removeRecursively();
    QDir().mkpath(to);
    for (const QString &f : QDir(from).entryList(QDir::Files)) QFile::copy(QDir(from).filePath(f), QDir(to).filePath(f));
}

void makeDataSet()
{
    if (g_root) return;
    const QString keep = qEnvironmentVariable("VELORAD_BENCH_KEEP");
    g_root = new QTemporaryDir(keep.isEmpty() ? QDir::tempPath() + QStringLiteral("/velorad-bench-XXXXXX")
                                              : QDir(keep).absoluteFilePath(QStringLiteral("velorad-bench-XXXXXX")));
    g_root->setAutoRemove(keep.isEmpty());
    data::DatasetRegistry registry(g_root->path());
    registry.ensure();
    g_folder = registry.createDataSet(QStringLiteral("Uzávěrka"));
    const QString path = folderPath(g_folder);
    std::mt19937 rng(11);
    const QDate base(2020, 1, 1);
    auto date = [&](int span) { return base.addDays(int(rng() % uint(span))).toString(Qt::ISODate); };
    const QString run = kRun.toString(Qt::ISODate);
    bench::fill(path, QStringLiteral("Mbzp"), 1, QStringLiteral("Pc,Na,Ba,Cu,Kb,P,M"), [&](int) {
        return QVariantList{1, QStringLiteral("v Praze"), QStringLiteral("Banka"), QStringLiteral("123-4567"), QStringLiteral("0100"), 0,
                            QStringLiteral("Kč")};
    });
    bench::fill(path, QStringLiteral("Mbz"), kPayees, QStringLiteral("Na,Cu,Kb,Vs,Ss,Ca,D1,D3,Pc,O1,O4,O5,Spl,Cab,Vsb,Ik,Upp"), [&](int i) {
        const bool inRun = i % 2 == 0;   // the run's payments lie among the others
        return QVariantList{QStringLiteral("Dodavatel %1").arg(i), QStringLiteral("%1-%2").arg(rng() % 999).arg(rng() % 9999999),
                            QStringLiteral("0800"), QString::number(i), i % 7 ? QVariant() : QVariant(QString::number(rng() % 99999)),
                            qint64(100 + rng() % 10000000), inRun ? kRun.addDays(2).toString(Qt::ISODate) : date(400),
                            inRun ? run : date(400), inRun ? 1 : 2, QStringLiteral("F"), inRun && i % 100 == 2 ? 1 : 0, 0,
                            inRun && i % 200 == 0 ? 1 : 0, i % 3 == 0 ? 1 : 0, i % 5 == 0 ? 1 : 0, i % 50 == 0 ? 1 : 0,
                            i % 4 ? QVariant() : QVariant(QStringLiteral("faktura %1").arg(i))};
    });
    bench::fill(path, QStringLiteral("Mkf"), 200000, QStringLiteral("Na,Cu2,Cu1,Vs,Ca,Dv,Ds,Kb,M"), [&](int i) {
        return QVariantList{QStringLiteral("Kniha %1").arg(i), QStringLiteral("19-123456"), QStringLiteral("123-4567"),
                            QString::number(i), qint64(rng() % 10000000), date(2000), date(2000), QStringLiteral("0100"),
                            QStringLiteral("Kč")};
    });
    bench::fill(path, QStringLiteral("Mkd"), 50000, QStringLiteral("Pcc,Vs,Na,Ca,Caz,Ca1,Dss,Do1,D1,D3,Pc,Aa,Neh"), [&](int i) {
        const qint64 ca = 100 + rng() % 10000000;
        const bool paidByRun = i < 100;
        const qint64 part = i % 2 ? ca / 3 : ca;   // every other one paid in part
        return QVariantList{i + 1, QString::number(rng() % 99999999), QStringLiteral("Závazek %1").arg(i), ca, paidByRun ? part : ca, 0,
                            date(1000), date(1000), date(1000), paidByRun ? run : date(1000), paidByRun ? 1 : 2, 0,
                            QStringLiteral("N")};
    });
    auto mtt = db::FileConnection::get(QDir(path).filePath(QStringLiteral("Mtt.DB")));
    mtt->exec(QStringLiteral("UPDATE Mtt SET Dz = ?, Pc = 1, Kod = '12', Obr = 1"), {run});
    auto modf = db::FileConnection::get(QDir(path).filePath(QStringLiteral("Modf.DB")));
    modf->exec(QStringLiteral("UPDATE Modf SET Uh = '1', Ik = '2', Bupp = 1"));
    mtt.reset();
    modf.reset();
    g_master = folderPath(QStringLiteral("master"));
    copyFolder(path, g_master);
}

// The closing as one sqlite3 transaction over the attached files. Amounts are whole hundredths,
// dates ISO text, flags 0/1 (as the program stores them); the queue's date is the payment's
// date, or today when it has none or (with "Za1") lies in the past.
QString floorScript(const QString &folder)
{
    const QDir d(folder);
    auto file = [&d](const char *name) { return d.filePath(QLatin1String(name)).replace(QLatin1Char('\''), QStringLiteral("''")); };
    const QString run = kRun.toString(Qt::ISODate), today = QDate::currentDate().toString(Qt::ISODate);
    QString s;
    s += QStringLiteral("ATTACH '%1' AS kd; ATTACH '%2' AS kf; ATTACH '%3' AS ban; ATTACH '%4' AS bp; ATTACH '%5' AS tt;"
                        " ATTACH '%6' AS odf; ATTACH '%7' AS bzp;\n")
             .arg(file("Mkd.DB"), file("Mkf.DB"), file("Mban.DB"), file("Mbp.DB"), file("Mtt.DB"), file("Modf.DB"), file("Mbzp.DB"));
    s += QStringLiteral("BEGIN;\n");
    // The obligations the run pays: payment date and paid amount; then every amount to pay.
    s += QStringLiteral("UPDATE kd.Mkd SET Dp = D1, Ca1 = CASE WHEN IFNULL(Caz,0) <> IFNULL(Ca,0) THEN IFNULL(Ca1,0) + IFNULL(Caz,0)"
                        " ELSE IFNULL(Caz,0) END, Ca = IFNULL(Ca,0), Caz = IFNULL(Caz,0) WHERE Pc = 1 AND D3 = '%1';\n")
             .arg(run);
    s += QStringLiteral("UPDATE kd.Mkd SET Ca = IFNULL(Ca,0), Ca1 = IFNULL(Ca1,0), Caz = CASE WHEN IFNULL(Ca1,0) = IFNULL(Ca,0)"
                        " THEN IFNULL(Ca,0) ELSE IFNULL(Ca,0) - IFNULL(Ca1,0) END WHERE Ca IS NULL OR Ca1 IS NULL OR Caz IS NULL"
                        " OR Caz <> CASE WHEN Ca1 = Ca THEN Ca ELSE Ca - Ca1 END;\n");
    const QString runRows = QStringLiteral("FROM main.Mbz WHERE D3 = '%1' AND Pc = 1 AND O5 = 0 ORDER BY ID").arg(run);
    s += QStringLiteral("INSERT INTO ban.Mban (Cu1, Cu2, Kod, Ss, Vs, Ks, Ca, Ds, Tp, Kodi, Upp) SELECT Cui, Cu, Kb, substr(Ss,1,10),"
                        " substr(Vs,1,10), Ks, IFNULL(Ca,0), CASE WHEN D1 IS NULL OR ((SELECT Za1 FROM tt.Mtt) AND D1 < '%1')"
                        " THEN '%1' ELSE D1 END, CASE WHEN Ik THEN (SELECT Ik FROM odf.Modf) ELSE (SELECT Uh FROM odf.Modf) END,"
                        " (SELECT Kb FROM bzp.Mbzp p WHERE p.Pc = Mbz.Pc), CASE WHEN (SELECT Bupp FROM odf.Modf) THEN Upp END %2;\n")
             .arg(today, runRows);
    s += QStringLiteral("INSERT INTO kf.Mkf (Na, Cu2, Cu1, Vs, Ca, Dv, Ds, Kb, Kbi, Ss, Upp, M) SELECT Na, Cu, Cui, Vs, IFNULL(Ca,0), D3,"
                        " D1, Kb, (SELECT Kb FROM bzp.Mbzp p WHERE p.Pc = Mbz.Pc), Ss, Upp, (SELECT M FROM bzp.Mbzp p WHERE"
                        " p.Pc = Mbz.Pc) %1;\n")
             .arg(runRows);
    // The payments rewritten as templates for their next use, and put back.
    const QString cols = QStringLiteral("Na, Ba, Cu, Kb, Vs, Ks, Ss, O1, O2, O3, O4, O5, Spl, Vm, Ca, D1, D3, Bai, Cui, V, P, Pc, Nai,"
                                        " Cab, Vsb, Men, Upp, Ik");
    s += QStringLiteral("DELETE FROM bp.Mbp;\n");
    // Flags are written as 0 or 1, never empty.
    QString values = cols;
    for (const char *flag : {"O2", "O3", "O4", "O5", "Cab", "Vsb", "Ik"})
        values.replace(QRegularExpression(QStringLiteral("\\b%1\\b").arg(QLatin1String(flag))), QStringLiteral("IFNULL(%1,0)").arg(QLatin1String(flag)));
    s += QStringLiteral("INSERT INTO bp.Mbp (%1) SELECT %2 %3;\n").arg(cols, values, runRows);
    s += QStringLiteral("UPDATE bp.Mbp SET Ca = CASE WHEN Cab THEN Ca ELSE 0 END, Vs = CASE WHEN Vsb THEN Vs END, D1 = NULL,"
                        " D3 = NULL, O1 = CASE WHEN Spl > 0 THEN 'T' ELSE O1 END;\n");
    s += QStringLiteral("DELETE FROM main.Mbz WHERE D3 = '%1' AND Pc = 1 AND O5 = 0;\n").arg(run);
    s += QStringLiteral("DELETE FROM bp.Mbp WHERE O4 = 1;\n");
    s += QStringLiteral("INSERT INTO main.Mbz (%1) SELECT %1 FROM bp.Mbp ORDER BY ID;\n").arg(cols);
    s += QStringLiteral("UPDATE main.Mbz SET O5 = 0;\n");
    // Saving the settings row writes its empty numbers as 0.
    s += QStringLiteral("UPDATE tt.Mtt SET Obr = CASE WHEN trim(IFNULL(Kod,'')) <> '' THEN 0 ELSE Obr END, Kod = NULL, P = IFNULL(P,0),"
                        " Pc = IFNULL(Pc,0), Vh = IFNULL(Vh,0), Vl = IFNULL(Vl,0), Kop = IFNULL(Kop,0), Pcc1 = IFNULL(Pcc1,0),"
                        " Pcc2 = IFNULL(Pcc2,0), Pcc = IFNULL(Pcc,0);\n");
    s += QStringLiteral("COMMIT;\n");
    return s;
}

// The rows of the tables a closing changes, in their order, without the generated IDs.
QByteArray tablesDigest(const QString &folder)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    for (const char *table : {"Mbz", "Mbp", "Mkd", "Mkf", "Mban", "Mtt"}) {
        sqlite3 *h = nullptr;
        const QByteArray path = QFile::encodeName(QDir(folder).filePath(QLatin1String(table) + QStringLiteral(".DB")));
        if (sqlite3_open_v2(path.constData(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            sqlite3_close(h);
            return {};
        }
        sqlite3_stmt *st = nullptr;
        const QByteArray sql = QByteArrayLiteral("SELECT * FROM \"") + table + "\" ORDER BY rowid";
        if (sqlite3_prepare_v2(h, sql.constData(), -1, &st, nullptr) == SQLITE_OK) {
            while (sqlite3_step(st) == SQLITE_ROW) {
                for (int c = 0; c < sqlite3_column_count(st); ++c) {
                    if (qstrcmp(sqlite3_column_name(st, c), "ID") == 0) continue;
                    const int type = sqlite3_column_type(st, c);
                    hash.addData(QByteArray::number(type));
                    hash.addData(QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c)));
                    hash.addData("\x1f");
                }
                hash.addData("\x1e");
            }
        }
        sqlite3_finalize(st);
        sqlite3_close(h);
        hash.addData(table);
    }
    return hash.result();
}

void BM_CloseRunCommand(benchmark::State &state)
{
    makeDataSet();
    if (QStandardPaths::findExecutable(QStringLiteral("sqlite3")).isEmpty()) {
        state.SkipWithError("sqlite3 is not installed: no floor to compare with");
        return;
    }
    const QString work = folderPath(g_folder), floorFolder = folderPath(QStringLiteral("floor"));
    const QString script = folderPath(QStringLiteral("floor.sql"));
    {
        QFile f(script);
        f.open(QIODevice::WriteOnly);
        f.write(floorScript(floorFolder).toUtf8());
    }
    // The program takes "today" from the clock; the floor's queue dates follow the same rule
    // (the payments of the run are dated after the run day, so no date is moved).
    bench::PairTimes times;
    bool compared = false;
    for (auto _ : state) {
        state.PauseTiming();
        copyFolder(g_master, floorFolder);
        copyFolder(g_master, work);
        state.ResumeTiming();
        const bench::ProcessTime f = bench::timedRun(QStringLiteral("sqlite3"), {QDir(floorFolder).filePath(QStringLiteral("Mbz.DB"))}, script);
        const bench::ProcessTime c =
            bench::timedRun(bench::orvidan(VELORAD_ORVIDAN), {QStringLiteral("close-run"), QStringLiteral("--data-root"), g_root->path(),
                                                             QStringLiteral("--dataset"), g_folder, QStringLiteral("--write"),
                                                             QStringLiteral("orders+obligations")});
        if (f.failed() || c.failed()) {
            state.SkipWithError(f.failed() ? "the sqlite3 floor failed" : "Orvidan close-run failed");
            return;
        }
        if (!compared) {
            state.PauseTiming();
            if (tablesDigest(floorFolder) != tablesDigest(work)) {
                state.SkipWithError("the floor's tables differ from the closing's: it does not do the same work");
                return;
            }
            compared = true;
            state.ResumeTiming();
        }
        times.add(c, f);
        state.SetIterationTime(c.wallMs / 1000.0);
    }
    times.report(state);
}
BENCHMARK(BM_CloseRunCommand)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

void BM_CloseRun(benchmark::State &state)
{
    makeDataSet();
    data::program().setToday(kToday);
    const QString path = folderPath(g_folder);
    int closed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        copyFolder(g_master, path);
        auto dm = std::make_unique<data::TDM1>();
        data::installTableRules(*dm);
        data::openDataSet(*dm, g_root->path(), g_folder);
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
