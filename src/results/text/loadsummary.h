#pragma once
// The texts that report the end of a load: lines, elapsed time and line
// rate of a finished one, how far a stopped one came.

#include <QLocale>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace velliqor {

// "m:ss.zzz" below an hour, else "h:mm:ss.zzz", with `timeSeparator` for ':'
// and `decimalSeparator` for '.'.
std::string FormatElapsed(double seconds, const std::string& timeSeparator, const std::string& decimalSeparator = ".");

// " Parsed 1,234 lines for 0:12.345, with average rate 100.00 lines/sec"
// ("%.0n" lines, "%.2n" rate, and the locale's decimal separator in the
// time too: "0:12,345" where the rate reads "100,00"); the rate is left out
// when no time has passed.
QString FormatLoadSummary(std::int64_t lines, double seconds, const QLocale& locale, const std::string& timeSeparator);

// " Stopped after 1,087,804 lines (27.2 %)": the lines read ("%.0n") and the
// load's last figure ("%.1n" of the percent, permille clamped to 0..1000).
// A load without a figure (standard input alone, or stopped before the
// first) says no percent.
QString FormatStoppedSummary(std::int64_t lines, std::int32_t permille, const QLocale& locale);

// "1,234 lines without a date" ("%.0n"; "1 line ..."): the lines with a
// phrase and no timestamp, which every span of days leaves out.
QString FormatLinesWithoutDate(std::int64_t lines, const QLocale& locale);

// The summary with "; 1,234 lines without a date" after it when there were
// any, as both programs tell them; without any, the summary as it is.
QString WithLinesWithoutDate(QString summary, std::int64_t lines, const QLocale& locale);

// The summary with the load's warnings after it, on the one status line:
// "SUMMARY; WARNING; WARNING".
QString WithLoadWarnings(QString summary, const std::vector<std::string>& warnings);

}  // namespace velliqor
