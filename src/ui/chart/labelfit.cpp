#include "labelfit.h"

#include <QBarCategoryAxis>
#include <QChart>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsTextItem>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QStackedBarSeries>
#include <QTextDocumentFragment>
#include <QValueAxis>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>

namespace velliqor {

namespace {

// The room kept between two labels, in pixels.
constexpr qreal kLabelGap = 3;
// The sizes a text is tried at, as parts of the chart's font, largest first.
constexpr std::array<qreal, 3> kTextScales{1.0, 0.85, 0.7};
// The eleven page labels side by side start smaller.
constexpr std::array<qreal, 2> kPageLabelScales{0.75, 0.6};
constexpr int kMostDateTicks = 5;
constexpr int kMostCountTicks = 6;

QFont Scaled(const QFont& base, qreal scale)
{
    QFont font = base;
    if (base.pointSizeF() > 0)
        font.setPointSizeF(base.pointSizeF() * scale);
    else
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(base.pixelSize() * scale))));
    return font;
}

// Lays the chart out at once, so that its plot area is that of its labels
// as they are now.
void LayOut(QChart& chart)
{
    if (QGraphicsLayout* layout = chart.layout()) {
        layout->invalidate();
        layout->activate();
    }
}

void ForEachText(QGraphicsItem& item, const std::function<void(const QGraphicsTextItem&)>& fn)
{
    for (QGraphicsItem* child : item.childItems()) {
        if (child->type() == QGraphicsTextItem::Type) fn(*static_cast<QGraphicsTextItem*>(child));
        ForEachText(*child, fn);
    }
}

// Whether the legend shows every marker's name whole and within its bounds.
bool LegendShowsEveryName(QLegend& legend)
{
    const QRectF bounds = legend.sceneBoundingRect().adjusted(-0.5, -0.5, 0.5, 0.5);
    QStringList shown;
    ForEachText(legend, [&](const QGraphicsTextItem& text) {
        if (text.isVisible() && bounds.contains(text.sceneBoundingRect())) shown << text.toPlainText();
    });
    const QList<QLegendMarker*> markers = legend.markers();
    return std::all_of(markers.begin(), markers.end(), [&](const QLegendMarker* marker) {
        // The label is markup, as the legend reads it.
        return shown.contains(QTextDocumentFragment::fromHtml(marker->label()).toPlainText());
    });
}

// The title in the largest size that fits the chart's width.
void FitTitle(QChart& chart, const QFont& base)
{
    const qreal room = chart.size().width() - chart.margins().left() - chart.margins().right() - 2 * kLabelGap;
    QFont font;
    for (const qreal scale : kTextScales) {
        font = Scaled(base, scale);
        if (QFontMetricsF(font).horizontalAdvance(chart.title()) <= room) break;
    }
    chart.setTitleFont(font);
}

// A chart with a stacked bar per engine names them in its legend, in the
// largest size that shows every name whole; where none does, there is no
// legend.
void FitLegend(QChart& chart, const QFont& base)
{
    const auto* bars = qobject_cast<QStackedBarSeries*>(chart.series().value(0));
    if (!bars || bars->count() < 2) return;
    QLegend& legend = *chart.legend();
    legend.setVisible(true);
    for (const qreal scale : kTextScales) {
        legend.setFont(Scaled(base, scale));
        LayOut(chart);
        if (LegendShowsEveryName(legend)) return;
    }
    legend.setVisible(false);
}

// The page labels lie side by side while the widest fits a page's room;
// else they stand on end, and they get smaller while neither fits.
void FitPageLabels(QBarCategoryAxis& axis, qreal width, const QFont& base)
{
    const qreal room = width / static_cast<qreal>(std::max(axis.count(), 1)) - kLabelGap;
    QFont font;
    int angle = -90;
    for (const qreal scale : kPageLabelScales) {
        font = Scaled(base, scale);
        const QFontMetricsF metrics(font);
        qreal widest = 0;
        for (const QString& label : axis.categories()) widest = std::max(widest, metrics.horizontalAdvance(label));
        if (widest <= room) {
            angle = 0;
            break;
        }
        if (metrics.height() <= room) break;
    }
    axis.setLabelsFont(font);
    axis.setLabelsAngle(angle);
}

// As many dates as fit side by side, up to one a point; a smaller font
// while not even the first and the last do.
void FitDateLabels(QDateTimeAxis& axis, int points, qreal width, const QFont& base)
{
    const QString date = axis.min().toString(axis.format());  // every date is as long
    QFont font;
    int fit = 0;
    for (const qreal scale : kTextScales) {
        font = Scaled(base, scale);
        fit = static_cast<int>(width / (QFontMetricsF(font).horizontalAdvance(date) + kLabelGap)) + 1;
        if (fit >= 2) break;
    }
    axis.setLabelsFont(font);
    axis.setTickCount(std::clamp(fit, 2, std::clamp(points, 2, kMostDateTicks)));
}

// A step between counts of 1, 2 or 5 times a power of ten.
bool IsRoundStep(std::int64_t step)
{
    if (step <= 0) return false;
    while (step % 10 == 0) step /= 10;
    return step == 1 || step == 2 || step == 5;
}

// As many counts as fit one above another, on round steps from 0 to the
// axis' top; else only those two.
void FitCountLabels(QValueAxis& axis, qreal height)
{
    const qreal room = QFontMetricsF(axis.labelsFont()).height() + kLabelGap;
    const std::int64_t top = std::llround(axis.max());
    int ticks = 2;
    for (int count = kMostCountTicks; count > 2; --count) {
        const std::int64_t steps = count - 1;
        if (top % steps == 0 && IsRoundStep(top / steps) && height / static_cast<qreal>(steps) >= room) {
            ticks = count;
            break;
        }
    }
    axis.setTickCount(ticks);
}

int PointsOf(const QChart& chart)
{
    for (QAbstractSeries* series : chart.series())
        if (const auto* line = qobject_cast<QLineSeries*>(series)) return static_cast<int>(line->count());
    return 0;
}

}  // namespace

void FitChartLabels(QChart& chart)
{
    if (chart.size().isEmpty()) return;
    const QFont base = chart.font();
    FitTitle(chart, base);
    FitLegend(chart, base);
    // The room is made here: nothing is cut short.
    for (QAbstractAxis* axis : chart.axes()) axis->setTruncateLabels(false);
    LayOut(chart);
    for (QAbstractAxis* axis : chart.axes(Qt::Horizontal)) {
        if (auto* pages = qobject_cast<QBarCategoryAxis*>(axis))
            FitPageLabels(*pages, chart.plotArea().width(), base);
        else if (auto* dates = qobject_cast<QDateTimeAxis*>(axis))
            FitDateLabels(*dates, PointsOf(chart), chart.plotArea().width(), base);
    }
    LayOut(chart);
    for (QAbstractAxis* axis : chart.axes(Qt::Vertical))
        if (auto* counts = qobject_cast<QValueAxis*>(axis)) FitCountLabels(*counts, chart.plotArea().height());
    LayOut(chart);
}

}  // namespace velliqor
