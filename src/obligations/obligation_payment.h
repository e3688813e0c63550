#pragma once

// The rules behind the payment window of the book of obligations: its seven orders, the text
// and date searches in them, and the selection of unpaid, partly paid and overpaid obligations
// (the mark Neh, stored until the next selection, and the filter on it).

#include <QDate>
#include <QString>

namespace data {
class TDM1;
}

namespace obligations {

// The orders of the book in the payment window: 0 Vs, 1 Pcc, 2 Na, 3 Ca, 4 Dss, 5 Dp, 6 Do1.
constexpr int kPaymentOrders = 7;
// An order index brought into 0..6 (anything else counts as 0).
int paymentOrderIndex(int index);
// The item text of the search dialog ("Variabilního symbolu", ...).
QString paymentOrderItem(int index);
// The caption of the payment window in that order ("Uhrazení závazků - podle ...").
QString paymentOrderCaption(int index);
// Orders 4 to 6 are searched by a date.
bool isDateOrder(int index);
// Mkd put into the order (its index), staying on the obligation it was on.
void setPaymentOrder(data::TDM1 &dm, int index);

// The text search: Mkd moved to the nearest key at or after the typed text in its current
// order (Mkd is put into that order when it is not). Text that cannot serve as a key of the order
// (letters for an amount) moves nothing: returns false then.
bool findObligationText(data::TDM1 &dm, int order, const QString &typed);

// The date search of orders 4 to 6.
struct DateSearch {
    bool valid = false;   // the typed text gave a date
    QDate date;           // the completed date
    QString text;         // the completed date as "dd.mm.yyyy" (written back into the field)
    bool found = false;   // an obligation of exactly that date exists (else: on the next later one)
};
// Completes the typed text by the date-entry rules and moves Mkd (put into the date order 4..6
// when it is not) to the first obligation of that date, or to the nearest later one.
DateSearch findObligationDate(data::TDM1 &dm, int order, const QString &typed);
// "Datum 05.03.2004 není zapsán v závazcích."
QString obligationDateMissing(const QDate &date);

// The selection items of the payment window.
enum class PaymentSelection { All = 0, Unpaid, PartlyPaid, Overpaid };
constexpr int kPaymentSelections = 4;
// "závazky celkem", "neuhrazené závazky", "částečně uhrazené závazky", "přeplacené závazky".
QString paymentSelectionText(int item);
// "Opravdu chcete zobrazit neuhrazené závazky ?"
QString paymentSelectionQuestion(int item);
// Runs a selection (after the question): a pending change posted; every obligation marked
// "N", those meeting the condition "A"; Mkd reopened, filtered to the marked ones (item 0: no
// filter) and on its first obligation; the record counter shown.
void selectObligations(data::TDM1 &dm, int item);

// The close of the payment window: Mkd back in Pcc order (a failure ignored) and, with the
// counters suspended, the filter cleared and the obligation tables reopened (TabMkd1).
void closePayingObligations(data::TDM1 &dm);

} // namespace obligations
