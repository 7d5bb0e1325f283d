/*
 * Keeps the log's clock as milliseconds since 1970 and turns it into the access-log time stamp.
 * Two helpers convert between a day count and a civil date, counting March as the year's first
 * month so that a leap day falls at the end of a year. Stamp caches the formatted text and
 * rebuilds it only when the whole second changes.
 */
#include "clock.h"

#include "textout.h"

namespace velliqor::loggen {

namespace {

constexpr std::string_view kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // January and February move into the previous year. For example, 1970-01-01 becomes year 1969,
    // day 306 of its March-based year, and the sum below lands on exactly 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, std::int64_t& y, unsigned& m, unsigned& d)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
}

}  // namespace

// This is midnight UTC of the start date, in milliseconds.
TLogClock::TLogClock() : milliseconds_(DaysFromCivil(2026, 12, 12) * 86400 * 1000) {}

void TLogClock::AdvanceMilliseconds(std::uint32_t milliseconds) { milliseconds_ += milliseconds; }

std::string_view TLogClock::Stamp()
{
    const std::int64_t second = milliseconds_ / 1000;
    // formattedSecond_ starts at -1, which the clock never reaches, so the first call formats.
    if (second != formattedSecond_) {
        formattedSecond_ = second;
        std::int64_t year;
        unsigned month, day;
        CivilFromDays(second / 86400, year, month, day);
        const auto ofDay = static_cast<std::uint32_t>(second % 86400);
        TTextOut out{text_};
        out.PutPadded(day, 2);
        out.Put('/');
        out.Put(kMonths[month - 1]);
        out.Put('/');
        out.PutPadded(static_cast<std::uint32_t>(year), 4);
        out.Put(':');
        out.PutPadded(ofDay / 3600, 2);
        out.Put(':');
        out.PutPadded(ofDay / 60 % 60, 2);
        out.Put(':');
        out.PutPadded(ofDay % 60, 2);
        out.Put(" +0000");
    }
    // The view covers all 26 bytes of the buffer, and the format above writes each of them.
    return std::string_view(text_, sizeof(text_));
}

}  // namespace velliqor::loggen
