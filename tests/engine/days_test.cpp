/*
 * Tests the day arithmetic: DayOf counts days from 1970-01-01 as day 0, with earlier dates
 * negative. DateOf, FormatDay and ParseDay must each lead back to the same number. ParseDay
 * accepts only real dates written in full. FormatPeriod and PeriodOf name and bound the day, ISO
 * week, month and year that hold a given day.
 */
#include "engine/table/days.h"

#include <gtest/gtest.h>

#include <string>

namespace velliqor {
namespace {

TEST(Days, NumberDatesAndReadThemBack)
{
    EXPECT_EQ(DayOf(1970, 1, 1), 0);
    EXPECT_EQ(DayOf(1969, 12, 31), -1);
    EXPECT_EQ(DayOf(2000, 3, 1) - DayOf(2000, 2, 28), 2);  // 2000 is a leap year
    EXPECT_EQ(DayOf(2100, 3, 1) - DayOf(2100, 2, 28), 1);  // 2100 is not
    // Stepping by 97 from year 0 to 9999 lands on ever-changing weekdays and days of the month,
    // and each sample must survive both round trips.
    for (TDay day = DayOf(0, 1, 1); day <= DayOf(9999, 12, 31); day += 97) {
        const TDate date = DateOf(day);
        ASSERT_EQ(DayOf(date.Year, date.Month, date.Day), day);
        ASSERT_EQ(ParseDay(FormatDay(day)), day) << FormatDay(day);
    }
    EXPECT_EQ(FormatDay(DayOf(2024, 3, 7)), "2024-03-07");
    // Years below 1000 are padded to four digits, so the text keeps one fixed width.
    EXPECT_EQ(FormatDay(DayOf(12, 1, 2)), "0012-01-02");
}

TEST(Days, ParseOnlyValidDatesWrittenInFull)
{
    EXPECT_EQ(ParseDay("2024-02-29"), DayOf(2024, 2, 29));
    // Each must fail: impossible days or months, fields short of their full width, another
    // separator, extra characters before or after, empty or non-digit text.
    for (const char* text : {"2023-02-29", "2024-13-01", "2024-00-01", "2024-01-00", "2024-04-31", "2024-3-07",
                             "2024-03-7", "24-03-07", "2024/03/07", "2024-03-07T", " 2024-03-07", "", "abcd-ef-gh"}) {
        EXPECT_EQ(ParseDay(text), std::nullopt) << text;
    }
}

TEST(Days, PeriodsAndTheirNames)
{
    struct TCase {
        TDay day;
        TPeriod period;
        std::string name;
        TDay first;
        TDay last;
    };
    // Weeks run Monday to Sunday, so 1969-12-31 falls in 1970-W01, whose Thursday is 1970-01-01.
    const TCase cases[] = {
        {DayOf(2024, 3, 7), TPeriod::Day, "2024-03-07", DayOf(2024, 3, 7), DayOf(2024, 3, 7)},
        {DayOf(2024, 3, 7), TPeriod::Week, "2024-W10", DayOf(2024, 3, 4), DayOf(2024, 3, 10)},
        {DayOf(2024, 3, 7), TPeriod::Month, "2024-03", DayOf(2024, 3, 1), DayOf(2024, 3, 31)},
        {DayOf(2024, 2, 7), TPeriod::Month, "2024-02", DayOf(2024, 2, 1), DayOf(2024, 2, 29)},
        {DayOf(2024, 3, 7), TPeriod::Year, "2024", DayOf(2024, 1, 1), DayOf(2024, 12, 31)},
        // ISO weeks at the ends of years: a week is its Thursday's year's.
        {DayOf(2024, 12, 30), TPeriod::Week, "2025-W01", DayOf(2024, 12, 30), DayOf(2025, 1, 5)},
        {DayOf(2024, 12, 29), TPeriod::Week, "2024-W52", DayOf(2024, 12, 23), DayOf(2024, 12, 29)},
        {DayOf(2021, 1, 3), TPeriod::Week, "2020-W53", DayOf(2020, 12, 28), DayOf(2021, 1, 3)},
        {DayOf(2021, 1, 4), TPeriod::Week, "2021-W01", DayOf(2021, 1, 4), DayOf(2021, 1, 10)},
        {DayOf(2027, 1, 1), TPeriod::Week, "2026-W53", DayOf(2026, 12, 28), DayOf(2027, 1, 3)},
        {DayOf(2026, 1, 1), TPeriod::Week, "2026-W01", DayOf(2025, 12, 29), DayOf(2026, 1, 4)},
        {DayOf(1969, 12, 31), TPeriod::Week, "1970-W01", DayOf(1969, 12, 29), DayOf(1970, 1, 4)},
    };
    // Both the name and the first and last day are checked, so a period that is named right but
    // cut wrong still fails.
    for (const TCase& c : cases) {
        EXPECT_EQ(FormatPeriod(c.day, c.period), c.name) << FormatDay(c.day);
        EXPECT_EQ(PeriodOf(c.day, c.period), (TDaySpan{c.first, c.last})) << c.name;
    }
}

}  // namespace
}  // namespace velliqor
