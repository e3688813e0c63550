#pragma once

// A QR Platba written into the tables: a new one-off payment in Mbz. (An obligation is written
// by obligations/qr_obligation.h.) Only fields are filled; storing is left to the caller, so
// the user checks the values in the window and every rule of the post runs.

#include "qr_payment.h"

namespace data {
class TDM1;
}

namespace orders {

// What the fill did beyond the plain copies.
struct QrFilled {
    QString name;              // the name given (a payee or supplier found by the account, or RN)
    bool nameFound = false;    // the name came from a payee or supplier already known by the account
    bool dueDateRefused = false; // the rules refused the due date (a weekend while a window is open)
    QStringList notes;         // what of the code the payment keeps otherwise than it came, for the user
};

// The bank name for a bank code from the list of bank codes, without the legal form and short
// enough for the bank fields ("Československá obchodní" for 0300; "" when the code is unknown).
QString bankNameOf(const QString &bankCode);

// A new payment from a QR Platba: a pending change of Mbz posted first, then a new row
// (its defaults run) with Na (a payee of Mbz with the same account and bank code, else RN),
// Ba from the bank code, Cu, Kb, Vs, Ks, Ss, Ca, D1 and its issue date (while Modf.Dd is
// off), Upp := MSG (while Modf.Bupp is on), and O4 on: a one-off payment is deleted once
// printed. Mbz stays in insert state.
QrFilled fillPaymentFromQr(data::TDM1 &dm, const QrPayment &payment);

} // namespace orders
