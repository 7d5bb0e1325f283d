#pragma once
// Calendar days as numbers, the spans and periods that group them, and
// their text forms. A day is the date a log line writes, with no zone
// conversion: the day as the server saw it.

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace velliqor {

// Days since 1970-01-01 in the proleptic Gregorian calendar.
using TDay = std::int32_t;
// A line that holds no timestamp.
inline constexpr TDay kNoDay = std::numeric_limits<TDay>::min();

// The day of a date; the parts must form a valid date.
TDay DayOf(int year, unsigned month, unsigned day);
struct TDate {
    int Year;
    unsigned Month;  // 1..12
    unsigned Day;    // 1..31
};
TDate DateOf(TDay day);
unsigned DaysInMonth(int year, unsigned month);

// Both ends included.
struct TDaySpan {
    TDay First = 0;
    TDay Last = 0;
    bool Holds(TDay day) const { return day >= First && day <= Last; }
    bool operator==(const TDaySpan&) const = default;
};
// Every day a line can hold.
inline constexpr TDaySpan kAllDays{kNoDay + 1, std::numeric_limits<TDay>::max()};

// "2024-03-07"; years 0 to 9999.
std::string FormatDay(TDay day);
// The day of "YYYY-MM-DD", exactly so; nothing when it is no valid date.
std::optional<TDay> ParseDay(std::string_view text);

// The periods a report can be split by. A week is an ISO week: it starts on
// a Monday and belongs to the year of its Thursday.
enum class TPeriod { Day, Week, Month, Year };

// The period that holds `day`, as its first and last days.
TDaySpan PeriodOf(TDay day, TPeriod period);
// How a period stands in a report: "2024-03-07", "2024-W10", "2024-03",
// "2024", for the period that holds `day`.
std::string FormatPeriod(TDay day, TPeriod period);

}  // namespace velliqor
