/*
 * Writes the end-of-load status texts. FormatElapsed gives the clock text, and FormatLoadSummary
 * and FormatStoppedSummary build the main line with numbers through FormatNumber.
 * WithLinesWithoutDate and WithLoadWarnings then append "; "-separated parts to a summary that is
 * already built.
 */
#include "loadsummary.h"

#include "numbertext.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace velliqor {

std::string FormatElapsed(double seconds, const std::string& timeSeparator, const std::string& decimalSeparator)
{
    // Chosen on the rounded figure, so 59:59.9996 reads 1:00:00.000 rather
    // than wrapping to 0:00.000; hours do not wrap at a day either.
    const long long ms = std::llround(std::max(seconds, 0.0) * 1000.0);
    // Negative seconds count as 0. Example: 3725.5 s is 3725500 ms, or 62 minutes, which reaches
    // the hour form and gives "1:02:05.500".
    const long long totalMinutes = ms / 60000;
    // Each buffer needs at most three digits plus the terminator, because the figures are taken
    // modulo 60 or 1000.
    char secondsText[8];
    char fraction[8];
    std::snprintf(secondsText, sizeof secondsText, "%02lld", ms / 1000 % 60);
    std::snprintf(fraction, sizeof fraction, "%03lld", ms % 1000);
    const std::string tail = secondsText + decimalSeparator + fraction;
    // Below an hour the minutes are not padded, so 12.345 s gives "0:12.345".
    if (ms < 3600000) return std::to_string(totalMinutes) + timeSeparator + tail;
    char minutes[8];
    std::snprintf(minutes, sizeof minutes, "%02lld", totalMinutes % 60);
    return std::to_string(totalMinutes / 60) + timeSeparator + minutes + timeSeparator + tail;
}

QString FormatLoadSummary(std::int64_t lines, double seconds, const QLocale& locale, const std::string& timeSeparator)
{
    // The seconds' fraction as the rate's: one locale for the whole text.
    QString text = QStringLiteral(" Parsed ") + FormatNumber(static_cast<double>(lines), 0, locale) +
                   QStringLiteral(" lines for ") +
                   QString::fromStdString(FormatElapsed(seconds, timeSeparator, locale.decimalPoint().toStdString()));
    // The rate divides by the seconds, so it is added only when the time is positive.
    if (seconds > 0) {
        text += QStringLiteral(", with average rate ") + FormatNumber(static_cast<double>(lines) / seconds, 2, locale) +
                QStringLiteral(" lines/sec");
    }
    return text;
}

QString FormatStoppedSummary(std::int64_t lines, std::int32_t permille, const QLocale& locale)
{
    QString text = QStringLiteral(" Stopped after ") + FormatNumber(static_cast<double>(lines), 0, locale) +
                   QStringLiteral(" lines");
    if (permille < 0) return text;
    // A negative permille has already returned with no figure. The rest is capped at 1000 and
    // divided by ten, so 272 reads "27.2 %" and 1500 reads "100.0 %".
    return text + QStringLiteral(" (") + FormatNumber(std::min<std::int32_t>(permille, 1000) / 10.0, 1, locale) +
           QStringLiteral(" %)");
}

QString FormatLinesWithoutDate(std::int64_t lines, const QLocale& locale)
{
    return FormatNumber(static_cast<double>(lines), 0, locale) +
           (lines == 1 ? QStringLiteral(" line without a date") : QStringLiteral(" lines without a date"));
}

QString WithLinesWithoutDate(QString summary, std::int64_t lines, const QLocale& locale)
{
    // Nothing is appended for a count of zero or below.
    if (lines > 0) summary += QStringLiteral("; ") + FormatLinesWithoutDate(lines, locale);
    return summary;
}

QString WithLoadWarnings(QString summary, const std::vector<std::string>& warnings)
{
    // File names are bytes; shown, they read as the file system names them.
    for (const std::string& warning : warnings) summary += QStringLiteral("; ") + QFile::decodeName(warning.c_str());
    return summary;
}

}  // namespace velliqor
