#pragma once

// Recording a transferred order while a print run is closed in transfer mode: the settings of
// the orders' maker (Pmt), one header (Pmdf) and one line (Pbz) per payment.

namespace data {
class TDM1;
}

namespace transfer {

// The form type of a transferred order: the print centre's tree position of the form the run
// was printed with (1-3 single, 5-7 collective), adjusted to the number of payments.
int transferredFormType(int printedNode, int payments);

// PrenosP1: Pmt takes the maker's settings, and a new Pmdf header is appended for the run in
// the run query MbzQr (open, with at least one payment), its number given by the table rules.
// total is the run's total amount. The run query is left on its first payment.
void PrenosP1(data::TDM1 &dm, int printedNode, double total);
// PrenosP2: a Pbz line for the current payment of the run query, under the current header.
void PrenosP2(data::TDM1 &dm);

} // namespace transfer
