#pragma once

// Closing a print run (Zrusit1): the payments of the run written into the book of orders and
// the electronic transfer queue (and in transfer mode recorded as a transferred order), the
// obligations they pay marked paid, and the payments cleared for their next use - all in one
// transaction over the files it changes, so an interruption leaves the data set as before.

#include <QString>

namespace data {
class TDM1;
}

namespace print {

struct ClosingOptions {
    bool writeBooks = true;         // the book of orders and the queue (and the transferred order)
    bool writeObligations = false;  // the book of obligations
    int printedNode = 1;            // the order form the run was printed with (print centre tree)
    bool faxAutoPicture = true;     // "Zapínat a vypínat obrázek": closing switches the picture off
};

// Closes the print run of Mtt.Dz and Mtt.Pc; returns the number of payments it held. On any
// failure nothing is changed and db::DbError says why in Czech (naming the payment when one
// could not be written). The tables are reopened afterwards either way.
int Zrusit1(data::TDM1 &dm, const ClosingOptions &options);

// The status text of a closing, for status panel 0.
QString closingDoneText(const ClosingOptions &options);

} // namespace print
