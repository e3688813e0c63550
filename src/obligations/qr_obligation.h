#pragma once

// A QR Platba written into the obligation being entered. Only fields are filled: the user
// checks them in the entry window and saves as usual, and every rule of the post runs.

#include "orders/qr_entry.h"

#include <functional>

namespace data {
class TDM1;
}

namespace obligations {

// Moves Maz to the first supplier for which matches() holds (it reads the current row's fields)
// and says whether there is one; with none Maz is left on its first row.
bool findSupplierWhere(data::TDM1 &dm, const std::function<bool()> &matches);

// The supplier of the address book Maz paying into this account (bank code equal, account
// compared without leading zeros): Maz moves onto it and true is returned; false leaves Maz
// on its first row. Any range on Maz is dropped first (KonecSpl).
bool findSupplierByAccount(data::TDM1 &dm, const QString &account, const QString &bankCode);

// The supplier of Maz with this company number (IČO, compared without blanks): Maz moves onto
// it and true is returned; false leaves Maz on its first row. Any range is dropped first.
bool findSupplierByIco(data::TDM1 &dm, const QString &ico);

// Fills the new obligation of Mkd (appended when Mkd is not inserting; an edit of a stored one
// is cancelled first) from a QR Platba: with a supplier found by the account, the supplier is
// copied first (PrenosDodavatele1: name, own account, days, ...); without one Na := RN. Then
// Cu, Kb, Ba (the supplier's, else from the bank code), Vs, Ks, Ss (where the code has them),
// Ca and Caz, Poz := MSG, and Dss with the leaving date (DoBankyMkd).
// The supplier is looked for by the IČO of a QR Faktura (X-INV) first, then by the account.
orders::QrFilled fillObligationFromQr(data::TDM1 &dm, const orders::QrPayment &payment);
// The same with the supplier already chosen: supplierOnMaz says Maz stands on the supplier to
// copy; false fills Na from RN.
orders::QrFilled fillObligationFromPayment(data::TDM1 &dm, const orders::QrPayment &payment, bool supplierOnMaz);

} // namespace obligations
