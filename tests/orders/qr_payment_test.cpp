/*
 * Checks the reading and writing of QR payment descriptors (texts starting SPD*1.0*) through
 * orders::parseQrPayment and orders::qrPaymentText. It also checks the reading of codes from
 * images and files through qrcode::readCodes, qrcode::readCodesFromFile and
 * orders::qrPaymentsInFile. descriptorCases builds a table of texts, each paired either with the
 * fields a usable code must give or with part of the message a refused one must give, and one test
 * walks that table. Codes are drawn with the testqr helpers, turned, shrunk, saved as PNG, JPEG or
 * BMP or put on a PDF page, and then read back. The last test checks the exact message for each
 * kind of file that holds no usable payment.
 */
#include "orders/qr_payment.h"
#include "orders/qr_reading.h"
#include "platform/qrcode/qr_reader.h"
#include "support/qr_images.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The ok() cases that use this IBAN expect the account 19-2000145399 at bank code 0800.
const QString kAcc = QStringLiteral("CZ6508000000192000145399");

// One descriptor and what reading it gives: the fields, or a message containing the text.
struct DescriptorCase {
    const char *name;
    QString text;
    QString error;            // part of the expected message; empty when the code is usable
    // The fields a usable code must give. An empty value means the reading must give an empty
    // field.
    QString account, bankCode, amount, vs, ss, ks, message, recipient, bic;
    // A default, null QDate means the code has no due date.
    QDate due;
};

std::vector<DescriptorCase> descriptorCases()
{
    // ok() presets the account and bank code that every usable case shares; the caller fills in
    // the other fields.
    auto ok = [](const char *name, const QString &text) {
        DescriptorCase c{name, text, {}, QStringLiteral("19-2000145399"), QStringLiteral("0800"), {}, {}, {}, {}, {}, {}, {}, {}};
        return c;
    };
    // bad() leaves every field empty, because only the message is checked for these cases.
    auto bad = [](const char *name, const QString &text, const QString &error) {
        DescriptorCase c{name, text, error, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}};
        return c;
    };
    std::vector<DescriptorCase> cases;
    {
        DescriptorCase c = ok("valid", QStringLiteral("SPD*1.0*ACC:CZ6508000000192000145399+GIBACZPX*AM:1250.50*CC:CZK*"
                                                      "X-VS:2024001*X-KS:0308*X-SS:77*DT:20261231*MSG:Faktura 2024001*"
                                                      "RN:Dodavatel s.r.o.*"));
        c.amount = QStringLiteral("1250.50");
        c.vs = QStringLiteral("2024001");
        c.ks = QStringLiteral("0308");
        c.ss = QStringLiteral("77");
        c.message = QStringLiteral("Faktura 2024001");
        c.recipient = QStringLiteral("Dodavatel s.r.o.");
        c.bic = QStringLiteral("GIBACZPX");
        c.due = QDate(2026, 12, 31);
        cases.push_back(c);
    }
    {
        // %2A inside a value reads as an asterisk. The keys X-FOO, RF, PT and NT are passed over,
        // and the text may end without a closing asterisk.
        DescriptorCase c = ok("escaped star, no closing star, unknown keys ignored",
                              QStringLiteral("SPD*1.0*ACC:%1*AM:99*MSG:Zboží %2A akce*X-FOO:bar*RF:123*PT:IP*NT:E").arg(kAcc));
        c.amount = QStringLiteral("99");
        c.message = QStringLiteral("Zboží * akce");
        cases.push_back(c);
    }
    {
        // Only an asterisk is escaped; any other "%" is the text's own.
        DescriptorCase c = ok("percent signs kept", QStringLiteral("SPD*1.0*ACC:%1*MSG:Sleva 20%41 a 5%25 navíc*").arg(kAcc));
        c.message = QStringLiteral("Sleva 20%41 a 5%25 navíc");
        cases.push_back(c);
    }
    // A code without AM gives no amount rather than an error.
    cases.push_back(ok("missing amount", QStringLiteral("SPD*1.0*ACC:%1*X-VS:5*").arg(kAcc)));
    cases.back().vs = QStringLiteral("5");
    {
        // The constant symbol 000308 comes out as 0308.
        DescriptorCase c = ok("constant symbol with leading zeros", QStringLiteral("SPD*1.0*ACC:%1*X-KS:000308*").arg(kAcc));
        c.ks = QStringLiteral("0308");
        cases.push_back(c);
    }
    // A CRC32 item that does not match the rest of the text refuses the code.
    cases.push_back(bad("wrong CRC", QStringLiteral("SPD*1.0*ACC:%1*AM:100.00*CRC32:1234ABCD").arg(kAcc),
                        QStringLiteral("Kontrolní součet QR Platby nesouhlasí")));
    cases.push_back(bad("foreign IBAN", QStringLiteral("SPD*1.0*ACC:SK3112000000198742637541*AM:10*"),
                        QStringLiteral("Účet SK3112000000198742637541 je zahraniční")));
    cases.push_back(bad("EUR", QStringLiteral("SPD*1.0*ACC:%1*AM:10*CC:EUR*").arg(kAcc),
                        QStringLiteral("Platba je v měně EUR: tuzemský příkaz lze zadat jen v korunách (CZK).")));
    cases.push_back(bad("bad date", QStringLiteral("SPD*1.0*ACC:%1*DT:20260230*").arg(kAcc),
                        QStringLiteral("Datum splatnosti „20260230“ neexistuje")));
    cases.push_back(bad("garbage", QStringLiteral("Dobrý den, faktura v příloze"),
                        QStringLiteral("Text není QR Platba: chybí záhlaví „SPD*1.0*“.")));
    cases.push_back(bad("unknown version", QStringLiteral("SPD*2.0*ACC:%1*").arg(kAcc), QStringLiteral("verze „2.0“")));
    cases.push_back(bad("no account", QStringLiteral("SPD*1.0*AM:10*"), QStringLiteral("neobsahuje číslo účtu (ACC)")));
    cases.push_back(bad("IBAN check digits", QStringLiteral("SPD*1.0*ACC:CZ6608000000192000145399*"),
                        QStringLiteral("IBAN CZ6608000000192000145399 má chybné kontrolní číslice.")));
    // The account of a Czech IBAN goes through the checks of a typed account.
    cases.push_back(bad("account failing modulo 11", QStringLiteral("SPD*1.0*ACC:CZ9835009345970142503413*AM:10*"),
                        QStringLiteral("Účet 934597-142503413/3500 z QR Platby nelze použít: Číslo účtu nevyhovuje kontrole "
                                       "modulo 11.")));
    cases.push_back(bad("account of zeros", QStringLiteral("SPD*1.0*ACC:CZ6108000000000000000000*AM:10*"),
                        QStringLiteral("Účet 00/0800 z QR Platby nelze použít: Číslo účtu musí mít aspoň dvě nenulové číslice.")));
    // A CZ IBAN of 23 characters is refused, and the message names both lengths.
    cases.push_back(bad("Czech IBAN one digit short", QStringLiteral("SPD*1.0*ACC:CZ650800000019200014539*"),
                        QStringLiteral("IBAN CZ650800000019200014539 má 23 znaků; IBAN českého účtu má 24 znaků")));
    cases.push_back(bad("IBAN that is no IBAN", QStringLiteral("SPD*1.0*ACC:19-2000145399/0800*"),
                        QStringLiteral("není platné číslo účtu IBAN")));
    // An amount must use a decimal point; a comma makes it no number.
    cases.push_back(bad("amount with a comma", QStringLiteral("SPD*1.0*ACC:%1*AM:1250,50*").arg(kAcc),
                        QStringLiteral("Částka „1250,50“ není číslo")));
    cases.push_back(bad("zero amount", QStringLiteral("SPD*1.0*ACC:%1*AM:0.00*").arg(kAcc),
                        QStringLiteral("musí být větší než nula")));
    cases.push_back(bad("symbol with letters", QStringLiteral("SPD*1.0*ACC:%1*X-VS:FA2024*").arg(kAcc),
                        QStringLiteral("Variabilní symbol „FA2024“ smí obsahovat jen číslice.")));
    // Each item after the header must have the form KEY:value.
    cases.push_back(bad("item without a colon", QStringLiteral("SPD*1.0*ACC:%1*AM*").arg(kAcc),
                        QStringLiteral("Položka „AM“ QR Platby nemá tvar KLÍČ:hodnota.")));
    return cases;
}

TEST(QrPaymentTest, DescriptorsGiveTheirFieldsOrTheirMessage)
{
    // SCOPED_TRACE makes every failure name its case.
    for (const DescriptorCase &c : descriptorCases()) {
        SCOPED_TRACE(c.name);
        const orders::QrReading r = orders::parseQrPayment(c.text);
        // For a refused code only containment is checked, so the expected text can be a fragment
        // of a longer message.
        if (!c.error.isEmpty()) {
            EXPECT_FALSE(r.ok());
            EXPECT_TRUE(r.error.contains(c.error)) << r.error.toStdString();
            continue;
        }
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        const orders::QrPayment &p = *r.payment;
        EXPECT_EQ(p.account, c.account);
        EXPECT_EQ(p.bankCode, c.bankCode);
        // An empty expected amount means the reading must carry no amount at all.
        EXPECT_EQ(p.amount.has_value(), !c.amount.isEmpty());
        if (p.amount) {
            EXPECT_DOUBLE_EQ(*p.amount, c.amount.toDouble());
        }
        // Every usable case reads as CZK, including those without a CC item.
        EXPECT_EQ(p.currency, QStringLiteral("CZK"));
        EXPECT_EQ(p.variableSymbol, c.vs);
        EXPECT_EQ(p.specificSymbol, c.ss);
        EXPECT_EQ(p.constantSymbol, c.ks);
        EXPECT_EQ(p.message, c.message);
        EXPECT_EQ(p.recipient, c.recipient);
        EXPECT_EQ(p.bic, c.bic);
        EXPECT_EQ(p.dueDate, c.due);
    }
}

TEST(QrPaymentTest, ABankCodeMissingFromTheListIsAWarningNotARefusal)
{
    // Bank code 9999 does not refuse the code; the unknown bank becomes a warning instead.
    const orders::QrReading r = orders::parseQrPayment(QStringLiteral("SPD*1.0*ACC:CZ9199990000002000145399*AM:10*"));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.payment->account, QStringLiteral("2000145399"));
    EXPECT_EQ(r.payment->warnings,
              QStringList{QStringLiteral("Účet 2000145399/9999 z QR Platby: Kód banky 9999 není v seznamu bank.")});
    // The IBAN of a listed bank gives no warnings.
    EXPECT_TRUE(orders::parseQrPayment(QStringLiteral("SPD*1.0*ACC:%1*").arg(kAcc)).payment->warnings.isEmpty());
}

// The message contains an asterisk and a non-ASCII dash, so writing must escape the first and keep
// the second.
orders::QrPayment samplePayment()
{
    orders::QrPayment p;
    p.iban = kAcc;
    p.amount = 1250.5;
    p.currency = QStringLiteral("CZK");
    p.dueDate = QDate(2026, 12, 31);
    p.message = QStringLiteral("Faktura * 2024001 – dík");
    p.variableSymbol = QStringLiteral("2024001");
    p.constantSymbol = QStringLiteral("0308");
    return p;
}

TEST(QrPaymentTest, AWrittenCodeWithItsChecksumReadsBackAndAnyChangeBreaksTheChecksum)
{
    // The second argument asks for the checksum to be written.
    const QString text = orders::qrPaymentText(samplePayment(), true);
    // The written text escapes the asterisk as %2A.
    EXPECT_TRUE(text.contains(QStringLiteral("MSG:Faktura %2A 2024001")));
    const orders::QrReading r = orders::parseQrPayment(text);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.payment->message, QStringLiteral("Faktura * 2024001 – dík"));
    // summary() writes the amount with a space between thousands and a decimal comma, the account
    // as prefix-number/bank, and the due date as day.month.year.
    EXPECT_EQ(r.payment->summary(),
              QStringLiteral("1 250,50 Kč na 19-2000145399/0800, VS 2024001, splatnost 31.12.2026, Faktura * 2024001 – dík"));
    // The order of the attributes does not matter; a changed amount does.
    QString changed = text;
    // Changing only the amount, while keeping the old CRC32, must break the checksum.
    changed.replace(QStringLiteral("AM:1250.50"), QStringLiteral("AM:9250.50"));
    EXPECT_TRUE(orders::parseQrPayment(changed).error.contains(QStringLiteral("Kontrolní součet")));
}

// Codes drawn by the test and read back: straight, turned, printed small, and on a PDF page.
TEST(QrReaderTest, CodesAreReadFromPicturesTurnedSmallAndFromAPdfPage)
{
    const QString text = orders::qrPaymentText(samplePayment(), true);
    EXPECT_EQ(qrcode::readCodes(testqr::codeImage(text)), QStringList{text});
    EXPECT_EQ(qrcode::readCodes(testqr::turned(testqr::codeImage(text), 33)), QStringList{text});
    EXPECT_EQ(qrcode::readCodes(testqr::turned(testqr::codeImage(text), 180)), QStringList{text});
    // Two pixels a module, then shrunk further with smoothing: a low-resolution scan.
    const QImage small = testqr::codeImage(text, 2);
    EXPECT_EQ(qrcode::readCodes(small), QStringList{text});
    // blurred is drawn at three pixels a module and then scaled down, with smoothing, to 0.8 of
    // the size of small.
    const QImage blurred = testqr::codeImage(text, 3).scaled(small.size() * 0.8, Qt::IgnoreAspectRatio,
                                                             Qt::SmoothTransformation);
    EXPECT_EQ(qrcode::readCodes(blurred), QStringList{text});

    // QTemporaryDir deletes the directory and its files when it goes out of scope.
    QTemporaryDir dir;
    const QString png = dir.filePath(QStringLiteral("faktura.png"));
    const QString jpg = dir.filePath(QStringLiteral("faktura.jpg"));
    const QString bmp = dir.filePath(QStringLiteral("faktura.bmp"));
    ASSERT_TRUE(testqr::codeImage(text).save(png));
    // The JPEG is turned and saved at quality 70, so the reader has to cope with compression
    // artefacts.
    ASSERT_TRUE(testqr::turned(testqr::codeImage(text), 90).save(jpg, "JPEG", 70));
    ASSERT_TRUE(testqr::codeImage(text).save(bmp));
    // Each format must give an empty error and exactly the one text.
    for (const QString &file : {png, jpg, bmp}) {
        const qrcode::CodeReading r = qrcode::readCodesFromFile(file);
        EXPECT_EQ(r.error, QString()) << file.toStdString();
        EXPECT_EQ(r.texts, QStringList{text}) << file.toStdString();
    }

    const QString second = QStringLiteral("SPD*1.0*ACC:CZ5855000000001265098001*AM:480.50*X-VS:777*");
    const QString pdf = dir.filePath(QStringLiteral("faktura.pdf"));
    // The two codes on the PDF come back in the order they were written.
    testqr::writeCodePdf(pdf, {text, second});
    const qrcode::CodeReading r = qrcode::readCodesFromFile(pdf);
    EXPECT_EQ(r.error, QString());
    EXPECT_EQ(r.texts, (QStringList{text, second}));
    // qrPaymentsInFile goes on to parse each text; the second code gives account 1265098001 at
    // bank 5500.
    const orders::QrFound found = orders::qrPaymentsInFile(pdf);
    ASSERT_EQ(found.payments.size(), 2u);
    EXPECT_EQ(found.payments[1].account, QStringLiteral("1265098001"));
    EXPECT_EQ(found.payments[1].bankCode, QStringLiteral("5500"));
}

TEST(QrReaderTest, FilesWithoutAUsableCodeSayWhy)
{
    QTemporaryDir dir;
    auto path = [&dir](const char *name) { return dir.filePath(QString::fromLatin1(name)); };
    // A white image with no code in it.
    QImage blank(200, 200, QImage::Format_RGB32);
    blank.fill(Qt::white);
    ASSERT_TRUE(blank.save(path("prazdny.png")));
    // A code holding a link instead of a payment.
    ASSERT_TRUE(testqr::codeImage(QStringLiteral("https://example.org/faktura")).save(path("odkaz.png")));
    // A payment in EUR. The message expected for it is the parser's own, not a message about the
    // file.
    ASSERT_TRUE(testqr::codeImage(QStringLiteral("SPD*1.0*ACC:%1*CC:EUR*AM:5").arg(kAcc)).save(path("eur.png")));
    QFile text(path("faktura.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("toto neni obrazek");
    text.close();
    QFile broken(path("rozbite.pdf"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The file starts like a PDF but has nothing after the header.
    broken.write("%PDF-1.4\nnic dalsiho");
    broken.close();

    const struct {
        const char *file;
        QString error;
    } cases[] = {
        {"prazdny.png", QStringLiteral("V souboru %1 není žádný čitelný QR kód.")},
        {"odkaz.png", QStringLiteral("QR kód v souboru %1 není QR Platba.")},
        {"eur.png", QStringLiteral("Platba je v měně EUR: tuzemský příkaz lze zadat jen v korunách (CZK).")},
        {"faktura.txt", QStringLiteral("Soubor %1 není obrázek (PNG, JPEG, BMP) ani PDF, který by program uměl přečíst.")},
        {"rozbite.pdf", QStringLiteral("Soubor PDF %1 nelze otevřít, je poškozený.")},
        {"chybi.png", QStringLiteral("Soubor %1 neexistuje.")},
    };
    // chybi.png is never written, so it covers a file that does not exist.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const orders::QrFound found = orders::qrPaymentsInFile(path(c.file));
        // No case gives any payment.
        EXPECT_TRUE(found.payments.empty());
        // Messages that name the file get its full path in place of %1; the EUR message has no
        // placeholder and is compared as it stands.
        const QString expected = c.error.contains(QLatin1String("%1")) ? c.error.arg(path(c.file)) : c.error;
        EXPECT_EQ(found.error, expected);
    }
}

} // namespace
