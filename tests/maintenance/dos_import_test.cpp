// Import of a company from the DOS version's text files (realistic and broken fixtures).
#include "support/test_support.h"
#include "support/commit_kill.h"

#include "data/data_module.h"
#include "data/dataset_registry.h"
#include "data/open_dataset.h"
#include "data/program_state.h"
#include "data/table_rules.h"
#include "maintenance/dos_import.h"
#include "platform/db/formats.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <random>

namespace {

using maintenance::DosImportError;

const QString kFixtures = QStringLiteral(VELORAD_FIXTURES "/dos/");

// Copies every file of a fixture folder into a folder.
void copyFixture(const QString &fixture, const QString &to)
{
    QDir().mkpath(to);
    const QDir from(kFixtures + fixture);
    for (const QString &f : from.entryList(QDir::Files)) {
        QFile::remove(QDir(to).filePath(f));
        ASSERT_TRUE(QFile::copy(from.filePath(f), QDir(to).filePath(f))) << f.toStdString();
    }
}

// A field as the tests compare it: dates ISO, amounts with two decimals, flags ano/ne, empty "∅".
QString show(const db::Field &f)
{
    if (f.isNull()) return QStringLiteral("∅");
    switch (f.dataType()) {
    case db::FieldType::Date: return f.asDate().toString(Qt::ISODate);
    case db::FieldType::Float: return QString::number(db::toHundredths(f.asFloat()) / 100.0, 'f', 2);
    case db::FieldType::Boolean: return f.asBoolean() ? QStringLiteral("ano") : QStringLiteral("ne");
    default: return f.asString();
    }
}

using Row = std::vector<std::pair<const char *, QString>>;

class DosImport : public ::testing::Test {
protected:
    void SetUp() override
    {
        data::program().reset();
        data::program().setToday(QDate(2026, 3, 10));
        db::formatSettings().decimalSeparator = QLatin1Char(',');
        data::DatasetRegistry(root.path()).ensure();
        source = root.file(QStringLiteral("kelvoc"));
        copyFixture(QStringLiteral("realistic"), source);
    }
    void TearDown() override
    {
        dm.closeDataSet();
        data::program().reset();
    }
    void open(const QString &folder)
    {
        data::installTableRules(dm);
        ASSERT_TRUE(data::openDataSet(dm, root.path(), folder).complete);
    }
    // Compares the rows of a table (located by a key field) with the expected fields.
    void expectRow(db::Table &t, const char *keyField, const QVariant &key, const Row &row)
    {
        ASSERT_TRUE(t.locate(QLatin1String(keyField), key)) << t.objectName().toStdString() << " " << key.toString().toStdString();
        for (const auto &[field, expected] : row)
            EXPECT_EQ(show(t.fieldByName(QLatin1String(field))), expected) << t.objectName().toStdString() << "." << field;
    }
    testsupport::TempDir root;
    QString source;
    data::TDM1 dm;
};

TEST_F(DosImport, TheRealisticCompanyArrivesInEveryTable)
{
    const maintenance::DosImportResult r = maintenance::importDosDataSet(root.path(), QStringLiteral("Šimůnek"), source);
    EXPECT_EQ(r.folder, QStringLiteral("D1"));
    const std::vector<std::pair<QString, int>> counts{{"Mzak.txt", 3}, {"Mtt.txt", 1}, {"Mkf.txt", 2}, {"Mkd.txt", 3}, {"Mhf.txt", 1},
                                                      {"Mdh.txt", 1},  {"Mbzp.txt", 2}, {"Mbz.txt", 2}, {"Maz.txt", 3}};
    EXPECT_EQ(r.counts, counts);
    EXPECT_TRUE(r.missingFiles.isEmpty());
    EXPECT_EQ(db::formatSettings().decimalSeparator, QLatin1Char(','));
    EXPECT_FALSE(data::program().obligationNumberingSuppressed());
    EXPECT_TRUE(data::program().normaliseObligationNumbers());
    // The text files are used up.
    EXPECT_TRUE(QDir(source).entryList(QDir::Files).isEmpty());

    open(r.folder);
    EXPECT_EQ(dm.Mzak.recordCount(), 3);
    expectRow(dm.Mzak, "Czak", 1, {{"Nzak", "Nájem kanceláří Žižkov"}});
    expectRow(dm.Mzak, "Czak", 15, {{"Nzak", "Dodávky elektřiny"}});

    dm.Mtt.first();
    for (const auto &[field, expected] : Row{{"Dv", "1999-01-02"}, {"Ds", "1999-01-01"}, {"V", "Ústí nad Labem"}, {"Dz", "1999-03-08"},
                                             {"Dk", "2026-12-31"}, {"P", "1"}, {"Pc", "1"}, {"Na", "v Ústí nad Labem"},
                                             {"Ba", "Komerční banka"}, {"Cu", "19-2000145399"}, {"Ico", "45274649"},
                                             {"Dic", "CZ45274649"}, {"Fa", "Kovovýroba Šimůnek s.r.o."}, {"Ul", "Dlouhá 12"},
                                             {"Mi", "Ústí nad Labem"}, {"Psc", "400 01"}, {"Tel1", "047/5212345"}, {"Fax", "52123"},
                                             {"Dzh", "1999-01-01"}, {"Dkh", "1999-12-31"},
                                             {"T", "Knihu závazků vede Jana Nováková, účetní, od 1. ledna 1999"},
                                             {"Nah", "Elektrárny Opatovice a.s."}, {"Pcc1", "1"}, {"Pcc2", "999"}, {"Pcc", "101"}})
        EXPECT_EQ(show(dm.Mtt.fieldByName(QLatin1String(field))), expected) << "Mtt." << field;

    EXPECT_EQ(dm.Mkf.recordCount(), 2);
    expectRow(dm.Mkf, "Na", QStringLiteral("Nájemné za březen"),
              {{"Cu2", "35-1234567890"}, {"Cu1", "19-2000145399"}, {"Vs", "0399"}, {"Ca", "1234.50"}, {"Dv", "1999-03-05"},
               {"Ds", "1999-03-08"}, {"P", "Zaplaceno včas, potvrzeno ředitelem"}, {"Kb", "0800"}, {"Kbi", "0100"},
               {"Ss", "1999"}, {"Upp", "Účet 518 - nájemné"}, {"M", "Kč"}});
    expectRow(dm.Mkf, "Na", QStringLiteral("Elektřina - záloha"), {{"Ca", "-45.10"}, {"Ds", "∅"}, {"P", "∅"}});

    EXPECT_EQ(dm.Mkd.recordCount(), 3);
    expectRow(dm.Mkd, "Pcc", 41,
              {{"Vs", "9901234"}, {"Na", "Elektrárny Opatovice a.s."}, {"Ca", "1234.50"}, {"Caz", "1234.50"}, {"Ca1", "0.00"},
               {"Dp", "∅"}, {"Dc", "D-17/99"}, {"Poz", "Záloha na elektřinu - březen"}, {"Cf", "12"}, {"Fa", "Kovovýroba Šimůnek"},
               {"Ul", "Dlouhá 12"}, {"Mi", "Ústí n. L."}, {"Psc", "400 01"}, {"Dss", "1999-03-15"}, {"Do1", "1999-03-05"},
               {"Dz", "1999-03-01"}, {"Scs1", "1011.88"}, {"Dss1", "∅"}, {"Scs2", "222.62"}, {"P", "2"}, {"Zdp", "0.00"},
               {"Zd0", "22.00"}, {"Zd", "1011.88"}, {"D5", "0.00"}, {"Zd2", "222.62"}, {"D2", "0.00"}, {"Dok", "FAV"}, {"Ci", "3"},
               {"Ko", "K1"}, {"D1", "1999-03-11"}, {"Bai", "Komerční banka"}, {"Cui", "19-2000145399"}, {"Pc", "1"},
               {"Nai", "v Ústí nad Labem"}, {"Ba", "Česká spořitelna"}, {"Cu", "2100456789"}, {"Kb", "0800"}, {"Ks", "0308"},
               {"Ss", "∅"}, {"Aa", "ano"}, {"D3", "1999-03-10"}, {"Spl", "0"}, {"Vm", "∅"}, {"Czak", "15"},
               {"Nzak", "Dodávky elektřiny"}, {"Upp", "Faktura 9901234"}, {"Ia", "ne"}, {"Neh", "∅"}});
    // The blank date "  .  .    " leaves the received date empty; a blank Aa leaves it unticked.
    expectRow(dm.Mkd, "Pcc", 42,
              {{"Na", "Šťastný & Řezníček, v.o.s."}, {"Ca", "250000.00"}, {"Caz", "100000.25"}, {"Ca1", "149999.75"},
               {"Dp", "1999-03-01"}, {"Do1", "∅"}, {"Aa", "ne"}, {"D3", "∅"}, {"Ia", "ne"}, {"Czak", "2"}});
    expectRow(dm.Mkd, "Pcc", 45,
              {{"Na", "Žluťoučký kůň s.r.o."}, {"Ca", "3.30"}, {"Ca1", "0.00"}, {"Aa", "ne"}, {"Ia", "ano"}, {"Spl", "31"},
               {"Vm", "1.-12."}, {"Pc", "2"}});

    EXPECT_EQ(dm.Mbzp.recordCount(), 2);
    expectRow(dm.Mbzp, "Pc", 1,
              {{"Na", "v Ústí nad Labem"}, {"Ba", "Komerční banka"}, {"Cu", "19-2000145399"}, {"Kb", "0100"}, {"O1", "ano"},
               {"V", "Ústí nad Labem"}, {"P", "1"}, {"Kti", "1111"}, {"M", "Kč"}});
    expectRow(dm.Mbzp, "Pc", 2, {{"Na", "v Děčíně"}, {"O1", "ne"}, {"P", "2"}, {"Kti", "∅"}});

    EXPECT_EQ(dm.Mbz.recordCount(), 2);
    expectRow(dm.Mbz, "Na", QStringLiteral("Nájemné - kanceláře Žižkov"),
              {{"Ba", "ČSOB Praha"}, {"Cu", "35-1234567890"}, {"Kb", "0300"}, {"Vs", "0399"}, {"Ks", "0308"}, {"Ss", "1999"},
               {"O1", "T"}, {"O2", "ano"}, {"O3", "ne"}, {"O4", "ne"}, {"O5", "ne"}, {"Spl", "15"}, {"Vm", "1.-12."},
               {"Ca", "1234.50"}, {"D1", "∅"}, {"D3", "∅"}, {"Bai", "Komerční banka"}, {"Cui", "19-2000145399"},
               {"V", "Ústí nad Labem"}, {"P", "1"}, {"Pc", "1"}, {"Nai", "v Ústí nad Labem"}, {"Cab", "ano"}, {"Vsb", "ano"},
               {"Men", "Kč"}, {"Upp", "Nájem - středisko 518"}, {"Ik", "ne"}});
    expectRow(dm.Mbz, "Na", QStringLiteral("Pojistné vozidel"),
              {{"O1", "F"}, {"O5", "ano"}, {"Ca", "99999.99"}, {"D1", "1999-03-15"}, {"D3", "1999-03-12"}, {"P", "3"},
               {"Pc", "2"}, {"Cab", "ne"}, {"Vsb", "ano"}, {"Upp", "∅"}});

    EXPECT_EQ(dm.Maz.recordCount(), 3);
    expectRow(dm.Maz, "Na", QStringLiteral("Elektrárny Opatovice a.s."),
              {{"Ico", "60108631"}, {"Dic", "CZ60108631"}, {"Fa", "fakturace"}, {"Jm", "Ing. Petr Dvořák"}, {"Ul", "Hradecká 1154/7"},
               {"Psc", "500 03"}, {"Mi", "Hradec Králové"}, {"Cobz", "OBZ-77"}, {"Dobz", "1998-02-14"}, {"Dan", "DP"},
               {"P1", "049/5511223"}, {"P2", "P2 text"}, {"P3", "∅"}, {"Kp1", "Kp1 údaj"}, {"Tel", "049/5511220"}, {"O", "ano"},
               {"Ku1", "účet 321"}, {"Ku3", "kú 3"}, {"A", "ano"}, {"B", "ne"}, {"C", "ne"}, {"Sl", "1.25"}, {"Pc", "1"},
               {"P", "2"}, {"Cu", "2100456789"}, {"Kb", "0800"}, {"Ks", "0308"}, {"Ca", "0.00"}, {"Spl", "0"}});
    expectRow(dm.Maz, "Na", QStringLiteral("Šťastný & Řezníček, v.o.s."),
              {{"Sl", "-0.50"}, {"Ca", "8500.00"}, {"Vs", "7788"}, {"Spl", "20"}, {"Vm", "1.-12."}, {"B", "ano"}, {"O", "ne"}});
    expectRow(dm.Maz, "Na", QStringLiteral("Žluťoučký kůň s.r.o."), {{"Ico", "∅"}, {"Ca", "3.30"}, {"C", "ano"}, {"Pc", "2"}});

    // The next new obligation takes the number of Mdh.txt, not the highest imported plus one.
    dm.Mkd.append();
    EXPECT_EQ(dm.MkdPcc->asInteger(), 101);
    dm.Mkd.cancel();
}

TEST_F(DosImport, WithoutTheNumberFileNewObligationsFollowTheImportedOnes)
{
    QFile::remove(QDir(source).filePath(QStringLiteral("Mdh.txt")));
    const auto r = maintenance::importDosDataSet(root.path(), QStringLiteral("Bez čísla"), source);
    EXPECT_EQ(r.missingFiles, QStringList{"Mdh.txt"});
    open(r.folder);
    EXPECT_EQ(dm.MttPcc->asInteger(), 46);
}

// Files from a DOS disk have upper-case names; CR LF, a closing Ctrl+Z and empty lines are no records.
TEST_F(DosImport, UpperCaseNamesAndDosLineEndsAreRead)
{
    QFile::rename(QDir(source).filePath(QStringLiteral("Mzak.txt")), QDir(source).filePath(QStringLiteral("MZAK.TXT")));
    QFile f(QDir(source).filePath(QStringLiteral("MZAK.TXT")));
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("\r\n\x1a  99xxxx\r\n");
    f.close();
    const auto r = maintenance::importDosDataSet(root.path(), QStringLiteral("Velká"), source);
    EXPECT_EQ(r.counts.front(), (std::pair<QString, int>{"Mzak.txt", 3}));
    EXPECT_FALSE(QFile::exists(QDir(source).filePath(QStringLiteral("MZAK.TXT"))));
}

// A bad line names its file, line and reason; nothing of the import is left behind, the text
// files stay for a corrected try, and the separator and switches are as before.
TEST_F(DosImport, ABadLineLeavesNothingAndNamesFileAndLine)
{
    struct Case {
        const char *variant;
        const char *file;
        int line;
        const char *reason;
    } cases[] = {
        {"duplicate_number", "Mkd.txt", 3, "Závazek s pořadovým číslem 42 již existuje."},
        {"letters_in_amount", "Mkd.txt", 2, "v údaji Ca (sloupce 67–80) není číslo s desetinnou tečkou, ale „25O000.0“"},
        {"cut_date", "Mkf.txt", 2, "v údaji Dv (sloupce 111–120) není platné datum, ale „15.03.199“"},
        {"bad_date", "Mkf.txt", 2, "v údaji Dv (sloupce 111–120) není platné datum, ale „31.02.1999“"},
        {"out_of_range", "Mbzp.txt", 2, "5000 není platná hodnota pro pole 'Číslo'. Povolený rozsah je od -999 do 999"},
        {"utf8_text", "Mbz.txt", 1, "řádek obsahuje znak, který není textem v kódu 852 (bajt 0xC3 ve sloupci 2)"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.variant);
        copyFixture(QStringLiteral("realistic"), source);
        copyFixture(QStringLiteral("broken/") + QLatin1String(c.variant), source);
        bool flagsAsBefore = false;
        try {
            maintenance::importDosDataSet(root.path(), QStringLiteral("Vadná"), source);
            ADD_FAILURE() << "imported";
        } catch (const DosImportError &e) {
            EXPECT_EQ(e.file(), QLatin1String(c.file));
            EXPECT_EQ(e.line(), c.line);
            EXPECT_EQ(e.reason(), QString::fromUtf8(c.reason));
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Soubor %1, řádek %2: ").arg(QLatin1String(c.file)).arg(c.line)));
            EXPECT_FALSE(data::program().obligationNumberingSuppressed());
            EXPECT_FALSE(data::program().statusUpdatesOn());
            EXPECT_EQ(db::formatSettings().decimalSeparator, QLatin1Char(','));
            EXPECT_FALSE(bool(data::program().showError));
            flagsAsBefore = true;
        }
        EXPECT_TRUE(flagsAsBefore);
        EXPECT_TRUE(data::DatasetRegistry(root.path()).list().empty());
        EXPECT_FALSE(QDir(root.file(QStringLiteral("D1"))).exists());
        EXPECT_EQ(QDir(source).entryList(QDir::Files).size(), 9);
    }
}

// Column rules on single lines: the settings' no-date defaults, an amount after blanks, and a
// line longer than 4096 characters whose rest is not read.
TEST(DosLines, NoDateDefaultsAmountsAndLongLines)
{
    const auto &layouts = maintenance::dosLayouts();
    const QDate today(2026, 3, 10);
    QByteArray mtt(147, ' ');
    mtt.replace(12, 10, "  .  .    ");
    mtt.replace(52, 10, "05.03.1999");
    const auto settings = maintenance::parseDosFile(layouts[1], mtt, today);
    ASSERT_EQ(settings.size(), 1u);
    EXPECT_EQ(settings[0].values[0].toDate(), QDate(2026, 1, 1));   // Dv
    EXPECT_EQ(settings[0].values[1].toDate(), QDate(2026, 1, 1));   // Ds (blank)
    EXPECT_EQ(settings[0].values[3].toDate(), QDate(1999, 3, 5));   // Dz
    EXPECT_EQ(settings[0].values[4].toDate(), QDate(2026, 12, 31)); // Dk (blank)
    EXPECT_FALSE(settings[0].values[2].isValid());                  // V empty

    QByteArray book(245, ' ');
    book.replace(96, 14, "   1234.50    ");
    book.replace(110, 10, "  .  .    ");
    book += QByteArray(5000, 'x') + QByteArray(1, '\0');
    const auto orders = maintenance::parseDosFile(layouts[2], book + "\r\n", today);
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].values[4].toString(), QStringLiteral("1234.50")); // Ca, converted with "." by the field
    EXPECT_FALSE(orders[0].values[5].isValid());                          // Dv: no date

    // Lines whose trailing blanks an editor trimmed: a range beyond the end reads as empty or
    // shorter text, an empty date cut after its dots is no date, a number is read as far as
    // the line goes.
    struct Trimmed {
        int length;
        const char *ca;
        bool dv;
    } trimmed[] = {{116, "1234.50", false}, {105, "1234.5", false}, {96, "", false}, {120, "1234.50", true}};
    QByteArray whole(245, ' ');
    whole.replace(96, 14, "   1234.50    ");
    whole.replace(110, 10, "  .  .    ");
    for (const Trimmed &t : trimmed) {
        QByteArray line = whole.left(t.length);
        if (t.dv) line.replace(110, 10, "15.03.1999");
        const auto read = maintenance::parseDosFile(layouts[2], line + "\r\n", today);
        ASSERT_EQ(read.size(), 1u) << t.length;
        EXPECT_EQ(read[0].values[4].toString(), QString::fromLatin1(t.ca)) << t.length;
        EXPECT_EQ(read[0].values[5].toDate(), t.dv ? QDate(1999, 3, 15) : QDate()) << t.length;
    }
}

// The shapes a number, a whole number and a date of the fixed columns may have, and the ones
// refused (the amount Ca and the date Dv of the book of orders, the number Czak of contracts).
TEST(DosLines, NumbersAndDatesOfEveryAcceptedShape)
{
    const auto &layouts = maintenance::dosLayouts();
    const QDate today(2026, 3, 10);
    auto read = [&](const maintenance::DosLayout &layout, int at, const char *value) {
        QByteArray line(maintenance::dosRecordWidth(layout), 'A');
        const QByteArray v(value);
        line.replace(at, v.size(), v);
        return maintenance::parseDosFile(layout, line + "\r\n", today);
    };
    const struct {
        const char *value;
        bool accepted;
    } amounts[] = {{"1234.50       ", true}, {"-12.05        ", true}, {"+7            ", true}, {"  .5          ", true},
                   {"5.            ", true}, {"007           ", true}, {".             ", false}, {"-             ", false},
                   {"1.2.3         ", false}, {"12,50         ", false}, {"1e5           ", false}, {"- 5           ", false}};
    for (const auto &a : amounts) {
        QByteArray line(245, ' ');
        line.replace(96, 14, a.value);
        if (a.accepted) EXPECT_EQ(maintenance::parseDosFile(layouts[2], line, today)[0].values[4].toString(), QString::fromLatin1(a.value).trimmed()) << a.value;
        else EXPECT_THROW(maintenance::parseDosFile(layouts[2], line, today), maintenance::DosImportError) << a.value;
    }
    const struct {
        const char *value;
        QDate date;   // invalid: refused
    } dates[] = {{"15.03.1999", {1999, 3, 15}}, {"5.3.1999  ", {1999, 3, 5}}, {"05.03.99  ", {1999, 3, 5}}, {"15.03.199 ", {}},
                 {"15-03-1999", {}},            {"115.3.1999", {}},           {"1.1.      ", {}}};
    for (const auto &d : dates) {
        QByteArray line(245, ' ');
        line.replace(110, 10, QByteArray(d.value).left(10));
        if (d.date.isValid()) EXPECT_EQ(maintenance::parseDosFile(layouts[2], line, today)[0].values[5].toDate(), d.date) << d.value;
        else EXPECT_THROW(maintenance::parseDosFile(layouts[2], line, today), maintenance::DosImportError) << d.value;
    }
    for (const auto &[value, accepted] : {std::pair{"  12", true}, {"-3  ", true}, {"+4  ", true}, {"1.0 ", false}, {"- 1 ", false}, {"x   ", false}}) {
        if (accepted) EXPECT_EQ(read(layouts[0], 0, value)[0].values[0].toString(), QString::fromLatin1(value).trimmed()) << value;
        else EXPECT_THROW(read(layouts[0], 0, value), maintenance::DosImportError) << value;
    }
}

// A file with more records than its layout can have is refused at the first record too many,
// however the file came to be read.
TEST(DosLines, MoreRecordsThanALayoutCanHaveAreRefused)
{
    const maintenance::DosLayout &settings = maintenance::dosLayouts()[1]; // Mtt.txt, one record
    ASSERT_TRUE(settings.settingsRecord);
    const int most = maintenance::dosMaxRecords(settings);
    const QByteArray line = QByteArray(147, ' ') + "\r\n";
    EXPECT_EQ(maintenance::parseDosFile(settings, line.repeated(most), QDate(2026, 3, 10)).size(), size_t(most));
    try {
        maintenance::parseDosFile(settings, "\r\n" + line.repeated(most + 1), QDate(2026, 3, 10));
        ADD_FAILURE() << "read";
    } catch (const DosImportError &e) {
        EXPECT_EQ(e.file(), QStringLiteral("Mtt.txt"));
        EXPECT_EQ(e.line(), most + 2);
        EXPECT_TRUE(e.reason().startsWith(QStringLiteral("soubor má víc než %1 záznamů").arg(most))) << e.message().toStdString();
    }
    EXPECT_EQ(maintenance::dosMaxFileSize(settings), qint64(most) * (147 + 2) + 1);
}

TEST_F(DosImport, ASecondConversionFindsNoFilesAndCreatesNothing)
{
    maintenance::importDosDataSet(root.path(), QStringLiteral("První"), source);
    try {
        maintenance::importDosDataSet(root.path(), QStringLiteral("Druhé"), source);
        ADD_FAILURE() << "imported";
    } catch (const DosImportError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Ve složce "))) << e.message().toStdString();
    }
    EXPECT_EQ(data::DatasetRegistry(root.path()).list().size(), 1u);
}

// Randomly damaged files: every one is either imported or refused with a file and line;
// nothing crashes or hangs, and a refused import leaves no data set.
TEST_F(DosImport, DamagedFilesAreReadOrRefusedNeverCrash)
{
    std::mt19937 random(852);
    std::vector<QByteArray> originals;
    for (const QString &name : maintenance::dosFileNames()) {
        QFile f(kFixtures + QStringLiteral("realistic/") + name);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        originals.push_back(f.readAll());
    }
    const auto &layouts = maintenance::dosLayouts();
    auto damage = [&random](QByteArray bytes) {
        const int edits = 1 + int(random() % 6);
        for (int i = 0; i < edits && !bytes.isEmpty(); ++i) {
            const int at = int(random() % bytes.size());
            switch (random() % 5) {
            case 0: bytes[at] = char(random() % 256); break;                        // any byte
            case 1: bytes.truncate(at); break;                                      // cut short
            case 2: bytes.insert(at, QByteArray(int(random() % 40), char('0' + random() % 10))); break;
            case 3: bytes.remove(at, int(random() % 30)); break;                    // columns lost
            case 4: bytes.insert(at, "\r\n"); break;                                // a line broken in two
            }
        }
        return bytes;
    };
    int refused = 0, read = 0;
    for (int round = 0; round < 400; ++round) {
        const size_t which = random() % layouts.size();
        const QByteArray bytes = damage(originals[which]);
        try {
            maintenance::parseDosFile(layouts[which], bytes, QDate(2026, 3, 10));
            ++read;
        } catch (const DosImportError &e) {
            EXPECT_EQ(e.file(), QLatin1String(layouts[which].fileName));
            EXPECT_GT(e.line(), 0);
            ++refused;
        }
    }
    EXPECT_GT(refused, 0);
    EXPECT_GT(read, 0);
    // A few whole imports of damaged sets: imported completely, or nothing left behind.
    for (int round = 0; round < 12; ++round) {
        copyFixture(QStringLiteral("realistic"), source);
        const size_t which = random() % layouts.size();
        QFile f(QDir(source).filePath(QLatin1String(layouts[which].fileName)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(damage(originals[which]));
        f.close();
        const size_t before = data::DatasetRegistry(root.path()).list().size();
        try {
            maintenance::importDosDataSet(root.path(), QStringLiteral("Pokus %1").arg(round), source);
            EXPECT_EQ(data::DatasetRegistry(root.path()).list().size(), before + 1);
        } catch (const DosImportError &e) {
            EXPECT_FALSE(e.file().isEmpty()) << e.message().toStdString();
            EXPECT_EQ(data::DatasetRegistry(root.path()).list().size(), before);
        }
        EXPECT_EQ(db::formatSettings().decimalSeparator, QLatin1Char(','));
    }
}

} // namespace

namespace {

// The filling of a data set from the DOS files, killed at each step of its commit, the data
// root then seen by another path: every table filled or none.
TEST_F(DosImport, AFillingKilledInItsCommitIsWholeFromAnyPath)
{
    const QString folder = data::DatasetRegistry(root.path()).createDataSet(QStringLiteral("Cíl"));
    const QString from = source;
    testsupport::expectWhole(testsupport::killAtEachStep(
        root.path(), folder, {"Mzak", "Mtt", "Mkf", "Mkd", "Mbzp", "Mbz", "Maz"}, [from](data::TDM1 &d, const QString &) {
            maintenance::writeDosSource(d, maintenance::readDosSource(from, QDate(2026, 3, 10)));
        }));
}

} // namespace
