#pragma once
// What the two charts beside the table show, counted without a widget: the
// hits of some entries by result page (stacked by engine when the list shows
// engines) and by day, week or month, the title naming those entries, the
// texts shown when hovering a bar or a point, and which rows a page's bar
// stands for. A chart of a million entries is counted a slice at a time
// (TChartBuilder::Step), so no slice holds up the window for long.

#include "copytext.h"
#include "visiblelist.h"

#include "engine/days.h"

#include <QLocale>
#include <QString>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace velliqor {

// The bars of the rank chart: pages 1 to 9 (offsets 0 to 9, 10 to 19, ...),
// page 10 and beyond ("10+"), and the hits whose address had no position.
inline constexpr int kRankBinCount = 11;
inline constexpr int kLastPageBin = 9;
inline constexpr int kNoPositionBin = 10;
int RankBinOf(std::int32_t position);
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
    TDayRange PeriodAt(std::int32_t point) const;
};
// The finest of day, week and month that gives at most 200 points, so a
// span of 20 days to 16 years gets 20 to 200 points; a shorter span one a
// day, a longer one one a month.
TTimeAxis TimeAxisFor(TDayRange span);

struct TRankSeries {
    std::int32_t Engine = -1;  // the engine row; -1: the hits of every engine
    QString Name;              // the engine's name; "Hits" for every engine
    std::array<std::int64_t, kRankBinCount> Hits{};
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
    std::optional<TDayRange> Marked;     // the span of days in force
};

// The frame every chart of a load shares: its time axis spans the days the
// load saw, whatever entries are counted, and the span in force is marked.
struct TChartFrame {
    std::optional<TDayRange> DaysSeen;
    std::optional<TDayRange> Marked;
};

// The rows that `spans` hold (in any order, overlapping or not), rising,
// each once, within the list.
std::vector<std::int32_t> RowsOfSpans(const TVisibleList& list, std::span<const TRowSpan> spans);

class TChartBuilder {
public:
    // Counts the entries on `rows` of `list` (rising), or every row of it
    // when `rows` is empty. The list must stay as it is until Finish.
    TChartBuilder(const TVisibleList& list, std::vector<std::int32_t> rows, const TChartFrame& frame,
                  const QLocale& locale = QLocale());

    // Counts up to `entries` more; true once every entry is counted.
    bool Step(std::int32_t entries);
    bool Done() const { return next_ >= total_; }
    // Counts what is left and gives the charts.
    TChartData Finish();

private:
    void Count(const TRange& entry);
    TRankSeries& SeriesOf(const TRange& entry);

    const TVisibleList& list_;
    std::vector<std::int32_t> rows_;
    QLocale locale_;
    std::int32_t total_ = 0;
    std::int32_t next_ = 0;
    TChartData data_;
    // The one phrase (folded) of every entry so far; none before the first
    // or once two differ.
    const TRange* samePhrase_ = nullptr;
    bool phrasesDiffer_ = false;
    TDay lastDay_ = kNoDay;  // runs of one entry mostly come day by day
    std::int32_t lastPoint_ = -1;
};

// The charts of `rows` (or the whole list) at once.
TChartData BuildChart(const TVisibleList& list, std::vector<std::int32_t> rows, const TChartFrame& frame,
                      const QLocale& locale = QLocale());

// "Page 2, offsets 10 to 19: 1,234 hits", with "Engine: " before it when the
// chart has a series per engine.
QString RankBarText(const TChartData& data, std::size_t series, int bin, const QLocale& locale = QLocale());
// "2024-03-04 to 2024-03-10: 56 hits", or one day's.
QString TimePointText(const TChartData& data, std::int32_t point, const QLocale& locale = QLocale());
// Where the time chart would stand when the load dated no line.
QString NoDatesText();

// The rows, among `rows` (or the whole list when empty), whose entries a
// bar of the rank chart counts: in the bar's page and, for a series of one
// engine, of that engine. As spans, rising.
std::vector<TRowSpan> RowsBehindRankBar(const TVisibleList& list, std::span<const std::int32_t> rows,
                                        const TRankSeries& series, int bin);
// The rows showing the phrase of `row`, ASCII case folded, at any position
// and by any engine; none for a row outside the list.
std::vector<TRowSpan> RowsOfSamePhrase(const TVisibleList& list, std::int32_t row);

}  // namespace velliqor
