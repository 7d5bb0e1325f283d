#include "results/loadsummary.h"

#include <gtest/gtest.h>

namespace velliqor {
namespace {

TEST(FormatElapsed, UsesMinutesBelowAnHourAndHoursAbove)
{
    const std::pair<double, std::string> cases[] = {
        {0.0, "0:00.000"},         {12.345, "0:12.345"},      {0.0004, "0:00.000"},    {0.0005, "0:00.001"},
        {59.9996, "1:00.000"},     {754.5, "12:34.500"},      {3599.999, "59:59.999"}, {3599.9996, "1:00:00.000"},
        {3723.004, "1:02:03.004"}, {90000.0, "25:00:00.000"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(FormatElapsed(seconds, ":"), text) << seconds;
    EXPECT_EQ(FormatElapsed(3723.004, "."), "1.02.03.004");
}

TEST(FormatNumber, GroupsThousandsWithTheLocaleSeparators)
{
    const TNumberSeparators english;
    const TNumberSeparators german{".", ","};
    const struct {
        double value;
        int decimals;
        std::string english, german;
    } cases[] = {
        {0, 0, "0", "0"},
        {999, 0, "999", "999"},
        {1000, 0, "1,000", "1.000"},
        {1234567, 0, "1,234,567", "1.234.567"},
        {100005.4277, 2, "100,005.43", "100.005,43"},
        {45.6, 1, "45.6", "45,6"},
        {-1234.5, 1, "-1,234.5", "-1.234,5"},
        {12.79385, 4, "12.7939", "12,7939"},
        {999999.999, 2, "1,000,000.00", "1.000.000,00"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FormatNumber(c.value, c.decimals, english), c.english) << c.value;
        EXPECT_EQ(FormatNumber(c.value, c.decimals, german), c.german) << c.value;
    }
}

TEST(FormatLoadSummary, ReportsLinesTimeAndRate)
{
    EXPECT_EQ(FormatLoadSummary(1234567, 12.345, {}, ":"),
              " Parsed 1,234,567 lines for 0:12.345, with average rate 100,005.43 lines/sec");
    EXPECT_EQ(FormatLoadSummary(1234567, 0.0, {}, ":"), " Parsed 1,234,567 lines for 0:00.000");
    EXPECT_EQ(FormatLoadSummary(5000, 2.5, {".", ","}, ":"),
              " Parsed 5.000 lines for 0:02.500, with average rate 2.000,00 lines/sec");
}

}  // namespace
}  // namespace velliqor
