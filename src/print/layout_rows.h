#pragma once

#include "platform/report/report_layout.h"

#include <initializer_list>

namespace print {

// One element of a layout table: position and size in layout pixels, kind, caption or
// field, alignment and name. Kinds: 'T' text, 'F' field, 'R' rectangle, 'H' horizontal
// line, 'V' vertical line, 'P' picture, 'K' text in Courier New 8 px bold (the form-code caption).
struct ElementRow {
    int x, y, w, h;
    char kind;
    const char *content = "";
    char align = 'L';          // 'L', 'R' right-aligned, 'C' centred
    const char *name = "";
};

// Adds the rows of a layout table to a band, skipping the named elements listed in omit.
void addRows(report::Band &band, std::initializer_list<ElementRow> rows, std::initializer_list<const char *> omit = {});

// Makes the fields and sums of a list columns of fixed size, so that no text of one column
// ever prints over the next or off the list: a right-aligned one (an amount) reaches from one
// character after the design end of its left neighbour on the same line; then a left-aligned
// one reaches up to one character before its right neighbour, or up to the right edge of the
// list when it is the last of its line. A text too long for its column is clipped; an amount
// too long shows it was cut (see report::paintedText).
void fixListColumns(report::ReportLayout &layout);

} // namespace print
