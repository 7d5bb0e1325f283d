#include "timestamp.h"

#include <algorithm>
#include <cstring>

namespace velliqor {

namespace {

constexpr std::size_t kLogFormLength = 28;  // [dd/Mon/yyyy:HH:MM:SS +hhmm]
constexpr std::size_t kIsoFormLength = 19;  // yyyy-mm-ddTHH:MM:SS

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The number of `count` digits at `at`, or -1.
int Number(const char* at, int count)
{
    int value = 0;
    for (int i = 0; i < count; ++i) {
        if (!IsDigit(at[i])) return -1;
        value = value * 10 + (at[i] - '0');
    }
    return value;
}

// 23:59:60 is a leap second, which a clock may write.
bool ValidTime(const char* at)
{
    const int hour = Number(at, 2);
    const int minute = Number(at + 3, 2);
    const int second = Number(at + 6, 2);
    return at[2] == ':' && at[5] == ':' && hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 &&
           second <= 60;
}

TDay ValidDay(int year, int month, int day)
{
    if (year < 0 || month < 1 || month > 12 || day < 1) return kNoDay;
    if (static_cast<unsigned>(day) > DaysInMonth(year, static_cast<unsigned>(month))) return kNoDay;
    return DayOf(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
}

int MonthOfName(const char* at)
{
    static constexpr char kNames[] = "JanFebMarAprMayJunJulAugSepOctNovDec";
    for (int month = 0; month < 12; ++month) {
        if (std::memcmp(at, kNames + 3 * month, 3) == 0) return month + 1;
    }
    return -1;
}

// [dd/Mon/yyyy:HH:MM:SS +hhmm] at `at`, which holds '['.
TDay LogFormDay(const char* at)
{
    if (at[3] != '/' || at[7] != '/' || at[12] != ':' || at[21] != ' ' || at[27] != ']') return kNoDay;
    if (at[22] != '+' && at[22] != '-') return kNoDay;
    const int zoneHours = Number(at + 23, 2);
    const int zoneMinutes = Number(at + 25, 2);
    if (zoneHours < 0 || zoneHours > 23 || zoneMinutes < 0 || zoneMinutes > 59) return kNoDay;
    if (!ValidTime(at + 13)) return kNoDay;
    // Lines come in time order: most have the date of the line before, and
    // a compare spares reading it. Each scanning thread keeps its own.
    struct TLastDate {
        char Text[11];  // dd/Mon/yyyy
        TDay Day = kNoDay;
    };
    thread_local TLastDate last;
    if (last.Day != kNoDay && std::memcmp(at + 1, last.Text, sizeof last.Text) == 0) return last.Day;
    const TDay day = ValidDay(Number(at + 8, 4), MonthOfName(at + 4), Number(at + 1, 2));
    if (day != kNoDay) {
        std::memcpy(last.Text, at + 1, sizeof last.Text);
        last.Day = day;
    }
    return day;
}

// yyyy-mm-ddTHH:MM:SS or yyyy-mm-dd HH:MM:SS at `at`, which holds a digit
// and has '-' four bytes on.
TDay IsoFormDay(const char* at)
{
    if (at[7] != '-' || (at[10] != 'T' && at[10] != ' ')) return kNoDay;
    if (!ValidTime(at + 11)) return kNoDay;
    return ValidDay(Number(at, 4), Number(at + 5, 2), Number(at + 8, 2));
}

}  // namespace

TDay FindLineDay(std::string_view line)
{
    // The shorter form decides how far a candidate may start; the longer
    // one is checked for room where it begins.
    if (line.size() < kIsoFormLength) return kNoDay;
    const char* const data = line.data();
    const std::size_t size = line.size();
    const std::size_t lastStart = size - kIsoFormLength;
    // The common and combined formats put the stamp in the line's first
    // brackets. It is the leftmost valid one unless an ISO stamp starts
    // before: such a stamp holds no '[', so it would end before them too.
    const auto* firstBracket = static_cast<const char*>(std::memchr(data, '[', size));
    if (firstBracket && size - static_cast<std::size_t>(firstBracket - data) >= kLogFormLength) {
        if (const TDay day = LogFormDay(firstBracket); day != kNoDay) {
            bool isoBefore = false;
            for (const char* at = data; at + kIsoFormLength <= firstBracket && !isoBefore; ++at)
                isoBefore = IsDigit(*at) && at[4] == '-' && IsoFormDay(at) != kNoDay;
            if (!isoBefore) return day;
        }
    }
    // A candidate starts at a '[' or four bytes before a '-': both are
    // found by memchr, and taken from left to right, so a line without a
    // stamp costs a few searches rather than a look at every byte.
    constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    const auto next = [&](char c, std::size_t from) {
        if (from >= size) return kNone;
        const void* found = std::memchr(data + from, c, size - from);
        return found ? static_cast<std::size_t>(static_cast<const char*>(found) - data) : kNone;
    };
    std::size_t bracket = firstBracket ? static_cast<std::size_t>(firstBracket - data) : kNone;
    std::size_t dash = next('-', 4);
    for (;;) {
        const std::size_t isoAt = dash == kNone ? kNone : dash - 4;
        const std::size_t at = std::min(bracket, isoAt);
        if (at > lastStart) return kNoDay;
        TDay day = kNoDay;
        if (at == bracket) {
            if (size - at >= kLogFormLength) day = LogFormDay(data + at);
            bracket = next('[', at + 1);
        } else {
            if (IsDigit(data[at])) day = IsoFormDay(data + at);
            dash = next('-', dash + 1);
        }
        if (day != kNoDay) return day;
    }
}

}  // namespace velliqor
