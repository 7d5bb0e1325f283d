/*
 * Checks the locale-bound numbers in the load texts: elapsed times, numbers with grouping and
 * decimals, the summary after a load or a stop, and the count of lines without a date. Each
 * function takes its QLocale as an argument. One test sets the C library's numeric locale to
 * German to show that the output follows only that QLocale.
 */
#include "results/rows/rowtexts.h"
#include "results/text/loadsummary.h"
#include "results/text/numbertext.h"
#include "results/text/progresspanel.h"
#include "tables.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace velliqor {
namespace {

// German groups with points and uses a decimal comma.
const QLocale kGerman(QLocale::German, QLocale::Germany);
const QLocale kFrench(QLocale::French, QLocale::France);  // groups with U+202F, narrow no-break space
const QLocale kHindi(QLocale::Hindi, QLocale::India);     // groups 3;2: 12,34,567

TEST(FormatElapsed, UsesMinutesBelowAnHourAndHoursAbove)
{
    // Times round to milliseconds: 0.0004 gives .000 and 0.0005 gives .001. 59.9996 rounds up to a
    // whole minute, 1:00.000, and 3599.9996 to an hour, which switches to the h:mm:ss form. Hours
    // do not wrap, so 90000 seconds is 25 hours.
    const std::pair<double, std::string> cases[] = {
        {0.0, "0:00.000"},         {12.345, "0:12.345"},      {0.0004, "0:00.000"},    {0.0005, "0:00.001"},
        {59.9996, "1:00.000"},     {754.5, "12:34.500"},      {3599.999, "59:59.999"}, {3599.9996, "1:00:00.000"},
        {3723.004, "1:02:03.004"}, {90000.0, "25:00:00.000"},
    };
    for (const auto& [seconds, text] : cases) EXPECT_EQ(FormatElapsed(seconds, ":"), text) << seconds;
    // The second argument separates hours, minutes and seconds, and the optional third goes before
    // the milliseconds; an Arabic decimal separator is passed through unchanged.
    EXPECT_EQ(FormatElapsed(3723.004, "."), "1.02.03.004");
    EXPECT_EQ(FormatElapsed(3723.004, ":", ","), "1:02:03,004");
    EXPECT_EQ(FormatElapsed(12.345, ":", "\u066B"), "0:12\u066B345");
}

// "%.0n", "%.1n", "%.2n" and "%.4n" in four locales: the decimal separator
// and the grouping are the locale's, the C locale's included.
TEST(FormatNumber, WritesTheLocalesSeparatorsAndGrouping)
{
    const struct {
        double value;
        int decimals;
        const char16_t* german;
        const char16_t* french;
        const char16_t* hindi;
        const char16_t* c;
    } cases[] = {
        {0, 0, u"0", u"0", u"0", u"0"},
        {999, 0, u"999", u"999", u"999", u"999"},
        {1000, 0, u"1.000", u"1\u202F000", u"1,000", u"1,000"},
        {1087804, 0, u"1.087.804", u"1\u202F087\u202F804", u"10,87,804", u"1,087,804"},
        {1234567.5001, 0, u"1.234.568", u"1\u202F234\u202F568", u"12,34,568", u"1,234,568"},
        {27.2, 1, u"27,2", u"27,2", u"27.2", u"27.2"},
        {24.2, 1, u"24,2", u"24,2", u"24.2", u"24.2"},
        {100, 1, u"100,0", u"100,0", u"100.0", u"100.0"},
        {-1234.5, 1, u"-1.234,5", u"-1\u202F234,5", u"-1,234.5", u"-1,234.5"},
        {1779942.4537, 2, u"1.779.942,45", u"1\u202F779\u202F942,45", u"17,79,942.45", u"1,779,942.45"},
        {100005.4277, 2, u"100.005,43", u"100\u202F005,43", u"1,00,005.43", u"100,005.43"},
        {999999.999, 2, u"1.000.000,00", u"1\u202F000\u202F000,00", u"10,00,000.00", u"1,000,000.00"},
        {21.563, 4, u"21,5630", u"21,5630", u"21.5630", u"21.5630"},
        {12.79385, 4, u"12,7939", u"12,7939", u"12.7939", u"12.7939"},
        {12345.67891, 4, u"12.345,6789", u"12\u202F345,6789", u"12,345.6789", u"12,345.6789"},
    };
    // Rounding can carry into a new group: 999999.999 to two decimals gives 1,000,000.00, and
    // 1234567.5001 to none gives 1,234,568. Hindi groups 3;2, as in 10,87,804.
    for (const auto& c : cases) {
        EXPECT_EQ(FormatNumber(c.value, c.decimals, kGerman), QString::fromUtf16(c.german)) << c.value;
        EXPECT_EQ(FormatNumber(c.value, c.decimals, kFrench), QString::fromUtf16(c.french)) << c.value;
        EXPECT_EQ(FormatNumber(c.value, c.decimals, kHindi), QString::fromUtf16(c.hindi)) << c.value;
        EXPECT_EQ(FormatNumber(c.value, c.decimals, QLocale::c()), QString::fromUtf16(c.c)) << c.value;
        // A locale built from the name "C" must give the same text as QLocale::c().
        EXPECT_EQ(FormatNumber(c.value, c.decimals, QLocale(QStringLiteral("C"))), QString::fromUtf16(c.c)) << c.value;
    }
}

// The C library's own locale, which QApplication sets from the environment,
// changes nothing: with LC_NUMERIC de_DE printf writes "21,5630", which
// grouping once took for digits ("2.1,5.63").
TEST(FormatNumber, IgnoresTheCLibrarysLocale)
{
    // Saved so the C library's locale can be put back at the end. The EXPECTs in between never
    // return early, so the restore runs even when one of them fails.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    bool set = false;
    // The || stops at the first name this system knows. A failed setlocale leaves the locale as it
    // was, so the skip needs no restore.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE"}) set = set || std::setlocale(LC_NUMERIC, name);
    if (!set) GTEST_SKIP() << "no de_DE locale here (locale-gen de_DE.UTF-8)";
    EXPECT_EQ(FormatScore(21.563, kGerman), QStringLiteral("21,563"));
    EXPECT_EQ(FormatScore(21.563, QLocale::c()), QStringLiteral("21.563"));
    // FormatProgress takes permille, so 242 is 24.2%.
    EXPECT_EQ(FormatProgress(242, kGerman), QStringLiteral("24,2%"));
    EXPECT_EQ(FormatProgress(242, QLocale::c()), QStringLiteral("24.2%"));
    // 5339826 lines in 3 seconds give a rate of 1,779,942 per second, written with German
    // separators like the count and the time.
    EXPECT_EQ(FormatLoadSummary(5339826, 3.0, kGerman, ":"),
              QStringLiteral(" Parsed 5.339.826 lines for 0:03,000, with average rate 1.779.942,00 lines/sec"));
    EXPECT_EQ(FormatNumber(1779942.45, 2, QLocale::c()), QStringLiteral("1,779,942.45"));
    std::setlocale(LC_NUMERIC, before.c_str());
}

// One locale for the whole text: the time's decimal separator is the rate's.
TEST(FormatLoadSummary, ReportsLinesTimeAndRate)
{
    // 1234567 lines over 12.345 seconds is 100,005.43 lines per second.
    EXPECT_EQ(FormatLoadSummary(1234567, 12.345, QLocale::c(), ":"),
              QStringLiteral(" Parsed 1,234,567 lines for 0:12.345, with average rate 100,005.43 lines/sec"));
    // A time of zero leaves the rate out instead of dividing by it.
    EXPECT_EQ(FormatLoadSummary(1234567, 0.0, QLocale::c(), ":"),
              QStringLiteral(" Parsed 1,234,567 lines for 0:00.000"));
    EXPECT_EQ(FormatLoadSummary(5000, 2.5, kGerman, ":"),
              QStringLiteral(" Parsed 5.000 lines for 0:02,500, with average rate 2.000,00 lines/sec"));
    // 1000 / 5.458 gives 183.22, and the French grouping space is U+202F.
    EXPECT_EQ(FormatLoadSummary(1000, 5.458, kFrench, ":"),
              QString::fromUtf16(u" Parsed 1\u202F000 lines for 0:05,458, with average rate 183,22 lines/sec"));
    EXPECT_EQ(FormatLoadSummary(1234567, 1.0, kHindi, ":"),
              QStringLiteral(" Parsed 12,34,567 lines for 0:01.000, with average rate 12,34,567.00 lines/sec"));
}

TEST(FormatLinesWithoutDate, CountsInTheLocalesDigits)
{
    EXPECT_EQ(FormatLinesWithoutDate(1, QLocale::c()), QStringLiteral("1 line without a date"));
    EXPECT_EQ(FormatLinesWithoutDate(0, QLocale::c()), QStringLiteral("0 lines without a date"));
    EXPECT_EQ(FormatLinesWithoutDate(1234567, kGerman), QStringLiteral("1.234.567 lines without a date"));
}

TEST(WithLinesWithoutDate, AddsTheCountOnlyWhenThereAreAny)
{
    const QString summary = QStringLiteral(" Parsed 3 lines for 0:01.000");
    // A count of 0 adds nothing; any other count follows a semicolon, with the singular for 1.
    EXPECT_EQ(WithLinesWithoutDate(summary, 0, QLocale::c()), summary);
    EXPECT_EQ(WithLinesWithoutDate(summary, 1, QLocale::c()), summary + QStringLiteral("; 1 line without a date"));
    EXPECT_EQ(WithLinesWithoutDate(summary, 1234, kGerman), summary + QStringLiteral("; 1.234 lines without a date"));
}

TEST(FormatStoppedSummary, SaysHowFarTheLoadCame)
{
    // The figure is in permille, so 272 reads 27.2 %. A value of -1 leaves the figure out, and
    // values above 1000 show as 100.0 %.
    const struct {
        std::int64_t lines;
        std::int32_t permille;
        QLocale locale;
        const char16_t* text;
    } cases[] = {
        {1087804, 272, QLocale::c(), u" Stopped after 1,087,804 lines (27.2 %)"},
        {1087804, 272, kGerman, u" Stopped after 1.087.804 lines (27,2 %)"},
        {1087804, 272, kFrench, u" Stopped after 1\u202F087\u202F804 lines (27,2 %)"},
        {1087804, 272, kHindi, u" Stopped after 10,87,804 lines (27.2 %)"},
        {0, -1, QLocale::c(), u" Stopped after 0 lines"},  // no figure: standard input, or none yet
        {0, 0, QLocale::c(), u" Stopped after 0 lines (0.0 %)"},
        {12, 1000, QLocale::c(), u" Stopped after 12 lines (100.0 %)"},
        {12, 1234, QLocale::c(), u" Stopped after 12 lines (100.0 %)"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatStoppedSummary(c.lines, c.permille, c.locale), QString::fromUtf16(c.text)) << c.lines;
}

}  // namespace
}  // namespace velliqor
