// Preparing the data and the layouts of the print centre's reports.
#include "report_preparation.h"

#include "list_layouts.h"
#include "report_catalogue.h"

#include "data/data_module.h"
#include "data/program_state.h"
#include "platform/db/formats.h"
#include "platform/report/report_csv.h"
#include "platform/report/report_data.h"
#include "platform/report/report_engine.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>

namespace print {

PrintOptions PrintOptions::fromSettings(const PrintSettings &settings, const OrderPicture &picture)
{
    PrintOptions o;
    o.bold = settings.fontStyle == 1;
    o.ceFonts = settings.ceFonts;
    o.faxOn = settings.faxOn;
    o.faxBold = settings.faxBold;
    o.picture = picture;
    return o;
}

DecimalSeparatorScope::DecimalSeparatorScope(bool comma) : m_saved(db::formatSettings().decimalSeparator)
{
    db::formatSettings().decimalSeparator = comma ? QLatin1Char(',') : QLatin1Char('.');
}

DecimalSeparatorScope::~DecimalSeparatorScope() { db::formatSettings().decimalSeparator = m_saved; }

void applyOrderRules(OrderReport &layout, const OrderRules &rules)
{
    OrderReport *form = &layout;
    if (form->QRLabel1)
        form->QRLabel1->onPrint = [form](report::ElementPrint &p) {
            p.text = form->caption(p.data->value(QStringLiteral("Ik")).toBool());
        };
    if (form->QRDBTextD1 && rules.ihned)
        form->QRDBTextD1->onPrint = [](report::ElementPrint &p) { p.text = QStringLiteral("IHNED"); };
    if (form->QRDBTextD3) {
        if (rules.issueEmpty)
            form->QRDBTextD3->visible = false;
        else if (rules.issueToday)
            form->QRDBTextD3->onPrint = [text = db::formatDate(rules.today, rules.dateFormat)](report::ElementPrint &p) {
                p.text = text;
            };
    }
    if (form->QRDBTextUpp) form->QRDBTextUpp->visible = rules.payerData;
    if (form->QRLabelKod) {
        form->QRLabelKod->text = QStringLiteral("kód ") + rules.faxCode;
        form->QRLabelKod->visible = !rules.faxCode.isEmpty();
    }
    form->showFormCode(rules.formCode);
    if (form->QRLabelCa) form->QRLabelCa->text = rules.total;
    if (form->topBand) form->topBand->height = rules.topMargin;
}

void placeOrderPicture(OrderReport &layout, bool on, const OrderPicture &picture)
{
    report::Element *image = layout.ImageS;
    report::Band *band = layout.pictureBand;
    if (!image || !band) return;
    if (!on) {
        image->picture = QImage();
        image->w = image->h = 0;
        band->height = layout.pictureBandDesignHeight;
        return;
    }
    const QSize size = picture.size();
    image->picture = picture.image;
    image->x = report::settingMmToLayout(picture.leftMm);
    image->y = report::settingMmToLayout(picture.belowTextMm) + layout.pictureTopBase;
    image->w = size.width();
    image->h = size.height();
    const int bottom = image->y + image->h;
    band->height = layout.collective() ? bottom : std::max(layout.pictureBandDesignHeight, bottom);
}

void PrikazVyber(data::TDM1 &dm)
{
    dm.MbzQr.close();
    dm.MbzQr.clearParams();
    dm.MbzQr.setSql(QStringLiteral("Select * From Mbz where D3 = :dz and Pc = :pc and O5 = False"));
    dm.MbzQr.setParam(QStringLiteral("dz"), dm.MttDz->value());
    dm.MbzQr.setParam(QStringLiteral("pc"), dm.MttPc->value());
}

int printRunCount(data::TDM1 &dm)
{
    PrikazVyber(dm);
    dm.MbzQr.open();
    const int count = dm.MbzQr.recordCount();
    dm.MbzQr.close();
    return count;
}

double Celkem1(data::TDM1 &dm)
{
    qint64 hundredths = 0;
    const int at = dm.MbzQr.recNo();
    for (dm.MbzQr.first(); !dm.MbzQr.eof(); dm.MbzQr.next()) hundredths += db::toHundredths(dm.MbzQrCa->asFloat());
    if (at > 0) dm.MbzQr.setRecNo(at);
    return db::fromHundredths(hundredths);
}

void fillEmptyPeriods(data::TDM1 &dm, const QDate &today)
{
    if (!dm.Mtt.active() || !today.isValid()) return;
    const QDate first(today.year(), 1, 1), last(today.year(), 12, 31);
    const std::pair<db::Field *, QDate> periods[] = {{dm.MttDs, first}, {dm.MttDk, last}, {dm.MttDzh, first}, {dm.MttDkh, last}};
    bool empty = false;
    for (const auto &p : periods) empty = empty || p.first->isNull();
    if (!empty) return;
    const auto suspended = data::program().hold(data::Switch::PrintCentreChecksSuspended);
    const bool wasEditing = dm.Mtt.isEditing();
    if (!wasEditing) dm.Mtt.edit();
    for (const auto &p : periods)
        if (p.first->isNull()) p.first->setAsDate(p.second);
    if (!wasEditing) dm.Mtt.post();
}

bool postPrintRunSettings(data::TDM1 &dm)
{
    if (!dm.Mtt.isEditing()) dm.Mtt.edit();
    try {
        dm.Mtt.post();
    } catch (const db::Abort &) {
        return false; // still in edit with what was typed, as after any refused post
    }
    return true;
}

namespace {

// Closes a query and forgets the date display formats given for one report.
class QueryRelease {
public:
    explicit QueryRelease(db::Dataset &query, std::initializer_list<db::Field *> dateFields = {})
        : m_query(query), m_fields(dateFields)
    {
    }
    ~QueryRelease()
    {
        for (db::Field *f : m_fields) f->setDisplayFormat(QString());
        m_query.close();
    }

private:
    db::Dataset &m_query;
    std::vector<db::Field *> m_fields;
};

// A collective order carries one kind of order. Payments and collections of one run go on
// separate forms, payments first, each with its own heading and its own total: a collection
// added into the total of a payment order would be paid instead of collected. `select` narrows
// the query to a kind by the condition it is given (empty: the whole selection). A run of one
// kind keeps `wholeTotal`.
report::Document runCollectiveForms(OrderReport &form, db::Query &query, db::Field &amount, const QString &wholeTotal,
                                    const std::function<void(const QString &kind)> &select, db::Dataset &mtt,
                                    const report::PageGeometry &geometry)
{
    struct Kind {
        QString condition;
        QString total;
    };
    std::vector<Kind> kinds;
    for (const char *condition : {"Ik = False", "Ik = True"}) {
        select(QString::fromLatin1(condition));
        query.open();
        qint64 hundredths = 0;
        for (query.first(); !query.eof(); query.next()) hundredths += db::toHundredths(amount.asFloat());
        if (!query.isEmpty()) kinds.push_back({QString::fromLatin1(condition), db::formatFloat(db::fromHundredths(hundredths), QStringLiteral("0.00"))});
        query.close();
    }
    if (kinds.size() < 2) kinds = {{QString(), wholeTotal}};
    report::Document whole;
    for (size_t i = 0; i < kinds.size(); ++i) {
        select(kinds[i].condition);
        query.open();
        if (form.QRLabelCa) form.QRLabelCa->text = kinds[i].total;
        report::DatasetReportData rows(&query);
        rows.addDataset(QStringLiteral("Mtt"), &mtt);
        report::Document one = report::runReport(form, &rows, geometry);
        query.close();
        if (i == 0) whole = std::move(one);
        else whole.append(one);
    }
    select(QString());
    return whole;
}

// The rows of a list laid out into pages, into CSV, or both, as the options ask.
void listOutput(PrintOutput &out, report::ReportLayout &layout, report::DatasetReportData &rows, const PrintOptions &options,
                const report::PageGeometry &geometry)
{
    using Output = PrintOptions::ListOutput;
    if (options.listOutput == Output::CsvOnly) {
        out.csvRows = options.csvTo ? report::writeCsv(layout, rows, *options.csvTo) : -1;
        return;
    }
    if (options.listOutput == Output::PagesAndCsv) out.csv = report::csvOf(layout, rows);
    out.document = report::runReport(layout, &rows, geometry);
}

void copiesOf(data::TDM1 &dm, PrintOutput &out)
{
    const int copies = std::max<qint64>(1, dm.MttKop->asInteger());
    const bool printerCopies = dm.MttPk->asBoolean();
    out.printerCopies = printerCopies ? copies : 1;
    out.printRuns = printerCopies ? 1 : copies;
}

// The layout of a list node, already converted to the CE fonts when chosen.
void finishLayout(data::TDM1 &dm, report::ReportLayout &layout, bool bold)
{
    layout.setBold(bold);
    layout.leftMarginMm = double(dm.MttVl->asInteger());
}

PrintOutput printOrders(data::TDM1 &dm, const ReportEntry &entry, const PrintOptions &options,
                        const report::PageGeometry &geometry)
{
    PrintOutput out;
    copiesOf(dm, out);
    std::unique_ptr<OrderReport> form = entry.orderForm();
    if (options.ceFonts) form->convertFontsToCE();
    const QString dateFormat = dm.ModfK->asString();
    PrikazVyber(dm);
    QueryRelease release(dm.MbzQr, {dm.MbzQrD1, dm.MbzQrD3});
    dm.MbzQrD1->setDisplayFormat(dateFormat);
    dm.MbzQrD3->setDisplayFormat(dateFormat);
    dm.MbzQr.open();

    const bool formCode = entry.formCode;
    OrderRules rules;
    rules.ihned = dm.ModfIhn->asBoolean();
    rules.issueToday = dm.ModfTd->asBoolean();
    rules.issueEmpty = dm.MttVsd->asBoolean();
    rules.payerData = dm.ModfBupp->asBoolean();
    rules.dateFormat = dateFormat;
    rules.today = data::program().today();
    rules.formCode = formCode;
    rules.faxCode = formCode ? QString() : dm.MttKod->asString();
    if (form->collective()) rules.total = db::formatFloat(Celkem1(dm), QStringLiteral("0.00"));
    rules.topMargin = report::settingMmToLayout(double(dm.MttVh->asInteger()));
    applyOrderRules(*form, rules);
    // The forms with the form code print for the bank's own machines: no picture, no fax.
    if (!formCode) placeOrderPicture(*form, dm.MttObr->asBoolean(), options.picture);

    out.faxCodeShown = !rules.faxCode.isEmpty();
    out.useFaxPrinter = out.faxCodeShown && options.faxOn;
    out.askAlsoOnPrinter = out.useFaxPrinter;
    out.bold = options.bold || (out.faxCodeShown && options.faxBold);
    finishLayout(dm, *form, out.bold);

    if (form->collective()) {
        const QString run = dm.MbzQr.sql();
        out.document = runCollectiveForms(*form, dm.MbzQr, *dm.MbzQrCa, rules.total,
                                          [&dm, &run](const QString &kind) {
                                              dm.MbzQr.setSql(kind.isEmpty() ? run : run + QStringLiteral(" and ") + kind);
                                          },
                                          dm.Mtt, geometry);
        return out;
    }
    report::DatasetReportData rows(&dm.MbzQr);
    rows.addDataset(QStringLiteral("Mtt"), &dm.Mtt);
    out.document = report::runReport(*form, &rows, geometry);
    return out;
}

QString todayText() { return db::formatDate(data::program().today(), QStringLiteral("dd.mm.yyyy")); }

PrintOutput printQueue(data::TDM1 &dm, const PrintOptions &options, const report::PageGeometry &geometry)
{
    TRbanReport layout;
    if (options.ceFonts) layout.convertFontsToCE();
    layout.QRLabelDatum->text = todayText();
    PrintOutput out;
    copiesOf(dm, out);
    out.bold = options.bold;
    finishLayout(dm, layout, out.bold);
    const auto paused = data::program().hold(data::Switch::StatusUpdatesPaused);
    const bool wasOpen = dm.Mban.active();
    try {
        if (!wasOpen) dm.Mban.open();
        report::DatasetReportData rows(&dm.Mban);
        listOutput(out, layout, rows, options, geometry);
    } catch (...) {
        if (!wasOpen) dm.Mban.close();
        throw;
    }
    if (!wasOpen) dm.Mban.close();
    return out;
}

} // namespace

PrintOutput printListReport(data::TDM1 &dm, report::ReportLayout &layout, db::Query &query, const QString &sql,
                            const PrintOptions &options, const report::PageGeometry &geometry)
{
    PrintOutput out;
    copiesOf(dm, out);
    out.bold = options.bold;
    query.close();
    query.clearParams();
    query.setSql(sql);
    // The settings the statements name, bound as values.
    const std::pair<const char *, db::Field *> params[] = {{"ds", dm.MttDs},   {"dk", dm.MttDk},   {"od", dm.MttDzh},
                                                          {"do", dm.MttDkh},  {"c1", dm.MttPcc1}, {"c2", dm.MttPcc2},
                                                          {"na", dm.MttNah}};
    for (const auto &[name, field] : params)
        if (sql.contains(QLatin1Char(':') + QLatin1String(name))) query.setParam(QString::fromLatin1(name), field->value());
    QueryRelease release(query);
    query.open();
    finishLayout(dm, layout, out.bold);
    report::DatasetReportData rows(&query);
    rows.addDataset(QStringLiteral("Mtt"), &dm.Mtt);
    listOutput(out, layout, rows, options, geometry);
    return out;
}

PrintOutput printNode(data::TDM1 &dm, int node, const PrintOptions &options, const report::PageGeometry &geometry)
{
    const ReportEntry *entry = findReport(ReportPage::Orders, node);
    if (!entry || !entry->prints()) throw std::invalid_argument("not a report node");
    DecimalSeparatorScope separator(dm.ModfTc->asBoolean());
    if (entry->isOrder()) return printOrders(dm, *entry, options, geometry);
    if (entry->kind == ReportKind::Queue) return printQueue(dm, options, geometry);
    std::unique_ptr<report::ReportLayout> layout = entry->layout();
    if (options.ceFonts) layout->convertFontsToCE();
    db::Query &query = entry->query == ReportQuery::MkfQr ? static_cast<db::Query &>(dm.MkfQr) : dm.MbzQr;
    return printListReport(dm, *layout, query, QString::fromUtf8(entry->statement), options, geometry);
}

PrintOutput printTransferredOrder(data::TDM1 &dm, const PrintOptions &options, const report::PageGeometry &geometry)
{
    PrintOutput out;
    copiesOf(dm, out);
    out.bold = options.bold;
    // The form type of a transferred order is the node of the form it was printed on.
    const ReportEntry *entry = findReport(ReportPage::Orders, int(dm.PmdfTsf->asInteger()));
    std::unique_ptr<OrderReport> form = entry && entry->transferredForm ? entry->transferredForm() : nullptr;
    if (!form || dm.Pmdf.isEmpty()) return out;
    DecimalSeparatorScope separator(dm.PmdfTc->asBoolean());
    if (options.ceFonts) form->convertFontsToCE();
    const QString dateFormat = dm.PmdfK->asString();
    dm.PbzQr.close();
    dm.PbzQr.clearParams();
    dm.PbzQr.setSql(QStringLiteral("Select * From Pbz where Cislo = :cislo order by ID"));
    dm.PbzQr.setParam(QStringLiteral("cislo"), dm.PmdfCislo->value());
    QueryRelease release(dm.PbzQr, {dm.PbzQrD1, dm.PbzQrD3});
    dm.PbzQrD1->setDisplayFormat(dateFormat);
    dm.PbzQrD3->setDisplayFormat(dateFormat);
    dm.PbzQr.open();

    OrderRules rules;
    rules.ihned = dm.PmdfIhn->asBoolean();
    rules.issueEmpty = dm.PmdfVsd->asBoolean();
    rules.payerData = dm.PmdfBupp->asBoolean();
    rules.formCode = entry->formCode;
    if (form->collective()) rules.total = db::formatFloat(dm.PmdfCa->asFloat(), QStringLiteral("0.00"));
    rules.topMargin = report::settingMmToLayout(double(dm.MttVh->asInteger()));
    applyOrderRules(*form, rules);
    finishLayout(dm, *form, out.bold);

    if (form->collective()) {
        out.document = runCollectiveForms(*form, dm.PbzQr, *dm.PbzQrCa, rules.total,
                                          [&dm](const QString &kind) {
                                              dm.PbzQr.setSql(QStringLiteral("Select * From Pbz where Cislo = :cislo%1 order by ID")
                                                                  .arg(kind.isEmpty() ? QString() : QStringLiteral(" and ") + kind));
                                          },
                                          dm.Mtt, geometry);
        return out;
    }
    report::DatasetReportData rows(&dm.PbzQr);
    rows.addDataset(QStringLiteral("Mtt"), &dm.Mtt);
    out.document = report::runReport(*form, &rows, geometry);
    return out;
}

TransferredChoice transferredChoice(const QString &trh1)
{
    const QString t = trh1.trimmed();
    if (t == QStringLiteral("od vybraného příkazu")) return TransferredChoice::FromSelected;
    if (t == QStringLiteral("všechny příkazy")) return TransferredChoice::All;
    return TransferredChoice::Selected;
}

std::vector<QVariant> transferredOrdersToPrint(data::TDM1 &dm, TransferredChoice choice)
{
    std::vector<QVariant> numbers;
    if (!dm.Pmdf.active()) dm.Pmdf.open();
    if (dm.Pmdf.isEmpty()) return numbers;
    const QVariant selected = dm.PmdfCislo->value();
    if (choice == TransferredChoice::Selected) return {selected};
    if (choice == TransferredChoice::All) dm.Pmdf.first();
    // At the last order the end is reached without moving from it.
    for (;;) {
        numbers.push_back(dm.PmdfCislo->value());
        dm.Pmdf.next();
        if (dm.Pmdf.eof()) break;
    }
    dm.Pmdf.locate(QStringLiteral("Cislo"), selected);
    return numbers;
}

PrintOutput printTransferredList(data::TDM1 &dm, const PrintOptions &options, const report::PageGeometry &geometry)
{
    if (!dm.Pmt.active()) dm.Pmt.open();
    dm.Pmt.first();
    DecimalSeparatorScope separator(dm.PmtTc->asBoolean());
    TRban2pReport layout;
    if (options.ceFonts) layout.convertFontsToCE();
    PrintOutput out;
    copiesOf(dm, out);
    out.bold = options.bold;
    finishLayout(dm, layout, out.bold);
    dm.PbzQr.close();
    dm.PbzQr.clearParams();
    dm.PbzQr.setSql(QStringLiteral("Select * From Pbz order by Cislo, ID"));
    QueryRelease release(dm.PbzQr);
    dm.PbzQr.open();
    report::DatasetReportData rows(&dm.PbzQr);
    rows.addDataset(QStringLiteral("Pmt"), &dm.Pmt);
    listOutput(out, layout, rows, options, geometry);
    return out;
}

void appendDocument(report::Document &into, const report::Document &more)
{
    if (into.pages.empty() && into.images.empty()) {
        const QString title = into.title;
        into = more;
        if (!title.isEmpty()) into.title = title;
        return;
    }
    const int shift = int(into.images.size());
    into.images.insert(into.images.end(), more.images.begin(), more.images.end());
    for (report::Page page : more.pages) {
        for (report::DrawOp &op : page.ops)
            if (op.image >= 0) op.image += shift;
        into.pages.push_back(std::move(page));
    }
}

PrintOutput printPeriodicOverview(data::TDM1 &dm, const PrintOptions &options, const report::PageGeometry &geometry)
{
    DecimalSeparatorScope separator(dm.ModfTc->asBoolean());
    TRkdppReport layout;
    if (options.ceFonts) layout.convertFontsToCE();
    return printListReport(dm, layout, dm.MbzQr, QStringLiteral("Select * From Mbz order by Spl, Vm"), options, geometry);
}

PrintOutput printQueueGroups(data::TDM1 &dm, const PrintOptions &options, const report::PageGeometry &geometry)
{
    TRban1Report layout;
    if (options.ceFonts) layout.convertFontsToCE();
    layout.QRLabelDatum->text = todayText();
    return printListReport(dm, layout, dm.MbanQr, QStringLiteral("Select * From Mban order by M1, Rd"), options, geometry);
}

} // namespace print
