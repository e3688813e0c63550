#include "invoice_reading.h"

#include "data/banking_checks.h"
#include "orders/qr_reading.h"
#include "platform/pdfattach/pdf_attachments.h"
#include "platform/zip/zip_archive.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace obligations {

const QString kIsdocNamespace6 = QStringLiteral("http://isdoc.cz/namespace/2013");
const QString kIsdocNamespace5 = QStringLiteral("http://isdoc.cz/namespace/invoice");

namespace {

constexpr qint64 kMaxInvoiceSize = qint64(64) << 20;

// The first child element of that local name (in the document's namespace), or a null element.
QDomElement child(const QDomElement &parent, const char *name)
{
    if (parent.isNull()) return {};
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (e.localName() == QLatin1String(name) && e.namespaceURI() == parent.namespaceURI()) return e;
    return {};
}

std::vector<QDomElement> children(const QDomElement &parent, const char *name)
{
    std::vector<QDomElement> list;
    if (parent.isNull()) return list;
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (e.localName() == QLatin1String(name) && e.namespaceURI() == parent.namespaceURI()) list.push_back(e);
    return list;
}

// The text at a path of child names ("PartyName/Name"), trimmed; empty when any step is missing.
QString textAt(const QDomElement &from, const char *path)
{
    QDomElement e = from;
    for (const QByteArray &step : QByteArray(path).split('/')) e = child(e, step.constData());
    return e.isNull() ? QString() : e.text().simplified();
}

bool digitsOnly(const QString &s)
{
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return !s.isEmpty();
}

// The invoice document types: which are paid and what the others are called.
QString refusedType(int type)
{
    switch (type) {
    case 2: return QStringLiteral("opravný daňový doklad (dobropis): dodavatel peníze vrací, neplatí se mu");
    case 4: return QStringLiteral("zálohová faktura (nedaňový zálohový list): zálohy se vedou zvlášť, závazek se z ní nezapisuje");
    case 5: return QStringLiteral("daňový doklad k přijaté platbě: platba už proběhla");
    case 6: return QStringLiteral("opravný daňový doklad k přijaté platbě (dobropis zálohy): dodavatel peníze vrací");
    default: return {};
    }
}

struct BankAccount {
    QString id, bankCode, iban, bic;
};

BankAccount accountIn(const QDomElement &e)
{
    return {textAt(e, "ID"), textAt(e, "BankCode"), textAt(e, "IBAN").remove(QLatin1Char(' ')).toUpper(),
            textAt(e, "BIC").toUpper()};
}

// A Czech account as IBAN (from the account and bank code, else the IBAN given when it is a
// Czech one); empty when the account is only foreign.
QString czechIban(const BankAccount &a, QString *problem)
{
    if (!a.id.isEmpty() && digitsOnly(a.bankCode) && a.bankCode.size() == 4) {
        const QString iban = data::ibanOf(a.id, a.bankCode).remove(QLatin1Char(' '));
        if (iban.isEmpty()) {
            QString why = data::checkAccountNumber(a.id);
            if (why.isEmpty()) why = data::checkBankCode(a.bankCode);
            if (why.isEmpty()) why = QStringLiteral("číslo účtu nemá platný tvar.");
            *problem = QStringLiteral("Účet %1/%2 z faktury nelze použít: %3").arg(a.id, a.bankCode, why);
        }
        return iban;
    }
    if (a.iban.startsWith(QLatin1String("CZ"))) return a.iban;
    return {};
}

QString amountOf(const QString &text, bool *ok)
{
    const double v = text.toDouble(ok);
    if (!*ok || !std::isfinite(v)) return {};
    return QString::number(std::round(v * 100) / 100, 'f', 2);
}

// The checks of a QR Platba speak of the code; here the same facts come from an invoice.
QString fromInvoice(QString message)
{
    message.replace(QStringLiteral(" z QR Platby"), QStringLiteral(" z faktury"));
    message.replace(QStringLiteral("QR Platba"), QStringLiteral("Faktura"));
    return message;
}

QString amountWithSpaces(double amount)
{
    QString s = QString::number(amount, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
    for (int i = s.indexOf(QLatin1Char(',')) - 3; i > (s.startsWith(QLatin1Char('-')) ? 1 : 0); i -= 3) s.insert(i, QLatin1Char(' '));
    return s;
}

} // namespace

QString Invoice::title() const
{
    QString t = number.isEmpty() ? QStringLiteral("Faktura") : QStringLiteral("Faktura %1").arg(number);
    if (!supplier.name.isEmpty()) t += QStringLiteral(" od %1").arg(supplier.name);
    if (!supplier.ico.isEmpty()) t += QStringLiteral(" (IČO %1)").arg(supplier.ico);
    return t;
}

InvoiceReading readIsdoc(const QByteArray &xml, const QString &where, InvoiceSource source)
{
    InvoiceReading r;
    auto invalid = [&r, &where](const QString &why) {
        r.error = QStringLiteral("Soubor %1 není platná faktura ISDOC: %2").arg(where, why);
        return r;
    };
    QDomDocument doc;
    QString parseError;
    int line = 0, column = 0;
    if (!doc.setContent(xml, true, &parseError, &line, &column))
        return invalid(QStringLiteral("chyba XML na řádku %1, sloupci %2 (%3).").arg(line).arg(column).arg(parseError));
    const QDomElement root = doc.documentElement();
    const QString ns = root.namespaceURI();
    if (root.localName() != QLatin1String("Invoice") || (ns != kIsdocNamespace6 && ns != kIsdocNamespace5))
        return invalid(QStringLiteral("kořenový prvek není Invoice v jmenném prostoru ISDOC."));

    Invoice inv;
    inv.source = source;
    inv.version = root.attribute(QStringLiteral("version"));
    inv.number = textAt(root, "ID");
    if (inv.number.isEmpty()) return invalid(QStringLiteral("chybí číslo dokladu (ID)."));
    const QString typeText = textAt(root, "DocumentType");
    bool typeOk = false;
    const int type = typeText.toInt(&typeOk);
    if (!typeOk || type < 1 || type > 7) return invalid(QStringLiteral("neznámý typ dokladu „%1“.").arg(typeText));
    if (const QString why = refusedType(type); !why.isEmpty())
        r.error = QStringLiteral("Doklad %1 je %2. Závazek se nezapisuje.").arg(inv.number, why);
    inv.issueDate = QDate::fromString(textAt(root, "IssueDate"), Qt::ISODate);
    inv.taxDate = QDate::fromString(textAt(root, "TaxPointDate"), Qt::ISODate);
    inv.note = textAt(root, "Note");

    const QDomElement party = child(child(root, "AccountingSupplierParty"), "Party");
    if (party.isNull()) return invalid(QStringLiteral("chybí dodavatel (AccountingSupplierParty)."));
    inv.supplier.name = textAt(party, "PartyName/Name");
    inv.supplier.ico = textAt(party, "PartyIdentification/ID").remove(QLatin1Char(' '));
    for (const QDomElement &tax : children(party, "PartyTaxScheme")) {
        const QString id = textAt(tax, "CompanyID").remove(QLatin1Char(' ')).toUpper();
        if (id.isEmpty()) continue;
        if (inv.supplier.dic.isEmpty() || textAt(tax, "TaxScheme") == QLatin1String("VAT")) inv.supplier.dic = id;
        if (textAt(tax, "TaxScheme") == QLatin1String("VAT")) break;
    }
    const QDomElement address = child(party, "PostalAddress");
    inv.supplier.street = (textAt(address, "StreetName") + QLatin1Char(' ') + textAt(address, "BuildingNumber")).trimmed();
    inv.supplier.city = textAt(address, "CityName");
    inv.supplier.postcode = textAt(address, "PostalZone");
    if (!r.error.isEmpty()) return r;   // the document type is refused; the file itself was fine

    // The currency: a foreign one is carried in ForeignCurrencyCode, the local one must be CZK.
    const QString local = textAt(root, "LocalCurrencyCode").toUpper();
    const QString foreign = textAt(root, "ForeignCurrencyCode").toUpper();
    inv.currency = !foreign.isEmpty() ? foreign : (local.isEmpty() ? QStringLiteral("CZK") : local);
    if (inv.currency != QLatin1String("CZK")) {
        r.error = QStringLiteral("Faktura %1 je v měně %2: tuzemský příkaz lze zadat jen v korunách (CZK).").arg(inv.number, inv.currency);
        return r;
    }
    bool ok = false;
    const QString payable = amountOf(textAt(root, "LegalMonetaryTotal/PayableAmount"), &ok);
    if (ok) inv.payable = payable.toDouble();

    // The payments: transfers to an account (code 42; 31 is a transfer as well). Cash, card,
    // cheque and direct debit leave nothing to order.
    const QDomElement means = child(root, "PaymentMeans");
    std::vector<BankAccount> alternates;
    for (const QDomElement &alt : children(child(means, "AlternateBankAccounts"), "AlternateBankAccount"))
        alternates.push_back(accountIn(alt));
    QStringList foreignOnly;
    for (const QDomElement &payment : children(means, "Payment")) {
        const QString code = textAt(payment, "PaymentMeansCode");
        if (code != QLatin1String("42") && code != QLatin1String("31")) continue;
        const QDomElement details = child(payment, "Details");
        const BankAccount main = accountIn(details);
        QString problem;
        QString iban = czechIban(main, &problem);
        if (!problem.isEmpty()) {
            r.error = problem;
            return r;
        }
        QString bic = main.bic;
        // A foreign main account: the first Czech one among the alternate accounts.
        for (size_t i = 0; iban.isEmpty() && i < alternates.size(); ++i) {
            iban = czechIban(alternates[i], &problem);
            if (!problem.isEmpty()) {
                r.error = problem;
                return r;
            }
            bic = alternates[i].bic;
        }
        if (iban.isEmpty()) {
            foreignOnly << (main.iban.isEmpty() ? main.id : main.iban);
            continue;
        }
        orders::QrPayment p;
        p.iban = iban;
        p.bic = bic;
        for (const BankAccount &a : alternates)
            if (!a.iban.isEmpty() && a.iban != iban) p.otherIbans << a.iban;
        const QString amount = amountOf(textAt(payment, "PaidAmount"), &ok);
        if (!ok) return invalid(QStringLiteral("částka platby „%1“ není číslo.").arg(textAt(payment, "PaidAmount")));
        if (amount.toDouble() <= 0) {
            r.error = QStringLiteral("Faktura %1 má platbu s částkou %2: k zaplacení nic nezbývá.").arg(inv.number, amount);
            return r;
        }
        p.amountText = amount;
        p.amount = amount.toDouble();
        p.currency = QStringLiteral("CZK");
        const QString due = textAt(details, "PaymentDueDate");
        p.dueDate = QDate::fromString(due, Qt::ISODate);
        if (!due.isEmpty() && !p.dueDate.isValid()) return invalid(QStringLiteral("datum splatnosti „%1“ neexistuje.").arg(due));
        p.recipient = inv.supplier.name;
        p.variableSymbol = textAt(details, "VariableSymbol");
        p.constantSymbol = textAt(details, "ConstantSymbol");
        p.specificSymbol = textAt(details, "SpecificSymbol");
        // Without a variable symbol the payment is recognised by the invoice number, when it
        // can be one (digits only, at most ten).
        if (p.variableSymbol.isEmpty()) {
            if (digitsOnly(inv.number) && inv.number.size() <= 10) p.variableSymbol = inv.number;
            else if (!inv.notes.contains(QStringLiteral("Faktura %1 neuvádí variabilní symbol; doplňte ho.").arg(inv.number)))
                inv.notes << QStringLiteral("Faktura %1 neuvádí variabilní symbol; doplňte ho.").arg(inv.number);
        }
        // Every check of a QR Platba runs on the line: the account, the bank code, the symbols.
        const orders::QrReading checked = orders::parseQrPayment(orders::qrPaymentText(p, false));
        if (!checked.ok()) {
            r.error = fromInvoice(checked.error);
            return r;
        }
        orders::QrPayment line = *checked.payment;
        line.otherIbans = p.otherIbans;
        line.invoiceId = inv.number;
        line.issueDate = inv.issueDate;
        line.taxDate = inv.taxDate;
        line.supplierIco = inv.supplier.ico;
        line.supplierDic = inv.supplier.dic;
        for (const QString &w : line.warnings)
            if (!inv.notes.contains(fromInvoice(w))) inv.notes << fromInvoice(w);
        line.warnings.clear();
        inv.lines.push_back(line);
    }
    if (inv.lines.empty()) {
        if (!foreignOnly.isEmpty())
            r.error = QStringLiteral("Faktura %1 uvádí jen zahraniční účet %2: tuzemský příkaz lze zadat jen na český účet.")
                          .arg(inv.number, foreignOnly.first());
        else
            r.error = QStringLiteral("Faktura %1 neobsahuje platbu převodem na účet (PaymentMeans): zapište závazek ručně.")
                          .arg(inv.number);
        return r;
    }
    if (inv.payable) {
        double sum = 0;
        for (const orders::QrPayment &p : inv.lines) sum += *p.amount;
        // More than the invoice asks for is never paid from it; less is said.
        if (std::llround(sum * 100) > std::llround(*inv.payable * 100)) {
            r.error = QStringLiteral("Platby faktury %1 dávají %2 Kč, víc, než je k úhradě (%3 Kč); zapište závazek ručně.")
                          .arg(inv.number, amountWithSpaces(sum), amountWithSpaces(*inv.payable));
            return r;
        }
        if (std::llround(sum * 100) < std::llround(*inv.payable * 100))
            inv.notes << QStringLiteral("Platby faktury %1 dávají %2 Kč, k úhradě je %3 Kč.")
                             .arg(inv.number, amountWithSpaces(sum), amountWithSpaces(*inv.payable));
    }
    r.invoice = inv;
    return r;
}

Invoice invoiceOfQr(const orders::QrPayment &payment)
{
    Invoice inv;
    inv.source = InvoiceSource::QrCode;
    inv.supplier.name = payment.recipient;
    inv.supplier.ico = payment.supplierIco;
    inv.supplier.dic = payment.supplierDic;
    inv.number = payment.invoiceId.isEmpty() ? payment.variableSymbol : payment.invoiceId;
    inv.issueDate = payment.issueDate;
    inv.taxDate = payment.taxDate;
    inv.payable = payment.amount;
    inv.note = payment.message;
    inv.lines.push_back(payment);
    inv.notes = payment.warnings;
    inv.lines.back().warnings.clear();
    return inv;
}

namespace {

enum class FileKind { Xml, Zip, Pdf, Other };

FileKind kindOf(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return FileKind::Other;
    QByteArray start = f.read(512);
    if (start.startsWith("PK\x03\x04")) return FileKind::Zip;
    if (start.startsWith("%PDF")) return FileKind::Pdf;
    if (start.startsWith("\xEF\xBB\xBF")) start.remove(0, 3);
    if (start.trimmed().startsWith('<')) return FileKind::Xml;
    return FileKind::Other;
}

// The ISDOC of an ISDOCX: the entry named *.isdoc at the top of the archive.
std::optional<QByteArray> isdocOfZip(const QString &path, QString *error)
{
    bool opened = false;
    const std::vector<archive::EntryInfo> entries = archive::listEntries(path, &opened);
    if (!opened) {
        const QString unavailable = archive::unavailable();
        *error = unavailable.isEmpty() ? QStringLiteral("Soubor %1 není čitelný archiv ISDOCX.").arg(QDir::toNativeSeparators(path))
                                       : QStringLiteral("Archiv ISDOCX %1 nelze přečíst: %2.").arg(QDir::toNativeSeparators(path), unavailable);
        return std::nullopt;
    }
    for (const archive::EntryInfo &e : entries) {
        if (e.name.contains(QLatin1Char('/')) || !e.name.endsWith(QLatin1String(".isdoc"), Qt::CaseInsensitive)) continue;
        if (e.size > kMaxInvoiceSize) break;
        const QByteArray data = archive::entryStart(path, e.name, int(kMaxInvoiceSize));
        if (data.isEmpty()) break;
        return data;
    }
    *error = QStringLiteral("Archiv %1 neobsahuje fakturu ISDOC (soubor .isdoc).").arg(QDir::toNativeSeparators(path));
    return std::nullopt;
}

bool looksLikeIsdoc(const QByteArray &data)
{
    const QByteArray head = data.left(4096);
    return head.contains("isdoc.cz/namespace") && head.contains("Invoice");
}

// The ISDOC embedded in a PDF: an attachment named *.isdoc, or any attachment that is one.
std::optional<QByteArray> isdocOfPdf(const QString &path, QString *error)
{
    const pdfattach::AttachmentReading reading = pdfattach::readAttachments(path);
    if (!reading.error.isEmpty()) {
        *error = reading.error;
        return std::nullopt;
    }
    for (const pdfattach::Attachment &a : reading.files)
        if (a.name.endsWith(QLatin1String(".isdoc"), Qt::CaseInsensitive)) return a.data;
    for (const pdfattach::Attachment &a : reading.files)
        if (looksLikeIsdoc(a.data)) return a.data;
    return std::nullopt;
}

} // namespace

bool holdsIsdoc(const QString &path)
{
    QString error;
    switch (kindOf(path)) {
    case FileKind::Xml: return true;
    case FileKind::Zip: return isdocOfZip(path, &error).has_value();
    case FileKind::Pdf: return isdocOfPdf(path, &error).has_value();
    case FileKind::Other: return false;
    }
    return false;
}

InvoiceReading readInvoiceFile(const QString &path)
{
    InvoiceReading r;
    const QString where = QDir::toNativeSeparators(path);
    const QFileInfo info(path);
    if (!info.isFile()) {
        r.error = QStringLiteral("Soubor %1 neexistuje.").arg(where);
        return r;
    }
    if (info.size() > kMaxInvoiceSize) {
        r.error = QStringLiteral("Soubor %1 je příliš velký na fakturu.").arg(where);
        return r;
    }
    QString error;
    switch (kindOf(path)) {
    case FileKind::Xml: {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            r.error = QStringLiteral("Soubor %1 nelze číst: %2").arg(where, f.errorString());
            return r;
        }
        return readIsdoc(f.readAll(), where, InvoiceSource::Isdoc);
    }
    case FileKind::Zip: {
        const std::optional<QByteArray> xml = isdocOfZip(path, &error);
        if (!xml) {
            r.error = error;
            return r;
        }
        return readIsdoc(*xml, where, InvoiceSource::Isdocx);
    }
    case FileKind::Pdf: {
        const std::optional<QByteArray> xml = isdocOfPdf(path, &error);
        if (xml) return readIsdoc(*xml, where, InvoiceSource::PdfIsdoc);
        if (!error.isEmpty()) {
            r.error = error;
            return r;
        }
        break;   // no ISDOC inside: its QR codes
    }
    case FileKind::Other: break;
    }
    const orders::QrFound found = orders::qrPaymentsInFile(path);
    if (found.payments.empty()) {
        r.error = QStringLiteral("Soubor %1 neobsahuje fakturu ISDOC ani použitelnou QR Platbu. %2").arg(where, found.error);
        return r;
    }
    if (found.payments.size() > 1) {
        r.error = QStringLiteral("Soubor %1 neobsahuje fakturu ISDOC, ale %2 QR Platby; vyberte jednu příkazem qr s volbou --code.")
                      .arg(where)
                      .arg(found.payments.size());
        return r;
    }
    r.invoice = invoiceOfQr(found.payments.front());
    return r;
}

} // namespace obligations
