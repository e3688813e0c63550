#include "banking_checks.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

// The shipped list lives in the program's resources (a static library needs them named).
static void initBankCodeResource() { Q_INIT_RESOURCE(bank_codes); }

namespace data {

namespace {

bool allDigits(QStringView s)
{
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return true;
}

int nonZeroDigits(QStringView s)
{
    int n = 0;
    for (QChar c : s) n += c != QLatin1Char('0');
    return n;
}

// Splits "prefix-number" (or "number"); false when the form is wrong.
bool splitAccount(const QString &account, QString *prefix, QString *number)
{
    const QString t = account.trimmed();
    const int dash = t.indexOf(QLatin1Char('-'));
    *prefix = dash >= 0 ? t.left(dash) : QString();
    *number = dash >= 0 ? t.mid(dash + 1) : t;
    return t.count(QLatin1Char('-')) <= 1;
}

BankCodes &current()
{
    static BankCodes codes;
    static bool loaded = false;
    if (!loaded) {
        loaded = true;
        initBankCodeResource();
        codes.load(QStringLiteral(":/velorad/bank-codes.csv"));
    }
    return codes;
}

// The remainder of a long number text modulo 97.
int mod97(const QString &digits)
{
    int r = 0;
    for (QChar c : digits) r = (r * 10 + (c.unicode() - '0')) % 97;
    return r;
}

// The IBAN's letters as numbers (A = 10 … Z = 35).
QString ibanDigits(const QString &s)
{
    QString out;
    for (QChar c : s) out += c.isDigit() ? QString(c) : QString::number(c.toUpper().unicode() - 'A' + 10);
    return out;
}

} // namespace

namespace {

bool modulo11(QStringView digits)
{
    static const int weights[] = {1, 2, 4, 8, 5, 10, 9, 7, 3, 6};
    int sum = 0;
    const int n = int(digits.size());
    for (int i = 0; i < n && i < 10; ++i) sum += (digits.at(n - 1 - i).unicode() - '0') * weights[i];
    return n <= 10 && sum % 11 == 0;
}

} // namespace

bool passesModulo11(const QString &digits) { return modulo11(digits); }

QString checkAccountNumber(const QString &account)
{
    // "prefix-number" or "number", read in place (a queue check asks it twice for every row).
    const QStringView t = QStringView(account).trimmed();
    if (t.isEmpty()) return {};
    const qsizetype dash = t.indexOf(QLatin1Char('-'));
    const QStringView prefix = dash >= 0 ? t.left(dash) : QStringView();
    const QStringView number = dash >= 0 ? t.mid(dash + 1) : t;
    if (t.count(QLatin1Char('-')) > 1 || !allDigits(prefix) || !allDigits(number))
        return QStringLiteral("Číslo účtu smí mít jen číslice a jednu pomlčku za předčíslím.");
    if (dash == 0) return QStringLiteral("Před pomlčkou chybí předčíslí účtu.");
    if (prefix.size() > 6) return QStringLiteral("Předčíslí účtu může mít nejvýše 6 číslic.");
    if (number.size() < 2 || number.size() > 10) return QStringLiteral("Číslo účtu musí mít 2 až 10 číslic.");
    if (nonZeroDigits(number) < 2) return QStringLiteral("Číslo účtu musí mít aspoň dvě nenulové číslice.");
    if (!modulo11(number) || (!prefix.isEmpty() && !modulo11(prefix)))
        return QStringLiteral("Číslo účtu nevyhovuje kontrole modulo 11.");
    return {};
}

bool BankCodes::load(const QString &csvPath)
{
    QFile f(csvPath);
    return f.open(QIODevice::ReadOnly) && loadText(f.readAll());
}

bool BankCodes::loadText(const QByteArray &csv)
{
    QHash<QString, QString> names, bics;
    const QStringList lines = QString::fromUtf8(csv).split(QRegularExpression(QStringLiteral("\\r?\\n")), Qt::SkipEmptyParts);
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList parts = lines[i].split(QLatin1Char(';'));
        const QString code = parts.value(0).trimmed();
        if (code.size() != 4 || !allDigits(code)) continue;
        names.insert(code, parts.value(1).trimmed());
        bics.insert(code, parts.value(2).trimmed());
    }
    if (names.isEmpty()) return false;
    m_names = names;
    m_bics = bics;
    m_known.assign(10000, false);
    for (auto it = m_names.cbegin(); it != m_names.cend(); ++it) m_known[size_t(it.key().toInt())] = true;
    return true;
}

bool BankCodes::contains(const QString &code) const
{
    if (code.size() != 4) return false;
    int n = 0;
    for (const QChar c : code) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
        n = n * 10 + (c.unicode() - '0');
    }
    return m_known[size_t(n)];
}

const BankCodes &bankCodes() { return current(); }

void useBankCodesOf(const QString &dataRoot)
{
    BankCodes newer;
    if (!dataRoot.isEmpty() && newer.load(QDir(dataRoot).filePath(QStringLiteral("bank-codes.csv")))) current() = newer;
}

QString checkBankCode(const QString &code)
{
    const QString c = code.trimmed();
    if (c.isEmpty()) return {};
    if (c.size() != 4 || !allDigits(c)) return QStringLiteral("Kód banky musí mít čtyři číslice.");
    if (!bankCodes().contains(c)) return QStringLiteral("Kód banky %1 není v seznamu bank.").arg(c);
    return {};
}

namespace {

QString checkSymbol(const QString &symbol, int length, const QString &what)
{
    const QString s = symbol.trimmed();
    if (s.isEmpty()) return {};
    if (!allDigits(s)) return QStringLiteral("%1 smí mít jen číslice.").arg(what);
    if (s.size() > length)
        return QStringLiteral("%1 může mít nejvýše %2 %3.").arg(what).arg(length).arg(length <= 4 ? QStringLiteral("číslice") : QStringLiteral("číslic"));
    return {};
}

} // namespace

QString checkVariableSymbol(const QString &symbol) { return checkSymbol(symbol, 10, QStringLiteral("Variabilní symbol")); }

QString checkSpecificSymbol(const QString &symbol) { return checkSymbol(symbol, 10, QStringLiteral("Specifický symbol")); }

QString checkConstantSymbol(const QString &symbol)
{
    const QString bad = checkSymbol(symbol, 4, QStringLiteral("Konstantní symbol"));
    if (!bad.isEmpty()) return bad;
    const QString s = symbol.trimmed();
    if (s.isEmpty()) return {};
    static const QStringList reserved = {QStringLiteral("5"),    QStringLiteral("6"),    QStringLiteral("51"),
                                         QStringLiteral("1178"), QStringLiteral("2178"), QStringLiteral("3178"),
                                         QStringLiteral("498"),  QStringLiteral("598"),  QStringLiteral("898")};
    if (reserved.contains(QString::number(s.toInt())))
        return QStringLiteral("Konstantní symbol %1 si banky vyhrazují pro sebe.").arg(s);
    return {};
}

QString ibanOf(const QString &account, const QString &bankCode)
{
    QString prefix, number;
    const QString code = bankCode.trimmed();
    if (!checkAccountNumber(account).isEmpty() || account.trimmed().isEmpty() || code.size() != 4 || !allDigits(code) ||
        !splitAccount(account, &prefix, &number))
        return {};
    const QString bban = code + prefix.rightJustified(6, QLatin1Char('0')) + number.rightJustified(10, QLatin1Char('0'));
    const int check = 98 - mod97(bban + ibanDigits(QStringLiteral("CZ00")));
    const QString iban = QStringLiteral("CZ") + QString::number(check).rightJustified(2, QLatin1Char('0')) + bban;
    QStringList groups;
    for (int i = 0; i < iban.size(); i += 4) groups << iban.mid(i, 4);
    return groups.join(QLatin1Char(' '));
}

std::optional<CzechAccount> accountFromIban(const QString &text, QString *error)
{
    auto fail = [error](const QString &why) -> std::optional<CzechAccount> {
        if (error) *error = why;
        return std::nullopt;
    };
    QString iban = text;
    iban.remove(QLatin1Char(' '));
    iban = iban.toUpper();
    if (!iban.startsWith(QLatin1String("CZ"))) return fail(QStringLiteral("IBAN %1 není IBAN českého účtu.").arg(text.trimmed()));
    if (iban.size() != 24 || !allDigits(iban.mid(2)))
        return fail(QStringLiteral("IBAN českého účtu má 24 znaků: CZ, dvě kontrolní číslice a 20 číslic."));
    if (mod97(ibanDigits(iban.mid(4) + iban.left(4))) != 1)
        return fail(QStringLiteral("IBAN %1 má chybné kontrolní číslice.").arg(text.trimmed()));
    QString prefix = iban.mid(8, 6), number = iban.mid(14, 10);
    while (prefix.startsWith(QLatin1Char('0'))) prefix.remove(0, 1);
    while (number.size() > 2 && number.startsWith(QLatin1Char('0'))) number.remove(0, 1);
    CzechAccount a;
    a.account = prefix.isEmpty() ? number : prefix + QLatin1Char('-') + number;
    a.bankCode = iban.mid(4, 4);
    return a;
}

} // namespace data
