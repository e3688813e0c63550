#include "isdoc_writer.h"

#include "platform/zip/zip_archive.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace testisdoc {

namespace {

QString esc(const QString &s) { return s.toHtmlEscaped(); }

QString el(const char *name, const QString &value)
{
    return QStringLiteral("<%1>%2</%1>").arg(QLatin1String(name), esc(value));
}

QString account(const Account &a)
{
    return el("ID", a.id) + el("BankCode", a.bankCode) + el("Name", QString()) + el("IBAN", a.iban) + el("BIC", a.bic);
}

QString party(const QString &id, const QString &name, const QString &street, const QString &building, const QString &city,
              const QString &postcode, const QString &dic)
{
    QString s = QStringLiteral("<Party><PartyIdentification>") + el("ID", id) + QStringLiteral("</PartyIdentification>") +
                QStringLiteral("<PartyName>") + el("Name", name) + QStringLiteral("</PartyName><PostalAddress>") +
                el("StreetName", street) + el("BuildingNumber", building) + el("CityName", city) + el("PostalZone", postcode) +
                QStringLiteral("<Country><IdentificationCode>CZ</IdentificationCode><Name>Česká republika</Name></Country>"
                               "</PostalAddress>");
    if (!dic.isEmpty())
        s += QStringLiteral("<PartyTaxScheme>") + el("CompanyID", dic) + QStringLiteral("<TaxScheme>VAT</TaxScheme></PartyTaxScheme>");
    return s + QStringLiteral("</Party>");
}

} // namespace

QByteArray isdocXml(const Invoice &inv)
{
    const QString ns = inv.namespace5 ? QStringLiteral("http://isdoc.cz/namespace/invoice") : QStringLiteral("http://isdoc.cz/namespace/2013");
    const QString version = inv.namespace5 ? QStringLiteral("5.2") : QStringLiteral("6.0.2");
    QString x = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Invoice xmlns=\"%1\" version=\"%2\">\n").arg(ns, version);
    x += el("DocumentType", QString::number(inv.documentType)) + el("ID", inv.id) +
         el("UUID", QStringLiteral("6D2A9E5B-0A4C-4C4E-9D33-0F1C2B3A4D5E")) + el("IssueDate", inv.issueDate);
    if (!inv.taxDate.isEmpty()) x += el("TaxPointDate", inv.taxDate);
    x += el("VATApplicable", QStringLiteral("true")) + el("ElectronicPossibilityAgreementReference", QString());
    if (!inv.note.isEmpty()) x += el("Note", inv.note);
    x += el("LocalCurrencyCode", QStringLiteral("CZK"));
    if (!inv.foreignCurrency.isEmpty()) x += el("ForeignCurrencyCode", inv.foreignCurrency);
    x += el("CurrRate", QStringLiteral("1")) + el("RefCurrRate", QStringLiteral("1")) + QLatin1Char('\n');
    x += QStringLiteral("<AccountingSupplierParty>") +
         party(inv.ico, inv.supplierName, inv.street, inv.building, inv.city, inv.postcode, inv.dic) +
         QStringLiteral("</AccountingSupplierParty>\n<AccountingCustomerParty>") +
         party(QStringLiteral("12345678"), QStringLiteral("Odběratel a.s."), QStringLiteral("Krátká"), QStringLiteral("1"),
               QStringLiteral("Praha"), QStringLiteral("11000"), QStringLiteral("CZ12345678")) +
         QStringLiteral("</AccountingCustomerParty>\n");
    x += QStringLiteral("<InvoiceLines><InvoiceLine>") + el("ID", QStringLiteral("1")) +
         el("InvoicedQuantity", QStringLiteral("1")) + el("LineExtensionAmount", QStringLiteral("10000")) +
         el("LineExtensionAmountTaxInclusive", QStringLiteral("12100")) + el("LineExtensionTaxAmount", QStringLiteral("2100")) +
         el("UnitPrice", QStringLiteral("10000")) + el("UnitPriceTaxInclusive", QStringLiteral("12100")) +
         QStringLiteral("<ClassifiedTaxCategory><Percent>21</Percent><VATCalculationMethod>0</VATCalculationMethod>"
                        "</ClassifiedTaxCategory><Item><Description>Oprava střechy</Description></Item>"
                        "</InvoiceLine></InvoiceLines>\n");
    x += QStringLiteral("<TaxTotal><TaxSubTotal>") + el("TaxableAmount", QStringLiteral("10000")) +
         el("TaxAmount", QStringLiteral("2100")) + el("TaxInclusiveAmount", QStringLiteral("12100")) +
         el("AlreadyClaimedTaxableAmount", QStringLiteral("0")) + el("AlreadyClaimedTaxAmount", QStringLiteral("0")) +
         el("AlreadyClaimedTaxInclusiveAmount", QStringLiteral("0")) + el("DifferenceTaxableAmount", QStringLiteral("10000")) +
         el("DifferenceTaxAmount", QStringLiteral("2100")) + el("DifferenceTaxInclusiveAmount", QStringLiteral("12100")) +
         QStringLiteral("<TaxCategory><Percent>21</Percent></TaxCategory></TaxSubTotal>") +
         el("TaxAmount", QStringLiteral("2100")) + QStringLiteral("</TaxTotal>\n");
    x += QStringLiteral("<LegalMonetaryTotal>") + el("TaxExclusiveAmount", QStringLiteral("10000")) +
         el("TaxInclusiveAmount", QStringLiteral("12100")) + el("AlreadyClaimedTaxExclusiveAmount", QStringLiteral("0")) +
         el("AlreadyClaimedTaxInclusiveAmount", QStringLiteral("0")) + el("DifferenceTaxExclusiveAmount", QStringLiteral("10000")) +
         el("DifferenceTaxInclusiveAmount", QStringLiteral("12100")) + el("PaidDepositsAmount", QStringLiteral("0")) +
         el("PayableAmount", inv.payable) + QStringLiteral("</LegalMonetaryTotal>\n");
    if (!inv.payments.empty()) {
        x += QStringLiteral("<PaymentMeans>");
        for (const Payment &p : inv.payments) {
            x += QStringLiteral("<Payment%1>").arg(inv.payments.size() > 1 ? QStringLiteral(" partialPayment=\"true\"") : QString());
            x += el("PaidAmount", p.amount) + el("PaymentMeansCode", QString::number(p.code));
            x += QStringLiteral("<Details>");
            if (p.code == 42 || p.code == 31) {
                x += el("PaymentDueDate", p.due) + account(p.account);
                if (!p.vs.isEmpty()) x += el("VariableSymbol", p.vs);
                if (!p.ks.isEmpty()) x += el("ConstantSymbol", p.ks);
                if (!p.ss.isEmpty()) x += el("SpecificSymbol", p.ss);
            } else {
                x += el("DocumentID", inv.id) + el("IssueDate", inv.issueDate);
            }
            x += QStringLiteral("</Details></Payment>\n");
        }
        if (!inv.alternates.empty()) {
            x += QStringLiteral("<AlternateBankAccounts>");
            for (const Account &a : inv.alternates) x += QStringLiteral("<AlternateBankAccount>") + account(a) + QStringLiteral("</AlternateBankAccount>");
            x += QStringLiteral("</AlternateBankAccounts>");
        }
        x += QStringLiteral("</PaymentMeans>\n");
    }
    x += QStringLiteral("</Invoice>\n");
    return x.toUtf8();
}

bool writeIsdoc(const QString &path, const Invoice &invoice)
{
    QFile f(path);
    const QByteArray data = isdocXml(invoice);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

bool writeIsdocx(const QString &path, const Invoice &invoice)
{
    QTemporaryDir dir;
    if (!dir.isValid()) return false;
    QFile manifest(dir.filePath(QStringLiteral("manifest.xml")));
    if (!manifest.open(QIODevice::WriteOnly)) return false;
    manifest.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<manifest xmlns=\"http://isdoc.cz/namespace/2013/manifest\">"
                   "<maindocument filename=\"faktura.isdoc\"/><supplementary><file filename=\"faktura.pdf\"/></supplementary></manifest>\n");
    manifest.close();
    QFile pdf(dir.filePath(QStringLiteral("faktura.pdf")));
    if (!pdf.open(QIODevice::WriteOnly)) return false;
    pdf.write("%PDF-1.4\n% the visual form\n");
    pdf.close();
    if (!writeIsdoc(dir.filePath(QStringLiteral("faktura.isdoc")), invoice)) return false;
    return archive::writeArchive(path, dir.path(),
                                 {QStringLiteral("manifest.xml"), QStringLiteral("faktura.isdoc"), QStringLiteral("faktura.pdf")})
        .written;
}

bool writePdfWithAttachment(const QString &path, const QString &name, const QByteArray &content)
{
    const QByteArray n = name.toLatin1();
    std::vector<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R /Names << /EmbeddedFiles << /Names [(" + n + ") 4 0 R] >> >> >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] >>",
        "<< /Type /Filespec /F (" + n + ") /UF (" + n + ") /AFRelationship /Data /EF << /F 5 0 R /UF 5 0 R >> >>",
        "<< /Type /EmbeddedFile /Subtype /text#2Fxml /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content +
            "\nendstream",
    };
    QByteArray pdf = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    std::vector<qint64> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += QByteArray::number(qint64(i + 1)) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qint64 xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(qint64(objects.size() + 1)) + "\n0000000000 65535 f \n";
    for (qint64 o : offsets) pdf += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(qint64(objects.size() + 1)) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(pdf) == pdf.size();
}

QString schemaProblem(const QString &path)
{
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty()) return QStringLiteral("skip");
    QProcess p;
    p.start(xmllint, {QStringLiteral("--noout"), QStringLiteral("--nonet"), QStringLiteral("--schema"),
                      QStringLiteral(VELORAD_FIXTURES "/isdoc/isdoc-invoice-6.0.2.xsd"), path});
    if (!p.waitForFinished(60000)) return QStringLiteral("xmllint did not finish");
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return {};
    return QString::fromUtf8(p.readAllStandardError());
}

} // namespace testisdoc
