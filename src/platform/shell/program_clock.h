#pragma once

#include <QDate>

namespace shell {

// Today's date for the whole program: the real date unless a test or a scripted run set one.
QDate today();
// Sets today's date (an invalid date returns to the real one).
void setToday(const QDate &date);

} // namespace shell
