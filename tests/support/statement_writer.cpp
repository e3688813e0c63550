#include "statement_writer.h"

#include "data/banking_checks.h"
#include "platform/codepage/codepage.h"
#include "statements/statement_reader.h"

namespace testsupport {

namespace {

QString sixteen(const QString &account)
{
    const int dash = account.indexOf(QLatin1Char('-'));
    const QString prefix = dash < 0 ? QString() : account.left(dash);
    const QString number = dash < 0 ? account : account.mid(dash + 1);
    return prefix.rightJustified(6, QLatin1Char('0')) + number.rightJustified(10, QLatin1Char('0'));
}

QString digits(qint64 value, int width) { return QString::number(value).rightJustified(width, QLatin1Char('0')); }
QString ddmmyy(const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("ddMMyy")) : QStringLiteral("000000"); }
QString text(const QString &t, int width) { return t.left(width).leftJustified(width, QLatin1Char(' ')); }

qint64 closingOf(const StatementData &s)
{
    if (s.closing) return *s.closing;
    qint64 sum = s.opening;
    for (const StatementLine &l : s.lines) sum += l.amount;
    return sum;
}

QString amount(qint64 hundredths)
{
    const qint64 a = hundredths < 0 ? -hundredths : hundredths;
    return QStringLiteral("%1%2.%3").arg(hundredths < 0 ? QStringLiteral("-") : QString()).arg(a / 100).arg(a % 100, 2, 10, QLatin1Char('0'));
}

QString xml(QString t) { return t.replace(QLatin1Char('&'), QStringLiteral("&amp;")).replace(QLatin1Char('<'), QStringLiteral("&lt;")); }

} // namespace

QByteArray gpcStatements(const std::vector<StatementData> &statements, GpcBank bank)
{
    auto account = [bank](const QString &a) {
        const QString s = sixteen(a);
        return bank == GpcBank::KB ? statements::standardToInternal(s) : s;
    };
    QByteArray out;
    auto record = [&out](const QString &r) {
        out += codepage::fromUnicode(codepage::CodePage::Windows1250, r.leftJustified(128, QLatin1Char(' ')).left(128));
        out += "\r\n";
    };
    for (const StatementData &s : statements) {
        qint64 debit = 0, credit = 0;
        for (const StatementLine &l : s.lines) (l.amount < 0 ? debit : credit) += l.amount < 0 ? -l.amount : l.amount;
        const qint64 closing = closingOf(s);
        record(QStringLiteral("074") + account(s.account) + text(s.name, 20) + ddmmyy(s.previous) + digits(qAbs(s.opening), 14) +
               (s.opening < 0 ? QStringLiteral("-") : QStringLiteral("+")) + digits(qAbs(closing), 14) +
               (closing < 0 ? QStringLiteral("-") : QStringLiteral("+")) + digits(debit, 14) + QStringLiteral("0") + digits(credit, 14) +
               QStringLiteral("0") + digits(s.number, 3) + ddmmyy(s.date));
        int document = 1000;
        for (const StatementLine &l : s.lines) {
            const int code = l.code ? l.code : (l.amount < 0 ? 1 : 2);
            const QDate valued = bank == GpcBank::KB ? QDate() : l.valued;
            record(QStringLiteral("075") + account(s.account) + account(l.account) + digits(++document, 13) + digits(qAbs(l.amount), 12) +
                   QString::number(code) + l.vs.rightJustified(10, QLatin1Char('0')) + QStringLiteral("00") +
                   l.bank.rightJustified(4, QLatin1Char('0')) + l.ks.rightJustified(4, QLatin1Char('0')) +
                   l.ss.rightJustified(10, QLatin1Char('0')) + ddmmyy(valued) + text(l.name, 20) + QStringLiteral("00203") + ddmmyy(l.posted));
            if (!l.message.isEmpty()) {
                if (bank == GpcBank::CSOB) {
                    record(QStringLiteral("078") + text(l.message, 35) + text(l.message.mid(35), 35));
                    if (l.message.size() > 70) record(QStringLiteral("079") + text(l.message.mid(70), 35) + text(l.message.mid(105), 35));
                } else if (bank == GpcBank::Fio) {
                    record(QStringLiteral("076") + digits(document, 26) + ddmmyy(l.posted) + text(l.message, 92));
                }
            }
        }
    }
    return out;
}

QByteArray camtStatement(const StatementData &s)
{
    QString x;
    x += QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.02\">\n"
                        "<BkToCstmrStmt><GrpHdr><MsgId>1</MsgId><CreDtTm>%1T10:00:00</CreDtTm></GrpHdr>\n<Stmt><Id>S%2</Id>"
                        "<ElctrncSeqNb>%2</ElctrncSeqNb><CreDtTm>%1T10:00:00</CreDtTm>\n")
             .arg(s.date.toString(Qt::ISODate))
             .arg(s.number);
    x += QStringLiteral("<Acct><Id><Othr><Id>%1</Id></Othr></Id><Ccy>CZK</Ccy><Nm>%2</Nm></Acct>\n").arg(s.account + QLatin1Char('/') + s.bank, xml(s.name));
    auto balance = [&](const char *code, qint64 value, const QDate &d) {
        x += QStringLiteral("<Bal><Tp><CdOrPrtry><Cd>%1</Cd></CdOrPrtry></Tp><Amt Ccy=\"CZK\">%2</Amt><CdtDbtInd>%3</CdtDbtInd>"
                            "<Dt><Dt>%4</Dt></Dt></Bal>\n")
                 .arg(QLatin1String(code), amount(qAbs(value)), value < 0 ? QStringLiteral("DBIT") : QStringLiteral("CRDT"), d.toString(Qt::ISODate));
    };
    balance("PRCD", s.opening, s.previous.isValid() ? s.previous : s.date.addDays(-1));
    balance("CLBD", closingOf(s), s.date);
    for (const StatementLine &l : s.lines) {
        const bool debit = l.amount < 0;
        const QString party = debit ? QStringLiteral("Cdtr") : QStringLiteral("Dbtr");
        QString symbols;
        if (!l.vs.isEmpty()) symbols += QStringLiteral("VS:") + l.vs;
        if (!l.ks.isEmpty()) symbols += QStringLiteral(" KS:") + l.ks;
        if (!l.ss.isEmpty()) symbols += QStringLiteral(" SS:") + l.ss;
        QString ref, e2e = QStringLiteral("NOTPROVIDED"), message = l.message;
        if (l.symbolsIn == QLatin1String("ref")) ref = l.vs;
        else if (l.symbolsIn == QLatin1String("e2e")) e2e = QStringLiteral("/VS/%1/SS/%2/KS/%3").arg(l.vs, l.ss, l.ks);
        else message = (message + QLatin1Char(' ') + symbols).trimmed();
        const QString otherIban = data::ibanOf(l.account, l.bank);
        x += QStringLiteral("<Ntry><Amt Ccy=\"CZK\">%1</Amt><CdtDbtInd>%2</CdtDbtInd><RvslInd>false</RvslInd><Sts>BOOK</Sts>"
                            "<BookgDt><Dt>%3</Dt></BookgDt><ValDt><Dt>%4</Dt></ValDt><AcctSvcrRef>R%5</AcctSvcrRef>\n"
                            "<NtryDtls><TxDtls><Refs><EndToEndId>%6</EndToEndId></Refs>"
                            "<RltdPties><%7><Nm>%8</Nm></%7><%7Acct><Id><IBAN>%9</IBAN></Id></%7Acct></RltdPties>")
                 .arg(amount(qAbs(l.amount)), debit ? QStringLiteral("DBIT") : QStringLiteral("CRDT"), l.posted.toString(Qt::ISODate),
                      (l.valued.isValid() ? l.valued : l.posted).toString(Qt::ISODate), QString::number(qAbs(l.amount)), e2e, party, xml(l.name),
                      otherIban);
        x += QStringLiteral("<RmtInf>");
        if (!message.isEmpty()) x += QStringLiteral("<Ustrd>%1</Ustrd>").arg(xml(message));
        if (!ref.isEmpty()) x += QStringLiteral("<Strd><CdtrRefInf><Ref>%1</Ref></CdtrRefInf></Strd>").arg(ref);
        x += QStringLiteral("</RmtInf></TxDtls></NtryDtls></Ntry>\n");
    }
    x += QStringLiteral("</Stmt></BkToCstmrStmt></Document>\n");
    return x.toUtf8();
}

} // namespace testsupport
