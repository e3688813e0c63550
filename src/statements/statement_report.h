#pragma once

// The list of the debits of bank statements that no obligation took (waiting or unpaired), as
// a banded list for the preview, PDF and CSV.

#include "platform/report/report_layout.h"
#include "print/report_preparation.h"

#include <QDate>
#include <vector>

namespace data {
class TDM1;
}

namespace statements {

// One debit of a statement that is not paired.
struct UnpairedDebit {
    int statement = 0;
    QDate posted;
    QString account, bank, vs, name, state, note;
    qint64 amount = 0;   // hundredths, positive
};

// Every waiting or unpaired debit of the book of statements, in statement and line order.
std::vector<UnpairedDebit> unpairedDebits(data::TDM1 &dm);

// List of unpaired debits of bank statements.
class TRvypReport : public report::ReportLayout {
public:
    TRvypReport();
};

// The list prepared: its pages and its rows as CSV.
print::PrintOutput unpairedDebitsReport(const std::vector<UnpairedDebit> &rows);

} // namespace statements
