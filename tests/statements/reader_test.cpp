// Reading bank statement files: the GPC records of each bank's layout, camt.053 with the symbols
// where Czech banks put them, several statements in one file, and the files that are refused.
#include "statements/statement_reader.h"
#include "support/statement_writer.h"
#include "support/test_support.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {

using testsupport::GpcBank;
using testsupport::StatementData;
using testsupport::StatementLine;

StatementData sample(int number = 7)
{
    StatementData s;
    s.account = QStringLiteral("19-2000145399");
    s.number = number;
    s.date = QDate(2026, 12, 10);
    s.previous = QDate(2026, 12, 9);
    s.opening = 1000000;
    s.lines = {
        {QStringLiteral("1234567899"), QStringLiteral("0100"), -123450, QStringLiteral("2026031"), QStringLiteral("308"),
         QStringLiteral("77"), QDate(2026, 12, 10), QDate(2026, 12, 9), QStringLiteral("Dodavatel Šťastný"), QStringLiteral("faktura 2026031")},
        {QStringLiteral("670100-987654319"), QStringLiteral("0300"), 5000000, QStringLiteral("55"), QString(), QString(),
         QDate(2026, 12, 10), QDate(2026, 12, 10), QStringLiteral("Odběratel"), QString()},
        {QStringLiteral("107"), QStringLiteral("0800"), -99, QString(), QString(), QString(), QDate(2026, 12, 10), QDate(2026, 12, 10),
         QStringLiteral("Poplatek"), QString()},
    };
    return s;
}

void expectSample(const statements::Statement &s, const QString &label)
{
    SCOPED_TRACE(label.toStdString());
    EXPECT_EQ(s.account, QStringLiteral("19-2000145399"));
    EXPECT_EQ(s.number, 7);
    EXPECT_EQ(s.date, QDate(2026, 12, 10));
    EXPECT_EQ(s.opening, 1000000);
    EXPECT_EQ(s.closing, 1000000 - 123450 + 5000000 - 99);
    ASSERT_EQ(s.movements.size(), 3u);
    const statements::Movement &d = s.movements[0];
    EXPECT_EQ(d.account, QStringLiteral("1234567899"));
    EXPECT_EQ(d.bank, QStringLiteral("0100"));
    EXPECT_EQ(d.amount, -123450);
    EXPECT_EQ(d.vs, QStringLiteral("2026031"));
    EXPECT_EQ(d.ks, QStringLiteral("308"));
    EXPECT_EQ(d.ss, QStringLiteral("77"));
    EXPECT_EQ(d.posted, QDate(2026, 12, 10));
    EXPECT_EQ(d.name, QStringLiteral("Dodavatel Šťastný"));
    const statements::Movement &c = s.movements[1];
    EXPECT_EQ(c.account, QStringLiteral("670100-987654319"));
    EXPECT_EQ(c.bank, QStringLiteral("0300"));
    EXPECT_EQ(c.amount, 5000000);
    EXPECT_EQ(c.posting, statements::Posting::Credit);
    EXPECT_EQ(s.movements[2].account, QStringLiteral("107"));
    EXPECT_EQ(s.movements[2].amount, -99);
}

TEST(StatementReader, ReadsTheGpcLayoutOfEachBank)
{
    struct Case {
        GpcBank bank;
        const char *label;
        const char *layout;
        bool valueDate;
        bool message;
    } cases[] = {
        {GpcBank::Fio, "Fio", "standardní pořadí číslic účtu", true, true},
        {GpcBank::KB, "KB", "interní pořadí číslic účtu", false, false},
        {GpcBank::CSOB, "ČSOB", "standardní pořadí číslic účtu", true, true},
    };
    for (const Case &c : cases) {
        const statements::ReadResult r = statements::readStatements(testsupport::gpcStatements({sample()}, c.bank), QStringLiteral("v.gpc"));
        ASSERT_TRUE(r.ok()) << c.label << ": " << r.error.toStdString();
        ASSERT_EQ(r.statements.size(), 1u);
        expectSample(r.statements[0], QString::fromUtf8(c.label));
        EXPECT_EQ(r.statements[0].format, QStringLiteral("GPC"));
        EXPECT_EQ(r.statements[0].layout, QString::fromUtf8(c.layout)) << c.label;
        EXPECT_EQ(r.statements[0].movements[0].valued, c.valueDate ? QDate(2026, 12, 9) : QDate()) << c.label;
        EXPECT_EQ(r.statements[0].movements[0].message, c.message ? QStringLiteral("faktura 2026031") : QString()) << c.label;
    }
}

TEST(StatementReader, TheInternalDigitOrderOfAnAccountIsTheBanksOwn)
{
    // 19-2000145399 in the internal order: the number's last digit, its 8th, 9th and 6th, its
    // first five, its 7th, then the prefix.
    EXPECT_EQ(statements::standardToInternal(QStringLiteral("0000192000145399")), QStringLiteral("9394200015000019"));
    EXPECT_EQ(statements::internalToStandard(QStringLiteral("9394200015000019")), QStringLiteral("0000192000145399"));
}

TEST(StatementReader, ReadsEveryStatementOfAGpcFileAndTheNameOfAFileDoesNotMatter)
{
    StatementData second = sample(8);
    second.date = QDate(2026, 12, 11);
    second.opening = 1000000 - 123450 + 5000000 - 99;
    second.lines.resize(1);
    const statements::ReadResult r = statements::readStatements(testsupport::gpcStatements({sample(), second}, GpcBank::Fio), QStringLiteral("vypis.xml"));
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    ASSERT_EQ(r.statements.size(), 2u);
    EXPECT_EQ(r.statements[0].movements.size(), 3u);
    EXPECT_EQ(r.statements[1].number, 8);
    EXPECT_EQ(r.statements[1].movements.size(), 1u);
    EXPECT_EQ(r.statements[1].movements[0].line, 7); // 074, 075, 076, 075, 075, 074, 075
}

TEST(StatementReader, ReadsCamt053WithTheSymbolsWhereTheBankPutThem)
{
    struct Case {
        const char *in;
        const char *source;
    } cases[] = {{"ref", "strukturovaná reference"}, {"e2e", "EndToEndId"}, {"text", "zpráva"}};
    for (const Case &c : cases) {
        StatementData s = sample();
        for (StatementLine &l : s.lines) l.symbolsIn = QString::fromLatin1(c.in);
        const statements::ReadResult r = statements::readStatements(testsupport::camtStatement(s), QStringLiteral("v.gpc"));
        ASSERT_TRUE(r.ok()) << c.in << ": " << r.error.toStdString();
        ASSERT_EQ(r.statements.size(), 1u);
        const statements::Statement &st = r.statements[0];
        EXPECT_EQ(st.format, QStringLiteral("camt.053"));
        EXPECT_EQ(st.account, QStringLiteral("19-2000145399"));
        EXPECT_EQ(st.bank, QStringLiteral("2010"));
        EXPECT_EQ(st.movements[0].vs, QStringLiteral("2026031")) << c.in;
        EXPECT_EQ(st.movements[0].symbolSource, QString::fromUtf8(c.source)) << c.in;
        if (QLatin1String(c.in) != QLatin1String("ref")) {
            EXPECT_EQ(st.movements[0].ks, QStringLiteral("308")) << c.in;
            EXPECT_EQ(st.movements[0].ss, QStringLiteral("77")) << c.in;
        }
        EXPECT_EQ(st.movements[0].account, QStringLiteral("1234567899"));
        EXPECT_EQ(st.movements[0].bank, QStringLiteral("0100"));
        EXPECT_EQ(st.movements[0].amount, -123450);
        EXPECT_EQ(st.movements[1].amount, 5000000);
        EXPECT_EQ(st.closing, 1000000 - 123450 + 5000000 - 99);
    }
}

TEST(StatementReader, RefusesBalancesThatDoNotAddUpAndNamesTheDifference)
{
    StatementData s = sample();
    s.closing = 1000000 - 123450 + 5000000 - 99 + 1000;
    for (const QByteArray &file : {testsupport::gpcStatements({s}, GpcBank::CSOB), testsupport::camtStatement(s)}) {
        const statements::ReadResult r = statements::readStatements(file, QStringLiteral("v.gpc"));
        EXPECT_FALSE(r.ok());
        EXPECT_TRUE(r.statements.empty());
        EXPECT_TRUE(r.error.contains(QStringLiteral("nesouhlasí"))) << r.error.toStdString();
        EXPECT_TRUE(r.error.contains(QStringLiteral("(rozdíl 10,00)"))) << r.error.toStdString();
    }
}

TEST(StatementReader, NamesTheFileAndTheLineThatCannotBeRead)
{
    const QByteArray good = testsupport::gpcStatements({sample()}, GpcBank::CSOB);
    QList<QByteArray> lines = good.split('\n');
    struct Case {
        int line;          // 0-based line to spoil
        int column;        // 1-based column
        QByteArray with;
        const char *says;
    } cases[] = {
        {1, 49, "x", "Částka (sloupce 49–60) není číslo"},
        {1, 61, "7", "kód účtování (sloupec 61)"},
        {0, 109, "99", "Datum výpisu"},
        {1, 1, "099", "neznámý druh záznamu „099“"},
    };
    for (const Case &c : cases) {
        QList<QByteArray> spoiled = lines;
        spoiled[c.line].replace(c.column - 1, c.with.size(), c.with);
        const statements::ReadResult r = statements::readStatements(spoiled.join('\n'), QStringLiteral("banka.gpc"));
        EXPECT_TRUE(r.error.startsWith(QStringLiteral("Soubor banka.gpc, řádek %1: ").arg(c.line + 1))) << r.error.toStdString();
        EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.says))) << r.error.toStdString();
    }
    EXPECT_TRUE(statements::readStatements("<html/>", QStringLiteral("x.gpc")).error.contains(QStringLiteral("není bankovní výpis")));
}

// The GPC files written by the tests read the same by an independent reader (Debian's
// ofxstatement): amounts, signs, dates, symbols and counter-accounts. That reader strips the
// leading zeros of the whole bank code field before cutting the code out of it, so a bank code
// that begins with 0 comes out shifted ("0300" as "3000").
TEST(StatementReader, AnIndependentReaderReadsTheWrittenGpcFilesTheSame)
{
    const QString ofx = QStandardPaths::findExecutable(QStringLiteral("ofxstatement"));
    if (ofx.isEmpty()) GTEST_SKIP() << "ofxstatement is not installed";
    testsupport::TempDir dir;
    StatementData s = sample();
    for (StatementLine &l : s.lines) {
        l.ks.clear();      // the reader cuts code and symbol out of one number
        l.message.clear(); // and knows no text records
    }
    // It reads the standard digit order only.
    for (GpcBank bank : {GpcBank::Fio, GpcBank::CSOB}) {
        QFile f(dir.file(QStringLiteral("in.gpc")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(testsupport::gpcStatements({s}, bank));
        f.close();
        QProcess p;
        p.start(ofx, {QStringLiteral("convert"), QStringLiteral("-t"), QStringLiteral("gpc"), dir.file(QStringLiteral("in.gpc")),
                      dir.file(QStringLiteral("out.ofx"))});
        ASSERT_TRUE(p.waitForFinished(60000));
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        QFile o(dir.file(QStringLiteral("out.ofx")));
        ASSERT_TRUE(o.open(QIODevice::ReadOnly));
        const QString ofxText = QString::fromUtf8(o.readAll());
        const statements::ReadResult ours = statements::readStatements(testsupport::gpcStatements({s}, bank), QStringLiteral("in.gpc"));
        ASSERT_TRUE(ours.ok());
        for (const statements::Movement &m : ours.statements[0].movements) {
            const QString amount = QStringLiteral("<TRNAMT>%1</TRNAMT>").arg(statements::amountText(m.amount).replace(QLatin1Char(','), QLatin1Char('.')).remove(QChar(0xA0)));
            EXPECT_TRUE(ofxText.contains(amount)) << amount.toStdString();
            QString bankCode = m.bank;
            while (bankCode.startsWith(QLatin1Char('0'))) bankCode = bankCode.mid(1) + QLatin1Char('0');
            QString memo = QStringLiteral("For acc# %1/%2").arg(QString(m.account).remove(QLatin1Char('-')).remove(QRegularExpression(QStringLiteral("^0+"))), bankCode);
            if (m.account.contains(QLatin1Char('-'))) {
                const QString prefix = m.account.section(QLatin1Char('-'), 0, 0), number = m.account.section(QLatin1Char('-'), 1);
                memo = QStringLiteral("For acc# %1%2/%3").arg(prefix, number.rightJustified(10, QLatin1Char('0')), bankCode);
            }
            if (!m.vs.isEmpty()) memo += QStringLiteral(", VS: ") + m.vs;
            if (!m.ss.isEmpty()) memo += QStringLiteral(", SS: ") + m.ss;
            EXPECT_TRUE(ofxText.contains(memo)) << memo.toStdString() << "\n" << ofxText.toStdString();
            EXPECT_TRUE(ofxText.contains(QStringLiteral("<DTPOSTED>") + m.posted.toString(QStringLiteral("yyyyMMdd")))) << ofxText.toStdString();
        }
        const statements::Statement &st = ours.statements[0];
        auto plain = [](qint64 v) { return statements::amountText(v).replace(QLatin1Char(','), QLatin1Char('.')).remove(QChar(0xA0)); };
        EXPECT_TRUE(ofxText.contains(QStringLiteral("<BALAMT>%1</BALAMT>").arg(plain(st.closing)))) << ofxText.toStdString();
        EXPECT_TRUE(ofxText.contains(QStringLiteral("<DTEND>%1</DTEND>").arg(st.date.toString(QStringLiteral("yyyyMMdd")))));
    }
}

} // namespace
