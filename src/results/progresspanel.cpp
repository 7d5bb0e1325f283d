/*
 * Lays out the progress panel. The permille, clamped to 0..1000, sets both the percentage text and
 * the width of the filled bar; the rest of the panel lies right of the bar. The text is measured
 * through the caller's textSize callback and then centred.
 */
#include "progresspanel.h"

#include "numbertext.h"

#include <algorithm>

namespace velliqor {

QString FormatProgress(std::int32_t permille, const QLocale& locale)
{
    // For example, 456 becomes 45.6 with one decimal, so the text is "45.6%".
    return FormatNumber(std::clamp<std::int32_t>(permille, 0, 1000) / 10.0, 1, locale) + u'%';
}

TProgressPanel ProgressPanelGeometry(std::int32_t permille, const QRect& panel,
                                     const std::function<QSize(const QString&)>& textSize, const QLocale& locale)
{
    TProgressPanel result;
    const int width = panel.width();
    // For a panel of zero or negative width the default TProgressPanel is returned, and no text is
    // even formatted.
    if (width <= 0) return result;
    permille = std::clamp<std::int32_t>(permille, 0, 1000);

    result.Visible = true;
    result.Text = FormatProgress(permille, locale);
    // The product is taken in 64 bits, so width * 1000 cannot overflow. Width 300 at 456 permille
    // gives 136800 / 1000 = 136, which leaves 164 for Rest.
    result.BarWidth = static_cast<int>(static_cast<std::int64_t>(width) * permille / 1000);
    result.Bar = QRect(panel.left(), panel.top(), result.BarWidth, panel.height());
    result.Rest = QRect(panel.left() + result.BarWidth, panel.top(), width - result.BarWidth, panel.height());
    // Integer division truncates toward zero, also for a text larger than the panel.
    const QSize text = textSize(result.Text);
    result.TextRect = QRect(panel.left() + (width - text.width()) / 2,
                            panel.top() + (panel.height() - text.height()) / 2, text.width(), text.height());
    return result;
}

}  // namespace velliqor
