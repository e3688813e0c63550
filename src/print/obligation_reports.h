#pragma once

// The reports of the book of obligations: the layouts of the print centre's "Závazky" page
// (what each node of its tree prints is in the report catalogue), the quick preview of the whole book and the overview
// of periodic suppliers.

#include "platform/report/report_layout.h"
#include "report_preparation.h"

#include <QString>
#include <memory>

namespace data {
class TDM1;
}

namespace print {

// Title page of the book of obligations.
class TRusReport : public report::ReportLayout {
public:
    TRusReport();
};

// The book of obligations (by date or by number), with page numbers.
class TRkdReport : public report::ReportLayout {
public:
    TRkdReport();
    report::Element *QRSysData1 = nullptr; // "stránka " + page number, shown by Mtt.Strc
};

// The quick preview of the whole book, newest first.
class TRkd1Report : public report::ReportLayout {
public:
    TRkd1Report();
};

// One list of obligations with an optional total: TRkd2Report … TRkd9Report.
class ObligationList : public report::ReportLayout {
public:
    struct Column {
        const char *caption;
        const char *field;
        int x, w;
        char align = 'L';
    };
    struct Contents {
        const char *reportTitle = "";
        const char *letterSpaced = "";
        bool supplier = false;                // the supplier Mtt.Nah under the period
        std::vector<Column> columns;
        const char *sumField = nullptr;       // the total of this field, between rules of "="
        int sumX = 0, sumW = 0;
        bool skipZeroCa = false;              // a row is printed only when Ca is not 0
    };
    explicit ObligationList(const Contents &contents);
};

// The contract reports: grouped by Czak with a total per contract and a grand total.
class ContractList : public report::ReportLayout {
public:
    ContractList(const char *reportTitle, const char *letterSpaced, const char *amountCaption, const char *amountField);
};

// Supplier list.
class TRazReport : public report::ReportLayout {
public:
    TRazReport();
};

// Periodic payments of the suppliers, before periodic obligation entry.
class TRkdpReport : public report::ReportLayout {
public:
    TRkdpReport();
};

// The lists of obligations (the catalogue's rows make them): by number with the amount column
// given, by supplier, and by contract.
std::unique_ptr<report::ReportLayout> obligationList(const char *title, const char *letterSpaced, const char *caption,
                                                     const char *field, bool skipZeroCa = false);
std::unique_ptr<report::ReportLayout> supplierObligationList(const char *title, const char *letterSpaced, const char *caption,
                                                             const char *field);
std::unique_ptr<report::ReportLayout> contractList(const char *title, const char *letterSpaced, const char *caption,
                                                   const char *field);

// Prepares a node of the page (its row in the report catalogue) for the data set's settings and lays it out. An empty or
// non-numeric number range of node 3 gives an output without pages (the report does not
// appear). Throws db::DbError when the data cannot be read.
PrintOutput printObligationNode(data::TDM1 &dm, int node, const PrintOptions &options,
                                       const report::PageGeometry &geometry = report::PageGeometry::a4());
// TiskF10: every obligation, newest first, no period.
PrintOutput printObligationBook(data::TDM1 &dm, const PrintOptions &options,
                                       const report::PageGeometry &geometry = report::PageGeometry::a4());
// The overview of periodic suppliers (TRkdpReport).
PrintOutput printSupplierOverview(data::TDM1 &dm, const PrintOptions &options,
                                         const report::PageGeometry &geometry = report::PageGeometry::a4());

} // namespace print
