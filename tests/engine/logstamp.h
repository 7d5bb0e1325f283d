#pragma once
// The timestamp that the engine's tests write into a log line for a day.

#include "engine/days.h"

#include <cstdio>
#include <string>

namespace velliqor::test {

// [07/Mar/2024:10:18:00 +0100], on `day`.
inline std::string Stamp(TDay day)
{
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const TDate date = DateOf(day);
    char text[40];
    std::snprintf(text, sizeof text, "[%02u/%s/%04d:10:18:00 +0100]", date.Day, kMonths[date.Month - 1], date.Year);
    return text;
}

}  // namespace velliqor::test
