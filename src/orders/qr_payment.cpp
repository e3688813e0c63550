#include "qr_payment.h"

#include "data/banking_checks.h"

#include <QByteArray>
#include <QMap>
#include <QRegularExpression>
#include <array>

namespace orders {

namespace {

const QString kHeader = QStringLiteral("SPD*");

// The only escape of the format: "%2A" for an asterisk, which would end the value. Any other
// "%" is the text's own ("Sleva 20%41" stays as it is).
QString unescape(const QString &value)
{
    if (!value.contains(QLatin1Char('%'))) return value;
    QString s = value;
    s.replace(QLatin1String("%2A"), QLatin1String("*"), Qt::CaseInsensitive);
    return s;
}

QString escape(const QString &value)
{
    QString s = value;
    s.replace(QLatin1Char('*'), QLatin1String("%2A"));
    return s;
}

// CRC-32 (polynomial 0xEDB88320, as in ZIP) of the UTF-8 bytes.
quint32 crc32Of(const QString &text)
{
    static const auto table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    quint32 crc = 0xFFFFFFFFu;
    for (const char b : text.toUtf8()) crc = table[(crc ^ quint8(b)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

QString crcText(quint32 crc) { return QStringLiteral("%1").arg(crc, 8, 16, QLatin1Char('0')).toUpper(); }

// The canonical form the checksum covers: the header, then every attribute but CRC32 sorted
// by key, values as written. Writers differ on the closing "*"; both forms are accepted.
QStringList canonicalForms(const QString &version, const QMap<QString, QString> &rawValues)
{
    QStringList parts;
    for (auto it = rawValues.cbegin(); it != rawValues.cend(); ++it)
        if (it.key() != QLatin1String("CRC32")) parts << it.key() + QLatin1Char(':') + it.value();
    const QString body = kHeader + version + QLatin1Char('*') + parts.join(QLatin1Char('*'));
    return {body, body + QLatin1Char('*')};
}

bool allDigits(const QString &s)
{
    for (QChar c : s)
        if (!c.isDigit() || c.unicode() > 127) return false;
    return !s.isEmpty();
}

// Checks the general shape and the check digits of any IBAN; empty when it passes.
QString ibanProblem(const QString &iban)
{
    static const QRegularExpression shape(QStringLiteral("^[A-Z]{2}[0-9]{2}[A-Z0-9]{1,30}$"));
    if (!shape.match(iban).hasMatch()) return QStringLiteral("„%1“ není platné číslo účtu IBAN.").arg(iban);
    if (iban.startsWith(QLatin1String("CZ")) && iban.size() != 24)
        return QStringLiteral("IBAN %1 má %2 znaků; IBAN českého účtu má 24 znaků: CZ, dvě kontrolní číslice a 20 číslic.")
            .arg(iban)
            .arg(iban.size());
    const QString moved = iban.mid(4) + iban.left(4);
    int rest = 0;
    for (QChar c : moved) {
        const int v = c.isDigit() ? c.digitValue() : c.unicode() - 'A' + 10;
        rest = v >= 10 ? (rest * 100 + v) % 97 : (rest * 10 + v) % 97;
    }
    if (rest != 1) return QStringLiteral("IBAN %1 má chybné kontrolní číslice.").arg(iban);
    return {};
}

// A payment symbol of X-VS, X-SS, X-KS: digits only and at most width of them; leading zeros
// beyond the width are dropped first (a constant symbol "000308" is "0308").
std::optional<QString> symbol(const QString &value, int width, const QString &name, QString *error)
{
    QString s = value.trimmed();
    if (s.isEmpty()) return QString();
    if (!allDigits(s)) {
        *error = QStringLiteral("%1 „%2“ smí obsahovat jen číslice.").arg(name, s);
        return std::nullopt;
    }
    while (s.size() > width && s.startsWith(QLatin1Char('0'))) s.remove(0, 1);
    if (s.size() > width) {
        *error = QStringLiteral("%1 „%2“ má víc než %3 číslic.").arg(name, value.trimmed()).arg(width);
        return std::nullopt;
    }
    return s;
}

QString amountWithSpaces(double amount)
{
    QString whole = QString::number(qint64(amount * 100 + (amount < 0 ? -0.5 : 0.5)) / 100);
    const qint64 cents = qAbs(qint64(amount * 100 + (amount < 0 ? -0.5 : 0.5))) % 100;
    for (int i = whole.size() - 3; i > (whole.startsWith(QLatin1Char('-')) ? 1 : 0); i -= 3) whole.insert(i, QLatin1Char(' '));
    return whole + QLatin1Char(',') + QStringLiteral("%1").arg(cents, 2, 10, QLatin1Char('0'));
}

} // namespace

QString normalisedAccount(const QString &account)
{
    QString s = account.trimmed();
    s.remove(QLatin1Char(' '));
    QString prefix, number = s;
    const int dash = s.indexOf(QLatin1Char('-'));
    if (dash >= 0) {
        prefix = s.left(dash);
        number = s.mid(dash + 1);
    }
    while (prefix.startsWith(QLatin1Char('0'))) prefix.remove(0, 1);
    while (number.size() > 1 && number.startsWith(QLatin1Char('0'))) number.remove(0, 1);
    return prefix.isEmpty() ? number : prefix + QLatin1Char('-') + number;
}

bool looksLikeQrPayment(const QString &text) { return text.trimmed().startsWith(kHeader); }

QrReading parseQrPayment(const QString &input)
{
    QrReading r;
    auto fail = [&r](const QString &why) {
        r.error = why;
        return r;
    };
    QString text = input.trimmed();
    // A code read from paper sometimes ends with a line break inside; the format has none.
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    if (!text.startsWith(kHeader))
        return fail(QStringLiteral("Text není QR Platba: chybí záhlaví „SPD*1.0*“."));
    const int versionEnd = text.indexOf(QLatin1Char('*'), kHeader.size());
    const QString version = versionEnd < 0 ? text.mid(kHeader.size()) : text.mid(kHeader.size(), versionEnd - kHeader.size());
    static const QRegularExpression versionShape(QStringLiteral("^1\\.[0-9]+$"));
    if (!versionShape.match(version).hasMatch())
        return fail(QStringLiteral("QR Platba verze „%1“ není podporována (čte se verze 1.0).").arg(version));

    QMap<QString, QString> raw;
    const QStringList items = versionEnd < 0 ? QStringList() : text.mid(versionEnd + 1).split(QLatin1Char('*'));
    for (const QString &item : items) {
        if (item.isEmpty()) continue;
        const int colon = item.indexOf(QLatin1Char(':'));
        if (colon <= 0) return fail(QStringLiteral("Položka „%1“ QR Platby nemá tvar KLÍČ:hodnota.").arg(item));
        raw.insert(item.left(colon), item.mid(colon + 1));
    }

    if (raw.contains(QStringLiteral("CRC32"))) {
        const QString given = raw.value(QStringLiteral("CRC32")).trimmed().toUpper();
        const QStringList forms = canonicalForms(version, raw);
        const QString computed = crcText(crc32Of(forms.first()));
        bool matches = false;
        for (const QString &form : forms) matches = matches || crcText(crc32Of(form)) == given;
        if (!matches)
            return fail(QStringLiteral("Kontrolní součet QR Platby nesouhlasí (v kódu %1, vypočteno %2): kód je "
                                       "poškozený nebo upravený.")
                            .arg(given, computed));
    }

    QrPayment p;
    // The account.
    const QString acc = unescape(raw.value(QStringLiteral("ACC"))).trimmed();
    if (acc.isEmpty()) return fail(QStringLiteral("QR Platba neobsahuje číslo účtu (ACC)."));
    const int plus = acc.indexOf(QLatin1Char('+'));
    p.iban = (plus < 0 ? acc : acc.left(plus)).toUpper();
    p.iban.remove(QLatin1Char(' '));
    if (plus >= 0) p.bic = acc.mid(plus + 1).trimmed().toUpper();
    const QString bad = ibanProblem(p.iban);
    if (!bad.isEmpty()) return fail(bad);
    if (!p.iban.startsWith(QLatin1String("CZ")))
        return fail(QStringLiteral("Účet %1 je zahraniční (IBAN země %2): tuzemský příkaz lze zadat jen na český účet.")
                        .arg(p.iban, p.iban.left(2)));
    QString why;
    const std::optional<data::CzechAccount> czech = data::accountFromIban(p.iban, &why);
    if (!czech) return fail(why);
    p.account = czech->account;
    p.bankCode = czech->bankCode;
    // The checks of a typed account: an account the banks refuse is refused here too, a bank
    // code missing from the list is only said.
    const QString accountProblem = data::checkAccountNumber(p.account);
    if (!accountProblem.isEmpty())
        return fail(QStringLiteral("Účet %1/%2 z QR Platby nelze použít: %3").arg(p.account, p.bankCode, accountProblem));
    const QString codeProblem = data::checkBankCode(p.bankCode);
    if (!codeProblem.isEmpty()) p.warnings << QStringLiteral("Účet %1/%2 z QR Platby: %3").arg(p.account, p.bankCode, codeProblem);
    for (const QString &alt : unescape(raw.value(QStringLiteral("ALT-ACC"))).split(QLatin1Char(','), Qt::SkipEmptyParts))
        p.otherIbans << alt.section(QLatin1Char('+'), 0, 0).trimmed().toUpper();

    // The currency.
    p.currency = unescape(raw.value(QStringLiteral("CC"))).trimmed().toUpper();
    if (p.currency.isEmpty()) p.currency = QStringLiteral("CZK");
    if (p.currency != QLatin1String("CZK"))
        return fail(QStringLiteral("Platba je v měně %1: tuzemský příkaz lze zadat jen v korunách (CZK).").arg(p.currency));

    // The amount: digits with a decimal point and at most two decimals.
    if (raw.contains(QStringLiteral("AM"))) {
        p.amountText = unescape(raw.value(QStringLiteral("AM"))).trimmed();
        static const QRegularExpression amountShape(QStringLiteral("^[0-9]{1,10}(\\.[0-9]{0,2})?$"));
        if (!amountShape.match(p.amountText).hasMatch())
            return fail(QStringLiteral("Částka „%1“ není číslo (QR Platba píše částku s desetinnou tečkou, např. 1250.50).")
                            .arg(p.amountText));
        const double amount = p.amountText.toDouble();
        if (amount <= 0) return fail(QStringLiteral("Částka „%1“ musí být větší než nula.").arg(p.amountText));
        if (amount > 9999999999.99) return fail(QStringLiteral("Částka „%1“ je příliš velká.").arg(p.amountText));
        p.amount = amount;
    }

    // The due date.
    if (raw.contains(QStringLiteral("DT"))) {
        const QString dt = unescape(raw.value(QStringLiteral("DT"))).trimmed();
        p.dueDate = dt.size() == 8 && allDigits(dt) ? QDate::fromString(dt, QStringLiteral("yyyyMMdd")) : QDate();
        if (!p.dueDate.isValid())
            return fail(QStringLiteral("Datum splatnosti „%1“ neexistuje (QR Platba píše datum jako RRRRMMDD, např. "
                                       "20261231).")
                            .arg(dt));
    }

    p.message = unescape(raw.value(QStringLiteral("MSG"))).trimmed();
    p.recipient = unescape(raw.value(QStringLiteral("RN"))).trimmed();
    const std::optional<QString> vs =
        symbol(unescape(raw.value(QStringLiteral("X-VS"))), 10, QStringLiteral("Variabilní symbol"), &why);
    if (!vs) return fail(why);
    const std::optional<QString> ss =
        symbol(unescape(raw.value(QStringLiteral("X-SS"))), 10, QStringLiteral("Specifický symbol"), &why);
    if (!ss) return fail(why);
    const std::optional<QString> ks =
        symbol(unescape(raw.value(QStringLiteral("X-KS"))), 4, QStringLiteral("Konstantní symbol"), &why);
    if (!ks) return fail(why);
    p.variableSymbol = *vs;
    p.specificSymbol = *ss;
    p.constantSymbol = *ks;
    if (raw.contains(QStringLiteral("X-INV"))) readQrInvoice(unescape(raw.value(QStringLiteral("X-INV"))), p);
    r.payment = p;
    return r;
}

void readQrInvoice(const QString &xinv, QrPayment &p)
{
    QString text = xinv.trimmed();
    text.replace(QLatin1String("%2A"), QLatin1String("*"), Qt::CaseInsensitive);
    if (!text.startsWith(QLatin1String("SID*"))) return;
    const QStringList items = text.split(QLatin1Char('*'));
    auto date = [](const QString &v) {
        return v.size() == 8 && allDigits(v) ? QDate::fromString(v, QStringLiteral("yyyyMMdd")) : QDate();
    };
    for (int i = 2; i < items.size(); ++i) {
        const int colon = items[i].indexOf(QLatin1Char(':'));
        if (colon <= 0) continue;
        const QString key = items[i].left(colon);
        const QString value = items[i].mid(colon + 1).trimmed();
        if (key == QLatin1String("ID")) p.invoiceId = value;
        else if (key == QLatin1String("DD")) p.issueDate = date(value);
        else if (key == QLatin1String("DUZP")) p.taxDate = date(value);
        else if (key == QLatin1String("INI")) p.supplierIco = value;
        else if (key == QLatin1String("VII")) p.supplierDic = value.toUpper();
    }
}

QString QrPayment::summary() const
{
    QStringList parts;
    parts << (amount ? amountWithSpaces(*amount) + QStringLiteral(" Kč") : QStringLiteral("bez částky"));
    parts.last() += QStringLiteral(" na ") + account + QLatin1Char('/') + bankCode;
    if (!recipient.isEmpty()) parts << recipient;
    if (!variableSymbol.isEmpty()) parts << QStringLiteral("VS ") + variableSymbol;
    if (dueDate.isValid()) parts << QStringLiteral("splatnost ") + dueDate.toString(QStringLiteral("d.M.yyyy"));
    if (!message.isEmpty()) parts << message;
    return parts.join(QStringLiteral(", "));
}

QString qrPaymentText(const QrPayment &p, bool crc)
{
    QMap<QString, QString> raw;
    auto put = [&raw](const char *key, const QString &value) {
        if (!value.isEmpty()) raw.insert(QString::fromLatin1(key), escape(value));
    };
    put("ACC", p.iban + (p.bic.isEmpty() ? QString() : QLatin1Char('+') + p.bic));
    if (!p.otherIbans.isEmpty()) put("ALT-ACC", p.otherIbans.join(QLatin1Char(',')));
    put("AM", p.amount ? QString::number(*p.amount, 'f', 2) : p.amountText);
    put("CC", p.currency);
    if (p.dueDate.isValid()) put("DT", p.dueDate.toString(QStringLiteral("yyyyMMdd")));
    put("MSG", p.message);
    put("RN", p.recipient);
    put("X-VS", p.variableSymbol);
    put("X-SS", p.specificSymbol);
    put("X-KS", p.constantSymbol);
    if (!p.invoiceId.isEmpty() || !p.supplierIco.isEmpty()) {
        QStringList inv{QStringLiteral("SID"), QStringLiteral("1.0")};
        auto add = [&inv](const char *key, const QString &value) {
            if (!value.isEmpty()) inv << QString::fromLatin1(key) + QLatin1Char(':') + value;
        };
        add("ID", p.invoiceId);
        if (p.issueDate.isValid()) add("DD", p.issueDate.toString(QStringLiteral("yyyyMMdd")));
        if (p.taxDate.isValid()) add("DUZP", p.taxDate.toString(QStringLiteral("yyyyMMdd")));
        add("INI", p.supplierIco);
        add("VII", p.supplierDic);
        put("X-INV", inv.join(QLatin1Char('*')));
    }
    QStringList parts;
    for (auto it = raw.cbegin(); it != raw.cend(); ++it) parts << it.key() + QLatin1Char(':') + it.value();
    QString text = kHeader + QStringLiteral("1.0*") + parts.join(QLatin1Char('*'));
    if (crc) text += QStringLiteral("*CRC32:") + crcText(crc32Of(text));
    return text;
}

} // namespace orders
