#pragma once

// The public holidays of the Czech Republic (days off by law, on which banks do not process
// payments), for any year: the fixed ones and the two that follow Easter.

#include <QDate>
#include <QString>

namespace calendar {

// Easter Sunday of a year of the Gregorian calendar.
QDate easterSunday(int year);
// The name of the public holiday on the date ("Velký pátek", "Den vzniku samostatného
// československého státu"), empty when the date is none.
QString holidayName(const QDate &date);
bool isHoliday(const QDate &date);
// A day the banks do not work: Saturday, Sunday or a public holiday.
bool isNonWorkingDay(const QDate &date);

} // namespace calendar
