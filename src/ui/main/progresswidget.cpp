/*
 * Paints status panel 0. ShowProgress, ShowLinesRead and ShowText only set the state and schedule
 * a repaint. paintEvent then draws either the panel's own text or a bar, whose parts come from the
 * geometry helpers in results/text/progresspanel.h. A line count, when set, is drawn in place of
 * the per-mille figure.
 */
#include "progresswidget.h"

#include "results/text/progresspanel.h"

#include <QPainter>

namespace velliqor {

TProgressWidget::TProgressWidget(QWidget* parent) : QWidget(parent), text_(QStringLiteral(" Ready"))
{
    setObjectName(QStringLiteral("ProgressPanel"));
    // The fixed width matches the width sizeHint gives.
    setFixedWidth(kProgressPanelWidth);
}

void TProgressWidget::ShowProgress(std::int32_t permille)
{
    showsProgress_ = true;
    permille_ = permille;
    // A new figure drops the line count, so LinesRead() reads none again.
    lines_.reset();
    update();
}

void TProgressWidget::ShowLinesRead(std::int64_t lines)
{
    // permille_ is kept as it was; the line count only takes its place on screen.
    showsProgress_ = true;
    lines_ = lines;
    update();
}

void TProgressWidget::ShowText()
{
    // The figure and the line count stay stored; only the painting switches to text_.
    showsProgress_ = false;
    update();
}

// One line of text plus 2 pixels high.
QSize TProgressWidget::sizeHint() const { return {kProgressPanelWidth, fontMetrics().height() + 2}; }

void TProgressWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!showsProgress_) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, text_);
        return;
    }
    const QFontMetrics metrics = fontMetrics();
    const auto textSize = [&metrics](const QString& text) {
        return QSize(metrics.horizontalAdvance(text), metrics.height());
    };
    const TProgressPanel panel = lines_ ? LinesPanelGeometry(*lines_, rect(), textSize, locale_)
                                        : ProgressPanelGeometry(permille_, rect(), textSize, locale_);
    // A panel the geometry marks as not visible paints nothing.
    if (!panel.Visible) return;
    const QColor highlight = palette().color(QPalette::Highlight);
    const QColor highlightedText = palette().color(QPalette::HighlightedText);
    // The same text twice, each pass clipped to one part in the other part's colour.
    painter.fillRect(panel.Bar, highlight);
    painter.fillRect(panel.Rest, highlightedText);
    // With no text, only the two filled parts show.
    if (panel.Text.isEmpty()) return;
    // Inside the bar the text is drawn in the rest's colour, and in the rest in the bar's colour.
    // This keeps it readable where the bar's edge crosses it.
    painter.setClipRect(panel.Bar);
    painter.setPen(highlightedText);
    painter.drawText(panel.TextRect, Qt::AlignLeft | Qt::AlignTop, panel.Text);
    painter.setClipRect(panel.Rest);
    painter.setPen(highlight);
    painter.drawText(panel.TextRect, Qt::AlignLeft | Qt::AlignTop, panel.Text);
}

}  // namespace velliqor
