// Damaged archives, tables and pictures given to the commands: each is refused in Czech with the
// name of the file, and no text of the libraries that read them (all English) gets through.
#include "cli_run.h"

#include "platform/zip/zip_archive.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <functional>

namespace {

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    f.write(bytes);
}

quint16 le16(const QByteArray &b, int at) { return quint16(uchar(b[at]) | uchar(b[at + 1]) << 8); }
void putLe16(QByteArray &b, int at, quint16 v)
{
    b[at] = char(v & 0xff);
    b[at + 1] = char(v >> 8);
}

// The first entry of an archive written by the program: its local header is at the start and
// its central directory entry is the first one.
struct FirstEntry {
    int local = 0;
    int central = 0;
    int data = 0; // its compressed bytes
};
FirstEntry firstEntry(const QByteArray &zip)
{
    FirstEntry e;
    e.central = int(zip.indexOf(QByteArray("PK\x01\x02", 4)));
    e.data = 30 + le16(zip, 26) + le16(zip, 28);
    return e;
}

// The CRC-32 of a PNG chunk.
quint32 crc32Of(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char ch : bytes) {
        crc ^= uchar(ch);
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A small PNG of 10 × 10 white pixels.
QByteArray png()
{
    auto chunk = [](const char *type, const QByteArray &data) {
        QByteArray c;
        for (int i = 3; i >= 0; --i) c += char((quint32(data.size()) >> (8 * i)) & 0xff);
        const QByteArray body = QByteArray(type) + data;
        c += body;
        const quint32 crc = crc32Of(body);
        for (int i = 3; i >= 0; --i) c += char((crc >> (8 * i)) & 0xff);
        return c;
    };
    QByteArray header;
    for (const quint32 v : {10u, 10u})
        for (int i = 3; i >= 0; --i) header += char((v >> (8 * i)) & 0xff);
    header += QByteArray("\x08\x02\x00\x00\x00", 5); // 8 bits, RGB
    QByteArray pixels;
    for (int row = 0; row < 10; ++row) pixels += QByteArray(1, '\0') + QByteArray(30, '\xff');
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", qCompress(pixels).mid(4)) +
           chunk("IEND", {});
}

// What an English library text would look like in a message.
const QRegularExpression kEnglish(QStringLiteral("\\b(error|not|file|database|archive|zip archive|password|provided|"
                                                 "supported|failure|temporary|exists|malformed|libpng|read|page)\\b"),
                                  QRegularExpression::CaseInsensitiveOption);

class DamagedFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(runOrvidan({"new", "--data-root", data(), "Firma"}).exitCode, 0);
        ASSERT_EQ(runOrvidan({"backup", "--data-root", data(), "--dataset", "D1", "--file", file("dobry.zip")}).exitCode, 0);
        good = readFile(file("dobry.zip"));
        ASSERT_FALSE(good.isEmpty());
    }
    QString data() const { return dir.file(QStringLiteral("data")); }
    QString file(const QString &name) const { return dir.file(name); }
    // An archive of one table file given as bytes.
    void archiveOfTable(const QString &zip, const QByteArray &table)
    {
        const QString folder = file(QStringLiteral("tabulka"));
        QDir().mkpath(folder);
        writeFile(QDir(folder).filePath(QStringLiteral("Mbz.DB")), table);
        ASSERT_TRUE(archive::writeArchive(zip, folder, {QStringLiteral("Mbz.DB")}).written);
    }

    testsupport::TempDir dir;
    QByteArray good;
};

TEST_F(DamagedFiles, AreRefusedInCzechNamingTheFileWithoutTheLibrariesEnglish)
{
    const QByteArray table = readFile(QDir(data()).filePath(QStringLiteral("D1/Mbz.DB")));
    ASSERT_GT(table.size(), 8192);
    struct Case {
        const char *file;
        std::function<void(const QString &path)> make;
        QStringList command; // the file's path follows
        QString message;     // a part of standard error; %1 is the file's path
    };
    const QStringList restore{"restore", "--data-root", data(), "--dataset", "D1", "--file"};
    const QStringList load{"orders-load", "--data-root", data(), "--dataset", "D1", "--file"};
    const QStringList qr{"qr", "--data-root", data(), "--dataset", "D1", "--dry-run", "--file"};
    const Case cases[] = {
        {"zkraceny.zip", [&](const QString &p) { writeFile(p, good.left(good.size() / 2)); }, restore,
         QStringLiteral("Soubor zkraceny.zip není čitelný archiv ZIP (není to archiv ZIP, nebo je neúplný či poškozený).")},
        {"text.zip", [&](const QString &p) { writeFile(p, "toto není archiv\n"); }, load,
         QStringLiteral("Soubor text.zip není čitelný archiv ZIP")},
        {"poskozeny.zip",
         [&](const QString &p) {
             QByteArray b = good;
             const int data = firstEntry(b).data;
             for (int i = data + 2; i < data + 24; ++i) b[i] = char(b[i] ^ 0x55);
             writeFile(p, b);
         },
         restore, QStringLiteral("Mban.DB v archivu poskozeny.zip: komprimovaná data jsou poškozená")},
        {"sifrovany.zip",
         [&](const QString &p) {
             QByteArray b = good;
             const FirstEntry e = firstEntry(b);
             b[e.local + 6] = char(b[e.local + 6] | 1); // "encrypted" in both headers
             b[e.central + 8] = char(b[e.central + 8] | 1);
             writeFile(p, b);
         },
         restore, QStringLiteral("Mban.DB v archivu sifrovany.zip: soubor je v archivu zašifrován (chráněn heslem)")},
        {"metoda.zip",
         [&](const QString &p) {
             QByteArray b = good;
             const FirstEntry e = firstEntry(b);
             putLe16(b, e.local + 8, 97); // a compression method nobody implements
             putLe16(b, e.central + 10, 97);
             writeFile(p, b);
         },
         load, QStringLiteral("Mban.DB v archivu metoda.zip: soubor je v archivu zkomprimován metodou, kterou program neumí")},
        {"text_jako_tabulka.zip", [&](const QString &p) { archiveOfTable(p, QByteArray("toto je text, ne tabulka\n").repeated(50)); },
         restore, QStringLiteral("Tabulka Mbz.DB v archivu je poškozená: soubor Mbz.DB není tabulka programu")},
        {"poskozena_tabulka.zip",
         [&](const QString &p) {
             QByteArray t = table;
             const int pageSize = (uchar(t[16]) << 8) | uchar(t[17]);
             t[pageSize + 1] = char(0xff); // the free-block pointer of page 2: the structure check finds it
             archiveOfTable(p, t);
         },
         restore, QStringLiteral("Tabulka Mbz.DB v archivu je poškozená: soubor Mbz.DB je poškozený, kontrola jeho struktury "
                                 "našla chyby")},
        {"zkraceny.png", [&](const QString &p) { writeFile(p, png().left(40)); }, qr,
         QStringLiteral("Obrázek %1 je poškozený nebo neúplný, nelze jej přečíst.")},
        {"kontrolni_soucet.png",
         [&](const QString &p) {
             QByteArray b = png();
             const int idat = int(b.indexOf("IDAT")) + 4;
             b[idat + 10] = char(b[idat + 10] ^ 0x01); // the image data no longer inflate to what they say
             writeFile(p, b);
         },
         qr, QStringLiteral("Obrázek %1 je poškozený nebo neúplný, nelze jej přečíst.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = file(QString::fromLatin1(c.file));
        c.make(path);
        const Result r = runOrvidan(QStringList(c.command) << path);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(r.err.contains(c.message.contains(QStringLiteral("%1")) ? c.message.arg(path) : c.message))
            << r.err.toStdString();
        const QString words = QString(r.out + r.err).remove(path);
        EXPECT_FALSE(words.contains(kEnglish)) << r.out.toStdString() << r.err.toStdString();
    }
    // The archive could not be put in place: the temporary file beside it gets a name too long.
    const QString longName = file(QString(248, QLatin1Char('z')) + QStringLiteral(".zip"));
    const Result r = runOrvidan({"backup", "--data-root", data(), "--dataset", "D1", "--file", longName});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Archiv %1 nelze zapsat: dočasný soubor vedle archivu nelze vytvořit (název "
                                              "souboru je příliš dlouhý).")
                                   .arg(longName)))
        << r.err.toStdString();
    EXPECT_FALSE(QString(r.out + r.err).remove(longName).contains(kEnglish)) << r.err.toStdString();
}

} // namespace
