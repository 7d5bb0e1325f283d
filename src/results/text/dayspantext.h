#pragma once
// The span of days the view is limited to, as the window shows it: its
// dates in the date fields, its text in the title and the status bar, and
// the message that refuses a span that ends before it starts.

#include "engine/table/days.h"

#include <QDate>
#include <QString>

#include <optional>

namespace velliqor {

inline constexpr char kDaySpanReversedMessage[] = "Please choose a From date on or before the To date";

// The date of a day and back: DayOfDate(DateOfDay(day)) == day for every day.
QDate DateOfDay(TDay day);
// `date` must be valid.
TDay DayOfDate(const QDate& date);

// "2024-03-01 to 2024-03-31"; a span of one day is that day alone.
QString FormatDaySpan(TDaySpan span);

// The window's title with the span after it ("Velliqor 0.1.0 - 2024-03-01 to
// 2024-03-31"); without a span the title as it is.
QString TitleWithDaySpan(const QString& title, const std::optional<TDaySpan>& span);

// The status bar's note of the span ("Dates: 2024-03-01 to 2024-03-31");
// empty without one.
QString DaySpanStatus(const std::optional<TDaySpan>& span);

}  // namespace velliqor
