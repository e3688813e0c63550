#include "statement_reader.h"

#include "data/banking_checks.h"
#include "platform/codepage/codepage.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <memory>

namespace statements {

namespace {

QString stripZeros(QString s)
{
    s = s.trimmed();
    int i = 0;
    while (i < s.size() && s.at(i) == QLatin1Char('0')) ++i;
    return s.mid(i);
}

bool allDigits(const QString &s)
{
    for (QChar c : s)
        if (!c.isDigit()) return false;
    return true;
}

// Internal digit order: the character at each place of the internal form is the one at this
// place of the standard form (prefix P1..P6, then the number C1..C10). With the number's last
// digit written C0 the internal form reads C0 C8 C9 C6 C1 C2 C3 C4 C5 C7 P1 P2 P3 P4 P5 P6.
constexpr int kInternal[16] = {15, 13, 14, 11, 6, 7, 8, 9, 10, 12, 0, 1, 2, 3, 4, 5};

// A 16-digit standard form as "prefix-number" without leading zeros.
QString accountOfStandard(const QString &sixteen)
{
    const QString prefix = stripZeros(sixteen.left(6));
    const QString number = stripZeros(sixteen.mid(6));
    if (number.isEmpty() && prefix.isEmpty()) return {};
    return prefix.isEmpty() ? number : prefix + QLatin1Char('-') + number;
}

bool validStandard(const QString &sixteen)
{
    return data::passesModulo11(sixteen.left(6)) && data::passesModulo11(sixteen.mid(6)) && !stripZeros(sixteen.mid(6)).isEmpty();
}

class GpcReader {
public:
    GpcReader(const QByteArray &bytes, const QString &name) : m_bytes(bytes), m_name(name) {}

    ReadResult read()
    {
        ReadResult r;
        QList<QByteArray> lines = m_bytes.split('\n');
        Statement *current = nullptr;
        Movement *last = nullptr;
        for (int i = 0; i < lines.size(); ++i) {
            QByteArray raw = lines[i];
            if (raw.endsWith('\r')) raw.chop(1);
            if (raw.trimmed().isEmpty()) continue;
            m_line = i + 1;
            if (raw.size() > 128) return fail(QStringLiteral("záznam je delší než 128 znaků (%1)").arg(raw.size()));
            if (raw.size() < 114) return fail(QStringLiteral("záznam je kratší než 128 znaků (%1)").arg(raw.size()));
            m_rec = codepage::toUnicode(codepage::CodePage::Windows1250, raw.leftJustified(128, ' '));
            const QString type = col(1, 3);
            if (type == QLatin1String("074")) {
                if (current && !(m_error = closeStatement(*current)).isEmpty()) return fail(m_error, -1);
                r.statements.emplace_back();
                current = &r.statements.back();
                m_headerLine = m_line;
                if (!header(*current)) return fail(m_error);
                last = nullptr;
            } else if (type == QLatin1String("075")) {
                if (!current) return fail(QStringLiteral("položka 075 před hlavičkou výpisu 074"));
                if (raw.size() < 128) return fail(QStringLiteral("záznam je kratší než 128 znaků (%1)").arg(raw.size()));
                current->movements.emplace_back();
                last = &current->movements.back();
                if (!item(*current, *last)) return fail(m_error);
            } else if (type == QLatin1String("076") || type == QLatin1String("078") || type == QLatin1String("079")) {
                if (!last) return fail(QStringLiteral("textový záznam %1 bez položky 075 před ním").arg(type));
                const QString text = type == QLatin1String("076") ? col(36, 128).trimmed()
                                                                  : (col(4, 38).trimmed() + QLatin1Char(' ') + col(39, 73).trimmed() +
                                                                     QLatin1Char(' ') + col(74, 128).trimmed())
                                                                        .simplified();
                if (!text.isEmpty()) last->message = last->message.isEmpty() ? text : last->message + QLatin1Char(' ') + text;
            } else {
                return fail(QStringLiteral("neznámý druh záznamu „%1“").arg(col(1, 3).trimmed()));
            }
        }
        if (!current) {
            m_line = 0;
            return fail(QStringLiteral("soubor neobsahuje hlavičku výpisu 074"));
        }
        if (!(m_error = closeStatement(*current)).isEmpty()) return fail(m_error, -1);
        r.statements.swap(m_done);
        return r;
    }

private:
    QString col(int from, int to) const { return m_rec.mid(from - 1, to - from + 1); }

    ReadResult fail(const QString &why, int line = 1)
    {
        ReadResult r;
        if (line < 0 || m_line == 0)
            r.error = QStringLiteral("Soubor %1: %2").arg(m_name, why);
        else
            r.error = QStringLiteral("Soubor %1, řádek %2: %3").arg(m_name).arg(m_line).arg(why);
        return r;
    }

    bool number(int from, int to, qint64 &out, const QString &what)
    {
        const QString t = col(from, to).trimmed();
        if (t.isEmpty() || !allDigits(t)) {
            m_error = QStringLiteral("%1 (sloupce %2–%3) není číslo: „%4“").arg(what).arg(from).arg(to).arg(col(from, to));
            return false;
        }
        out = t.toLongLong();
        return true;
    }

    bool signedAmount(int from, int to, int signCol, qint64 &out, const QString &what)
    {
        if (!number(from, to, out, what)) return false;
        const QString s = col(signCol, signCol);
        if (s == QLatin1String("-")) out = -out;
        else if (s != QLatin1String("+") && s != QLatin1String("0") && s != QLatin1String(" ")) {
            m_error = QStringLiteral("%1 má neznámé znaménko „%2“ (sloupec %3)").arg(what, s).arg(signCol);
            return false;
        }
        return true;
    }

    bool date(int from, QDate &out, const QString &what, bool optional)
    {
        const QString t = col(from, from + 5);
        if (optional && (t == QLatin1String("000000") || t.trimmed().isEmpty())) {
            out = QDate();
            return true;
        }
        if (allDigits(t) && t.size() == 6) out = QDate(2000 + t.mid(4, 2).toInt(), t.mid(2, 2).toInt(), t.left(2).toInt());
        if (!out.isValid()) {
            m_error = QStringLiteral("%1 (sloupce %2–%3) není datum DDMMRR: „%4“").arg(what).arg(from).arg(from + 5).arg(t);
            return false;
        }
        return true;
    }

    // An account field of 16 digits in the statement's digit order; the other order when only
    // that one gives a valid account.
    bool account(int from, QString &out, const QString &what, bool own)
    {
        const QString t = col(from, from + 15);
        if (!allDigits(t)) {
            m_error = QStringLiteral("%1 (sloupce %2–%3) není číslo účtu: „%4“").arg(what).arg(from).arg(from + 15).arg(t);
            return false;
        }
        const QString standard = t, internal = internalToStandard(t);
        if (own) {
            m_internal = !validStandard(standard) && validStandard(internal);
        }
        const QString &preferred = m_internal ? internal : standard;
        const QString &other = m_internal ? standard : internal;
        out = accountOfStandard(!validStandard(preferred) && validStandard(other) ? other : preferred);
        return true;
    }

    bool header(Statement &s)
    {
        s.format = QStringLiteral("GPC");
        if (!account(4, s.account, QStringLiteral("Vlastní účet"), true)) return false;
        s.layout = m_internal ? QStringLiteral("interní pořadí číslic účtu") : QStringLiteral("standardní pořadí číslic účtu");
        s.accountName = col(20, 39).trimmed();
        qint64 n = 0;
        if (!date(40, s.previousDate, QStringLiteral("Datum starého zůstatku"), true)) return false;
        if (!signedAmount(46, 59, 60, s.opening, QStringLiteral("Starý zůstatek"))) return false;
        if (!signedAmount(61, 74, 75, s.closing, QStringLiteral("Nový zůstatek"))) return false;
        if (!signedAmount(76, 89, 90, s.debits, QStringLiteral("Obrat debet"))) return false;
        if (!signedAmount(91, 104, 105, s.credits, QStringLiteral("Obrat kredit"))) return false;
        if (!number(106, 108, n, QStringLiteral("Číslo výpisu"))) return false;
        s.number = int(n);
        if (!date(109, s.date, QStringLiteral("Datum výpisu"), false)) return false;
        m_ownField = col(4, 19);
        return true;
    }

    bool item(Statement &s, Movement &m)
    {
        m.line = m_line;
        if (col(4, 19) != m_ownField) {
            m_error = QStringLiteral("položka patří k účtu %1, výpis je z účtu %2").arg(col(4, 19), m_ownField);
            return false;
        }
        if (!account(20, m.account, QStringLiteral("Protiúčet"), false)) return false;
        m.document = stripZeros(col(36, 48));
        qint64 amount = 0;
        if (!number(49, 60, amount, QStringLiteral("Částka"))) return false;
        const QString code = col(61, 61);
        if (code == QLatin1String("1")) m.posting = Posting::Debit, m.amount = -amount;
        else if (code == QLatin1String("2")) m.posting = Posting::Credit, m.amount = amount;
        else if (code == QLatin1String("4")) m.posting = Posting::DebitReversal, m.amount = amount;
        else if (code == QLatin1String("5")) m.posting = Posting::CreditReversal, m.amount = -amount;
        else {
            m_error = QStringLiteral("kód účtování (sloupec 61) „%1“ není 1, 2, 4 ani 5").arg(code);
            return false;
        }
        auto digits = [this](int from, int to, QString &out, const QString &what) {
            const QString t = col(from, to).trimmed();
            if (!allDigits(t)) {
                m_error = QStringLiteral("%1 (sloupce %2–%3) není číslo: „%4“").arg(what).arg(from).arg(to).arg(col(from, to));
                return false;
            }
            out = stripZeros(t);
            return true;
        };
        QString bank;
        if (!digits(62, 71, m.vs, QStringLiteral("Variabilní symbol"))) return false;
        if (!digits(72, 81, bank, QStringLiteral("Kód banky a konstantní symbol"))) return false;
        m.bank = col(74, 77);
        if (stripZeros(m.bank).isEmpty()) m.bank.clear();
        m.ks = stripZeros(col(78, 81));
        if (!digits(82, 91, m.ss, QStringLiteral("Specifický symbol"))) return false;
        if (!date(92, m.valued, QStringLiteral("Datum valuty"), true)) return false;
        m.name = col(98, 117).trimmed();
        if (!date(123, m.posted, QStringLiteral("Datum zaúčtování"), true)) return false;
        if (!m.posted.isValid()) m.posted = m.valued.isValid() ? m.valued : s.date;
        return true;
    }

    QString closeStatement(Statement &s)
    {
        qint64 sum = 0;
        for (const Movement &m : s.movements) sum += m.amount;
        m_line = m_headerLine;
        m_done.push_back(s);
        if (s.opening + sum != s.closing)
            return QStringLiteral("výpis č. %1 z %2 (řádek %3) nesouhlasí: počáteční zůstatek %4 a pohyby %5 dávají %6, konečný zůstatek je %7 "
                                  "(rozdíl %8)")
                .arg(s.number)
                .arg(s.date.toString(QStringLiteral("dd.MM.yyyy")))
                .arg(m_headerLine)
                .arg(amountText(s.opening), amountText(sum), amountText(s.opening + sum), amountText(s.closing),
                     amountText(s.closing - s.opening - sum));
        return {};
    }

    const QByteArray &m_bytes;
    QString m_name;
    QString m_rec, m_error, m_ownField;
    int m_line = 0, m_headerLine = 0;
    bool m_internal = false;
    std::vector<Statement> m_done;
};

// camt.053 as a small tree of elements.
struct Node {
    QString name, text;
    std::vector<std::unique_ptr<Node>> children;
    const Node *child(const QString &n) const
    {
        for (const auto &c : children)
            if (c->name == n) return c.get();
        return nullptr;
    }
    const Node *at(const QString &path) const
    {
        const Node *n = this;
        for (const QString &p : path.split(QLatin1Char('/'))) {
            n = n->child(p);
            if (!n) return nullptr;
        }
        return n;
    }
    QString value(const QString &path) const
    {
        const Node *n = at(path);
        return n ? n->text.trimmed() : QString();
    }
    std::vector<const Node *> all(const QString &n) const
    {
        std::vector<const Node *> out;
        for (const auto &c : children)
            if (c->name == n) out.push_back(c.get());
        return out;
    }
};

qint64 camtAmount(const QString &text, bool *ok)
{
    const QStringList parts = text.trimmed().split(QLatin1Char('.'));
    *ok = false;
    if (parts.isEmpty() || parts.size() > 2 || !allDigits(parts[0]) || parts[0].isEmpty()) return 0;
    QString frac = parts.size() == 2 ? parts[1] : QString();
    if (frac.size() > 2 || !allDigits(frac)) return 0;
    frac = frac.leftJustified(2, QLatin1Char('0'));
    *ok = true;
    return parts[0].toLongLong() * 100 + frac.toLongLong();
}

// The account of an Acct / CdtrAcct / DbtrAcct element: a Czech IBAN or another identification.
void camtAccount(const Node *acct, QString &account, QString &bank)
{
    if (!acct) return;
    const QString iban = acct->value(QStringLiteral("Id/IBAN"));
    if (!iban.isEmpty()) {
        if (const auto a = data::accountFromIban(iban)) {
            account = a->account;
            bank = a->bankCode;
            return;
        }
        account = iban;
        return;
    }
    const QString other = acct->value(QStringLiteral("Id/Othr/Id"));
    const int slash = other.indexOf(QLatin1Char('/'));
    account = accountKey(slash < 0 ? other : other.left(slash));
    if (slash >= 0) bank = other.mid(slash + 1).trimmed();
}

// The symbols written as "VS:123", "VS 123", "/VS/123" or "VS123" in a text.
bool symbolsInText(const QString &text, Movement &m)
{
    static const QRegularExpression re(QStringLiteral("(?:^|[^A-Z])(VS|KS|SS)[:/ ]*([0-9]{1,10})(?![0-9])"),
                                       QRegularExpression::CaseInsensitiveOption);
    bool found = false;
    for (auto it = re.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        const QString kind = match.captured(1).toUpper();
        const QString value = stripZeros(match.captured(2));
        QString &target = kind == QLatin1String("VS") ? m.vs : kind == QLatin1String("KS") ? m.ks : m.ss;
        if (target.isEmpty()) target = value;
        found = true;
    }
    return found;
}

class CamtReader {
public:
    CamtReader(const QByteArray &bytes, const QString &name) : m_bytes(bytes), m_name(name) {}

    ReadResult read()
    {
        ReadResult r;
        QXmlStreamReader xml(m_bytes);
        Node root;
        std::vector<Node *> stack{&root};
        while (!xml.atEnd()) {
            xml.readNext();
            if (xml.isStartElement()) {
                auto n = std::make_unique<Node>();
                n->name = xml.name().toString();
                Node *raw = n.get();
                stack.back()->children.push_back(std::move(n));
                stack.push_back(raw);
            } else if (xml.isEndElement()) {
                stack.pop_back();
            } else if (xml.isCharacters()) {
                stack.back()->text += xml.text();
            }
        }
        if (xml.hasError()) {
            r.error = QStringLiteral("Soubor %1, řádek %2: XML nelze přečíst (%3).").arg(m_name).arg(xml.lineNumber()).arg(xml.errorString());
            return r;
        }
        const Node *doc = root.child(QStringLiteral("Document"));
        const Node *body = doc ? doc->child(QStringLiteral("BkToCstmrStmt")) : nullptr;
        if (!body) {
            r.error = QStringLiteral("Soubor %1: dokument není výpis camt.053 (chybí BkToCstmrStmt).").arg(m_name);
            return r;
        }
        int index = 0;
        for (const Node *stmt : body->all(QStringLiteral("Stmt"))) {
            ++index;
            Statement s;
            const QString error = statement(*stmt, index, s);
            if (!error.isEmpty()) {
                r.error = error;
                r.statements.clear();
                return r;
            }
            r.statements.push_back(std::move(s));
        }
        if (r.statements.empty()) r.error = QStringLiteral("Soubor %1: výpis camt.053 neobsahuje žádný výpis (Stmt).").arg(m_name);
        return r;
    }

private:
    QString statement(const Node &stmt, int index, Statement &s)
    {
        const QString where = QStringLiteral("Soubor %1, výpis %2").arg(m_name).arg(index);
        s.format = QStringLiteral("camt.053");
        camtAccount(stmt.child(QStringLiteral("Acct")), s.account, s.bank);
        if (s.account.isEmpty()) return where + QStringLiteral(": chybí číslo účtu (Acct/Id).");
        s.accountName = stmt.value(QStringLiteral("Acct/Nm"));
        QString number = stmt.value(QStringLiteral("LglSeqNb"));
        if (number.isEmpty()) number = stmt.value(QStringLiteral("ElctrncSeqNb"));
        bool ok = false;
        s.number = number.toInt(&ok);
        if (!ok) return where + QStringLiteral(": chybí číslo výpisu (LglSeqNb nebo ElctrncSeqNb).");
        const QString created = stmt.value(QStringLiteral("CreDtTm"));
        s.date = QDate::fromString(created.left(10), Qt::ISODate);
        const QString to = stmt.value(QStringLiteral("FrToDt/ToDtTm"));
        if (!to.isEmpty()) s.date = QDate::fromString(to.left(10), Qt::ISODate);
        if (!s.date.isValid()) return where + QStringLiteral(": chybí datum výpisu (CreDtTm).");
        bool opening = false, closing = false;
        for (const Node *bal : stmt.all(QStringLiteral("Bal"))) {
            const QString code = bal->value(QStringLiteral("Tp/CdOrPrtry/Cd"));
            bool okAmount = false;
            qint64 amount = camtAmount(bal->value(QStringLiteral("Amt")), &okAmount);
            if (!okAmount) return where + QStringLiteral(": zůstatek %1 není částka.").arg(code);
            if (bal->value(QStringLiteral("CdtDbtInd")) == QLatin1String("DBIT")) amount = -amount;
            if (code == QLatin1String("OPBD") || code == QLatin1String("PRCD")) {
                s.opening = amount;
                s.previousDate = QDate::fromString(bal->value(QStringLiteral("Dt/Dt")), Qt::ISODate);
                opening = true;
            } else if (code == QLatin1String("CLBD")) {
                s.closing = amount;
                closing = true;
            }
        }
        if (!opening || !closing) return where + QStringLiteral(": chybí počáteční (OPBD) nebo konečný (CLBD) zůstatek.");
        int entry = 0;
        qint64 sum = 0;
        for (const Node *ntry : stmt.all(QStringLiteral("Ntry"))) {
            ++entry;
            Movement m;
            m.line = entry;
            bool okAmount = false;
            const qint64 amount = camtAmount(ntry->value(QStringLiteral("Amt")), &okAmount);
            if (!okAmount) return where + QStringLiteral(", pohyb %1: částka „%2“ není číslo.").arg(entry).arg(ntry->value(QStringLiteral("Amt")));
            const QString side = ntry->value(QStringLiteral("CdtDbtInd"));
            const bool reversal = ntry->value(QStringLiteral("RvslInd")) == QLatin1String("true");
            if (side == QLatin1String("DBIT")) m.posting = reversal ? Posting::CreditReversal : Posting::Debit;
            else if (side == QLatin1String("CRDT")) m.posting = reversal ? Posting::DebitReversal : Posting::Credit;
            else return where + QStringLiteral(", pohyb %1: CdtDbtInd „%2“ není CRDT ani DBIT.").arg(entry).arg(side);
            m.amount = side == QLatin1String("DBIT") ? -amount : amount;
            if (m.posting == Posting::Debit) s.debits += amount;
            if (m.posting == Posting::Credit) s.credits += amount;
            m.posted = QDate::fromString(ntry->value(QStringLiteral("BookgDt/Dt")).left(10), Qt::ISODate);
            if (!m.posted.isValid()) m.posted = QDate::fromString(ntry->value(QStringLiteral("BookgDt/DtTm")).left(10), Qt::ISODate);
            m.valued = QDate::fromString(ntry->value(QStringLiteral("ValDt/Dt")).left(10), Qt::ISODate);
            if (!m.posted.isValid()) m.posted = m.valued.isValid() ? m.valued : s.date;
            m.document = ntry->value(QStringLiteral("AcctSvcrRef"));
            const Node *tx = ntry->at(QStringLiteral("NtryDtls/TxDtls"));
            if (tx) details(*tx, m);
            if (m.message.isEmpty()) m.message = ntry->value(QStringLiteral("AddtlNtryInf"));
            sum += m.amount;
            s.movements.push_back(std::move(m));
        }
        if (s.opening + sum != s.closing)
            return QStringLiteral("Soubor %1: výpis č. %2 z %3 nesouhlasí: počáteční zůstatek %4 a pohyby %5 dávají %6, konečný zůstatek je %7 "
                                  "(rozdíl %8)")
                .arg(m_name)
                .arg(s.number)
                .arg(s.date.toString(QStringLiteral("dd.MM.yyyy")), amountText(s.opening), amountText(sum), amountText(s.opening + sum),
                     amountText(s.closing), amountText(s.closing - s.opening - sum));
        return {};
    }

    void details(const Node &tx, Movement &m)
    {
        const bool debit = m.amount < 0;
        const QString party = debit ? QStringLiteral("Cdtr") : QStringLiteral("Dbtr");
        const Node *parties = tx.child(QStringLiteral("RltdPties"));
        if (parties) {
            m.name = parties->value(party + QStringLiteral("/Nm"));
            if (m.name.isEmpty()) m.name = parties->value(party + QStringLiteral("/Pty/Nm"));
            camtAccount(parties->child(party + QStringLiteral("Acct")), m.account, m.bank);
        }
        if (m.bank.isEmpty()) m.bank = tx.value(QStringLiteral("RltdAgts/") + party + QStringLiteral("Agt/FinInstnId/ClrSysMmbId/MmbId"));
        QStringList texts;
        const Node *rmt = tx.child(QStringLiteral("RmtInf"));
        if (rmt)
            for (const Node *u : rmt->all(QStringLiteral("Ustrd"))) texts << u->text.trimmed();
        m.message = texts.join(QLatin1Char(' '));
        // The symbols: the structured reference first, then the end-to-end reference, then the text.
        const QString ref = rmt ? rmt->value(QStringLiteral("Strd/CdtrRefInf/Ref")) : QString();
        QStringList sources;
        if (!ref.isEmpty()) {
            if (allDigits(ref) && ref.size() <= 10) m.vs = stripZeros(ref), sources << QStringLiteral("strukturovaná reference");
            else if (symbolsInText(ref, m)) sources << QStringLiteral("strukturovaná reference");
        }
        const QString e2e = tx.value(QStringLiteral("Refs/EndToEndId"));
        if (!e2e.isEmpty() && e2e != QLatin1String("NOTPROVIDED")) {
            const QString vs = m.vs, ks = m.ks, ss = m.ss;
            if (symbolsInText(e2e, m)) {
                if (m.vs != vs || m.ks != ks || m.ss != ss) sources << QStringLiteral("EndToEndId");
            } else if (m.vs.isEmpty() && allDigits(e2e) && e2e.size() <= 10) {
                m.vs = stripZeros(e2e);
                sources << QStringLiteral("EndToEndId");
            }
        }
        const QString vs = m.vs, ks = m.ks, ss = m.ss;
        if (symbolsInText(m.message, m) && (m.vs != vs || m.ks != ks || m.ss != ss)) sources << QStringLiteral("zpráva");
        m.symbolSource = sources.join(QStringLiteral(", "));
    }

    const QByteArray &m_bytes;
    QString m_name;
};

} // namespace

QString standardToInternal(const QString &sixteen)
{
    QString out(16, QLatin1Char('0'));
    for (int i = 0; i < 16 && i < sixteen.size(); ++i) out[i] = sixteen.at(kInternal[i]);
    return out;
}

QString internalToStandard(const QString &sixteen)
{
    QString out(16, QLatin1Char('0'));
    for (int i = 0; i < 16 && i < sixteen.size(); ++i) out[kInternal[i]] = sixteen.at(i);
    return out;
}

QString accountKey(const QString &account)
{
    QString a = account.trimmed();
    const int dash = a.indexOf(QLatin1Char('-'));
    const QString prefix = dash < 0 ? QString() : stripZeros(a.left(dash));
    const QString number = stripZeros(dash < 0 ? a : a.mid(dash + 1));
    return prefix.isEmpty() ? number : prefix + QLatin1Char('-') + number;
}

QString amountText(qint64 hundredths)
{
    const QString sign = hundredths < 0 ? QStringLiteral("-") : QString();
    const qint64 a = hundredths < 0 ? -hundredths : hundredths;
    QString whole = QString::number(a / 100);
    for (int i = whole.size() - 3; i > 0; i -= 3) whole.insert(i, QChar(0xA0));
    return sign + whole + QLatin1Char(',') + QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
}

ReadResult readStatements(const QByteArray &bytes, const QString &fileName)
{
    QByteArray head = bytes.left(4096);
    if (head.startsWith("\xEF\xBB\xBF")) head = head.mid(3);
    head = head.trimmed();
    if (head.startsWith("074")) return GpcReader(bytes, fileName).read();
    if (head.startsWith('<') && (head.contains("camt.053") || head.contains("BkToCstmrStmt"))) return CamtReader(bytes, fileName).read();
    ReadResult r;
    r.error = QStringLiteral("Soubor %1 není bankovní výpis ve formátu GPC ani camt.053.").arg(fileName);
    return r;
}

ReadResult readStatementFile(const QString &path)
{
    QFile f(path);
    ReadResult r;
    if (!f.open(QIODevice::ReadOnly)) {
        r.error = QStringLiteral("Soubor %1 nelze otevřít: %2").arg(path, f.errorString());
        return r;
    }
    return readStatements(f.readAll(), QFileInfo(path).fileName());
}

} // namespace statements
