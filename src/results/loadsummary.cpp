/*
 * Builds the status-line text of a finished load: FormatLoadSummary writes the line count and the
 * rate through FormatNumber and the time through FormatElapsed, and WithLoadWarnings then appends
 * each warning to that summary. The summary is taken by value, so the caller's string is left
 * alone.
 */
#include "loadsummary.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace velliqor {

std::string FormatElapsed(double seconds, const std::string& timeSeparator)
{
    // Chosen on the rounded figure, so 59:59.9996 reads 1:00:00.000 rather
    // than wrapping to 0:00.000; hours do not wrap at a day either.
    const long long ms = std::llround(std::max(seconds, 0.0) * 1000.0);
    // Worked example: 3725.5 s gives ms 3725500, totalMinutes 62 and tail "05.500"; that is an
    // hour or more, so the text is "1:02:05.500". Negative seconds are clamped to 0 first, giving
    // "0:00.000".
    const long long totalMinutes = ms / 60000;
    char tail[32];
    std::snprintf(tail, sizeof tail, "%02lld.%03lld", ms / 1000 % 60, ms % 1000);
    if (ms < 3600000) return std::to_string(totalMinutes) + timeSeparator + tail;
    char minutes[8];
    std::snprintf(minutes, sizeof minutes, "%02lld", totalMinutes % 60);
    return std::to_string(totalMinutes / 60) + timeSeparator + minutes + timeSeparator + tail;
}

std::string FormatLoadSummary(std::int64_t lines, double seconds, const TNumberSeparators& separators,
                              const std::string& timeSeparator)
{
    std::string text = " Parsed " + FormatNumber(static_cast<double>(lines), 0, separators) + " lines for " +
                       FormatElapsed(seconds, timeSeparator);
    // Only a positive time gets a rate, so a zero time never divides by zero.
    if (seconds > 0) {
        text +=
            ", with average rate " + FormatNumber(static_cast<double>(lines) / seconds, 2, separators) + " lines/sec";
    }
    return text;
}

std::string WithLoadWarnings(std::string summary, const std::vector<std::string>& warnings)
{
    // With no warnings the summary comes back unchanged.
    for (const std::string& warning : warnings) summary += "; " + warning;
    return summary;
}

}  // namespace velliqor
