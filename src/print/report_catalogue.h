#pragma once

// Every report of the print centre, one row each: the trees of its two pages, the preparation,
// the print sequence and the headless pdf/csv commands read what a report is from here.
// A new report is one more row in report_catalogue.cpp.

#include "platform/report/report_layout.h"

#include <QString>
#include <memory>
#include <vector>

namespace print {

class OrderReport;

// The page of the print centre whose tree holds the report.
enum class ReportPage { Orders, Obligations };

enum class ReportKind {
    Heading,   // a group of the tree; prints nothing
    Order,     // an order form of the print run (single or collective)
    List,      // rows of a statement (also written as CSV)
    Queue,     // the electronic transfer queue, read from its table (also written as CSV)
    TitlePage, // the title page of the book of obligations: the settings record alone
};

// The settings shown beside the tree while the report is selected.
enum class SettingsPanel {
    None,
    OrderRun,          // orders page: own account, hand-over date, margins, copies, code, picture
    ListPeriod,        // orders page: "od"/"do" of the book of orders and the unpaid payments
    ObligationsTitle,  // obligations page: the period and the company of the title page
    ObligationsPeriod, // obligations page: period, number range, supplier
};

// The data set's query a list runs its statement on.
enum class ReportQuery { None, MkfQr, MbzQr, MkdQr, MazQr };

struct ReportEntry {
    ReportPage page;
    int node;                      // its place in the page's tree, counted through the whole tree
    const char *caption;           // in the tree
    ReportKind kind;
    SettingsPanel panel;
    const char *name;              // on the command line (pdf, csv): "1", "z2"; nullptr for headings
    bool formCode = false;         // orders: the form-code items shown, no fax code, no picture
    bool faxQuestion = false;      // orders: "Vytisknout tento příkaz i na tiskárně ?" may follow
    bool collective = false;       // orders: a collective order
    std::unique_ptr<OrderReport> (*orderForm)() = nullptr;       // orders
    std::unique_ptr<OrderReport> (*transferredForm)() = nullptr; // orders: its re-print form
    std::unique_ptr<report::ReportLayout> (*layout)() = nullptr; // lists, queue, title page
    const char *statement = nullptr;                             // lists; :ds/:dk, :od/:do, :c1/:c2, :na
    ReportQuery query = ReportQuery::None;

    bool prints() const { return kind != ReportKind::Heading; }
    bool isOrder() const { return kind == ReportKind::Order; }
    // Its rows can be written as CSV.
    bool isList() const { return kind == ReportKind::List || kind == ReportKind::Queue; }
    // The printed form shows the hand-over date of the run (Mtt.Dz): it must be filled.
    bool printsHandOverDate() const { return isOrder(); }
};

// The rows of a page, in the order of its tree.
const std::vector<ReportEntry> &reportsOf(ReportPage page);
// The row of a node; nullptr when the page has no such node.
const ReportEntry *findReport(ReportPage page, int node);
// The row of a printing report by its name on the command line; nullptr when there is none.
const ReportEntry *reportNamed(const QString &name);

// The names of the printing reports that pass a test, with runs of following names joined:
// "1–3, 5–7", "z2, z3, z5–z8".
QString reportNames(ReportPage page, bool (*test)(const ReportEntry &));
// The captions of the printing reports for the command line's help: "1 Příkaz k úhradě – Příkaz
// pro většinu bank, 2 …", wrapped into lines of the given indent.
QString reportHelp(ReportPage page, const QString &indent);

} // namespace print
