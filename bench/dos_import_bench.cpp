// Converting the data of the DOS program: 100,000 records of the book of orders (Mkf.txt, fixed
// columns in code page 852, DOS line ends).
//
// BM_ImportDosCommand runs `Orvidan import-dos --keep-files` as a separate process (a new data
// set made in an empty data root, every record read, checked and written) and, alternately with
// it, its raw floor: one shell pipeline of awk (the fixed columns cut at byte positions, trailing
// blanks chopped, dates turned into ISO form, amounts into hundredths), iconv (code page 852 to
// UTF-8) and sqlite3 (.import into a scratch table, then one INSERT ... SELECT into a copy of the
// empty book of orders, empty values as NULL, an empty amount as 0 and the currency "Kč" as a
// new row of the book gets them). After the first pair the rows of both books are compared
// (the generated IDs left out): the floor writes the same rows. Medians of cpu and wall time of
// both, and the ratios. Budget: cpu_ratio within 1.5.
#include "process_timing.h"

#include "data/template_folder.h"
#include "platform/codepage/codepage.h"

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>
#include <sqlite3.h>

namespace {

constexpr int kRecords = 100000;

QTemporaryDir *g_temp = nullptr;
QString g_source;     // the folder with Mkf.txt
QString g_template;   // the empty table files of a new data set

struct RemoveTemp {
    ~RemoveTemp() { delete g_temp; }
} g_removeTemp;

QString path(const QString &name) { return QDir(g_temp->path()).filePath(name); }

QString fixed(const QString &text, int width) { return text.left(width).leftJustified(width, QLatin1Char(' ')); }

void makeSource()
{
    if (g_temp) return;
    // With VELORAD_BENCH_KEEP=FOLDER the files are made in FOLDER and kept, for other tools.
    const QString keep = qEnvironmentVariable("VELORAD_BENCH_KEEP");
    g_temp = new QTemporaryDir(keep.isEmpty() ? QDir::tempPath() + QStringLiteral("/velorad-bench-XXXXXX")
                                              : QDir(keep).absoluteFilePath(QStringLiteral("velorad-bench-XXXXXX")));
    g_temp->setAutoRemove(keep.isEmpty());
    g_source = path(QStringLiteral("dos"));
    QDir().mkpath(g_source);
    data::ensureTemplateFolder(g_temp->path());
    g_template = data::templateFolder(g_temp->path());
    std::mt19937 rng(5);
    static const QString letters = QStringLiteral("abcdeéěfghiíjklmnňoópqrřsštťuúůvwxyýzž ");
    auto word = [&](int length) {
        QString w;
        for (int i = 0; i < length; ++i) w += letters.at(int(rng() % letters.size()));
        return w.trimmed();
    };
    auto date = [&]() { return QDate(2019, 1, 1).addDays(int(rng() % 2000)).toString(QStringLiteral("dd.MM.yyyy")); };
    QByteArray bytes;
    for (int i = 0; i < kRecords; ++i) {
        QString line;
        line += fixed(QStringLiteral("Dodavatel %1 %2").arg(i).arg(word(20)), 49);
        line += fixed(QStringLiteral("%1-%2").arg(rng() % 999).arg(rng() % 9999999999LL), 18);
        line += fixed(QStringLiteral("19-123457"), 18);
        line += fixed(QString::number(rng() % 9999999999LL), 11);
        line += fixed(i % 97 ? QStringLiteral("%1.%2").arg(rng() % 10000000).arg(rng() % 100, 2, 10, QLatin1Char('0')) : QString(), 14);
        line += fixed(date(), 10);
        line += fixed(date(), 10);
        line += fixed(i % 3 ? word(40) : QString(), 60);
        line += fixed(QStringLiteral("0800"), 4);
        line += fixed(QStringLiteral("0100"), 4);
        line += fixed(i % 5 ? QString() : QString::number(rng() % 999999), 12);
        line += i % 2 ? fixed(word(30), 35) : QString();   // a line may end before its last columns
        bytes += codepage::fromUnicode(codepage::CodePage::Dos852, line) + "\r\n";
    }
    bytes += '\x1a';
    QFile f(QDir(g_source).filePath(QStringLiteral("Mkf.txt")));
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

// The floor's awk program: the fields of one record, tab-separated, for the scratch table.
const char *const kAwk = R"AWK(
function chop(s) { sub(/ +$/, "", s); return s }
function iso(s) { s = chop(s); if (s ~ /^ *$/ || s ~ /^ *\. *\.$/) return ""; split(s, p, "."); return sprintf("%04d-%02d-%02d", p[3], p[2], p[1]) }
function cents(s) { gsub(/ /, "", s); if (s == "") return ""; return sprintf("%.0f", s * 100) }
{
  sub(/\r$/, ""); sub(/\032.*/, ""); if ($0 == "") next
  print chop(substr($0,1,49)) "\t" chop(substr($0,50,18)) "\t" chop(substr($0,68,18)) "\t" chop(substr($0,86,11)) "\t" \
        cents(substr($0,97,14)) "\t" iso(substr($0,111,10)) "\t" iso(substr($0,121,10)) "\t" chop(substr($0,131,60)) "\t" \
        chop(substr($0,191,4)) "\t" chop(substr($0,195,4)) "\t" chop(substr($0,199,12)) "\t" chop(substr($0,211,35))
})AWK";

const char *const kSql = R"SQL(
CREATE TEMP TABLE t (Na, Cu2, Cu1, Vs, Ca, Dv, Ds, P, Kb, Kbi, Ss, Upp);
.mode tabs
.import %1 t
BEGIN;
INSERT INTO Mkf (Na, Cu2, Cu1, Vs, Ca, Dv, Ds, P, Kb, Kbi, Ss, Upp, M)
  SELECT NULLIF(Na,''), NULLIF(Cu2,''), NULLIF(Cu1,''), NULLIF(Vs,''), CAST(IFNULL(NULLIF(Ca,''),0) AS INTEGER), NULLIF(Dv,''),
         NULLIF(Ds,''), NULLIF(P,''), NULLIF(Kb,''), NULLIF(Kbi,''), NULLIF(Ss,''), NULLIF(Upp,''), 'Kč' FROM t;
COMMIT;
)SQL";

QString shellQuote(const QString &s) { return QLatin1Char('\'') + QString(s).replace(QLatin1Char('\''), QStringLiteral("'\\''")) + QLatin1Char('\''); }

// The rows of the book of orders in their order, without the generated ID.
QByteArray bookDigest(const QString &file)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    sqlite3 *h = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(file).constData(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(h);
        return {};
    }
    sqlite3_stmt *st = nullptr;
    int rows = 0;
    if (sqlite3_prepare_v2(h, "SELECT * FROM Mkf ORDER BY rowid", -1, &st, nullptr) == SQLITE_OK) {
        while (sqlite3_step(st) == SQLITE_ROW) {
            ++rows;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                if (qstrcmp(sqlite3_column_name(st, c), "ID") == 0) continue;
                hash.addData(QByteArray::number(sqlite3_column_type(st, c)));
                hash.addData(QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(st, c)), sqlite3_column_bytes(st, c)));
                hash.addData("\x1f");
            }
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
    return rows == kRecords ? hash.result() : QByteArray();
}

void BM_ImportDosCommand(benchmark::State &state)
{
    makeSource();
    for (const char *tool : {"awk", "iconv", "sqlite3", "sh"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty()) {
            state.SkipWithError((std::string(tool) + " is not installed: no floor to compare with").c_str());
            return;
        }
    const QString root = path(QStringLiteral("root")), floorDb = path(QStringLiteral("floor/Mkf.DB"));
    const QString tsv = path(QStringLiteral("floor/mkf.tsv")), sqlFile = path(QStringLiteral("floor/import.sql"));
    const QString awkFile = path(QStringLiteral("floor/cut.awk"));
    const QString pipeline = QStringLiteral("LC_ALL=C awk -f %1 %2 | iconv -f CP852 -t UTF-8 > %3 && sqlite3 %4 < %5")
                                 .arg(shellQuote(awkFile), shellQuote(QDir(g_source).filePath(QStringLiteral("Mkf.txt"))),
                                      shellQuote(tsv), shellQuote(floorDb), shellQuote(sqlFile));
    bench::PairTimes times;
    bool compared = false;
    for (auto _ : state) {
        state.PauseTiming();
        QDir(root).removeRecursively();
        QDir(path(QStringLiteral("floor"))).removeRecursively();
        QDir().mkpath(path(QStringLiteral("floor")));
        QFile::copy(QDir(g_template).filePath(QStringLiteral("Mkf.DB")), floorDb);
        QFile::setPermissions(floorDb, QFile::ReadOwner | QFile::WriteOwner);
        for (const auto &[file, text] : {std::pair{awkFile, QString::fromLatin1(kAwk)}, std::pair{sqlFile, QString::fromUtf8(kSql).arg(tsv)}}) {
            QFile f(file);
            f.open(QIODevice::WriteOnly);
            f.write(text.toUtf8());
        }
        state.ResumeTiming();
        const bench::ProcessTime f = bench::timedRun(QStringLiteral("sh"), {QStringLiteral("-c"), pipeline});
        const bench::ProcessTime c = bench::timedRun(bench::orvidan(VELORAD_ORVIDAN),
                                                     {QStringLiteral("import-dos"), QStringLiteral("--data-root"), root, QStringLiteral("--from"),
                                                      g_source, QStringLiteral("--keep-files"), QStringLiteral("Převod")});
        if (f.failed() || c.failed()) {
            state.SkipWithError(f.failed() ? "the awk + iconv + sqlite3 floor failed" : "Orvidan import-dos failed");
            return;
        }
        if (!compared) {
            const QByteArray floorRows = bookDigest(floorDb), rows = bookDigest(QDir(root).filePath(QStringLiteral("D1/Mkf.DB")));
            if (floorRows.isEmpty() || floorRows != rows) {
                state.SkipWithError("the floor's book of orders differs from the import's: it does not do the same work");
                return;
            }
            compared = true;
        }
        times.add(c, f);
        state.SetIterationTime(c.wallMs / 1000.0);
    }
    state.counters["records"] = kRecords;
    times.report(state);
}
BENCHMARK(BM_ImportDosCommand)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

} // namespace

BENCHMARK_MAIN();
