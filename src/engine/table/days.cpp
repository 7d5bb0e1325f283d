/*
 * Converts between calendar dates and day numbers counted from 1970-01-01. It works in years
 * shifted to start on 1 March, so the leap day falls at the end of a shifted year. DayOf and
 * DateOf undo each other for valid dates. The text forms and the spans of weeks, months and years
 * are built on them and on Weekday.
 */
#include "days.h"

#include <cstdio>

namespace velliqor {

namespace {

bool IsLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// Monday 0 .. Sunday 6; 1970-01-01 was a Thursday.
int Weekday(TDay day) { return static_cast<int>(((static_cast<std::int64_t>(day) % 7) + 7 + 3) % 7); }

std::string Digits(int value, int width)
{
    char text[16];
    // The star takes the width from the arguments, so zeros pad the value to at least that many
    // characters; a longer value is not cut.
    std::snprintf(text, sizeof text, "%0*d", width, value);
    return text;
}

}  // namespace

unsigned DaysInMonth(int year, unsigned month)
{
    static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must be 1 to 12, since kDays is indexed by month - 1 with no check.
    if (month == 2 && IsLeapYear(year)) return 29;
    return kDays[month - 1];
}

TDay DayOf(int year, unsigned month, unsigned day)
{
    // Counted from 1 March, so that the leap day ends a year.
    const int y = year - (month <= 2 ? 1 : 0);
    // Rounds down for negative years, so a year before 0 falls in a negative era and yearOfEra
    // stays in 0..399.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const auto yearOfEra = static_cast<unsigned>(y - era * 400);
    // Months are counted from March: March gives (0 + 2) / 5 = 0 and January gives (153 * 10 + 2)
    // / 5 = 306.
    const unsigned dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // 146097 is the days of 400 Gregorian years, and 719468 moves zero to 1970-01-01: for that
    // date y = 1969, era 4, yearOfEra 369, dayOfYear 306 and dayOfEra 135080, and 4 * 146097 +
    // 135080 = 719468.
    return era * 146097 + static_cast<TDay>(dayOfEra) - 719468;
}

TDate DateOf(TDay day)
{
    const std::int64_t z = static_cast<std::int64_t>(day) + 719468;
    // The same floor division as in DayOf, on days: each era of 146097 days starts on 1 March of a
    // year divisible by 400.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(z - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned monthFromMarch = (5 * dayOfYear + 2) / 153;
    const unsigned dayOfMonth = dayOfYear - (153 * monthFromMarch + 2) / 5 + 1;
    const unsigned month = monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9;
    // January and February belong to the next calendar year, because the shifted year began in
    // March.
    const auto year = static_cast<int>(static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0));
    return {year, month, dayOfMonth};
}

std::string FormatDay(TDay day)
{
    const TDate date = DateOf(day);
    return Digits(date.Year, 4) + '-' + Digits(static_cast<int>(date.Month), 2) + '-' +
           Digits(static_cast<int>(date.Day), 2);
}

std::optional<TDay> ParseDay(std::string_view text)
{
    // Length and dash positions are checked first, so the digit loop reads only indices inside the
    // text.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    int parts[3] = {0, 0, 0};
    const std::size_t starts[3] = {0, 5, 8};
    const std::size_t lengths[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p) {
        for (std::size_t i = starts[p]; i < starts[p] + lengths[p]; ++i) {
            if (text[i] < '0' || text[i] > '9') return std::nullopt;
            parts[p] = parts[p] * 10 + (text[i] - '0');
        }
    }
    const auto month = static_cast<unsigned>(parts[1]);
    const auto day = static_cast<unsigned>(parts[2]);
    // The && order checks the month before DaysInMonth indexes its table with it.
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(parts[0], month)) return std::nullopt;
    return DayOf(parts[0], month, day);
}

TDaySpan PeriodOf(TDay day, TPeriod period)
{
    const TDate date = DateOf(day);
    switch (period) {
    case TPeriod::Day:
        return {day, day};
    case TPeriod::Week: {
        // Weekday counts Monday as 0 and keeps negative days positive, so subtracting it gives the
        // week's Monday; for day -1, (-1 + 7 + 3) % 7 = 2 gives a Wednesday.
        const TDay monday = day - Weekday(day);
        return {monday, monday + 6};
    }
    case TPeriod::Month:
        return {DayOf(date.Year, date.Month, 1), DayOf(date.Year, date.Month, DaysInMonth(date.Year, date.Month))};
    case TPeriod::Year:
        return {DayOf(date.Year, 1, 1), DayOf(date.Year, 12, 31)};
    }
    // Reached only for a value outside the enum's four cases.
    return {day, day};
}

std::string FormatPeriod(TDay day, TPeriod period)
{
    const TDate date = DateOf(day);
    switch (period) {
    case TPeriod::Day:
        return FormatDay(day);
    case TPeriod::Week: {
        // The week's Thursday names its year; the first week holds 4 January.
        const TDay thursday = day - Weekday(day) + 3;
        const int year = DateOf(thursday).Year;
        // This is the Thursday's offset from 1 January of its own year: a Thursday on 1 to 7
        // January gives week 1, and one on 8 to 14 January gives week 2.
        const int week = (thursday - DayOf(year, 1, 1)) / 7 + 1;
        return Digits(year, 4) + "-W" + Digits(week, 2);
    }
    case TPeriod::Month:
        return Digits(date.Year, 4) + '-' + Digits(static_cast<int>(date.Month), 2);
    case TPeriod::Year:
        return Digits(date.Year, 4);
    }
    return FormatDay(day);
}

}  // namespace velliqor
