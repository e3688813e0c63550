// Invoices read from files: ISDOC (6.x and 5.x), ISDOCX, a PDF with an embedded ISDOC, a PDF
// with a QR Platba carrying QR Faktura; each written document is first checked against the
// official schema.
#include "obligations/invoice_reading.h"
#include "orders/qr_payment.h"
#include "support/isdoc_writer.h"
#include "support/qr_images.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

using testisdoc::Account;
using testisdoc::Payment;

// The same content in the 6.0.2 namespace must pass the schema (there is no 5.x schema here).
void expectSchemaValid(const testisdoc::Invoice &invoice, const QTemporaryDir &dir)
{
    testisdoc::Invoice twin = invoice;
    twin.namespace5 = false;
    const QString path = dir.filePath(QStringLiteral("schema-check.isdoc"));
    ASSERT_TRUE(testisdoc::writeIsdoc(path, twin));
    const QString problem = testisdoc::schemaProblem(path);
    if (problem == QLatin1String("skip")) return;
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
}

// One payment line as text: "amount account/code due VS KS SS".
QString lineText(const orders::QrPayment &p)
{
    return QStringLiteral("%1 %2/%3 %4 %5 %6 %7")
        .arg(QString::number(*p.amount, 'f', 2), p.account, p.bankCode, p.dueDate.toString(Qt::ISODate), p.variableSymbol,
             p.constantSymbol, p.specificSymbol)
        .trimmed();
}

struct Case {
    const char *name;
    std::function<void(testisdoc::Invoice &)> change;
    QStringList lines;    // expected payment lines (empty: refused)
    QString refusal;      // a part of the refusal
    QString note;         // a part of a note, if any
};

TEST(InvoiceReading, ATableOfInvoices)
{
    const Account czech2{QStringLiteral("1265098001"), QStringLiteral("5500"), QString(), QString()};
    const Account foreign{QString(), QString(), QStringLiteral("DE89370400440532013000"), QStringLiteral("COBADEFFXXX")};
    const std::vector<Case> cases = {
        {"account and bank code", [](testisdoc::Invoice &) {},
         {QStringLiteral("12100.00 19-2000145399/0800 2026-02-11 2026001")}, {}, {}},
        {"two instalments with symbols",
         [](testisdoc::Invoice &i) {
             Payment a, b;
             a.amount = b.amount = QStringLiteral("6050");
             b.due = QStringLiteral("2026-03-11");
             a.ks = b.ks = QStringLiteral("0308");
             b.ss = QStringLiteral("2");
             i.payments = {a, b};
         },
         {QStringLiteral("6050.00 19-2000145399/0800 2026-02-11 2026001 0308"),
          QStringLiteral("6050.00 19-2000145399/0800 2026-03-11 2026001 0308 2")},
         {}, {}},
        {"IBAN only",
         [](testisdoc::Invoice &i) {
             i.payments[0].account = {QString(), QString(), QStringLiteral("CZ6508000000192000145399"), QStringLiteral("GIBACZPX")};
         },
         {QStringLiteral("12100.00 19-2000145399/0800 2026-02-11 2026001")}, {}, {}},
        {"a foreign account with a Czech alternate",
         [&](testisdoc::Invoice &i) {
             i.payments[0].account = foreign;
             i.alternates = {foreign, czech2};
         },
         {QStringLiteral("12100.00 1265098001/5500 2026-02-11 2026001")}, {}, {}},
        {"5.x namespace", [](testisdoc::Invoice &i) { i.namespace5 = true; },
         {QStringLiteral("12100.00 19-2000145399/0800 2026-02-11 2026001")}, {}, {}},
        {"no symbols: the invoice number is the variable symbol",
         [](testisdoc::Invoice &i) { i.payments[0].vs.clear(); },
         {QStringLiteral("12100.00 19-2000145399/0800 2026-02-11 2026001")}, {}, {}},
        {"no symbols and a number that cannot be one",
         [](testisdoc::Invoice &i) {
             i.id = QStringLiteral("FV-2026/001");
             i.payments[0].vs.clear();
         },
         {QStringLiteral("12100.00 19-2000145399/0800 2026-02-11")}, {}, QStringLiteral("neuvádí variabilní symbol")},
        {"payments short of the payable amount",
         [](testisdoc::Invoice &i) { i.payable = QStringLiteral("13000.00"); },
         {QStringLiteral("12100.00 19-2000145399/0800 2026-02-11 2026001")}, {}, QStringLiteral("k úhradě je 13 000,00 Kč")},
        {"payments over the payable amount (a deposit paid)",
         [](testisdoc::Invoice &i) { i.payable = QStringLiteral("2100.00"); }, {},
         QStringLiteral("víc, než je k úhradě (2 100,00 Kč)"), {}},
        {"foreign currency", [](testisdoc::Invoice &i) { i.foreignCurrency = QStringLiteral("EUR"); }, {},
         QStringLiteral("v měně EUR"), {}},
        {"credit note", [](testisdoc::Invoice &i) { i.documentType = 2; }, {}, QStringLiteral("dobropis"), {}},
        {"advance invoice", [](testisdoc::Invoice &i) { i.documentType = 4; }, {}, QStringLiteral("zálohová faktura"), {}},
        {"a foreign account only",
         [&](testisdoc::Invoice &i) { i.payments[0].account = foreign; }, {},
         QStringLiteral("jen zahraniční účet DE89370400440532013000"), {}},
        {"cash only: no payment line", [](testisdoc::Invoice &i) { i.payments[0].code = 10; }, {},
         QStringLiteral("neobsahuje platbu převodem"), {}},
        {"an account failing the modulo 11 check",
         [](testisdoc::Invoice &i) { i.payments[0].account.id = QStringLiteral("19-2000145398"); }, {},
         QStringLiteral("z faktury nelze použít"), {}},
        {"letters in a symbol", [](testisdoc::Invoice &i) { i.payments[0].ks = QStringLiteral("03A8"); }, {},
         QStringLiteral("smí obsahovat jen číslice"), {}},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testisdoc::Invoice written;
        c.change(written);
        expectSchemaValid(written, dir);
        const QString path = dir.filePath(QStringLiteral("faktura.isdoc"));
        ASSERT_TRUE(testisdoc::writeIsdoc(path, written));
        const obligations::InvoiceReading r = obligations::readInvoiceFile(path);
        if (c.lines.isEmpty()) {
            EXPECT_FALSE(r.ok());
            EXPECT_TRUE(r.error.contains(c.refusal)) << r.error.toStdString();
            continue;
        }
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        QStringList lines;
        for (const orders::QrPayment &p : r.invoice->lines) lines << lineText(p);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(r.invoice->notes.join(QLatin1Char('|')).contains(c.note), true) << r.invoice->notes.join('|').toStdString();
        if (c.note.isEmpty()) EXPECT_TRUE(r.invoice->notes.isEmpty()) << r.invoice->notes.join('|').toStdString();
    }
}

TEST(InvoiceReading, TheSchemaCheckRefusesADocumentWithoutAMandatoryElement)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bez-uuid.isdoc"));
    QByteArray xml = testisdoc::isdocXml({});
    const int from = xml.indexOf("<UUID>"), to = xml.indexOf("</UUID>") + 7;
    ASSERT_GT(from, 0);
    xml.remove(from, to - from);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(xml);
    f.close();
    const QString problem = testisdoc::schemaProblem(path);
    if (problem == QLatin1String("skip")) GTEST_SKIP() << "xmllint is not installed";
    EXPECT_TRUE(problem.contains(QStringLiteral("UUID"))) << problem.toStdString();
}

TEST(InvoiceReading, TheSupplierAndTheInvoiceFromAnIsdoc)
{
    QTemporaryDir dir;
    testisdoc::Invoice written;
    written.note = QStringLiteral("Oprava střechy, Dlouhá 12");
    const QString path = dir.filePath(QStringLiteral("f.xml"));
    ASSERT_TRUE(testisdoc::writeIsdoc(path, written));
    const obligations::InvoiceReading r = obligations::readInvoiceFile(path);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    const obligations::Invoice &inv = *r.invoice;
    EXPECT_EQ(inv.source, obligations::InvoiceSource::Isdoc);
    EXPECT_EQ(inv.version, QStringLiteral("6.0.2"));
    EXPECT_EQ(inv.supplier.name, QStringLiteral("Stavby Novák s.r.o."));
    EXPECT_EQ(inv.supplier.ico, QStringLiteral("25596641"));
    EXPECT_EQ(inv.supplier.dic, QStringLiteral("CZ25596641"));
    EXPECT_EQ(inv.supplier.street, QStringLiteral("Dlouhá 12"));
    EXPECT_EQ(inv.supplier.city, QStringLiteral("Teplice"));
    EXPECT_EQ(inv.supplier.postcode, QStringLiteral("41501"));
    EXPECT_EQ(inv.number, QStringLiteral("2026001"));
    EXPECT_EQ(inv.issueDate, QDate(2026, 1, 12));
    EXPECT_EQ(inv.taxDate, QDate(2026, 1, 12));
    ASSERT_TRUE(inv.payable);
    EXPECT_DOUBLE_EQ(*inv.payable, 12100);
    EXPECT_EQ(inv.currency, QStringLiteral("CZK"));
    EXPECT_EQ(inv.note, QStringLiteral("Oprava střechy, Dlouhá 12"));
    ASSERT_EQ(inv.lines.size(), 1u);
    EXPECT_EQ(inv.lines[0].supplierIco, QStringLiteral("25596641"));
    EXPECT_EQ(inv.lines[0].recipient, QStringLiteral("Stavby Novák s.r.o."));
}

TEST(InvoiceReading, ABrokenFileIsNotAnInvoice)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("f.isdoc"));
    QByteArray xml = testisdoc::isdocXml({});
    xml.chop(12);   // cut inside the closing tag
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(xml);
    f.close();
    const obligations::InvoiceReading r = obligations::readInvoiceFile(path);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.error.contains(QStringLiteral("není platná faktura ISDOC"))) << r.error.toStdString();
}

TEST(InvoiceReading, IsdocxAndAPdfWithAnEmbeddedIsdocReadAsTheIsdoc)
{
    QTemporaryDir dir;
    testisdoc::Invoice written;
    const QString isdocx = dir.filePath(QStringLiteral("faktura.isdocx"));
    ASSERT_TRUE(testisdoc::writeIsdocx(isdocx, written));
    const QString pdf = dir.filePath(QStringLiteral("faktura.pdf"));
    ASSERT_TRUE(testisdoc::writePdfWithAttachment(pdf, QStringLiteral("faktura.isdoc"), testisdoc::isdocXml(written)));
    for (const auto &[path, source] : {std::pair{isdocx, obligations::InvoiceSource::Isdocx},
                                       std::pair{pdf, obligations::InvoiceSource::PdfIsdoc}}) {
        SCOPED_TRACE(path.toStdString());
        EXPECT_TRUE(obligations::holdsIsdoc(path));
        const obligations::InvoiceReading r = obligations::readInvoiceFile(path);
        ASSERT_TRUE(r.ok()) << r.error.toStdString();
        EXPECT_EQ(r.invoice->source, source);
        EXPECT_EQ(r.invoice->supplier.ico, QStringLiteral("25596641"));
        ASSERT_EQ(r.invoice->lines.size(), 1u);
        EXPECT_EQ(lineText(r.invoice->lines[0]), QStringLiteral("12100.00 19-2000145399/0800 2026-02-11 2026001"));
    }
    // A credit note inside a PDF is refused for what it is, not read from the PDF's codes.
    written.documentType = 2;
    ASSERT_TRUE(testisdoc::writePdfWithAttachment(pdf, QStringLiteral("dobropis.isdoc"), testisdoc::isdocXml(written)));
    const obligations::InvoiceReading refused = obligations::readInvoiceFile(pdf);
    EXPECT_FALSE(refused.ok());
    EXPECT_TRUE(refused.error.contains(QStringLiteral("dobropis"))) << refused.error.toStdString();
}

TEST(InvoiceReading, QrFakturaInAQrPlatbaGivesTheSupplierAndTheInvoiceNumber)
{
    const QString code = QStringLiteral("SPD*1.0*ACC:CZ6508000000192000145399*AM:1250.50*CC:CZK*X-VS:2024001*"
                                        "RN:Stavby Novák*X-INV:SID%2A1.0%2AID:FV-2024/001%2ADD:20240110%2A"
                                        "INI:25596641%2AVII:CZ25596641%2ADUZP:20240109");
    const orders::QrReading r = orders::parseQrPayment(code);
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(r.payment->invoiceId, QStringLiteral("FV-2024/001"));
    EXPECT_EQ(r.payment->supplierIco, QStringLiteral("25596641"));
    EXPECT_EQ(r.payment->supplierDic, QStringLiteral("CZ25596641"));
    EXPECT_EQ(r.payment->issueDate, QDate(2024, 1, 10));
    EXPECT_EQ(r.payment->taxDate, QDate(2024, 1, 9));
    // Written back and read again, the invoice stays.
    const orders::QrReading again = orders::parseQrPayment(orders::qrPaymentText(*r.payment, true));
    ASSERT_TRUE(again.ok()) << again.error.toStdString();
    EXPECT_EQ(again.payment->invoiceId, QStringLiteral("FV-2024/001"));
    EXPECT_EQ(again.payment->supplierIco, QStringLiteral("25596641"));

    // A PDF without ISDOC: its QR Platba, with the invoice of its X-INV.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("faktura.pdf"));
    testqr::writeCodePdf(pdf, {code});
    EXPECT_FALSE(obligations::holdsIsdoc(pdf));
    const obligations::InvoiceReading inv = obligations::readInvoiceFile(pdf);
    ASSERT_TRUE(inv.ok()) << inv.error.toStdString();
    EXPECT_EQ(inv.invoice->source, obligations::InvoiceSource::QrCode);
    EXPECT_EQ(inv.invoice->number, QStringLiteral("FV-2024/001"));
    EXPECT_EQ(inv.invoice->supplier.name, QStringLiteral("Stavby Novák"));
    EXPECT_EQ(inv.invoice->supplier.ico, QStringLiteral("25596641"));
    ASSERT_EQ(inv.invoice->lines.size(), 1u);
    EXPECT_EQ(lineText(inv.invoice->lines[0]), QStringLiteral("1250.50 19-2000145399/0800  2024001"));
}

} // namespace
