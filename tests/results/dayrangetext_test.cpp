/*
 * Tests that TDay and QDate convert into each other both ways and agree on the calendar day. Also
 * tests the texts built from a span of days: both ends joined by "to", or one day alone, and a
 * title or status line that shows the span, or adds nothing without one.
 */
#include "results/text/dayrangetext.h"

#include <gtest/gtest.h>

namespace velliqor {
namespace {

TEST(DateOfDay, MatchesTheCalendarDayBothWays)
{
    // The cases cross the 1970 epoch, include the leap day of 2000, and reach back to 1900 and up
    // to 9999.
    const struct {
        int year;
        unsigned month;
        unsigned day;
    } cases[] = {
        {1970, 1, 1}, {1969, 12, 31}, {2000, 2, 29}, {2024, 3, 7}, {2024, 12, 31}, {1900, 3, 1}, {9999, 12, 31},
    };
    for (const auto& c : cases) {
        const TDay day = DayOf(c.year, c.month, c.day);
        const QDate date(c.year, static_cast<int>(c.month), static_cast<int>(c.day));
        EXPECT_EQ(DateOfDay(day), date) << FormatDay(day);
        EXPECT_EQ(DayOfDate(date), day) << FormatDay(day);
    }
}

TEST(FormatDayRange, NamesBothEndsOrTheOneDay)
{
    const TDay march1 = DayOf(2024, 3, 1);
    EXPECT_EQ(FormatDayRange({march1, DayOf(2024, 3, 31)}), QStringLiteral("2024-03-01 to 2024-03-31"));
    EXPECT_EQ(FormatDayRange({march1, march1}), QStringLiteral("2024-03-01"));
}

TEST(DayRangeTexts, ShowTheSpanInForceAndNothingWithoutOne)
{
    const QString title = QStringLiteral("Velliqor 0.1.0");
    const TDayRange range{DayOf(2023, 12, 30), DayOf(2024, 1, 2)};
    EXPECT_EQ(TitleWithDayRange(title, range), QStringLiteral("Velliqor 0.1.0 - 2023-12-30 to 2024-01-02"));
    // Without a span the title stays as it is and the status is empty.
    EXPECT_EQ(TitleWithDayRange(title, std::nullopt), title);
    EXPECT_EQ(DayRangeStatus(range), QStringLiteral("Dates: 2023-12-30 to 2024-01-02"));
    EXPECT_EQ(DayRangeStatus(std::nullopt), QString());
}

}  // namespace
}  // namespace velliqor
