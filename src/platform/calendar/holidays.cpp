#include "holidays.h"

namespace calendar {

QDate easterSunday(int year)
{
    // The Gregorian computus (anonymous algorithm).
    const int a = year % 19, b = year / 100, c = year % 100, d = b / 4, e = b % 4;
    const int f = (b + 8) / 25, g = (b - f + 1) / 3, h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4, k = c % 4, l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int month = (h + l - 7 * m + 114) / 31, day = (h + l - 7 * m + 114) % 31 + 1;
    return QDate(year, month, day);
}

QString holidayName(const QDate &date)
{
    if (!date.isValid()) return {};
    static const struct {
        int month, day;
        const char16_t *name;
    } fixed[] = {
        {1, 1, u"Den obnovy samostatného českého státu, Nový rok"},
        {5, 1, u"Svátek práce"},
        {5, 8, u"Den vítězství"},
        {7, 5, u"Den slovanských věrozvěstů Cyrila a Metoděje"},
        {7, 6, u"Den upálení mistra Jana Husa"},
        {9, 28, u"Den české státnosti"},
        {10, 28, u"Den vzniku samostatného československého státu"},
        {11, 17, u"Den boje za svobodu a demokracii"},
        {12, 24, u"Štědrý den"},
        {12, 25, u"1. svátek vánoční"},
        {12, 26, u"2. svátek vánoční"},
    };
    for (const auto &f : fixed)
        if (date.month() == f.month && date.day() == f.day) return QString::fromUtf16(f.name);
    const QDate easter = easterSunday(date.year());
    // Good Friday is a day off since 2016; Easter Monday always was.
    if (date == easter.addDays(-2) && date.year() >= 2016) return QStringLiteral("Velký pátek");
    if (date == easter.addDays(1)) return QStringLiteral("Velikonoční pondělí");
    return {};
}

bool isHoliday(const QDate &date) { return !holidayName(date).isEmpty(); }

bool isNonWorkingDay(const QDate &date)
{
    return date.isValid() && (date.dayOfWeek() >= 6 || isHoliday(date));
}

} // namespace calendar
