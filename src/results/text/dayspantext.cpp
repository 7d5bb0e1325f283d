/*
 * Converts between day numbers and QDate through the Julian day of day zero, and builds the span
 * texts for the window's title and status bar, all resting on FormatDaySpan.
 */
#include "dayspantext.h"

namespace velliqor {

namespace {

// The Julian day of 1970-01-01, day 0.
constexpr qint64 kJulianDayOfDayZero = 2440588;

}  // namespace

// Day 0 maps to Julian day 2440588, 1970-01-01; day 1 gives 2440589, 1970-01-02.
QDate DateOfDay(TDay day) { return QDate::fromJulianDay(kJulianDayOfDayZero + day); }

TDay DayOfDate(const QDate& date) { return static_cast<TDay>(date.toJulianDay() - kJulianDayOfDayZero); }

QString FormatDaySpan(TDaySpan span)
{
    const QString first = QString::fromStdString(FormatDay(span.First));
    // A span of one day prints that day once, with no " to ".
    if (span.Last == span.First) return first;
    return first + QStringLiteral(" to ") + QString::fromStdString(FormatDay(span.Last));
}

QString TitleWithDaySpan(const QString& title, const std::optional<TDaySpan>& span)
{
    if (!span) return title;
    return title + QStringLiteral(" - ") + FormatDaySpan(*span);
}

QString DaySpanStatus(const std::optional<TDaySpan>& span)
{
    if (!span) return {};
    return QStringLiteral("Dates: ") + FormatDaySpan(*span);
}

}  // namespace velliqor
