/*
 * Maps positions to rank bars and days to time-chart points, builds the time axis for a span, and
 * turns chart data into the texts shown over the charts. TimeAxisFor picks the axis that
 * TTimeAxis::PointOf and PeriodAt then read, and both measure months by MonthNumber, so month and
 * year axes share one arithmetic. StepRankBar moves only among bars that RankBarHits reports as
 * having hits. RankBarText and TimePointText format one bar or point with HitsText, and give empty
 * text for any index outside the data.
 */
#include "chartdata.h"

#include "results/text/dayspantext.h"
#include "results/text/numbertext.h"

#include "engine/referrers/searchengines.h"

#include <algorithm>
#include <limits>

namespace velliqor {

namespace {

// TimeAxisFor takes the finest period whose axis stays within this many points.
constexpr std::int32_t kMostPoints = 200;
// The pages of a row that sets no size.
const std::int32_t kRowPageSize = TSearchEngine().PageSize;

// Counts months from year 0, so the difference of two numbers is the months between them: March
// 2024 gives 2024 * 12 + 2 = 24290, and January 2025 gives 24300, ten months later.
std::int32_t MonthNumber(TDay day)
{
    const TDate date = DateOf(day);
    return date.Year * 12 + static_cast<std::int32_t>(date.Month) - 1;
}

// The axis starts at the period holding the span's first day and ends with the one holding its
// last. A span whose last day falls before that start gets -1 from PointOf, and so 0 points.
TTimeAxis AxisOf(TDaySpan span, TPeriod period)
{
    // Unbounded while the last point is sought.
    TTimeAxis axis{period, PeriodOf(span.First, period).First, std::numeric_limits<std::int32_t>::max()};
    axis.Points = axis.PointOf(span.Last) + 1;
    return axis;
}

// Without a page size (rows that differ in it), only the page is named, since no offsets hold for
// every row. The first offset is computed in 64 bits so that the bin times a large page size
// cannot overflow. Bin 1 with pages of 10 reads "Page 2, offsets 10 to 19".
QString RankBinText(int bin, std::int32_t pageSize, const QLocale& locale)
{
    if (bin == kNoPositionBin) return QStringLiteral("No position");
    if (pageSize <= 0) {
        if (bin == kLastPageBin) return QStringLiteral("Page %1 and beyond").arg(bin + 1);
        return QStringLiteral("Page %1").arg(bin + 1);
    }
    const auto offset = [&](std::int64_t value) { return FormatNumber(static_cast<double>(value), 0, locale); };
    const std::int64_t first = std::int64_t{bin} * pageSize;
    if (bin == kLastPageBin)
        return QStringLiteral("Page %1 and beyond, offsets %2 and more").arg(bin + 1).arg(offset(first));
    return QStringLiteral("Page %1, offsets %2 to %3").arg(bin + 1).arg(offset(first), offset(first + pageSize - 1));
}

}  // namespace

// A page size of 0 or below counts as 1, so the division stays defined. With pages of 10, position
// 23 falls in bin 2 (page 3), and positions 90 and 150 both fall in bin 9, shown as "10+".
int RankBinOf(std::int32_t position, std::int32_t pageSize)
{
    if (position < 0) return kNoPositionBin;
    return std::min(position / std::max(pageSize, 1), kLastPageBin);
}

QString RankBinLabel(int bin)
{
    if (bin == kNoPositionBin) return QStringLiteral("none");
    if (bin == kLastPageBin) return QStringLiteral("%1+").arg(bin + 1);
    return QString::number(bin + 1);
}

// Day and week points count whole days from First, which is already the start of a period; month
// and year axes both step by month. A day before First, or one past the last point, gives -1.
std::int32_t TTimeAxis::PointOf(TDay day) const
{
    std::int32_t point = -1;
    if (day >= First) {
        switch (Period) {
        case TPeriod::Day:
            point = day - First;
            break;
        case TPeriod::Week:
            point = (day - First) / 7;
            break;
        case TPeriod::Month:
        case TPeriod::Year:
            point = MonthNumber(day) - MonthNumber(First);
            break;
        }
    }
    return point < Points ? point : -1;
}

// Inverts PointOf. For a month point, the point is added to First's month number, split back into
// a year and a month, and that whole month is returned.
TDaySpan TTimeAxis::PeriodAt(std::int32_t point) const
{
    switch (Period) {
    case TPeriod::Day:
        return {First + point, First + point};
    case TPeriod::Week:
        return {First + 7 * point, First + 7 * point + 6};
    case TPeriod::Month:
    case TPeriod::Year:
        break;
    }
    const std::int32_t month = MonthNumber(First) + point;
    return PeriodOf(DayOf(month / 12, static_cast<unsigned>(month % 12 + 1), 1), TPeriod::Month);
}

// A span of 300 days needs 300 day points, more than 200, so it gets 43 or 44 week points. Months
// are used only when weeks too exceed 200.
TTimeAxis TimeAxisFor(TDaySpan span)
{
    for (const TPeriod period : {TPeriod::Day, TPeriod::Week}) {
        const TTimeAxis axis = AxisOf(span, period);
        if (axis.Points <= kMostPoints) return axis;
    }
    return AxisOf(span, TPeriod::Month);
}

// Singular only at exactly one, so 0 reads "0 hits".
QString HitsText(std::int64_t hits, const QLocale& locale)
{
    const QString number = FormatNumber(static_cast<double>(hits), 0, locale);
    return hits == 1 ? number + QStringLiteral(" hit") : number + QStringLiteral(" hits");
}

// An engine the chart holds no size for, -1 included, falls back to the page size of a default
// engine row.
std::int32_t PageSizeOf(const TChartData& data, std::int32_t engine)
{
    if (engine < 0 || static_cast<std::size_t>(engine) >= data.PageSizes.size()) return kRowPageSize;
    return data.PageSizes[static_cast<std::size_t>(engine)];
}

std::int64_t RankBarHits(const TChartData& data, TRankBar bar)
{
    if (bar.Series >= data.Rank.size() || bar.Bin < 0 || bar.Bin >= kRankBinCount) return 0;
    return data.Rank[bar.Series].Hits[static_cast<std::size_t>(bar.Bin)];
}

// Up goes to higher series indices, since the first series is drawn at the bottom of the stack.
std::optional<TRankBar> StepRankBar(const TChartData& data, std::optional<TRankBar> from, TBarStep step)
{
    const auto hasHits = [&](std::size_t series, int bin) { return RankBarHits(data, {series, bin}) > 0; };
    // The series with hits on `bin` nearest to `near`, the lower first.
    const auto nearest = [&](int bin, std::size_t near) -> std::optional<std::size_t> {
        // Tries near, then near - 1 and near + 1, then near - 2 and near + 2, and so on, stopping
        // once both sides run out. A series index past the end just reads as having no hits.
        for (std::size_t apart = 0; apart <= near || near + apart < data.Rank.size(); ++apart) {
            if (apart <= near && hasHits(near - apart, bin)) return near - apart;
            if (hasHits(near + apart, bin)) return near + apart;
        }
        return std::nullopt;
    };
    // With no usable start, the lowest bin with hits is taken, on its lowest series with hits.
    if (!from || !hasHits(from->Series, from->Bin)) {
        for (int bin = 0; bin < kRankBinCount; ++bin)
            if (const auto series = nearest(bin, 0)) return TRankBar{*series, bin};
        return std::nullopt;
    }
    switch (step) {
    case TBarStep::Left:
    case TBarStep::Right: {
        const int way = step == TBarStep::Left ? -1 : 1;
        // Left and right skip bins without hits, and keep the series whenever it has hits on the
        // new bin.
        for (int bin = from->Bin + way; bin >= 0 && bin < kRankBinCount; bin += way)
            if (const auto series = nearest(bin, from->Series)) return TRankBar{*series, bin};
        break;
    }
    case TBarStep::Up:
        for (std::size_t series = from->Series + 1; series < data.Rank.size(); ++series)
            if (hasHits(series, from->Bin)) return TRankBar{series, from->Bin};
        break;
    case TBarStep::Down:
        // Decrementing in the condition visits from->Series - 1 down to 0 without the unsigned
        // index wrapping.
        for (std::size_t series = from->Series; series-- > 0;)
            if (hasHits(series, from->Bin)) return TRankBar{series, from->Bin};
        break;
    }
    // No bar with hits lies that way, so the selection stays where it is.
    return from;
}

QString RankBarText(const TChartData& data, std::size_t series, int bin, const QLocale& locale)
{
    if (series >= data.Rank.size() || bin < 0 || bin >= kRankBinCount) return {};
    const TRankSeries& shown = data.Rank[series];
    QString text = RankBinText(bin, shown.PageSize, locale) + QStringLiteral(": ") +
                   HitsText(shown.Hits[static_cast<std::size_t>(bin)], locale);
    // Only a per-engine series is prefixed with its name; the single every-engine series is not.
    if (shown.Engine >= 0) text = shown.Name + QStringLiteral(": ") + text;
    return text;
}

QString TimePointText(const TChartData& data, std::int32_t point, const QLocale& locale)
{
    // Guards the point against the axis; TimeHits holds one slot per point.
    if (!data.Time || point < 0 || point >= data.Time->Points) return {};
    return FormatDaySpan(data.Time->PeriodAt(point)) + QStringLiteral(": ") +
           HitsText(data.TimeHits[static_cast<std::size_t>(point)], locale);
}

// Empty whenever there is an axis; otherwise, an empty count is told apart from a load that dated
// no line.
QString TimeChartNote(const TChartData& data)
{
    if (data.Time) return {};
    if (data.Hits == 0) return QStringLiteral("No hits to draw.");
    return QStringLiteral("No line had a date: hits by time cannot be drawn.");
}

}  // namespace velliqor
