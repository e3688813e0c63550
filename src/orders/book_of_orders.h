#pragma once

// The book of orders behind its window: the search by due date.

#include <QDate>
#include <QString>

namespace data {
class TDM1;
}

namespace orders {

// Moves the book (Mkf in due-date order) to the first row due on the date; when there is none,
// to the nearest following due date (or the end). Returns true when a row of that day exists.
bool findBookDate(data::TDM1 &dm, const QDate &date);
// "Datum 05.03.2004 není zapsán v knize příkazů."
QString bookDateMissing(const QDate &date);

} // namespace orders
