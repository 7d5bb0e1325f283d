// FindLineDay over any line against a plain reference: every start from the
// left, each candidate read by fields, written back in its form and compared
// byte for byte, and its date checked by the standard calendar.

#include "engine/referrers/timestamp.h"
#include "fuzzcheck.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace {

using velliqor::TDay;

// The number of the digits at `at`, or nothing.
std::optional<unsigned> Digits(std::string_view text, std::size_t at, std::size_t count)
{
    // Every byte from `at` up to `at + count` must be a digit, read most significant first, so
    // "0314" gives 314. The caller keeps that range inside `text`, which LogForm and IsoForm do by
    // checking the size first. With at most four digits the value cannot overflow.
    unsigned value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(text[i] - '0');
    }
    return value;
}

std::optional<TDay> CalendarDay(unsigned year, unsigned month, unsigned day, unsigned hour, unsigned minute,
                                unsigned second)
{
    using namespace std::chrono;
    const year_month_day date{std::chrono::year{static_cast<int>(year)}, std::chrono::month{month},
                              std::chrono::day{day}};
    // date.ok() turns away days a month lacks, such as February 30 or February 29 of 2023, while a
    // second of 60 passes. The result counts days from 1970-01-01, so that day gives 0 and
    // 1969-12-31 gives -1.
    if (!date.ok() || hour > 23 || minute > 59 || second > 60) return std::nullopt;
    return static_cast<TDay>(sys_days(date).time_since_epoch().count());
}

std::optional<TDay> LogForm(std::string_view text)
{
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // A log stamp fills exactly 28 bytes, as in "[07/Mar/2024:13:05:09 +0100]". Digits accepts
    // only digits, and the same widths write them back unchanged. So a candidate fails only on a
    // bracket, slash, colon, blank, month name or sign, and a month name matches only in that
    // exact letter case.
    if (text.size() < 28) return std::nullopt;
    const auto day = Digits(text, 1, 2), year = Digits(text, 8, 4), hour = Digits(text, 13, 2),
               minute = Digits(text, 16, 2), second = Digits(text, 19, 2), zone = Digits(text, 23, 4);
    if (!day || !year || !hour || !minute || !second || !zone) return std::nullopt;
    for (unsigned month = 1; month <= 12; ++month) {
        for (const char sign : {'+', '-'}) {
            char form[64];
            std::snprintf(form, sizeof form, "[%02u/%s/%04u:%02u:%02u:%02u %c%04u]", *day, kMonths[month - 1], *year,
                          *hour, *minute, *second, sign, *zone);
            if (text.substr(0, 28) != form) continue;
            // A zone whose hours pass 23 or whose minutes pass 59 ends the log form at this start.
            // ReferenceDay still tries the ISO form here and then the later starts.
            if (*zone / 100 > 23 || *zone % 100 > 59) return std::nullopt;
            return CalendarDay(*year, month, *day, *hour, *minute, *second);
        }
    }
    return std::nullopt;
}

std::optional<TDay> IsoForm(std::string_view text)
{
    // An ISO stamp takes 19 bytes, as in "2024-03-07T13:05:09" or the same with a blank for the T.
    // Nothing after the seconds is read.
    if (text.size() < 19) return std::nullopt;
    const auto year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2),
               hour = Digits(text, 11, 2), minute = Digits(text, 14, 2), second = Digits(text, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
    for (const char separator : {'T', ' '}) {
        char form[64];
        std::snprintf(form, sizeof form, "%04u-%02u-%02u%c%02u:%02u:%02u", *year, *month, *day, separator, *hour,
                      *minute, *second);
        if (text.substr(0, 19) == form) return CalendarDay(*year, *month, *day, *hour, *minute, *second);
    }
    return std::nullopt;
}

TDay ReferenceDay(std::string_view line)
{
    // The leftmost start that reads as either form decides the day, and at one start the log form
    // is tried first. An empty line, or one with no valid stamp, gives kNoDay.
    for (std::size_t start = 0; start < line.size(); ++start) {
        const std::string_view rest = line.substr(start);
        if (const auto day = LogForm(rest)) return *day;
        if (const auto day = IsoForm(rest)) return *day;
    }
    return velliqor::kNoDay;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    const TDay day = velliqor::FindLineDay(line);
    // FindLineDay must give this reference's day, or kNoDay, for every input.
    FUZZ_CHECK(day == ReferenceDay(line));
    if (day != velliqor::kNoDay) {
        // The day read back is the day written.
        FUZZ_CHECK(velliqor::ParseDay(velliqor::FormatDay(day)) == day);
    }
    return 0;
}
