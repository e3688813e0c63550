// The reports of the book of obligations and the queries behind the "Závazky" page.
#include "obligation_reports.h"

#include "data/data_module.h"
#include "layout_rows.h"
#include "report_catalogue.h"
#include "report_preparation.h"

#include "platform/report/report_csv.h"
#include "platform/report/report_data.h"
#include "platform/report/report_engine.h"

namespace print {


using report::BandKind;
using report::ReportData;

namespace {

const char *const kDashes = "-------------------------------------------------------------------------";
const char *const kDots = ".........................................................................";
const char *const kEquals = "=========================================================================";

// The title band shared by the lists: the letter-spaced title in a double box, the period
// "od … do …" under it and, for the reports by supplier, the supplier.
void addTitle(report::ReportLayout &layout, const char *letterSpaced, bool period, bool supplier)
{
    const int height = supplier ? 102 : (period ? 85 : 68);
    report::Band &title = layout.addBand(BandKind::Title, height, QStringLiteral("TitleBand"));
    const int width = int(QString::fromUtf8(letterSpaced).size()) * 9;
    addRows(title, {{38, 24, 653, 37, 'R'}, {41, 27, 647, 31, 'R'}});
    title.text(std::max(45, (729 - width) / 2), 34, width, 17, QString::fromUtf8(letterSpaced));
    if (period)
        addRows(title, {
                           {243, 68, 18, 17, 'T', "od"},
                           {270, 68, 90, 17, 'F', "Mtt.Dzh"},
                           {396, 68, 18, 17, 'T', "do"},
                           {423, 68, 90, 17, 'F', "Mtt.Dkh"},
                       });
    if (supplier) addRows(title, {{36, 85, 90, 17, 'T', "dodavatel"}, {135, 85, 441, 17, 'F', "Mtt.Nah"}});
}

report::Alignment alignmentOf(char a)
{
    return a == 'R' ? report::Alignment::Right : (a == 'C' ? report::Alignment::Center : report::Alignment::Left);
}

} // namespace

// --- layouts ---------------------------------------------------------------------------------

TRusReport::TRusReport()
{
    title = QStringLiteral("Úvodní strana knihy závazků");
    printIfEmpty = true;
    report::Band &page = addBand(BandKind::Title, 1000, QStringLiteral("TitleBand"));
    addRows(page, {
                      {20, 20, 690, 960, 'R'},
                      {23, 23, 684, 954, 'R'},
                      {200, 200, 329, 57, 'R'},
                      {203, 203, 323, 51, 'R'},
                      {248, 220, 234, 17, 'T', "K N I H A   Z Á V A Z K Ů"},
                      {243, 290, 18, 17, 'T', "od"},
                      {270, 290, 90, 17, 'F', "Mtt.Dzh"},
                      {396, 290, 18, 17, 'T', "do"},
                      {423, 290, 90, 17, 'F', "Mtt.Dkh"},
                      {126, 450, 45, 17, 'T', "Firma"},
                      {198, 450, 441, 17, 'F', "Mtt.Fa"},
                      {198, 467, 441, 17, 'F', "Mtt.Ul"},
                      {198, 484, 63, 17, 'F', "Mtt.Psc"},
                      {270, 484, 369, 17, 'F', "Mtt.Mi"},
                      {126, 518, 27, 17, 'T', "IČO"},
                      {198, 518, 90, 17, 'F', "Mtt.Ico"},
                      {126, 535, 27, 17, 'T', "DIČ"},
                      {198, 535, 180, 17, 'F', "Mtt.Dic"},
                      {63, 900, 603, 17, 'F', "Mtt.T"},
                  });
}

TRkdReport::TRkdReport()
{
    title = QStringLiteral("Kniha závazků");
    // Both lines of a row in the small bold font, 5.4 pixels a character: the columns are placed
    // for the widest value of each field with a character between them; the supplier and the
    // note are clipped to their columns.
    report::Band &head = addBand(BandKind::PageHeader, 102, QStringLiteral("PageHeaderBand"));
    addRows(head, {
                      {36, 0, 657, 17, 'T', kEquals},
                      {36, 17, 117, 17, 'T', "KNIHA ZÁVAZKŮ"},
                      {36, 34, 657, 17, 'T', kEquals},
                      {36, 51, 27, 17, 'K', "poř."},
                      {78, 51, 45, 17, 'K', "datum"},
                      {138, 51, 45, 17, 'K', "číslo"},
                      {204, 51, 72, 17, 'K', "dodavatel"},
                      {431, 51, 54, 17, 'K', "částka", 'R'},
                      {491, 51, 45, 17, 'K', "datum"},
                      {551, 51, 54, 17, 'K', "zaplaceno"},
                      {611, 51, 54, 17, 'K', "doklad"},
                      {36, 68, 36, 17, 'K', "číslo"},
                      {78, 68, 45, 17, 'K', "přijetí"},
                      {138, 68, 45, 17, 'K', "faktury"},
                      {422, 68, 63, 17, 'K', "uhrazeno", 'R'},
                      {491, 68, 54, 17, 'K', "splatnosti"},
                      {551, 68, 27, 17, 'K', "dne"},
                      {611, 68, 54, 17, 'K', "číslo"},
                      {36, 85, 657, 17, 'T', kEquals},
                  });
    QRSysData1 = &head.add(report::ElementKind::PageNumber, 567, 17, 126, 17);
    QRSysData1->name = QStringLiteral("QRSysData1");
    QRSysData1->text = QStringLiteral("stránka %1");
    QRSysData1->alignment = report::Alignment::Right;
    const report::LayoutFont small{QStringLiteral("Courier New"), 9, true};
    auto column = [&small](report::Band &band, int x, int w, const char *field, char align = 'L') {
        band.field(x, 0, w, 17, QString::fromLatin1(field), alignmentOf(align)).font = small;
    };
    report::Band &line1 = addBand(BandKind::Detail, 17, QStringLiteral("RowBand1"));
    line1.printIf = [](const ReportData &d) { return d.rowCount() > 0; };
    column(line1, 36, 36, "Pcc", 'R');
    column(line1, 78, 54, "Do1");
    column(line1, 138, 60, "Vs");
    column(line1, 204, 203, "Na");
    column(line1, 413, 72, "Ca", 'R');
    column(line1, 491, 54, "Dss");
    column(line1, 551, 54, "Dp");
    column(line1, 611, 82, "Dc");
    report::Band &line2 = addBand(BandKind::Detail, 17, QStringLiteral("RowBand2"));
    line2.printIf = [](const ReportData &d) {
        return !d.text(QStringLiteral("Poz")).isEmpty() || d.value(QStringLiteral("Ca1")) != d.value(QStringLiteral("Ca"));
    };
    line2.text(78, 0, 45, 17, QStringLiteral("poznámka")).font = small;
    column(line2, 127, 280, "Poz");
    column(line2, 413, 72, "Ca1", 'R');
    report::Band &line3 = addBand(BandKind::Detail, 17, QStringLiteral("RowBand3"));
    line3.printIf = [](const ReportData &d) { return d.rowCount() > 0; };
    addRows(line3, {{36, 0, 657, 17, 'T', kDashes}});
    fixListColumns(*this);
    csvColumns = {{QStringLiteral("poř. číslo"), QStringLiteral("Pcc")},   {QStringLiteral("datum přijetí"), QStringLiteral("Do1")},
                  {QStringLiteral("číslo faktury"), QStringLiteral("Vs")}, {QStringLiteral("dodavatel"), QStringLiteral("Na")},
                  {QStringLiteral("částka"), QStringLiteral("Ca")},        {QStringLiteral("uhrazeno"), QStringLiteral("Ca1")},
                  {QStringLiteral("datum splatnosti"), QStringLiteral("Dss")},
                  {QStringLiteral("zaplaceno dne"), QStringLiteral("Dp")}, {QStringLiteral("doklad číslo"), QStringLiteral("Dc")},
                  {QStringLiteral("poznámka"), QStringLiteral("Poz")}};
}

TRkd1Report::TRkd1Report()
{
    title = QStringLiteral("Kniha závazků");
    addTitle(*this, "K N I H A   Z Á V A Z K Ů", false, false);
    addRows(addBand(BandKind::ColumnHeader, 51, QStringLiteral("HeadingBand")),
            {
                {36, 17, 54, 17, 'T', "poř.č."},
                {108, 0, 54, 17, 'T', "datum"},
                {108, 17, 63, 17, 'T', "přijetí"},
                {207, 17, 90, 17, 'T', "č. faktury"},
                {315, 17, 81, 17, 'T', "dodavatel"},
                {639, 17, 54, 17, 'T', "částka", 'R'},
                {36, 34, 657, 17, 'T', kDashes},
            });
    addRows(addBand(BandKind::Detail, 17, QStringLiteral("RowBand")),
            {
                {36, 0, 54, 17, 'F', "Pcc", 'R'},
                {108, 0, 90, 17, 'F', "Do1"},
                {207, 0, 99, 17, 'F', "Vs"},
                {315, 0, 252, 17, 'F', "Na"},
                {585, 0, 108, 17, 'F', "Ca", 'R'},
            });
    fixListColumns(*this);
    csvColumns = {{QStringLiteral("poř.č."), QStringLiteral("Pcc")}, {QStringLiteral("datum přijetí"), QStringLiteral("Do1")},
                  {QStringLiteral("č. faktury"), QStringLiteral("Vs")}, {QStringLiteral("dodavatel"), QStringLiteral("Na")},
                  {QStringLiteral("částka"), QStringLiteral("Ca")}};
}

ObligationList::ObligationList(const Contents &contents)
{
    title = QString::fromUtf8(contents.reportTitle);
    addTitle(*this, contents.letterSpaced, true, contents.supplier);
    report::Band &head = addBand(BandKind::ColumnHeader, 51, QStringLiteral("HeadingBand"));
    report::Band &row = addBand(BandKind::Detail, 17, QStringLiteral("RowBand"));
    if (contents.skipZeroCa) row.printIf = [](const ReportData &d) { return d.value(QStringLiteral("Ca")).toDouble() != 0; };
    for (const Column &c : contents.columns) {
        const QString caption = QString::fromUtf8(c.caption);
        const int cw = int(caption.size()) * 9;
        head.text(c.align == 'R' ? c.x + c.w - cw : c.x, 17, cw, 17, caption);
        row.field(c.x, 0, c.w, 17, QString::fromLatin1(c.field), alignmentOf(c.align));
        csvColumns.push_back({caption, QString::fromLatin1(c.field)});
    }
    addRows(head, {{36, 34, 657, 17, 'T', kDashes}});
    if (contents.sumField) {
        report::Band &sum = addBand(BandKind::Summary, 51, QStringLiteral("SummaryBand"));
        addRows(sum, {{36, 0, 657, 17, 'T', kEquals}, {36, 17, 99, 17, 'T', "C E L K E M"}, {36, 34, 657, 17, 'T', kEquals}});
        sum.sum(contents.sumX, 17, contents.sumW, 17, QString::fromLatin1(contents.sumField), QStringLiteral("0.00"));
    }
    fixListColumns(*this);
}

ContractList::ContractList(const char *reportTitle, const char *letterSpaced, const char *amountCaption, const char *amountField)
{
    title = QString::fromUtf8(reportTitle);
    addTitle(*this, letterSpaced, true, false);
    const QString amount = QString::fromUtf8(amountCaption);
    report::Band &columns = addBand(BandKind::ColumnHeader, 51, QStringLiteral("HeadingBand"));
    columns.text(36, 17, 54, 17, QStringLiteral("poř.č."));
    columns.text(108, 17, 81, 17, QStringLiteral("dodavatel"));
    columns.text(693 - int(amount.size()) * 9, 17, int(amount.size()) * 9, 17, amount);
    addRows(columns, {{36, 34, 657, 17, 'T', kDashes}});
    report::Band &group = addBand(BandKind::GroupHeader, 34, QStringLiteral("GroupHeaderBand"));
    group.groupField = QStringLiteral("Czak");
    addRows(group, {
                       {36, 0, 72, 17, 'T', "zakázka"},
                       {117, 0, 54, 17, 'F', "Czak", 'R'},
                       {189, 0, 441, 17, 'F', "Nzak"},
                       {36, 17, 657, 17, 'T', kDots},
                   });
    addRows(addBand(BandKind::Detail, 17, QStringLiteral("RowBand")),
            {
                {36, 0, 54, 17, 'F', "Pcc", 'R'},
                {108, 0, 441, 17, 'F', "Na"},
                {585, 0, 108, 17, 'F', amountField, 'R'},
            });
    report::Band &foot = addBand(BandKind::GroupFooter, 34, QStringLiteral("GroupFooterBand"));
    foot.groupField = QStringLiteral("Czak");
    addRows(foot, {{36, 0, 126, 17, 'T', "Celkem zakázka"}, {171, 0, 54, 17, 'F', "Czak", 'R'}});
    foot.sum(585, 0, 108, 17, QString::fromLatin1(amountField), QStringLiteral("0.00"));
    report::Band &sum = addBand(BandKind::Summary, 51, QStringLiteral("SummaryBand"));
    addRows(sum, {{36, 0, 657, 17, 'T', kEquals}, {36, 17, 99, 17, 'T', "C E L K E M"}, {36, 34, 657, 17, 'T', kEquals}});
    sum.sum(585, 17, 108, 17, QString::fromLatin1(amountField), QStringLiteral("0.00"));
    fixListColumns(*this);
    csvColumns = {{QStringLiteral("zakázka"), QStringLiteral("Czak")}, {QStringLiteral("název zakázky"), QStringLiteral("Nzak")},
                  {QStringLiteral("poř.č."), QStringLiteral("Pcc")},   {QStringLiteral("dodavatel"), QStringLiteral("Na")},
                  {amount, QString::fromLatin1(amountField)}};
}

TRazReport::TRazReport()
{
    title = QStringLiteral("Seznam dodavatelů");
    addTitle(*this, "S E Z N A M   D O D A V A T E L Ů", false, false);
    addRows(addBand(BandKind::ColumnHeader, 51, QStringLiteral("HeadingBand")),
            {
                {36, 17, 81, 17, 'T', "dodavatel"},
                {486, 17, 90, 17, 'T', "číslo účtu"},
                {612, 17, 81, 17, 'T', "kód banky"},
                {36, 34, 657, 17, 'T', kDashes},
            });
    addRows(addBand(BandKind::Detail, 34, QStringLiteral("RowBand")),
            {
                {36, 0, 441, 17, 'F', "Na"},
                {486, 0, 117, 17, 'F', "Cu"},
                {657, 0, 36, 17, 'F', "Kb"},
                {36, 17, 657, 17, 'T', kDots},
            });
    fixListColumns(*this);
    csvColumns = {{QStringLiteral("dodavatel"), QStringLiteral("Na")}, {QStringLiteral("číslo účtu"), QStringLiteral("Cu")},
                  {QStringLiteral("kód banky"), QStringLiteral("Kb")}};
}

TRkdpReport::TRkdpReport()
{
    title = QStringLiteral("Periodické platby");
    addTitle(*this, "P E R I O D I C K É   P L A T B Y", false, false);
    addRows(addBand(BandKind::ColumnHeader, 51, QStringLiteral("HeadingBand")),
            {
                {45, 17, 180, 17, 'T', "periodická platba do"},
                {450, 17, 90, 17, 'T', "v měsících"},
                {45, 34, 630, 17, 'T', "----------------------------------------------------------------------"},
            });
    report::Band &row = addBand(BandKind::Detail, 34, QStringLiteral("RowBand"));
    row.printIf = [](const ReportData &d) { return d.value(QStringLiteral("Spl")).toLongLong() > 0; };
    addRows(row, {
                     {54, 0, 18, 17, 'F', "Spl", 'R'},
                     {81, 0, 9, 17, 'T', "."},
                     {99, 0, 342, 17, 'F', "Na"},
                     {450, 0, 216, 17, 'F', "Vm"},
                     {45, 17, 630, 17, 'T', "......................................................................"},
                 });
    fixListColumns(*this);
}

std::unique_ptr<report::ReportLayout> obligationList(const char *title, const char *letterSpaced, const char *caption,
                                                     const char *field, bool skipZeroCa)
{
    // The amount column takes the widest amount (13 characters) from 576; the supplier or the
    // note before it is clipped one character earlier.
    ObligationList::Contents s;
    s.reportTitle = title;
    s.letterSpaced = letterSpaced;
    s.columns = {{"poř.č.", "Pcc", 36, 54, 'R'}, {"přijetí", "Do1", 108, 90}, {"č. faktury", "Vs", 207, 108},
                 {"dodavatel", "Na", 324, 243}};
    s.columns.push_back({caption, field, 585, 108, 'R'});
    s.sumField = field;
    s.sumX = 585;
    s.sumW = 108;
    s.skipZeroCa = skipZeroCa;
    return std::make_unique<ObligationList>(s);
}

std::unique_ptr<report::ReportLayout> supplierObligationList(const char *title, const char *letterSpaced, const char *caption,
                                                             const char *field)
{
    ObligationList::Contents s;
    s.reportTitle = title;
    s.letterSpaced = letterSpaced;
    s.supplier = true;
    s.columns = {{"poř.č.", "Pcc", 36, 54, 'R'}, {"datum přijetí", "Do1", 108, 117}, {"poznámka", "Poz", 243, 324},
                 {caption, field, 585, 108, 'R'}};
    s.sumField = field;
    s.sumX = 585;
    s.sumW = 108;
    return std::make_unique<ObligationList>(s);
}

std::unique_ptr<report::ReportLayout> contractList(const char *title, const char *letterSpaced, const char *caption,
                                                   const char *field)
{
    return std::make_unique<ContractList>(title, letterSpaced, caption, field);
}

// --- preparation -----------------------------------------------------------------------------

PrintOutput printObligationNode(data::TDM1 &dm, int node, const PrintOptions &options,
                                       const report::PageGeometry &geometry)
{
    const ReportEntry *entry = findReport(ReportPage::Obligations, node);
    if (!entry || !entry->prints()) throw std::invalid_argument("not an obligation report node");
    DecimalSeparatorScope separator(dm.ModfTc->asBoolean());
    std::unique_ptr<report::ReportLayout> layout = entry->layout();
    if (options.ceFonts) layout->convertFontsToCE();
    if (auto *book = dynamic_cast<TRkdReport *>(layout.get())) book->QRSysData1->visible = dm.MttStrc->asBoolean();
    if (entry->kind == ReportKind::TitlePage) {
        // The title page prints the settings record only.
        PrintOutput out;
        const int copies = std::max<qint64>(1, dm.MttKop->asInteger());
        out.printerCopies = dm.MttPk->asBoolean() ? copies : 1;
        out.printRuns = dm.MttPk->asBoolean() ? 1 : copies;
        out.bold = options.bold;
        layout->setBold(out.bold);
        layout->leftMarginMm = double(dm.MttVl->asInteger());
        report::DatasetReportData rows(&dm.Mtt);
        rows.addDataset(QStringLiteral("Mtt"), &dm.Mtt);
        out.document = report::runReport(*layout, &rows, geometry);
        return out;
    }
    const QString statement = QString::fromUtf8(entry->statement);
    // A number range must be two numbers; otherwise the report does not appear.
    if (statement.contains(QLatin1String(":c1")) && (dm.MttPcc1->isNull() || dm.MttPcc2->isNull())) return {};
    db::Query &query = entry->query == ReportQuery::MazQr ? static_cast<db::Query &>(dm.MazQr) : dm.MkdQr;
    return printListReport(dm, *layout, query, statement, options, geometry);
}

PrintOutput printObligationBook(data::TDM1 &dm, const PrintOptions &options, const report::PageGeometry &geometry)
{
    DecimalSeparatorScope separator(dm.ModfTc->asBoolean());
    TRkd1Report layout;
    if (options.ceFonts) layout.convertFontsToCE();
    return printListReport(dm, layout, dm.MkdQr, QStringLiteral("Select * From Mkd order by Pcc desc"), options,
                                  geometry);
}

PrintOutput printSupplierOverview(data::TDM1 &dm, const PrintOptions &options,
                                         const report::PageGeometry &geometry)
{
    DecimalSeparatorScope separator(dm.ModfTc->asBoolean());
    TRkdpReport layout;
    if (options.ceFonts) layout.convertFontsToCE();
    return printListReport(dm, layout, dm.MazQr, QStringLiteral("Select * From Maz order by Spl, Vm"), options,
                                  geometry);
}

} // namespace print
