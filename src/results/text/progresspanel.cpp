/*
 * Turns a load's progress, either a per-mille figure or a count of lines read, into the panel's
 * text and rectangles. Both public geometry functions return a default, invisible panel when the
 * panel has no width. Otherwise they format their text and pass it, with a bar width, to
 * PanelGeometry, which splits the panel and centres the measured text.
 */
#include "progresspanel.h"

#include "numbertext.h"

#include <algorithm>

namespace velliqor {

QString FormatProgress(std::int32_t permille, const QLocale& locale)
{
    // Clamping comes before the division: 456 gives 45.6 with one decimal, then '%'; -1 and
    // anything below give 0.0.
    return FormatNumber(std::clamp<std::int32_t>(permille, 0, 1000) / 10.0, 1, locale) + u'%';
}

namespace {

// The bar from the left edge, `barWidth` wide, and the text centred both ways.
TProgressPanel PanelGeometry(const QString& text, int barWidth, const QRect& panel,
                             const std::function<QSize(const QString&)>& textSize)
{
    TProgressPanel result;
    result.Visible = true;
    result.Text = text;
    result.BarWidth = barWidth;
    result.Bar = QRect(panel.left(), panel.top(), barWidth, panel.height());
    result.Rest = QRect(panel.left() + barWidth, panel.top(), panel.width() - barWidth, panel.height());
    // Integer division truncates toward zero, also for a text larger than the panel.
    const QSize size = textSize(text);
    // A 30-wide text in a 100-wide panel starts 35 in. A text wider than the panel gets a negative
    // offset and overhangs both edges.
    result.TextRect = QRect(panel.left() + (panel.width() - size.width()) / 2,
                            panel.top() + (panel.height() - size.height()) / 2, size.width(), size.height());
    return result;
}

}  // namespace

TProgressPanel ProgressPanelGeometry(std::int32_t permille, const QRect& panel,
                                     const std::function<QSize(const QString&)>& textSize, const QLocale& locale)
{
    const int width = panel.width();
    // No width means a default panel: Visible false and every rectangle empty.
    if (width <= 0) return {};
    permille = std::clamp<std::int32_t>(permille, 0, 1000);
    return PanelGeometry(FormatProgress(permille, locale),
                         static_cast<int>(static_cast<std::int64_t>(width) * permille / 1000), panel, textSize);
}

QString FormatLinesRead(std::int64_t lines, const QLocale& locale)
{
    // Only exactly 1 takes the singular; 0 reads "0 lines".
    return FormatNumber(static_cast<double>(lines), 0, locale) +
           (lines == 1 ? QStringLiteral(" line") : QStringLiteral(" lines"));
}

TProgressPanel LinesPanelGeometry(std::int64_t lines, const QRect& panel,
                                  const std::function<QSize(const QString&)>& textSize, const QLocale& locale)
{
    if (panel.width() <= 0) return {};
    // A bar width of 0 leaves Bar empty and Rest the whole panel.
    return PanelGeometry(FormatLinesRead(lines, locale), 0, panel, textSize);
}

}  // namespace velliqor
