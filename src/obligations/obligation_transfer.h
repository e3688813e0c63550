#pragma once

// Moving obligations into payment orders: the hand-over date D3 of every obligation
// (DoBankyMkd2), a new payee record for every obligation ticked "přenos do příkazů do banky",
// to be deleted once its order is printed, and the ticks cleared on every obligation - all in
// one transaction over Mkd and Mbz, so the ticks are never cleared without the payee records
// nor the records written with the ticks left (which would copy them twice).

#include <QDate>
#include <QStringList>

namespace data {
class TDM1;
}

namespace obligations {

// The hand-over date of an obligation: D1 stepped back by the own account's days (Sundays
// stepped over to the Friday); empty when D1 is empty.
QDate handOverDate(const QDate &d1, int ownAccountDays);

// What a transfer did.
struct TransferResult {
    int datesChanged = 0;   // obligations whose D3 was rewritten
    int copied = 0;         // new payee records
    QStringList leftOut;    // ticked obligations with nothing to pay: number (name)
};

// "Závazky bez částky k úhradě (nula nebo přeplaceno) nebyly přeneseny do příkazů: 7 (Alfa)."
QString leftOutText(const QStringList &leftOut);

// The transfer after the question was answered Yes. On a database failure nothing is changed
// (db::DbError thrown, its message in Czech naming the obligation); the tables are read again
// either way. The record counters are suspended while it runs.
TransferResult moveObligationsIntoOrders(data::TDM1 &dm);

} // namespace obligations
