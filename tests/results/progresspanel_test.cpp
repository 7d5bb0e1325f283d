/*
 * Checks how the load progress panel is laid out and labelled. ProgressPanelGeometry turns a
 * permille figure and a panel rectangle into a filled bar, the unfilled rest and a centred
 * percentage. LinesPanelGeometry does the same with a count of lines read and no bar. Both take a
 * callback that measures the text, so the tests feed fixed sizes instead of font metrics and
 * record which string was measured. FormatProgress and FormatLinesRead give the texts alone, in
 * the locale passed in.
 */
#include "results/text/progresspanel.h"
#include "tables.h"

#include <gtest/gtest.h>

namespace velliqor {
namespace {

// The C locale, with a point for decimals and a comma between thousands groups, as the expected
// texts in this file assume.
const QLocale kPointComma = QLocale::c();

TEST(ProgressPanel, BarAndCentredText)
{
    struct TCase {
        std::int32_t permille;
        const char* text;
        int barWidth;
    };
    // Bar width is permille times panel width over 1000, truncated: 456 of 100 pixels gives 45.6,
    // so 45. A negative figure draws as zero and one past 1000 as a full bar.
    const TCase cases[] = {
        {0, "0.0%", 0},        {456, "45.6%", 45}, {999, "99.9%", 99},  // truncated, not rounded
        {1000, "100.0%", 100}, {-1, "0.0%", 0},                         // the start of a load
        {1234, "100.0%", 100},                                          // never past the panel
    };
    const QRect panel(10, 5, 100, 20);
    for (const TCase& c : cases) {
        QString measured;
        const TProgressPanel p = ProgressPanelGeometry(
            c.permille, panel,
            [&](const QString& text) {
                measured = text;
                return QSize(30, 12);
            },
            kPointComma);
        EXPECT_TRUE(p.Visible) << c.permille;
        EXPECT_EQ(p.Text.toStdString(), c.text) << c.permille;
        EXPECT_EQ(measured, p.Text) << "the text measured is the text drawn";
        EXPECT_EQ(p.BarWidth, c.barWidth) << c.permille;
        EXPECT_EQ(p.Bar, QRect(10, 5, c.barWidth, 20)) << c.permille;
        EXPECT_EQ(p.Rest, QRect(10 + c.barWidth, 5, 100 - c.barWidth, 20)) << c.permille;
        // The 30 by 12 text is centred in the 100 by 20 panel at (100 - 30) / 2 = 35 and (20 - 12)
        // / 2 = 4 from its top left, whatever the bar width.
        EXPECT_EQ(p.TextRect, QRect(10 + 35, 5 + 4, 30, 12)) << c.permille;
    }
}

TEST(ProgressPanel, TextPositionHalvesTowardZero)
{
    struct TCase {
        QSize text;
        QPoint topLeft;
    };
    const TCase cases[] = {
        {{31, 13}, {34, 2}},     // 69 / 2, 5 / 2
        {{100, 18}, {0, 0}},     // as large as the panel
        {{131, 25}, {-15, -3}},  // -31 / 2 and -7 / 2, truncated toward zero
    };
    const QRect panel(0, 0, 100, 18);
    for (const TCase& c : cases) {
        const TProgressPanel p = ProgressPanelGeometry(
            500, panel, [&](const QString&) { return c.text; }, kPointComma);
        EXPECT_EQ(p.TextRect, QRect(c.topLeft, c.text)) << c.text.width() << "x" << c.text.height();
    }
}

TEST(ProgressPanel, UsesTheLocaleSeparator)
{
    const TProgressPanel p = ProgressPanelGeometry(
        456, QRect(0, 0, 100, 18), [](const QString&) { return QSize(); }, test::German());
    EXPECT_EQ(p.Text, QStringLiteral("45,6%"));
}

// The window's title during a load shows the same text.
TEST(ProgressPanel, TextInEveryLocale)
{
    const struct {
        std::int32_t permille;
        QLocale locale;
        const char* text;
    } cases[] = {
        {242, QLocale::c(), "24.2%"},
        {242, test::German(), "24,2%"},
        {242, QLocale(QLocale::French, QLocale::France), "24,2%"},
        {242, QLocale(QLocale::Hindi, QLocale::India), "24.2%"},
        {-1, test::German(), "0,0%"},
        {1000, test::German(), "100,0%"},
        {5000, QLocale::c(), "100.0%"},
    };
    // The figure is clamped into 0..1000 before formatting, so -1 reads 0,0% and 5000 reads
    // 100.0%; only the decimal separator follows the locale.
    for (const auto& c : cases) EXPECT_EQ(FormatProgress(c.permille, c.locale).toStdString(), c.text) << c.permille;
}

TEST(ProgressPanel, PanelWithoutWidthDrawsNothing)
{
    // A panel of zero or negative width is hidden before the text is measured, so the callback
    // must not run.
    for (const QRect& panel : {QRect(10, 0, 0, 18), QRect(10, 0, -5, 18)}) {
        bool measured = false;
        const TProgressPanel p = ProgressPanelGeometry(
            456, panel,
            [&](const QString&) {
                measured = true;
                return QSize(10, 10);
            },
            kPointComma);
        EXPECT_FALSE(p.Visible);
        EXPECT_FALSE(measured);
    }
}

// A load without a figure (standard input) shows the lines read, with no
// bar, centred as the figure is.
TEST(ProgressPanel, LinesReadWhereThereIsNoFigure)
{
    const struct {
        std::int64_t lines;
        QLocale locale;
        const char* text;
    } cases[] = {
        {0, kPointComma, "0 lines"},
        {1, kPointComma, "1 line"},
        {2, kPointComma, "2 lines"},
        {1234567, kPointComma, "1,234,567 lines"},
        {1234567, test::German(), "1.234.567 lines"},
        {5000000000, kPointComma, "5,000,000,000 lines"},
    };
    const QRect panel(10, 5, 100, 20);
    for (const auto& c : cases) {
        EXPECT_EQ(FormatLinesRead(c.lines, c.locale).toStdString(), c.text) << c.lines;
        QString measured;
        const TProgressPanel p = LinesPanelGeometry(
            c.lines, panel,
            [&](const QString& text) {
                measured = text;
                return QSize(60, 12);
            },
            c.locale);
        EXPECT_TRUE(p.Visible) << c.lines;
        EXPECT_EQ(p.Text.toStdString(), c.text) << c.lines;
        EXPECT_EQ(measured, p.Text) << "the text measured is the text drawn";
        EXPECT_EQ(p.BarWidth, 0) << c.lines;
        EXPECT_EQ(p.Rest, panel) << c.lines;
        // The 60 by 12 text centres as the percentage does: (100 - 60) / 2 = 20 across and (20 -
        // 12) / 2 = 4 down. With no bar, the rest is the whole panel.
        EXPECT_EQ(p.TextRect, QRect(10 + 20, 5 + 4, 60, 12)) << c.lines;
    }
    // Called without a locale argument, a panel of zero width is still hidden.
    EXPECT_FALSE(LinesPanelGeometry(12, QRect(10, 0, 0, 18), [](const QString&) { return QSize(10, 10); }).Visible);
}

}  // namespace
}  // namespace velliqor
