#pragma once
// What the two charts beside the table show (counted by TChartBuilder): the
// hits of some entries by result page, stacked by engine when the list shows
// engines, and by day, week or month, with the title naming those entries;
// the pages' and periods' bounds, and the texts shown when hovering a bar or
// a point.

#include "engine/table/days.h"

#include <QLocale>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace velliqor {

// The bars of the rank chart: pages 1 to 9 of the engine row that read the
// hits (offsets 0 to 9, 10 to 19, ... for a row of 10 results a page), page
// 10 and beyond ("10+"), and the hits whose address had no position.
inline constexpr int kRankBinCount = 11;
inline constexpr int kLastPageBin = 9;
inline constexpr int kNoPositionBin = 10;
int RankBinOf(std::int32_t position, std::int32_t pageSize);
// The bar's label under the chart: "1" to "9", "10+", "none".
QString RankBinLabel(int bin);

// The points of the time chart: periods of one kind from the one holding
// the span's first day to the one holding its last.
struct TTimeAxis {
    TPeriod Period = TPeriod::Day;
    TDay First = 0;  // the first day of the first period
    std::int32_t Points = 0;

    // The point whose period holds `day`, or -1 outside the axis.
    std::int32_t PointOf(TDay day) const;
    TDaySpan PeriodAt(std::int32_t point) const;
};
// The finest of day, week and month that gives at most 200 points, so a
// span of 20 days to 16 years gets 20 to 200 points; a shorter span one a
// day, a longer one one a month.
TTimeAxis TimeAxisFor(TDaySpan span);

struct TRankSeries {
    std::int32_t Engine = -1;  // the engine row; -1: the hits of every engine
    QString Name;              // the engine's name; "Hits" for every engine
    std::array<std::int64_t, kRankBinCount> Hits{};
    // The results on a page of its hits; 0 when they came from rows that
    // differ in it, whose pages span different offsets.
    std::int32_t PageSize = 0;
};

struct TChartData {
    QString Title;
    std::int32_t Entries = 0;
    std::int64_t Hits = 0;
    // One series per engine with hits, in the engine rows' order, when the
    // list shows engines; else one.
    std::vector<TRankSeries> Rank;
    // None when no line of the load had a date: the time chart is left out.
    std::optional<TTimeAxis> Time;
    std::vector<std::int64_t> TimeHits;  // by point of Time
    std::optional<TDaySpan> Marked;      // the span of days in force, within the axis
    // The results on a page, by engine row of the table counted.
    std::vector<std::int32_t> PageSizes;
};

// The results on a page of `engine`'s row: 10 for a row the chart has no
// size of, as for an engine row that sets none.
std::int32_t PageSizeOf(const TChartData& data, std::int32_t engine);

// A bar of the rank chart: the hits of one series on one page.
struct TRankBar {
    std::size_t Series = 0;
    int Bin = 0;

    bool operator==(const TRankBar&) const = default;
};

// The hits of a bar; 0 for one outside the chart.
std::int64_t RankBarHits(const TChartData& data, TRankBar bar);

// The arrow keys among the rank bars: from page to page, and up and down
// a page's stack (the first series at the bottom).
enum class TBarStep { Left, Right, Up, Down };

// The bar that a step from `from` reaches among the bars with hits: the
// nearest page with hits that way, on the same series where it has hits
// there, else on the nearest one that has; the nearest series with hits up
// or down the same page. `from` itself where there is none that way; the
// first bar with hits where `from` is none or has no hits. None when no
// bar has hits.
std::optional<TRankBar> StepRankBar(const TChartData& data, std::optional<TRankBar> from, TBarStep step);

// "1 hit", "412 hits".
QString HitsText(std::int64_t hits, const QLocale& locale = QLocale());
// "Page 2, offsets 10 to 19: 1,234 hits" (the offsets of the series' pages;
// none when its rows differ in page size), with "Engine: " before it when
// the chart has a series per engine.
QString RankBarText(const TChartData& data, std::size_t series, int bin, const QLocale& locale = QLocale());
// "2024-03-04 to 2024-03-10: 56 hits", or one day's.
QString TimePointText(const TChartData& data, std::int32_t point, const QLocale& locale = QLocale());
// What stands where the time chart would, none when it is drawn: that the
// load dated no line, or, when no hit is counted (no load, one under way,
// every entry filtered out), that there is nothing to draw.
QString TimeChartNote(const TChartData& data);

}  // namespace velliqor
