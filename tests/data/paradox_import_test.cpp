// Data in the Paradox file form read through pxlib and taken over into data sets: fixtures are
// written here with pxlib's own writer from the layouts.
#include "data/data_files.h"
#include "data/data_module.h"
#include "data/dataset_registry.h"
#include "data/open_dataset.h"
#include "data/paradox_import.h"
#include "data/table_layouts.h"
#include "data/table_rules.h"
#include "data/template_folder.h"
#include "platform/db/paradox_table.h"
#include "support/commit_kill.h"
#include "support/paradox_writer.h"
#include "support/test_support.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
// pxlib declares its functions without C linkage of its own.
extern "C" {
#include <paradox.h>
}

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using testsupport::paradoxColumns;
using testsupport::PxColumn;
using testsupport::PxOptions;
using testsupport::writeParadoxCompany;
using testsupport::writeParadoxTable;

namespace {

QVariantMap row(std::initializer_list<std::pair<const char *, QVariant>> values)
{
    QVariantMap m;
    for (const auto &v : values) m.insert(QString::fromLatin1(v.first), v.second);
    return m;
}

QString sql(const QString &folder, const QString &table, const QString &statement)
{
    return testsupport::rawSql(QDir(folder).filePath(table + QStringLiteral(".DB")), statement);
}

QStringList entriesOf(const QString &root)
{
    QStringList out;
    for (const data::DataSetEntry &e : data::DatasetRegistry(root).list())
        out << QStringLiteral("%1 %2 %3 %4").arg(e.cislo).arg(e.pozice).arg(e.nazev, e.adresar);
    return out;
}

// A small company of every kind of value the tables meet.
std::map<QString, std::vector<QVariantMap>> smallCompany()
{
    // Longer than a shared block of the memo store holds: pxlib's writer gets the slots of
    // shared blocks wrong in encrypted tables, a block of its own it writes right.
    const QString longNote = QStringLiteral("Dodavatel topení; platit vždy do 15. dne, jinak penále. ") + QString(5000, QLatin1Char('x'));
    return {
        {QStringLiteral("Mbzp"), {row({{"Pc", 1}, {"Ba", QStringLiteral("Komerční banka")}, {"Cu", QStringLiteral("19-123457")},
                                       {"Kb", QStringLiteral("0100")}, {"P", 2}, {"M", QStringLiteral("Kč")}})}},
        {QStringLiteral("Mbz"), {row({{"ID", 7}, {"Na", QStringLiteral("Nájem – Žluťoučký kůň")}, {"Cu", QStringLiteral("2000145399")},
                                      {"Kb", QStringLiteral("0800")}, {"Ca", 0.01}, {"D1", QDate(2024, 2, 29)}, {"O4", true},
                                      {"O5", false}, {"Pc", 1}}),
                                 row({{"ID", 9}, {"Na", QStringLiteral("Leasing")}, {"Ca", 9999999999.99}, {"D1", QDate(1899, 12, 31)}})}},
        {QStringLiteral("Mkf"), {row({{"ID", 1}, {"Na", QStringLiteral("Úhrada faktury")}, {"Ca", -9999999999.99},
                                      {"Dv", QDate(2101, 1, 1)}, {"Ds", QDate(1950, 6, 30)}})}},
        {QStringLiteral("Maz"), {row({{"Na", QStringLiteral("Teplárna Ústí")}, {"Pp", longNote}, {"O", true}, {"Sl", 12.5}}),
                                 row({{"Na", QStringLiteral("Krátká")}, {"Pp", QStringLiteral("ok")}})}},
        {QStringLiteral("Mkd"), {row({{"Pcc", 99999}, {"Na", QStringLiteral("Teplárna Ústí")}, {"Ca", 1234.5}, {"Aa", true},
                                      {"Dss", QDate(2026, 12, 24)}, {"Cf", -999999999}})}},
        {QStringLiteral("Mzak"), {row({{"Czak", -999}, {"Nzak", QStringLiteral("Smlouva č. 1")}})}},
        {QStringLiteral("Mtt"), {row({{"Pc", 1}, {"Kop", 2}, {"Fa", QStringLiteral("Řezbářství Ďáblice")}, {"Zak", true},
                                      {"Trh1", QStringLiteral("všechny příkazy")}, {"Pcc", 100000}})}},
        {QStringLiteral("Modf"), {row({{"K", QStringLiteral("dd.mm.yyyy")}, {"Fa", QStringLiteral("Řezbářství Ďáblice")}})}},
    };
}

class ParadoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        data::DatasetRegistry(root()).ensure();
    }
    QString root() const { return m_dir.file(QStringLiteral("velorad")); }
    QString old() const { return m_dir.file(QStringLiteral("stara")); }
    // A fresh data set's tables in a folder, as a new data set gets them from the template.
    QString targetFolder()
    {
        const QString t = m_dir.file(QStringLiteral("cil"));
        QDir().mkpath(t);
        for (const QString &f : data::dataFiles()) data::copyFromTemplate(root(), f, t);
        return t;
    }
    testsupport::TempDir m_dir;
};

} // namespace

// Every field type the layouts use, read raw: empty values, Czech letters, the smallest and
// the largest amount, dates over four centuries, logical values, memo texts in and beyond the
// record, integers at their limits.
TEST_F(ParadoxTest, ReadsEveryFieldTypeWithItsEdgeValues)
{
    const std::vector<PxColumn> columns{{QStringLiteral("Id"), pxfAutoInc, 4},    {QStringLiteral("Text"), pxfAlpha, 30},
                                        {QStringLiteral("Maly"), pxfShort, 2},    {QStringLiteral("Velky"), pxfLong, 4},
                                        {QStringLiteral("Castka"), pxfNumber, 8}, {QStringLiteral("Mena"), pxfCurrency, 8},
                                        {QStringLiteral("Den"), pxfDate, 4},      {QStringLiteral("Ano"), pxfLogical, 1},
                                        {QStringLiteral("Pozn"), pxfMemoBLOb, 20}};
    const QString czech = QStringLiteral("Příliš žluťoučký kůň úpěl ďó");
    const QString memo = QStringLiteral("Řádek poznámky ") + QString(5000, QLatin1Char('m'));
    struct Case {
        std::vector<QVariant> values;
    };
    const std::vector<std::vector<QVariant>> rows{
        {qint64(1), czech, qint64(-32767), qint64(-2147483647), 0.01, 9999999999.99, QDate(1, 1, 1), true, QStringLiteral("krátká")},
        {qint64(2), QString(), qint64(32767), qint64(2147483647), 9999999999.99, -0.01, QDate(1899, 12, 31), false, memo},
        {qint64(3), QStringLiteral("x"), QVariant(), QVariant(), QVariant(), QVariant(), QDate(2100, 2, 28), QVariant(), QVariant()},
        {qint64(4), QStringLiteral("ŠČŘŽÝÁÍÉŮÚĚŇŤĎ"), qint64(0), qint64(0), -9999999999.99, 0.0, QDate(9999, 12, 31), true,
         QString(300, QChar(0x161))},
    };
    for (const bool encrypted : {false, true}) {
        SCOPED_TRACE(encrypted ? "encrypted" : "plain");
        const QString path = m_dir.file(QStringLiteral("Typy.DB"));
        PxOptions options;
        if (encrypted) options.password = QStringLiteral("123456");
        writeParadoxTable(
            path, columns, int(rows.size()),
            [&](int r, std::vector<QVariant> &v) {
                v = rows[size_t(r)];
                // pxlib's writer gets the slots of shared memo blocks wrong in encrypted tables.
                if (encrypted && r == 3) v[8] = QVariant();
            },
            options);
        db::ParadoxTable t(path);
        EXPECT_EQ(t.encrypted(), encrypted);
        EXPECT_EQ(t.codePage(), 1250);
        ASSERT_EQ(t.recordCount(), int(rows.size()));
        std::vector<QVariant> got;
        for (int r = 0; r < t.recordCount(); ++r) {
            t.read(r, got);
            for (size_t i = 0; i < columns.size(); ++i) {
                const QVariant want = encrypted && r == 3 && i == 8 ? QVariant() : rows[size_t(r)][i];
                if (!want.isValid() || (want.typeId() == QMetaType::QString && want.toString().isEmpty())) {
                    EXPECT_FALSE(got[i].isValid()) << "row " << r << " " << columns[i].name.toStdString();
                    continue;
                }
                if (want.typeId() == QMetaType::Double && want.toDouble() == 0.0) {
                    EXPECT_EQ(got[i].toDouble(), 0.0);
                    continue;
                }
                EXPECT_EQ(got[i], want) << "row " << r << " " << columns[i].name.toStdString();
            }
        }
    }
}

// A whole company taken into a folder of our tables: values as they were, amounts in
// hundredths, dates as stored dates, memo texts whole, keys and row numbers kept.
TEST_F(ParadoxTest, ConvertsACompanyOntoTheLayouts)
{
    writeParadoxCompany(old(), smallCompany());
    const QString t = targetFolder();
    const data::ParadoxCompanyReport r = data::convertParadoxCompany(old(), t);
    ASSERT_TRUE(r.ok()) << r.problemLines().join('\n').toStdString();
    EXPECT_TRUE(r.notes.isEmpty()) << r.notes.join('\n').toStdString();
    EXPECT_EQ(r.totalRows(), 11);
    EXPECT_EQ(sql(t, "Mbz", "SELECT group_concat(ID || '|' || Na || '|' || Ca || '|' || D1 || '|' || O4 || O5, ';') FROM Mbz"),
              QStringLiteral("7|Nájem – Žluťoučký kůň|1|2024-02-29|10;9|Leasing|999999999999|1899-12-31|00"));
    EXPECT_EQ(sql(t, "Mbz", "SELECT count(*) FROM Mbz WHERE Ba IS NULL AND Spl IS NULL"), QStringLiteral("2"));
    EXPECT_EQ(sql(t, "Mkf", "SELECT Ca || ' ' || Dv || ' ' || Ds FROM Mkf"), QStringLiteral("-999999999999 2101-01-01 1950-06-30"));
    EXPECT_EQ(sql(t, "Maz", "SELECT Pp FROM Maz WHERE Na = 'Teplárna Ústí'"),
              smallCompany()[QStringLiteral("Maz")][0].value(QStringLiteral("Pp")).toString());
    EXPECT_EQ(sql(t, "Maz", "SELECT substr(Pp, 1, 13) || Sl || O FROM Maz WHERE Na = 'Teplárna Ústí'"),
              QStringLiteral("Dodavatel top12501"));
    EXPECT_EQ(sql(t, "Mkd", "SELECT Pcc || ' ' || Ca || ' ' || Aa || ' ' || Cf FROM Mkd"), QStringLiteral("99999 123450 1 -999999999"));
    EXPECT_EQ(sql(t, "Mzak", "SELECT Czak || Nzak FROM Mzak"), QStringLiteral("-999Smlouva č. 1"));
    EXPECT_EQ(sql(t, "Mtt", "SELECT count(*) || Fa || Zak || Trh1 || Pcc FROM Mtt"), QStringLiteral("1Řezbářství Ďáblice1všechny příkazy100000"));
    // Pmt kept one row (the template's answer to an empty row read from the old table).
    EXPECT_EQ(sql(t, "Pmt", "SELECT count(*) FROM Pmt"), QStringLiteral("1"));
    // The next autoinc number follows the highest one taken over.
    EXPECT_EQ(sql(t, "Mbz", "SELECT seq FROM sqlite_sequence WHERE name = 'Mbz'"), QStringLiteral("9"));
}

// Tables of an older version: the missing fields get the upgrade's first values, unknown
// fields are reported and skipped, missing newer tables are the template's; the engine's
// index, lock, validity and view files are not read at all.
TEST_F(ParadoxTest, OlderLayoutsAreUpgradedAndLeftoversIgnored)
{
    writeParadoxCompany(old(), smallCompany());
    writeParadoxTable(QDir(old()).filePath("Mtt.DB"),
                      paradoxColumns(data::layoutMtt(), {"Banka", "Za1", "Uh4", "Ik4", "Zavt", "Strc", "Doz", "Za2", "Za3", "Za4", "Z1",
                                                         "Dpz", "Vsd", "Zak", "Prh1", "Trh1"}),
                      {row({{"Pc", 3}, {"Fa", QStringLiteral("Stará")}})});
    writeParadoxTable(QDir(old()).filePath("Mban.DB"),
                      paradoxColumns(data::layoutMban(), {"Kodi", "Upp", "Rd", "M1", "Cislo"}),
                      {row({{"ID", 1}, {"Cu2", QStringLiteral("123")}, {"Ca", 5.0}})});
    writeParadoxTable(QDir(old()).filePath("Mbz.DB"),
                      paradoxColumns(data::layoutMbz(), {}, {{QStringLiteral("Stare"), pxfAlpha, 10}}),
                      {row({{"ID", 1}, {"Na", QStringLiteral("A")}, {"Stare", QStringLiteral("zbytek")}})});
    for (const char *gone : {"Pmdf.DB", "Pbz.DB", "Mban1.DB", "Pmt.DB"}) QFile::remove(QDir(old()).filePath(gone));
    for (const char *leftover : {"Mbz.PX", "Mbz.X02", "Mbz.Y02", "Mkd.X0F", "Pdoxusrs.lck", "Paradox.lck", "Mbz.VAL", "Mbz.TV", "PDOXUSRS.NET"}) {
        QFile f(QDir(old()).filePath(leftover));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\x00\x01 nic, co by se dalo číst", 20);
    }
    const QString t = targetFolder();
    const data::ParadoxCompanyReport r = data::convertParadoxCompany(old(), t);
    ASSERT_TRUE(r.ok()) << r.problemLines().join('\n').toStdString();
    EXPECT_EQ(sql(t, "Mtt", "SELECT Pc || Fa || Banka || Strc || Z1 || Vsd || Zak || Prh1 || Trh1 || ifnull(Dpz, '-') FROM Mtt"),
              QStringLiteral("3Stará010001vybraný příkaz-"));
    EXPECT_EQ(sql(t, "Mban", "SELECT Cu2 || Ca || ifnull(Kodi, '-') || ifnull(Rd, '-') || ifnull(Cislo, '-') FROM Mban"),
              QStringLiteral("123500---"));
    EXPECT_EQ(sql(t, "Pmt", "SELECT count(*) FROM Pmt"), QStringLiteral("1"));
    EXPECT_TRUE(r.notes.contains(QStringLiteral("Tabulka Mbz: pole Stare Velorad neznají, jeho hodnoty se nepřevezmou.")))
        << r.notes.join('\n').toStdString();
    EXPECT_TRUE(r.notes.contains(QStringLiteral("Tabulka Pmdf chybí, Velorad ji budou mít prázdnou.")));
    for (const data::ParadoxTableCount &c : r.counts) {
        if (c.table == QLatin1String("Pbz")) {
            EXPECT_FALSE(c.present);
        }
    }
    // The data set made of it opens without any upgrade of its own.
    data::TDM1 dm;
    data::installTableRules(dm);
    QDir().rename(t, QDir(root()).filePath("D9"));
    const data::OpenReport open = data::openDataSet(dm, root(), QStringLiteral("D9"));
    EXPECT_TRUE(open.complete) << open.error.toStdString();
    EXPECT_TRUE(open.upgrades.isEmpty()) << open.upgrades.join('\n').toStdString();
    dm.closeDataSet();
}

// Values our tables cannot hold are each reported with table, row, field and value; a table
// that cannot be read is named in Czech; the program neither crashes nor ends, and nothing of
// such a company is created.
TEST_F(ParadoxTest, ValuesThatDoNotFitAndBrokenTablesCreateNothing)
{
    std::vector<PxColumn> wideMbz = paradoxColumns(data::layoutMbz());
    for (PxColumn &c : wideMbz)
        if (c.name == QLatin1String("Na")) c.length = 60;
    auto company = smallCompany();
    writeParadoxCompany(old(), company);
    writeParadoxTable(QDir(old()).filePath("Mbz.DB"), wideMbz,
                      {row({{"ID", 1}, {"Na", QStringLiteral("Krátký")}}), row({{"ID", 2}, {"Na", QString(55, QChar(0x17E))}}),
                       row({{"ID", 3}, {"Ca", 12345678901.0}})});
    writeParadoxTable(QDir(old()).filePath("Mbzp.DB"), paradoxColumns(data::layoutMbzp()),
                      {row({{"Pc", 1500}}), row({{"Pc", 7}}), row({{"Pc", 7}})});

    const data::ParadoxCompanyReport dry = data::convertParadoxCompany(old(), QString());
    EXPECT_FALSE(dry.ok());
    EXPECT_EQ(dry.problemLines(),
              QStringList({QStringLiteral("Tabulka Mbz, řádek 2, pole Na: text má 55 znaků, pole jich pojme nejvýše 49 (hodnota „") +
                               QString(55, QChar(0x17E)) + QStringLiteral("“)."),
                           QStringLiteral("Tabulka Mbz, řádek 3, pole Ca: povolený rozsah je od -9999999999,99 do 9999999999,99 "
                                          "(hodnota „12345678901“)."),
                           QStringLiteral("Tabulka Mbzp, řádek 1, pole Pc: povolený rozsah je od -999 do 999 (hodnota „1500“)."),
                           QStringLiteral("Tabulka Mbzp, řádek 3, pole Pc: stejný klíč má už jiný řádek tabulky (hodnota „7“).")}));

    data::ParadoxCompany c = data::readParadoxCompanies(old()).front();
    const data::ParadoxImportResult imported = data::importParadoxCompany(root(), c);
    EXPECT_FALSE(imported.done());
    EXPECT_EQ(imported.number, 0);
    EXPECT_EQ(imported.report.problemCount, 4);
    EXPECT_TRUE(entriesOf(root()).isEmpty());
    EXPECT_EQ(QDir(root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{QStringLiteral("Data")});

    // Broken tables: cut short, overwritten, not a table at all.
    writeParadoxCompany(old(), company);
    const QString mkd = QDir(old()).filePath("Mkd.DB");
    struct Case {
        const char *what;
        std::function<void()> damage;
    };
    const Case cases[] = {
        {"cut", [&] { QFile f(mkd); f.open(QIODevice::ReadWrite); f.resize(f.size() / 2 + 100); }},
        {"header", [&] { QFile f(mkd); f.open(QIODevice::ReadWrite); f.seek(0x21); f.write("\xff\x7f", 2); }},
        {"garbage", [&] { QFile f(mkd); f.open(QIODevice::WriteOnly); f.write(QByteArray(5000, '\x5a')); }},
        {"empty", [&] { QFile f(mkd); f.open(QIODevice::WriteOnly); }},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        writeParadoxCompany(old(), company);
        k.damage();
        const data::ParadoxImportResult r = data::importParadoxCompany(root(), data::readParadoxCompanies(old()).front());
        EXPECT_FALSE(r.done());
        EXPECT_TRUE(r.report.error.startsWith(QStringLiteral("Tabulku ")) || r.report.error.startsWith(QStringLiteral("Ve složce ")))
            << r.report.error.toStdString();
        EXPECT_TRUE(r.report.error.contains(QStringLiteral("Mkd.DB"))) << r.report.error.toStdString();
        EXPECT_TRUE(entriesOf(root()).isEmpty());
    }
}

// An old data root: every company becomes a data set with its name, in its order, with its
// password (stored hashed); the origin is remembered, so a second import refuses naming the
// data set it became; a dry run writes nothing.
TEST_F(ParadoxTest, ADataRootBecomesDataSetsOnceWithNamesOrderAndPasswords)
{
    writeParadoxCompany(QDir(old()).filePath("D1"), smallCompany(), {QStringLiteral("471174")});
    auto second = smallCompany();
    second[QStringLiteral("Mbz")].clear();
    writeParadoxCompany(QDir(old()).filePath("D4"), second, {QStringLiteral("471174")});
    testsupport::writeParadoxRegistry(old(), {{1, 2, QStringLiteral("Řezbářství"), QStringLiteral("D1"), QStringLiteral("tajné")},
                                              {4, 1, QStringLiteral("Škola"), QStringLiteral("D4"), QString()}});
    const std::vector<data::ParadoxCompany> companies = data::readParadoxCompanies(old());
    ASSERT_EQ(companies.size(), 2u);
    EXPECT_EQ(companies[0].name, QStringLiteral("Škola"));
    EXPECT_EQ(companies[1].password, QStringLiteral("tajné"));

    data::ParadoxImportOptions dry;
    dry.dryRun = true;
    const data::ParadoxImportResult d = data::importParadoxCompany(root(), companies[1], dry);
    EXPECT_TRUE(d.done());
    EXPECT_EQ(d.report.totalRows(), 11);
    EXPECT_TRUE(entriesOf(root()).isEmpty());

    for (const data::ParadoxCompany &c : companies) {
        const data::ParadoxImportResult r = data::importParadoxCompany(root(), c);
        EXPECT_TRUE(r.done()) << r.refusal.toStdString() << r.report.problemLines().join('\n').toStdString();
    }
    EXPECT_EQ(entriesOf(root()), QStringList({QStringLiteral("1 1 Škola D1"), QStringLiteral("2 2 Řezbářství D2")}));
    data::DatasetRegistry registry(root());
    EXPECT_FALSE(registry.hasPassword(1));
    EXPECT_TRUE(registry.password(2).startsWith(QStringLiteral("pbkdf2-sha256$")));
    EXPECT_TRUE(registry.checkPassword(2, QStringLiteral("tajné")));
    EXPECT_FALSE(registry.checkPassword(2, QStringLiteral("tajne")));
    EXPECT_EQ(sql(QDir(root()).filePath("D2"), "Mbz", "SELECT count(*) FROM Mbz"), QStringLiteral("2"));
    EXPECT_EQ(sql(QDir(root()).filePath("D1"), "Mbz", "SELECT count(*) FROM Mbz"), QStringLiteral("0"));

    const data::ParadoxImportResult again = data::importParadoxCompany(root(), companies[1]);
    EXPECT_FALSE(again.done());
    EXPECT_EQ(again.refusal, QStringLiteral("Firma „Řezbářství“ (%1) už byla převzata do Velorad č. 2 „Řezbářství“; podruhé se nepřevezme.")
                                 .arg(QDir::toNativeSeparators(companies[1].folder)));
    EXPECT_EQ(entriesOf(root()).size(), 2);
    // Deleting the data set forgets the origin with it.
    EXPECT_TRUE(registry.deleteDataSet(2));
    EXPECT_TRUE(data::importParadoxCompany(root(), companies[1]).done());
}

// A company of every table with a few thousand rows comes over whole and opens.
TEST_F(ParadoxTest, ACompanyOfThousandsOfRowsComesOverWhole)
{
    const QString folder = QDir(old()).filePath("D2");
    writeParadoxCompany(folder, smallCompany(), {QStringLiteral("471174")});
    PxOptions enc{QStringLiteral("471174")};
    writeParadoxTable(QDir(folder).filePath("Mbz.DB"), paradoxColumns(data::layoutMbz()), 3000,
                      [](int r, std::vector<QVariant> &v) {
                          v[0] = r + 1;
                          v[1] = QStringLiteral("Příjemce %1").arg(r);
                          v[15] = r * 1.25;
                          v[16] = QDate(2020, 1, 1).addDays(r);
                      }, enc);
    writeParadoxTable(QDir(folder).filePath("Mkf.DB"), paradoxColumns(data::layoutMkf()), 5000,
                      [](int r, std::vector<QVariant> &v) {
                          v[0] = r + 1;
                          v[1] = QStringLiteral("Platba %1").arg(r);
                          v[5] = 0.01 * r;
                      }, enc);
    writeParadoxTable(QDir(folder).filePath("Mkd.DB"), paradoxColumns(data::layoutMkd()), 2000,
                      [](int r, std::vector<QVariant> &v) {
                          v[0] = r + 1;
                          v[2] = QStringLiteral("Dodavatel %1").arg(r % 50);
                          v[3] = 100.0 + r;
                      }, enc);
    int calls = 0, last = 0;
    data::ParadoxImportOptions options;
    options.progress = [&](int done, int total) {
        ++calls;
        EXPECT_GE(done, last);
        EXPECT_LE(done, total);
        last = done;
    };
    const data::ParadoxImportResult r = data::importParadoxCompany(root(), data::readParadoxCompanies(folder).front(), options);
    ASSERT_TRUE(r.done()) << r.report.problemLines().join('\n').toStdString();
    EXPECT_GT(calls, 10);
    EXPECT_EQ(r.report.totalRows(), 3000 + 5000 + 2000 + 7);
    const QString d1 = QDir(root()).filePath(r.folder);
    EXPECT_EQ(sql(d1, "Mbz", "SELECT count(*) || ' ' || sum(Ca) || ' ' || max(D1) FROM Mbz"), QStringLiteral("3000 562312500 2028-03-18"));
    EXPECT_EQ(sql(d1, "Mkf", "SELECT count(*) || ' ' || sum(Ca) FROM Mkf"), QStringLiteral("5000 12497500"));
    EXPECT_EQ(sql(d1, "Mkd", "SELECT count(*) || ' ' || count(DISTINCT Na) FROM Mkd"), QStringLiteral("2000 50"));
    EXPECT_EQ(r.company.name, QStringLiteral("Řezbářství Ďáblice"));
    data::TDM1 dm;
    data::installTableRules(dm);
    const data::OpenReport open = data::openDataSet(dm, root(), r.folder);
    EXPECT_TRUE(open.complete) << open.error.toStdString();
    EXPECT_EQ(dm.Mkd.recordCount(), 2000);
    dm.closeDataSet();
}

// The import killed at any file operation: the data root has the whole company registered
// (its tables all there, its origin remembered) or no trace of it, and the next import
// finishes or refuses accordingly.
TEST_F(ParadoxTest, AnImportKilledAtAnyStepLeavesAllOrNothing)
{
    const QString folder = QDir(old()).filePath("D1");
    writeParadoxCompany(folder, smallCompany());
    const data::ParadoxCompany company = data::readParadoxCompanies(folder).front();
    const QString copy = m_dir.file(QStringLiteral("kopie"));
    testsupport::copyFolderFiles(root(), copy);
    QDir().mkpath(QDir(copy).filePath("Data"));
    testsupport::copyFolderFiles(QDir(root()).filePath("Data"), QDir(copy).filePath("Data"));

    // One run to the end counts the file operations; then runs killed at points spread over them.
    int steps = -1;
    int befores = 0, afters = 0;
    for (int point = -1; point <= 40; ++point) {
        const int killAt = point < 0 ? -1 : steps * point / 40;
        QDir(root()).removeRecursively();
        QDir().mkpath(QDir(root()).filePath("Data"));
        testsupport::copyFolderFiles(copy, root());
        testsupport::copyFolderFiles(QDir(copy).filePath("Data"), QDir(root()).filePath("Data"));
        int pipefd[2];
        ASSERT_EQ(pipe(pipefd), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipefd[0]);
            testsupport::armCommitKill(killAt, testsupport::CountFrom::Start);
            const bool ok = data::importParadoxCompany(root(), company).done();
            const int n = int(testsupport::countedSteps().size());
            (void)!write(pipefd[1], &n, sizeof n);
            _exit(ok ? 0 : 1);
        }
        close(pipefd[1]);
        int n = 0;
        const bool finished = read(pipefd[0], &n, sizeof n) == sizeof n;
        close(pipefd[0]);
        int status = 0;
        waitpid(child, &status, 0);
        if (point < 0) {
            ASSERT_TRUE(finished && WIFEXITED(status) && WEXITSTATUS(status) == 0);
            steps = n;
            ASSERT_GT(steps, 40);
            continue;
        }
        const QStringList entries = entriesOf(root());
        if (entries.isEmpty()) {
            ++befores;
            EXPECT_TRUE(data::importParadoxCompany(root(), company).done()) << "kill at " << killAt;
        } else {
            ++afters;
            EXPECT_EQ(entries, QStringList{QStringLiteral("1 1 Řezbářství Ďáblice D1")}) << "kill at " << killAt;
            EXPECT_EQ(sql(QDir(root()).filePath("D1"), "Mkd", "SELECT count(*) FROM Mkd"), QStringLiteral("1"));
            EXPECT_FALSE(data::importParadoxCompany(root(), company).done());
        }
        EXPECT_EQ(entriesOf(root()).size(), 1) << "kill at " << killAt;
    }
    EXPECT_GT(befores, 5);
    EXPECT_GE(afters, 1);
}
