/*
 * Checks the day numbers and their texts. DayOf and DayOfDate must agree with QDate in both
 * directions. A span, or the lack of one, must come out as the window title and the status line
 * expect.
 */
#include "results/text/dayspantext.h"

#include <gtest/gtest.h>

namespace velliqor {
namespace {

TEST(DateOfDay, MatchesTheCalendarDayBothWays)
{
    const struct {
        int year;
        unsigned month;
        unsigned day;
    } cases[] = {
        {1970, 1, 1}, {1969, 12, 31}, {2000, 2, 29}, {2024, 3, 7}, {2024, 12, 31}, {1900, 3, 1}, {9999, 12, 31},
    };
    // The cases fall on both sides of the epoch, 1970-01-01 and the day before it. They also cover
    // a leap day, 1900-03-01 after a February with no 29th, and the year 9999, so an off-by-one at
    // any of these shows.
    for (const auto& c : cases) {
        const TDay day = DayOf(c.year, c.month, c.day);
        const QDate date(c.year, static_cast<int>(c.month), static_cast<int>(c.day));
        EXPECT_EQ(DateOfDay(day), date) << FormatDay(day);
        EXPECT_EQ(DayOfDate(date), day) << FormatDay(day);
    }
}

TEST(FormatDaySpan, NamesBothEndsOrTheOneDay)
{
    const TDay march1 = DayOf(2024, 3, 1);
    EXPECT_EQ(FormatDaySpan({march1, DayOf(2024, 3, 31)}), QStringLiteral("2024-03-01 to 2024-03-31"));
    // A span whose two ends are the same day names that day once, without "to".
    EXPECT_EQ(FormatDaySpan({march1, march1}), QStringLiteral("2024-03-01"));
}

TEST(DaySpanTexts, ShowTheSpanInForceAndNothingWithoutOne)
{
    const QString title = QStringLiteral("Velliqor 0.1.0");
    const TDaySpan span{DayOf(2023, 12, 30), DayOf(2024, 1, 2)};
    EXPECT_EQ(TitleWithDaySpan(title, span), QStringLiteral("Velliqor 0.1.0 - 2023-12-30 to 2024-01-02"));
    EXPECT_EQ(TitleWithDaySpan(title, std::nullopt), title);
    EXPECT_EQ(DaySpanStatus(span), QStringLiteral("Dates: 2023-12-30 to 2024-01-02"));
    // Without a span the status text is empty, not a label with no dates.
    EXPECT_EQ(DaySpanStatus(std::nullopt), QString());
}

}  // namespace
}  // namespace velliqor
