#pragma once
// The text that reports a finished load: lines, elapsed time and line rate.

#include "numbertext.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velliqor {

// "m:ss.zzz" below an hour, else "h:mm:ss.zzz", with `timeSeparator` for ':'.
std::string FormatElapsed(double seconds, const std::string& timeSeparator);

// " Parsed 1,234 lines for 0:12.345, with average rate 100.00 lines/sec";
// the rate is left out when no time has passed.
std::string FormatLoadSummary(std::int64_t lines, double seconds, const TNumberSeparators& separators,
                              const std::string& timeSeparator);

// The summary with the load's warnings after it, on the one status line:
// "SUMMARY; WARNING; WARNING".
std::string WithLoadWarnings(std::string summary, const std::vector<std::string>& warnings);

}  // namespace velliqor
