/*
 * Converts between day numbers counted from 1970-01-01 and QDate by way of Julian days. It also
 * builds the text of a day range for a window title and for the status line.
 */
#include "dayrangetext.h"

namespace velliqor {

namespace {

// The Julian day of 1970-01-01, day 0.
constexpr qint64 kJulianDayOfDayZero = 2440588;

}  // namespace

// Day 0 is 1970-01-01 and day -1 is 1969-12-31.
QDate DateOfDay(TDay day) { return QDate::fromJulianDay(kJulianDayOfDayZero + day); }

TDay DayOfDate(const QDate& date) { return static_cast<TDay>(date.toJulianDay() - kJulianDayOfDayZero); }

QString FormatDayRange(TDayRange range)
{
    const QString first = QString::fromStdString(FormatDay(range.First));
    // A one-day range shows one date; otherwise the text is "FIRST to LAST".
    if (range.Last == range.First) return first;
    return first + QStringLiteral(" to ") + QString::fromStdString(FormatDay(range.Last));
}

QString TitleWithDayRange(const QString& title, const std::optional<TDayRange>& range)
{
    // Without a range the title is returned unchanged.
    if (!range) return title;
    return title + QStringLiteral(" - ") + FormatDayRange(*range);
}

QString DayRangeStatus(const std::optional<TDayRange>& range)
{
    // Without a range the status text is empty.
    if (!range) return {};
    return QStringLiteral("Dates: ") + FormatDayRange(*range);
}

}  // namespace velliqor
