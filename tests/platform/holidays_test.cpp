// The Czech public holidays over several years, Easter among them.
#include "platform/calendar/holidays.h"

#include <gtest/gtest.h>

namespace {

TEST(Holidays, EasterAndTheDaysOffOfSeveralYears)
{
    const struct {
        int year;
        QDate easter;
    } easters[] = {{2004, {2004, 4, 11}}, {2016, {2016, 3, 27}}, {2019, {2019, 4, 21}}, {2024, {2024, 3, 31}},
                   {2025, {2025, 4, 20}}, {2026, {2026, 4, 5}},  {2027, {2027, 3, 28}}, {2038, {2038, 4, 25}}};
    for (const auto &e : easters) EXPECT_EQ(calendar::easterSunday(e.year), e.easter) << e.year;

    const struct {
        QDate date;
        const char *name; // empty: a working day (or only a weekend)
    } days[] = {
        {{2026, 1, 1}, "Den obnovy samostatného českého státu, Nový rok"},
        {{2026, 4, 3}, "Velký pátek"},
        {{2026, 4, 6}, "Velikonoční pondělí"},
        {{2026, 4, 5}, ""},                       // Easter Sunday: a Sunday, no holiday of its own
        {{2024, 3, 29}, "Velký pátek"},
        {{2024, 4, 1}, "Velikonoční pondělí"},
        {{2004, 4, 12}, "Velikonoční pondělí"},
        {{2004, 4, 9}, ""},                       // Good Friday became a day off in 2016
        {{2026, 5, 1}, "Svátek práce"},
        {{2026, 5, 8}, "Den vítězství"},
        {{2026, 7, 5}, "Den slovanských věrozvěstů Cyrila a Metoděje"},
        {{2026, 7, 6}, "Den upálení mistra Jana Husa"},
        {{2026, 9, 28}, "Den české státnosti"},
        {{2024, 10, 28}, "Den vzniku samostatného československého státu"},
        {{2026, 11, 17}, "Den boje za svobodu a demokracii"},
        {{2026, 12, 24}, "Štědrý den"},
        {{2026, 12, 25}, "1. svátek vánoční"},
        {{2026, 12, 26}, "2. svátek vánoční"},
        {{2026, 12, 23}, ""},
        {{2026, 12, 31}, ""},
        {{}, ""},
    };
    for (const auto &d : days) {
        EXPECT_EQ(calendar::holidayName(d.date), QString::fromUtf8(d.name)) << d.date.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(calendar::isHoliday(d.date), *d.name != 0);
    }
    EXPECT_TRUE(calendar::isNonWorkingDay(QDate(2026, 12, 12)));   // Saturday
    EXPECT_TRUE(calendar::isNonWorkingDay(QDate(2026, 11, 17)));   // Tuesday, a holiday
    EXPECT_FALSE(calendar::isNonWorkingDay(QDate(2026, 12, 14)));  // Monday
}

} // namespace
