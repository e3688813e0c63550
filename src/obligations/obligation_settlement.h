#pragma once

// Marking an obligation of the book of obligations paid: the one rule that closing a print run
// into the book and pairing a bank statement's movement both apply.

#include <QVariant>
#include <optional>

namespace data {
class TDM1;
}

namespace obligations {

// How a payment of the obligation's whole amount is counted.
enum class WholePayment {
    Replaces,   // the amount paid so far becomes the amount (closing a print run: the order paid it all)
    Adds,       // it is added like any other payment (money that left the account: a bank statement)
};

// The amounts of an obligation after a payment, in hundredths: the amount paid so far becomes
// paid + amount (a part payment) or the amount (a payment of the whole obligation, see
// WholePayment); the amount to pay becomes what is left (the whole amount again once it is paid
// exactly).
struct Settled {
    qint64 paid = 0;
    qint64 toPay = 0;
};
Settled settle(qint64 amount, qint64 paidSoFar, std::optional<qint64> paidNow, WholePayment whole = WholePayment::Replaces);

// Writes a settlement into the current row of Mkd: Dp = paidOn when a payment is made, Ca1 and
// Caz; posts the row. Used while data::Switch::ObligationNumbersAsTyped is held (the before-post
// rule of Mkd then leaves the obligation's whole-number fields as they are; amounts are still
// rounded).
void settleCurrent(data::TDM1 &dm, const QVariant &paidOn, std::optional<qint64> paidNow,
                   WholePayment whole = WholePayment::Replaces);


} // namespace obligations
