/*
 * Builds the rank and time charts from counted hits, each a new QChart in the palette's colours
 * that the caller owns. NewChart gives both charts their common look, StyleAxis colours each axis,
 * and CountAxis makes the left count axis of both. The rank chart stacks one bar set per series
 * over the page bins, and its count axis reaches the tallest stack. The time chart draws one point
 * per period on a date axis, with the marked span as a shaded area series. ChartTimeOf and
 * DayOfChartTime convert between days and the date axis' milliseconds.
 */
#include "charts.h"

#include "results/text/dayspantext.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLegend>
#include <QLineSeries>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <algorithm>
#include <cmath>

namespace velliqor {

namespace {

// Points drawn as dots while they are few enough to tell apart.
constexpr std::int32_t kMostDottedPoints = 60;

// The chart in the palette's colours: a dark palette gets the dark theme
// for its series colours, and the backgrounds and texts are the palette's.
std::unique_ptr<QChart> NewChart(const QPalette& palette)
{
    auto chart = std::make_unique<QChart>();
    // Lightness runs from 0 to 255, so a window colour of lightness 40 picks the dark theme and
    // one of 200 picks the light theme.
    const bool dark = palette.color(QPalette::Window).lightness() < 128;
    chart->setTheme(dark ? QChart::ChartThemeDark : QChart::ChartThemeLight);
    chart->setBackgroundBrush(palette.brush(QPalette::Base));
    chart->setBackgroundRoundness(0);
    chart->setTitleBrush(palette.brush(QPalette::Text));
    chart->legend()->setLabelBrush(palette.brush(QPalette::Text));
    chart->setMargins(QMargins(4, 4, 4, 4));
    chart->setAnimationOptions(QChart::NoAnimation);
    return chart;
}

void StyleAxis(QAbstractAxis& axis, const QPalette& palette)
{
    axis.setLabelsBrush(palette.brush(QPalette::Text));
    axis.setLinePenColor(palette.color(QPalette::Mid));
    axis.setGridLineColor(palette.color(QPalette::Midlight));
    axis.setTitleBrush(palette.brush(QPalette::Text));
}

// A count axis from 0 to a round top, whole numbers only; its ticks are
// as many as its height holds (FitChartLabels).
QValueAxis* CountAxis(qreal most, const QPalette& palette)
{
    auto* axis = new QValueAxis;
    // The top is at least 1, so a chart whose counts are all 0 still gets a 0 to 1 axis.
    // applyNiceNumbers may then raise the top to a round value above the most.
    axis->setRange(0, std::max<qreal>(most, 1));
    axis->applyNiceNumbers();
    axis->setLabelFormat(QStringLiteral("%.0f"));
    StyleAxis(*axis, palette);
    return axis;
}

}  // namespace

QDateTime ChartTimeOf(TDay day) { return DateOfDay(day).startOfDay(); }

TDay DayOfChartTime(qreal msecs)
{
    // The milliseconds are rounded to a whole number and read as a local time, which matches
    // ChartTimeOf's start of the day in local time.
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(std::llround(msecs));
    return DayOfDate(time.date());
}

std::unique_ptr<QChart> MakeRankChart(const TChartData& data, const QPalette& palette)
{
    auto chart = NewChart(palette);
    chart->setTitle(QStringLiteral("Hits by result page"));
    auto* series = new QStackedBarSeries;
    // These are per-bin totals across all series, because the axis must reach the tallest stack
    // and not only the tallest single bar. With two series of 3 and 4 hits on one page, that bin's
    // stack is 7.
    std::array<std::int64_t, kRankBinCount> stacked{};
    for (const TRankSeries& rank : data.Rank) {
        // The legend reads its labels as markup; an engine's name is text.
        auto* set = new QBarSet(rank.Name.toHtmlEscaped());
        for (int bin = 0; bin < kRankBinCount; ++bin) {
            const auto hits = rank.Hits[static_cast<std::size_t>(bin)];
            *set << static_cast<qreal>(hits);
            stacked[static_cast<std::size_t>(bin)] += hits;
        }
        set->setBorderColor(palette.color(QPalette::Base));
        series->append(set);
    }
    chart->addSeries(series);
    // There is one category per page bin, in bin order, matching the order in which each set's
    // values were appended.
    auto* pages = new QBarCategoryAxis;
    for (int bin = 0; bin < kRankBinCount; ++bin) pages->append(RankBinLabel(bin));
    pages->setTitleText(QStringLiteral("Page"));
    StyleAxis(*pages, palette);
    pages->setGridLineVisible(false);
    chart->addAxis(pages, Qt::AlignBottom);
    series->attachAxis(pages);
    QValueAxis* hits = CountAxis(static_cast<qreal>(*std::max_element(stacked.begin(), stacked.end())), palette);
    chart->addAxis(hits, Qt::AlignLeft);
    series->attachAxis(hits);
    // A single series needs no legend. FitChartLabels may still hide a legend that it cannot show
    // whole.
    chart->legend()->setVisible(data.Rank.size() > 1);
    chart->legend()->setAlignment(Qt::AlignRight);
    return chart;
}

std::unique_ptr<QChart> MakeTimeChart(const TChartData& data, const QPalette& palette)
{
    // With no time axis there is no chart, and the caller shows a note in its place.
    if (!data.Time) return nullptr;
    const TTimeAxis& axis = *data.Time;
    auto chart = NewChart(palette);
    chart->setTitle(axis.Period == TPeriod::Day    ? QStringLiteral("Hits by day")
                    : axis.Period == TPeriod::Week ? QStringLiteral("Hits by week")
                                                   : QStringLiteral("Hits by month"));
    chart->legend()->setVisible(false);
    const qreal most = static_cast<qreal>(*std::max_element(data.TimeHits.begin(), data.TimeHits.end()));
    QValueAxis* hits = CountAxis(most, palette);
    auto* dates = new QDateTimeAxis;
    dates->setFormat(axis.Period == TPeriod::Month ? QStringLiteral("yyyy-MM") : QStringLiteral("yyyy-MM-dd"));
    // The axis ends at the first day of the last period, which is where the last point stands, and
    // not at the end of that period.
    dates->setRange(ChartTimeOf(axis.First), ChartTimeOf(axis.PeriodAt(axis.Points - 1).First));
    StyleAxis(*dates, palette);
    chart->addAxis(dates, Qt::AlignBottom);
    chart->addAxis(hits, Qt::AlignLeft);

    // The span in force, as a band behind the line over its whole height.
    if (data.Marked) {
        // An area series leaves its bounds to whoever made them: the band
        // holds them, so they go with the chart.
        auto* band = new QAreaSeries;
        auto* upper = new QLineSeries(band);
        auto* lower = new QLineSeries(band);
        for (const TDay day : {data.Marked->First, data.Marked->Last}) {
            const auto at = static_cast<qreal>(ChartTimeOf(day).toMSecsSinceEpoch());
            // hits->max() is read after CountAxis has rounded the top, so the band spans the axis'
            // whole height. The two x values are the starts of the span's first and last days.
            upper->append(at, hits->max());
            lower->append(at, 0);
        }
        band->setUpperSeries(upper);
        band->setLowerSeries(lower);
        band->setName(FormatDaySpan(*data.Marked));
        QColor shade = palette.color(QPalette::Highlight);
        shade.setAlpha(60);
        band->setBrush(shade);
        band->setPen(QPen(palette.color(QPalette::Highlight), 1));
        chart->addSeries(band);
        band->attachAxis(dates);
        band->attachAxis(hits);
    }
    auto* line = new QLineSeries;
    line->setName(QStringLiteral("Hits"));
    for (std::int32_t point = 0; point < axis.Points; ++point) {
        line->append(static_cast<qreal>(ChartTimeOf(axis.PeriodAt(point).First).toMSecsSinceEpoch()),
                     static_cast<qreal>(data.TimeHits[static_cast<std::size_t>(point)]));
    }
    // Points are shown as dots only up to 60 of them; beyond that the line is drawn alone.
    line->setPointsVisible(axis.Points <= kMostDottedPoints);
    chart->addSeries(line);
    line->attachAxis(dates);
    line->attachAxis(hits);
    // A single point would leave a date range of zero width, so the axis is widened by a day on
    // each side. For one period starting on day d, the range runs from d-1 to d+1, with the point
    // in the middle.
    if (axis.Points == 1) dates->setRange(ChartTimeOf(axis.First - 1), ChartTimeOf(axis.First + 1));
    return chart;
}

}  // namespace velliqor
