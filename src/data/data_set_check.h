#pragma once

// The banking checks over the stored rows of a data set: own accounts, payees, the electronic
// transfer queue, suppliers and obligations.

#include <QDate>
#include <QString>
#include <vector>

namespace db {
class Dataset;
}

namespace data {

class TDM1;

// One value that fails a check: the table, the row (its key), the field, the value and why.
struct CheckFinding {
    QString table;
    QString row;
    QString field;
    QString value;
    QString text;
    // No bank file can carry the row as meant (a missing counter-account bank code, an order
    // type other than payment or collection): refused even when the user would write anyway.
    bool blocking = false;
    // "Mban<TAB>12<TAB>Cu2<TAB>123456<TAB>Číslo účtu nevyhovuje kontrole modulo 11.", and a sixth
    // column "nelze zapsat" for a blocking finding.
    QString line() const;
};

// The values of one queue row the banks check, as the queue holds them; id names the row.
struct QueueCheckRow {
    QString id, cu1, kodi, cu2, kod, vs, ks, ss, tp;
    qint64 hundredths = 0;   // Ca in haléř
    QDate ds;                // invalid when the row has no due date
};
// A value with a blank, tab or other invisible character before or after it: findings of the
// check, and written without them.
QString paddedValueText();
// "nelze zapsat": what a blocking finding is marked with in lists.
QString blockingMark();
// The banks' checks of one queue row, appended to findings (checkQueue runs them on every row).
void checkQueueRow(const QueueCheckRow &row, std::vector<CheckFinding> &findings);

// The findings of one table, in the table's order (its open tables are walked and left on their
// first row); the queue is what a transfer run checks before writing a bank file.
std::vector<CheckFinding> checkQueue(TDM1 &dm);
// Every table the program keeps payment details in.
std::vector<CheckFinding> checkDataSet(TDM1 &dm);

} // namespace data
