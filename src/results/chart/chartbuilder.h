#pragma once
// The charts of some rows of the visible list, counted without a widget, and
// the rows that a rank bar or a phrase stands for. A chart of a million
// entries is counted a slice at a time (TChartBuilder::Step), so that no
// slice holds up the window for long.

#include "chartdata.h"
#include "results/view/rowspans.h"
#include "results/view/visiblelist.h"

#include "engine/referrers/searchengines.h"

#include <QLocale>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace velliqor {

// The frame every chart of a load shares: its time axis spans the days the
// load saw, whatever entries are counted, and the span in force is marked;
// each engine row's hits go to its own pages.
struct TChartFrame {
    std::optional<TDaySpan> DaysSeen;
    std::optional<TDaySpan> Marked;
    std::vector<std::int32_t> PageSizes;  // by engine row of the table (EnginePageSizes)
};

// The results on a page of each engine row of `table`: those of the row of
// `rows` with its name, 10 for a row that none names (a results file's).
std::vector<std::int32_t> EnginePageSizes(const TRanges& table, std::span<const TSearchEngine> rows);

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
    TRankSeries& SeriesOf(const TRange& entry, std::int32_t pageSize);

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
    bool paged_ = false;     // the one series of every engine has its page size
    TDay lastDay_ = kNoDay;  // runs of one entry mostly come day by day
    std::int32_t lastPoint_ = -1;
};

// The charts of `rows` (or the whole list) at once.
TChartData BuildChart(const TVisibleList& list, std::vector<std::int32_t> rows, const TChartFrame& frame,
                      const QLocale& locale = QLocale());

// The rows, among `rows` (or the whole list when empty), whose entries the
// bar of `bin` of the series `series` of `chart` counts: in the bar's page
// of their engine row and, for a series of one engine, of that engine. As
// spans, rising.
std::vector<TRowSpan> RowsBehindRankBar(const TVisibleList& list, std::span<const std::int32_t> rows,
                                        const TChartData& chart, std::size_t series, int bin);
// The rows showing the phrase of `row`, ASCII case folded, at any position
// and by any engine; none for a row outside the list.
std::vector<TRowSpan> RowsOfSamePhrase(const TVisibleList& list, std::int32_t row);

}  // namespace velliqor
