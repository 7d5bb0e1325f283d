#include "engine/referrers/timestamp.h"

#include <gtest/gtest.h>

#include <string>

namespace velliqor {
namespace {

std::string DayText(std::string_view line)
{
    const TDay day = FindLineDay(line);
    return day == kNoDay ? "none" : FormatDay(day);
}

TEST(LineDay, ReadsEachFormAndPassesOverInvalidCandidates)
{
    struct TCase {
        std::string line;
        std::string day;
    };
    const TCase cases[] = {
        // The forms.
        {"10.0.0.1 - - [07/Mar/2024:10:18:00 +0100] \"GET / HTTP/1.1\" 200 5", "2024-03-07"},
        {"10.0.0.1 - - [31/Dec/1999:23:59:59 -0800] \"GET /\"", "1999-12-31"},
        {"{\"time\":\"2024-03-07T23:59:59.123+01:00\",\"referer\":\"x\"}", "2024-03-07"},
        {"{\"time\":\"2024-03-07T00:00:00Z\"}", "2024-03-07"},
        {"2024-03-07 10:18:00 10.0.0.1 GET /", "2024-03-07"},
        {"2024-03-07T10:18:00", "2024-03-07"},  // the whole line
        {"x 2024-02-29T12:00:00", "2024-02-29"},
        {"x 2024-06-30T23:59:60", "2024-06-30"},  // a leap second
        // Invalid candidates are passed over; the next valid one counts.
        {"[30/Feb/2024:10:00:00 +0000] [01/Mar/2024:10:00:00 +0000]", "2024-03-01"},
        {"2023-02-29T10:00:00 2023-03-01T10:00:00", "2023-03-01"},
        {"2024-03-07T24:00:00 2024-03-08T00:00:00", "2024-03-08"},
        {"2024-13-01 10:00:00 2024-12-01 10:00:00", "2024-12-01"},
        {"2024-00-10 10:00:00 2024-01-00 10:00:00 2024-01-10 10:60:00 2024-01-11 10:00:00", "2024-01-11"},
        {"[07/mar/2024:10:18:00 +0100] [08/Mar/2024:10:18:00 +0100]", "2024-03-08"},
        {"[07/Mar/2024:10:18:00] [09/Mar/2024:10:18:00 +0000]", "2024-03-09"},  // the zone is required
        {"[07/Mar/2024:10:18:00 +2400] [10/Mar/2024:10:18:00 +0000]", "2024-03-10"},
        {"2024-03-07X10:18:00 2024-03-11T10:18:00", "2024-03-11"},
        {"12024-03-07T10:18:00", "2024-03-07"},  // a stamp stands wherever it starts
        // The leftmost valid stamp wins: one in the referrer never does.
        {"10.0.0.1 - - [07/Mar/2024:10:18:00 +0100] \"GET /\" 200 5 "
         "\"https://www.google.com/search?q=2020-01-01T00:00:00&start=10\"",
         "2024-03-07"},
        {"2024-03-07 10:18:00 [08/Mar/2024:10:18:00 +0000]", "2024-03-07"},
        {"[08/Mar/2024:10:18:00 +0000] 2024-03-07 10:18:00", "2024-03-08"},
        {"2024-02-30 10:00:00 [08/Mar/2024:10:18:00 +0000]", "2024-03-08"},
        // A line with the date of the line before is read as fully.
        {"[07/Mar/2024:24:00:00 +0100] [09/Mar/2024:10:18:00 +0100]", "2024-03-09"},
        {"[09/Mar/2024:10:18:00 +2500] 2024-03-10T10:18:00", "2024-03-10"},
        // Lines without a date.
        {"", "none"},
        {"10.0.0.1 - - \"GET /\" 200 5 \"https://www.google.com/search?q=red\"", "none"},
        {"10.0.0.1 - - [07/Mar/2024:10:18:00 +01", "none"},  // cut short
        {"2024-03-07T10:18:0", "none"},
        {"2024-03-07", "none"},
        {"[7/Mar/2024:10:18:00 +0000] 2024-3-7T10:18:00", "none"},
    };
    for (const TCase& c : cases) EXPECT_EQ(DayText(c.line), c.day) << c.line;
}

}  // namespace
}  // namespace velliqor
