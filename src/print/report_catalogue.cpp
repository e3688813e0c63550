// The catalogue of the print centre's reports.
#include "report_catalogue.h"

#include "list_layouts.h"
#include "obligation_reports.h"
#include "order_layouts.h"

#include <QStringList>

namespace print {

namespace {

using Layout = std::unique_ptr<report::ReportLayout>;
using Form = std::unique_ptr<OrderReport>;

template <typename T>
Layout layoutOf()
{
    return std::make_unique<T>();
}

template <typename T>
Form formOf()
{
    return std::make_unique<T>();
}

ReportEntry heading(ReportPage page, int node, const char *caption, SettingsPanel panel)
{
    return {page, node, caption, ReportKind::Heading, panel, nullptr};
}

ReportEntry order(int node, const char *caption, const char *name, bool formCode, bool collective, Form (*form)(),
                  Form (*transferred)())
{
    ReportEntry e{ReportPage::Orders, node, caption, ReportKind::Order, SettingsPanel::OrderRun, name};
    e.formCode = formCode;
    // The forms with the form code go to the bank's machines: never to the fax.
    e.faxQuestion = !formCode;
    e.collective = collective;
    e.orderForm = form;
    e.transferredForm = transferred;
    return e;
}

ReportEntry list(ReportPage page, int node, const char *caption, SettingsPanel panel, const char *name, Layout (*layout)(),
                 const char *statement, ReportQuery query)
{
    ReportEntry e{page, node, caption, ReportKind::List, panel, name};
    e.layout = layout;
    e.statement = statement;
    e.query = query;
    return e;
}

// The pieces of the obligation reports' statements.
#define PERIOD "Select * From Mkd where Do1 >= :od and Do1 <= :do"
#define PARTLY " and Ca1 < Ca and Ca1 > 0"
#define SUPPLIER " and Na = :na"
#define BY_NUMBER " order by Pcc"
#define BY_CONTRACT " order by Czak, Pcc"

const std::vector<ReportEntry> &ordersPage()
{
    constexpr auto P = ReportPage::Orders;
    constexpr auto lists = SettingsPanel::ListPeriod;
    static const std::vector<ReportEntry> rows = [&] {
        std::vector<ReportEntry> r = {
            heading(P, 0, "Příkaz k úhradě", SettingsPanel::OrderRun),
            order(1, "Příkaz pro většinu bank", "1", false, false, formOf<TRbzReport>, formOf<TRbzp2Report>),
            order(2, "Příkaz pro většinu bank s kódem tiskopisu", "2", true, false, formOf<TRbzReport>, formOf<TRbzp2Report>),
            order(3, "Příkaz pro ČNB", "3", false, false, formOf<TRbznReport>, formOf<TRbznp2Report>),
            heading(P, 4, "Hromadný příkaz k úhradě", SettingsPanel::OrderRun),
            order(5, "Příkaz pro většinu bank", "5", false, true, formOf<TRbhReport>, formOf<TRbhp2Report>),
            order(6, "Příkaz pro většinu bank s kódem tiskopisu", "6", true, true, formOf<TRbhReport>, formOf<TRbhp2Report>),
            order(7, "Příkaz pro ČNB", "7", false, true, formOf<TRbhnReport>, formOf<TRbhnp2Report>),
            heading(P, 8, "Další tisky", lists),
            list(P, 9, "Kniha příkazů", lists, "9", layoutOf<TRkfReport>,
                 "Select * From Mkf where Ds >= :ds and Ds <= :dk order by Ds, Na", ReportQuery::MkfQr),
            list(P, 10, "Kalendář periodických plateb", lists, "10", layoutOf<TRkalReport>,
                 "Select * From Mbz where Spl > 0 order by Spl, Vm, Na", ReportQuery::MbzQr),
            list(P, 11, "Neuhrazené platby", lists, "11", layoutOf<TRkp1Report>,
                 "Select * From Mbz where D3 >= :ds and D3 <= :dk order by D3, Cui", ReportQuery::MbzQr),
            list(P, 12, "Seznam účtů", lists, "12", layoutOf<TRmbzuReport>, "Select * From Mbz order by Na", ReportQuery::MbzQr),
        };
        // The queue is read from its table Mban, with the record counters paused.
        ReportEntry queue{P, 13, "Elektronický přenos příkazů", ReportKind::Queue, lists, "13"};
        queue.layout = layoutOf<TRbanReport>;
        r.push_back(queue);
        return r;
    }();
    return rows;
}

const std::vector<ReportEntry> &obligationsPage()
{
    constexpr auto P = ReportPage::Obligations;
    constexpr auto title = SettingsPanel::ObligationsTitle;
    constexpr auto period = SettingsPanel::ObligationsPeriod;
    constexpr auto mkd = ReportQuery::MkdQr;
    static const std::vector<ReportEntry> rows = [&] {
        ReportEntry titlePage{P, 1, "Úvodní strana knihy závazků", ReportKind::TitlePage, title, "z1"};
        titlePage.layout = layoutOf<TRusReport>;
        return std::vector<ReportEntry>{
            heading(P, 0, "Kniha závazků", title),
            titlePage,
            list(P, 2, "Kniha závazků podle datumu", period, "z2", layoutOf<TRkdReport>, PERIOD BY_NUMBER, mkd),
            list(P, 3, "Kniha závazků podle pořadového čísla", period, "z3", layoutOf<TRkdReport>,
                 "Select * From Mkd where Pcc >= :c1 and Pcc <= :c2" BY_NUMBER, mkd),
            heading(P, 4, "Závazky", period),
            list(P, 5, "Závazky celkem", period, "z5",
                 [] { return obligationList("Závazky celkem", "Z Á V A Z K Y   C E L K E M", "částka", "Ca"); },
                 PERIOD BY_NUMBER, mkd),
            list(P, 6, "Neuhrazené závazky", period, "z6",
                 [] { return obligationList("Neuhrazené závazky", "N E U H R A Z E N É   Z Á V A Z K Y", "částka", "Ca", true); },
                 PERIOD " and Ca1 = 0" BY_NUMBER, mkd),
            list(P, 7, "Částečně uhrazené závazky", period, "z7",
                 [] {
                     return obligationList("Částečně uhrazené závazky", "Č Á S T E Č N Ě   U H R A Z E N É   Z Á V A Z K Y",
                                           "zbývá zaplatit", "Ca2");
                 },
                 PERIOD PARTLY BY_NUMBER, mkd),
            list(P, 8, "Přeplacené závazky", period, "z8",
                 [] { return obligationList("Přeplacené závazky", "P Ř E P L A C E N É   Z Á V A Z K Y", "přeplaceno", "Ca3"); },
                 PERIOD " and Ca1 > Ca" BY_NUMBER, mkd),
            heading(P, 9, "Závazky - podle dodavatele", period),
            list(P, 10, "Závazky celkem", period, "z10",
                 [] {
                     return supplierObligationList("Závazky celkem - podle dodavatele", "Z Á V A Z K Y   C E L K E M", "částka",
                                                   "Ca");
                 },
                 PERIOD SUPPLIER BY_NUMBER, mkd),
            list(P, 11, "Neuhrazené závazky", period, "z11",
                 [] {
                     return supplierObligationList("Neuhrazené závazky - podle dodavatele",
                                                   "N E U H R A Z E N É   Z Á V A Z K Y", "částka", "Ca");
                 },
                 PERIOD SUPPLIER " and Ca1 = 0" BY_NUMBER, mkd),
            list(P, 12, "Částečně uhrazené závazky", period, "z12",
                 [] {
                     return supplierObligationList("Částečně uhrazené závazky - podle dodavatele",
                                                   "Č Á S T E Č N Ě   U H R A Z E N É   Z Á V A Z K Y", "zbývá zaplatit", "Ca2");
                 },
                 PERIOD PARTLY SUPPLIER BY_NUMBER, mkd),
            list(P, 13, "Přeplacené závazky", period, "z13",
                 [] {
                     return supplierObligationList("Přeplacené závazky - podle dodavatele", "P Ř E P L A C E N É   Z Á V A Z K Y",
                                                   "přeplaceno", "Ca3");
                 },
                 PERIOD " and Ca1 > Ca" SUPPLIER BY_NUMBER, mkd),
            heading(P, 14, "Další tisky", period),
            list(P, 15, "Zakázky celkem", period, "z15",
                 [] { return contractList("Zakázky celkem", "Z A K Á Z K Y   C E L K E M", "částka", "Ca"); },
                 PERIOD " and Czak > 0" BY_CONTRACT, mkd),
            list(P, 16, "Neuhrazené zakázky", period, "z16",
                 [] { return contractList("Neuhrazené zakázky", "N E U H R A Z E N É   Z A K Á Z K Y", "částka", "Ca"); },
                 PERIOD " and Czak > 0 and Ca1 = 0" BY_CONTRACT, mkd),
            list(P, 17, "Částečně uhrazené zakázky", period, "z17",
                 [] {
                     return contractList("Částečně uhrazené zakázky", "Č Á S T E Č N Ě   U H R A Z E N É   Z A K Á Z K Y",
                                         "zbývá zaplatit", "Ca2");
                 },
                 PERIOD " and Czak > 0" PARTLY BY_CONTRACT, mkd),
            list(P, 18, "Seznam dodavatelů", period, "z18", layoutOf<TRazReport>, "Select * From Maz order by Na",
                 ReportQuery::MazQr),
        };
    }();
    return rows;
}

#undef PERIOD
#undef PARTLY
#undef SUPPLIER
#undef BY_NUMBER
#undef BY_CONTRACT

} // namespace

const std::vector<ReportEntry> &reportsOf(ReportPage page)
{
    return page == ReportPage::Orders ? ordersPage() : obligationsPage();
}

const ReportEntry *findReport(ReportPage page, int node)
{
    const std::vector<ReportEntry> &rows = reportsOf(page);
    return node >= 0 && node < int(rows.size()) ? &rows[size_t(node)] : nullptr;
}

const ReportEntry *reportNamed(const QString &name)
{
    const QString wanted = name.trimmed().toLower();
    for (ReportPage page : {ReportPage::Orders, ReportPage::Obligations})
        for (const ReportEntry &e : reportsOf(page))
            if (e.name && wanted == QLatin1String(e.name)) return &e;
    return nullptr;
}

QString reportNames(ReportPage page, bool (*test)(const ReportEntry &))
{
    QStringList parts;
    const std::vector<ReportEntry> &rows = reportsOf(page);
    for (size_t i = 0; i < rows.size();) {
        if (!rows[i].prints() || !test(rows[i])) {
            ++i;
            continue;
        }
        size_t last = i;
        while (last + 1 < rows.size() && rows[last + 1].prints() && test(rows[last + 1])) ++last;
        const QString first = QString::fromLatin1(rows[i].name);
        if (last == i) parts << first;
        else if (last == i + 1) parts << first << QString::fromLatin1(rows[last].name);
        else parts << first + QChar(0x2013) + QString::fromLatin1(rows[last].name);
        i = last + 1;
    }
    return parts.join(QStringLiteral(", "));
}

QString reportHelp(ReportPage page, const QString &indent)
{
    QStringList items;
    QString group;
    for (const ReportEntry &e : reportsOf(page)) {
        if (!e.prints()) {
            group = QString::fromUtf8(e.caption);
            continue;
        }
        items << QStringLiteral("%1 %2 (%3)").arg(QLatin1String(e.name), QString::fromUtf8(e.caption), group);
    }
    // Lines of at most 100 characters.
    QString text, line = indent;
    for (int i = 0; i < items.size(); ++i) {
        const QString item = items[i] + (i + 1 < items.size() ? QStringLiteral(",") : QStringLiteral("."));
        if (line.size() > indent.size() && line.size() + 1 + item.size() > 100) {
            text += line + QLatin1Char('\n');
            line = indent;
        }
        if (line.size() > indent.size()) line += QLatin1Char(' ');
        line += item;
    }
    return text + line;
}

} // namespace print
