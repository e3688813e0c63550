// The CSV text of a list: how each cell is written for a spreadsheet.
#include "report_test_env.h"

#include "platform/report/report_csv.h"
#include "platform/report/report_layout.h"

using reporttest::MemoryData;

namespace {

// The data line of one row of a list with a text, an amount, a whole number and a date column.
QString dataLine(const QVariantMap &row)
{
    report::ReportLayout layout;
    layout.csvColumns = {{QStringLiteral("text"), QStringLiteral("T")},
                         {QStringLiteral("částka"), QStringLiteral("Ca")},
                         {QStringLiteral("číslo"), QStringLiteral("N")},
                         {QStringLiteral("datum"), QStringLiteral("D")}};
    MemoryData data({row});
    const QByteArray csv = report::csvOf(layout, data);
    EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    const QStringList lines = QString::fromUtf8(csv.mid(3)).split(QStringLiteral("\r\n"));
    return lines.value(1);
}

} // namespace

// A text cell that a spreadsheet would take for a formula opens as text (a leading apostrophe);
// numbers and dates are written by their kind, so a negative amount stays a number, and a text
// that merely looks like one is text.
TEST(ReportCsv, TextCellsASpreadsheetWouldRunOpenAsTextAndNumbersStayNumbers)
{
    const QVariantMap numbers{{"Ca", -12.5}, {"N", qint64(-5)}, {"D", QDate(2004, 3, 1)}};
    const struct Case {
        QString text;
        QString cell;
    } cases[] = {
        {QStringLiteral("=HYPERLINK(\"http://x.example\";\"klik\")"), QStringLiteral("\"'=HYPERLINK(\"\"http://x.example\"\";\"\"klik\"\")\"")},
        {QStringLiteral("+1+cmd|' /C calc'!A0"), QStringLiteral("'+1+cmd|' /C calc'!A0")},
        {QStringLiteral("-2+3"), QStringLiteral("'-2+3")},
        {QStringLiteral("-12,50"), QStringLiteral("'-12,50")},
        {QStringLiteral("@SUM(A1:A9)"), QStringLiteral("'@SUM(A1:A9)")},
        {QStringLiteral("\t=1+1"), QStringLiteral("'\t=1+1")},
        {QStringLiteral("\r=1+1"), QStringLiteral("\"'\r=1+1\"")},
        {QStringLiteral("Alfa = Beta - 1"), QStringLiteral("Alfa = Beta - 1")},
        {QStringLiteral(" =1"), QStringLiteral(" =1")},
        {QString(), QString()},
    };
    for (const Case &c : cases) {
        QVariantMap row = numbers;
        if (!c.text.isNull()) row.insert(QStringLiteral("T"), c.text);
        EXPECT_EQ(dataLine(row), c.cell + QStringLiteral(";-12,50;-5;01.03.2004")) << c.text.toStdString();
    }
}
