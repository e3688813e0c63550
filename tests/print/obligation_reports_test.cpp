// The obligation reports: what each node selects and prints, the quick preview of the book,
// and the rows of list reports as CSV (in the preparation and through the csv command).
#include "print_fixture.h"

#include "cli/pdf_command.h"
#include "print/obligation_reports.h"
#include "report/reading_checks.h"

#include <QFile>

namespace {

class ObligationReports : public PrintTest {
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        // Received 1–2 March; 10 and 11 on the 1st, 12 on the 2nd, 13 in February.
        obligation(11, "Alfa", 1000, 400, QDate(2004, 3, 1), 7, "Sklad");
        obligation(10, "Beta", 500, 0, QDate(2004, 3, 1), 7, "Sklad");
        obligation(12, "Alfa", 300, 300, QDate(2004, 3, 2), 0, "", "dobropis");
        obligation(13, "Gama", 200, 250, QDate(2004, 2, 20), 8, "Dílna");
        obligation(14, "Nula", 0, 0, QDate(2004, 3, 2));
        setMtt([&] {
            dm.MttDzh->setAsDate(QDate(2004, 3, 1));
            dm.MttDkh->setAsDate(QDate(2004, 3, 31));
        });
    }
    void obligation(int pcc, const char *na, double ca, double ca1, const QDate &received, int czak = 0, const char *nzak = "",
                    const char *poz = "")
    {
        dm.Mkd.append();
        dm.MkdPcc->setAsInteger(pcc);
        dm.MkdNa->setAsString(QString::fromUtf8(na));
        dm.MkdCa->setAsFloat(ca);
        dm.MkdCa1->setAsFloat(ca1);
        dm.MkdCaz->setAsFloat(ca - ca1);
        dm.MkdDo1->setAsDate(received);
        if (czak) dm.MkdCzak->setAsInteger(czak);
        dm.MkdNzak->setAsString(QString::fromUtf8(nzak));
        dm.MkdPoz->setAsString(QString::fromUtf8(poz));
        dm.Mkd.post();
    }
    QStringList texts(int node) { return textsOf(print::printObligationNode(dm, node, {}).document); }
    // The texts of the report that are obligation numbers 10 … 14, in the order printed.
    static QStringList numbers(const QStringList &texts)
    {
        QStringList n;
        for (const QString &t : texts)
            if (QStringList{"10", "11", "12", "13", "14"}.contains(t)) n << t;
        return n;
    }
};

TEST_F(ObligationReports, EachNodeSelectsItsObligationsInSequenceOrder)
{
    setMtt([&] { dm.MttDkh->setAsDate(QDate(2004, 3, 1)); });
    EXPECT_EQ(numbers(texts(2)), (QStringList{"10", "11"})); // the book of one day
    setMtt([&] { dm.MttDkh->setAsDate(QDate(2004, 3, 31)); });
    struct Case {
        int node;
        QStringList numbers;
    } cases[] = {
        {5, {"10", "11", "12", "14"}},
        {6, {"10"}},          // unpaid; the obligation of 0.00 is left out
        {7, {"11"}},          // partly paid
        {8, {}},              // overpaid: 13 was received in February
        {15, {"10", "11"}},   // contracts only
        {17, {"11"}},
    };
    for (const Case &c : cases) EXPECT_EQ(numbers(texts(c.node)), c.numbers) << c.node;
    // By supplier.
    setMtt([&] { dm.MttNah->setAsString(QStringLiteral("Alfa")); });
    EXPECT_EQ(numbers(texts(10)), (QStringList{"11", "12"}));
    EXPECT_EQ(numbers(texts(12)), (QStringList{"11"}));
    // By number: the range decides, not the period; an empty range is stored as 0 to 0 and
    // lists no obligation.
    setMtt([&] {
        dm.MttPcc1->clear();
        dm.MttPcc2->clear();
    });
    EXPECT_EQ(numbers(texts(3)), QStringList());
    setMtt([&] {
        dm.MttPcc1->setAsInteger(12);
        dm.MttPcc2->setAsInteger(13);
    });
    EXPECT_EQ(numbers(texts(3)), (QStringList{"12", "13"}));
    // The quick preview: everything, newest first.
    EXPECT_EQ(numbers(textsOf(print::printObligationBook(dm, {}).document)), (QStringList{"14", "13", "12", "11", "10"}));
}

TEST_F(ObligationReports, TotalsGroupsPageNumbersAndTheDecimalSeparator)
{
    setModf([&] { dm.ModfTc->setAsBoolean(true); }); // amounts with a decimal comma
    const QStringList partly = texts(7);
    EXPECT_TRUE(partly.contains(QStringLiteral("600,00"))); // the remainder Ca2, and its total
    EXPECT_EQ(partly.filter(QStringLiteral("600,00")).size(), 2);
    EXPECT_TRUE(partly.contains(QStringLiteral("C E L K E M")));
    // Contracts: a sum per contract and a grand total.
    const QStringList contracts = texts(15);
    EXPECT_EQ(contracts.filter(QStringLiteral("Celkem zakázka")).size(), 1);
    EXPECT_TRUE(contracts.contains(QStringLiteral("1500,00")));
    // Page numbers of the book follow Strc.
    setMtt([&] { dm.MttStrc->setAsBoolean(true); });
    EXPECT_TRUE(texts(2).contains(QStringLiteral("stránka 1")));
    setMtt([&] { dm.MttStrc->setAsBoolean(false); });
    EXPECT_FALSE(texts(2).contains(QStringLiteral("stránka 1")));
    // Tc off prints a point; the separator is what it was afterwards.
    setModf([&] { dm.ModfTc->setAsBoolean(false); });
    EXPECT_TRUE(texts(5).contains(QStringLiteral("1800.00")));
    EXPECT_EQ(db::formatSettings().decimalSeparator, QLatin1Char(','));
    // The title page and the supplier list.
    setMtt([&] { dm.MttFa->setAsString(QStringLiteral("Dřevo a kov")); });
    EXPECT_TRUE(texts(1).contains(QStringLiteral("Dřevo a kov")));
    EXPECT_TRUE(texts(18).contains(QStringLiteral("S E Z N A M   D O D A V A T E L Ů")));
}

// The due date and the payment date of the book stand a space apart, and the note with the paid
// amount under it prints in the small font of the first line; the quick preview keeps the
// received date apart from the invoice number.
TEST_F(ObligationReports, TheBookKeepsItsDatesApartAndBothLinesInOneFont)
{
    dm.Mkd.append();
    dm.MkdPcc->setAsInteger(20);
    dm.MkdNa->setAsString(QStringLiteral("Delta"));
    dm.MkdVs->setAsString(QStringLiteral("FV2004/0001"));
    dm.MkdCa->setAsFloat(1500);
    dm.MkdCa1->setAsFloat(1000);
    dm.MkdDo1->setAsDate(QDate(2004, 3, 3));
    dm.MkdDss->setAsDate(QDate(2004, 12, 18));
    dm.MkdDp->setAsDate(QDate(2004, 12, 17));
    dm.MkdPoz->setAsString(QStringLiteral("splátka"));
    dm.Mkd.post();
    // The gap between two texts of a line, at least a space of the first one's font.
    auto expectApart = [](const report::DrawOp *left, const report::DrawOp *right) {
        ASSERT_TRUE(left && right);
        const double gap = reporttest::inkOf(*right).left() - reporttest::inkOf(*left).right();
        EXPECT_GE(gap, reporttest::textWidth(*left, QStringLiteral(" "))) << left->text.toStdString() << " " << right->text.toStdString();
    };
    const report::Document book = print::printObligationNode(dm, 2, {}).document;
    expectApart(findText(book, QStringLiteral("18.12.2004")), findText(book, QStringLiteral("17.12.2004")));
    const report::DrawOp *name = findText(book, QStringLiteral("Delta"));
    ASSERT_TRUE(name);
    for (const char *second : {"poznámka", "splátka", "1000.00"}) {
        const report::DrawOp *op = findText(book, QString::fromUtf8(second));
        ASSERT_TRUE(op) << second;
        EXPECT_EQ(op->font, name->font) << second;
    }
    const report::Document preview = print::printObligationBook(dm, {}).document;
    expectApart(findText(preview, QStringLiteral("03.03.2004")), findText(preview, QStringLiteral("FV2004/0001")));
}

TEST_F(ObligationReports, ListsCarryTheirRowsAsCsvForASpreadsheet)
{
    const QByteArray csv = print::printObligationNode(dm, 6, {}).csv;
    ASSERT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(csv.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2); // the header and obligation 10; the one of 0.00 is not printed, so not exported
    EXPECT_EQ(lines[0], QStringLiteral("poř.č.;přijetí;č. faktury;dodavatel;částka"));
    EXPECT_EQ(lines[1], QStringLiteral("10;01.03.2004;;Beta;500,00")); // CSV has its decimal comma whatever Tc says
    // A text with a semicolon is quoted.
    obligation(15, "Alfa; s.r.o.", 10, 0, QDate(2004, 3, 3));
    EXPECT_TRUE(QString::fromUtf8(print::printObligationNode(dm, 5, {}).csv).contains(QStringLiteral("\"Alfa; s.r.o.\"")));
    EXPECT_TRUE(print::printObligationNode(dm, 1, {}).csv.isEmpty()); // the title page is no list
}

// A supplier's name or a note that a spreadsheet would run opens as text; a credit note's
// negative amount stays a number.
TEST_F(ObligationReports, TheCsvOfTheBookOpensFormulaLikeTextsAsText)
{
    obligation(20, "=HYPERLINK(\"http://x.example\")", -12.5, 0, QDate(2004, 3, 3), 0, "", "+1+cmd|' /C calc'!A0");
    setMtt([&] {
        dm.MttPcc1->setAsInteger(20);
        dm.MttPcc2->setAsInteger(20);
    });
    const QStringList lines =
        QString::fromUtf8(print::printObligationNode(dm, 3, {}).csv.mid(3)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("20;03.03.2004;;\"'=HYPERLINK(\"\"http://x.example\"\")\";-12,50;0,00;")))
        << lines[1].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(";'+1+cmd|' /C calc'!A0"))) << lines[1].toStdString();
}

TEST_F(ObligationReports, TheCsvAndPdfCommandsTakeTheObligationReports)
{
    dm.closeDataSet();
    auto run = [this](int (*command)(const QStringList &, QTextStream &, QTextStream &), const QStringList &extra, QString *err) {
        QString out;
        QTextStream o(&out), e(err);
        const int status = command(QStringList{"--data-root", root.path(), "--dataset", folder} + extra, o, e);
        o.flush();
        e.flush();
        return std::make_pair(status, out);
    };
    QString err;
    const QString csvPath = root.file(QStringLiteral("závazky.csv"));
    auto r = run(&cli::runCsvCommand, {"--report", "z10", "--out", csvPath, "--supplier", "Alfa"}, &err);
    EXPECT_EQ(r.first, 0) << err.toStdString();
    EXPECT_EQ(r.second, QStringLiteral("2\n"));
    QFile f(csvPath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains(QStringLiteral("12;02.03.2004;dobropis;300,00")));
    err.clear();
    r = run(&cli::runCsvCommand, {"--report", "1", "--out", csvPath}, &err); // an order form is no list
    EXPECT_EQ(r.first, 2);
    err.clear();
    r = run(&cli::runPdfCommand, {"--report", "z3", "--out", root.file(QStringLiteral("k.pdf")), "--numbers", "10-11"}, &err);
    EXPECT_EQ(r.first, 0) << err.toStdString();
    err.clear();
    r = run(&cli::runPdfCommand, {"--report", "z3", "--out", root.file(QStringLiteral("k.pdf")), "--numbers", "deset"}, &err);
    EXPECT_EQ(r.first, 2);
    data::openDataSet(dm, root.path(), folder);
}

} // namespace
