#pragma once

// The rules behind the supplier and contract windows and the obligation entry: the searches
// and orders of the supplier address book Maz and the contract list Mzak, and the copies of
// a supplier, a contract and an own account into an obligation of Mkd.

#include <QString>

namespace data {
class TDM1;
}

namespace obligations {

// Nearest-key searches, failures ignored (the position stays): Maz by name in its current
// order, Maz by payment day (Spl order), Mzak by contract number. Text that cannot serve as a
// number moves nothing. Each returns true when the table moved.
bool findSupplier(data::TDM1 &dm, const QString &typed);
bool findPeriodicSupplier(data::TDM1 &dm, const QString &typed);
bool findContract(data::TDM1 &dm, const QString &typed);

// KonecSpl: any range on Maz dropped, Maz back in name order.
void KonecSpl(data::TDM1 &dm);
// The periodic suppliers: with the counters suspended, Maz in payment-day order, any range
// dropped, then the range Spl 1..99 (suppliers with a payment day).
void periodicSuppliers(data::TDM1 &dm);

// Maz on the supplier named as the obligation's Na (exact key), or on its first supplier.
void positionOnObligationSupplier(data::TDM1 &dm);
// Maz (in payment-day order) on the supplier whose Spl equals the obligation's Spl, or on
// its first supplier.
void positionOnObligationPaymentDay(data::TDM1 &dm);

// VyberMkd: the own-account texts of the obligation from its Pc (Bai, Nai, Cui := the
// account's Ba, Na, Cu; cleared when there is no such account or Pc is empty).
void VyberMkd(data::TDM1 &dm);
// PrenosDodavatele1: the current supplier into the obligation (edit state): with periodic,
// Spl and Vm first; Na, Ba, Cu, Kb, Ks, Ss, Vs; Ca only when the supplier's Ca is greater
// than 0 (Caz untouched); Pc and P; then VyberMkd and the working-day step-back.
void PrenosDodavatele1(data::TDM1 &dm, bool periodic);
// The direct-debit copy: Na and Vs; Ca when greater than 0; Pc. Nothing else.
void PrenosDodavateleInkaso(data::TDM1 &dm);
// PrenosZakazky: the current contract's Czak and Nzak into the obligation (edit state).
void PrenosZakazky(data::TDM1 &dm);

// Leaving the contract number of an obligation changed: edit state; the contract copied when
// one with that number exists (and the number is not empty), else Nzak cleared.
void contractNumberChanged(data::TDM1 &dm);
// Leaving the payment day of an obligation changed (periodic entry): edit state; with Maz in
// payment-day order, the supplier of that day copied with the periodic fields when one exists
// and Spl is greater than 0, else Vm cleared. Maz stays in payment-day order (the caller
// restores it with KonecSpl). Returns true when a supplier was copied.
bool paymentDayChanged(data::TDM1 &dm);

// TabMkd1: with the counters suspended, Mkd, Mbzp, Mzak and Maz closed and reopened (an
// appended obligation that was never stored is dropped).
void TabMkd1(data::TDM1 &dm);
// UvodniNastaveni: a new obligation appended (the new-record defaults run), the counter shown.
void UvodniNastaveni(data::TDM1 &dm);

// The closing of the address book: with the counters suspended Mbzp reopened and, unless
// keepSuppliers, Maz reopened and put back on the supplier that was current (failures to
// return ignored).
void reopenAfterAddressBook(data::TDM1 &dm, bool keepSuppliers);
// The closing of the contract list (after its pending edit was posted): with the counters
// suspended Mzak reopened on the contract that was current (failure ignored); then the
// counters of open payee and obligation windows refreshed.
void closeContracts(data::TDM1 &dm);

} // namespace obligations
