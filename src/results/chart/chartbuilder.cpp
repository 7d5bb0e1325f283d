/*
 * Turns rows of a visible list into chart data: hits per rank bin for each engine series, hits per
 * point of a time axis, and a title. The constructor sets up the axes from the frame. Step counts
 * a batch of rows so that a caller can spread the work, and Finish counts the rest and titles the
 * chart. RowsBehindRankBar and RowsOfSamePhrase go back from a bar or a row to spans of list rows.
 */
#include "chartbuilder.h"

#include "results/text/numbertext.h"
#include "results/text/phrasetext.h"

#include "engine/referrers/enginerow.h"
#include "engine/table/ranges.h"

#include <algorithm>
#include <utility>

namespace velliqor {

namespace {

QString EntriesText(std::int32_t entries, const QLocale& locale)
{
    const QString number = FormatNumber(entries, 0, locale);
    // Only exactly one takes the singular.
    return entries == 1 ? number + QStringLiteral(" entry") : number + QStringLiteral(" entries");
}

// Each of `rows`, or every row of the list when it is empty, in turn.
template <class Fn>
void ForEachRow(const TVisibleList& list, std::span<const std::int32_t> rows, Fn fn)
{
    // An empty span means every row of the list.
    if (rows.empty()) {
        for (std::int32_t row = 0; row < list.Count(); ++row) fn(row);
    } else {
        for (const std::int32_t row : rows) fn(row);
    }
}

}  // namespace

std::vector<std::int32_t> RowsOfSpans(const TVisibleList& list, std::span<const TRowSpan> spans)
{
    // Spans are few and rows may be a million: the spans are merged, and
    // their rows then come out rising.
    const std::vector<TRowSpan> merged = MergedSpans(spans, list.Count());
    std::size_t count = 0;
    // Spans are inclusive, so First 3 and Last 5 count 3 rows. The total sizes one reservation.
    for (const TRowSpan& span : merged) count += static_cast<std::size_t>(span.Last - span.First) + 1;
    std::vector<std::int32_t> rows;
    rows.reserve(count);
    for (const TRowSpan& span : merged)
        for (std::int32_t row = span.First; row <= span.Last; ++row) rows.push_back(row);
    return rows;
}

std::vector<std::int32_t> EnginePageSizes(const TRanges& table, std::span<const TSearchEngine> rows)
{
    std::vector<std::int32_t> sizes;
    // One size per engine row of the table, in row order, so an entry's Engine can index the
    // result. A name with no matching row gets the default page size.
    for (const TEngineLabel& label : table.Engines()) {
        const auto named = std::find_if(rows.begin(), rows.end(),
                                        [&](const TSearchEngine& row) { return SameEngineName(row.Name, label.Name); });
        sizes.push_back(named != rows.end() ? named->PageSize : TSearchEngine().PageSize);
    }
    return sizes;
}

TChartBuilder::TChartBuilder(const TVisibleList& list, std::vector<std::int32_t> rows, const TChartFrame& frame,
                             const QLocale& locale)
    : list_(list), rows_(std::move(rows)), locale_(locale)
{
    // An empty rows_ stands for the whole list, and its row numbers are then used directly.
    total_ = rows_.empty() ? list_.Count() : static_cast<std::int32_t>(rows_.size());
    data_.PageSizes = frame.PageSizes;
    if (frame.DaysSeen) {
        data_.Time = TimeAxisFor(*frame.DaysSeen);
        data_.TimeHits.assign(static_cast<std::size_t>(data_.Time->Points), 0);
        // A span open at one end (--since alone) is marked up to the days seen.
        if (frame.Marked) {
            // For example, a mark from day 10 with no end, and days seen from 5 to 20, becomes
            // 10..20. A mark with no overlap is dropped.
            const TDaySpan marked{std::max(frame.Marked->First, frame.DaysSeen->First),
                                  std::min(frame.Marked->Last, frame.DaysSeen->Last)};
            if (marked.First <= marked.Last) data_.Marked = marked;
        }
    }
    // Without engines, one series with engine -1 takes every entry. With engines, the series are
    // made as entries come.
    if (!list_.ShowsEngines()) data_.Rank.push_back({-1, QStringLiteral("Hits"), {}});
}

bool TChartBuilder::Step(std::int32_t entries)
{
    // The batch is capped at the rows left: with 100 rows, 90 counted and a batch of 50, it stops
    // at 100.
    const std::int32_t end = next_ + std::min(entries, total_ - next_);
    for (; next_ < end; ++next_) {
        const std::int32_t row = rows_.empty() ? next_ : rows_[static_cast<std::size_t>(next_)];
        list_.FetchAhead(row);
        Count(list_[row]);
    }
    return Done();
}

TRankSeries& TChartBuilder::SeriesOf(const TRange& entry, std::int32_t pageSize)
{
    if (!list_.ShowsEngines()) {
        TRankSeries& every = data_.Rank.front();
        // The single series takes the first entry's page size, and is set to 0 whenever a later
        // entry's differs from it.
        if (!paged_)
            every.PageSize = pageSize;
        else if (every.PageSize != pageSize)
            every.PageSize = 0;
        paged_ = true;
        return every;
    }
    // Few engines: a walk finds the series, kept in the engine rows' order.
    auto at = std::lower_bound(data_.Rank.begin(), data_.Rank.end(), entry.Engine,
                               [](const TRankSeries& series, std::int32_t engine) { return series.Engine < engine; });
    if (at == data_.Rank.end() || at->Engine != entry.Engine) {
        const QString name = PhraseText(entry.Owner->EngineName(entry.Engine));
        at = data_.Rank.insert(at, {entry.Engine, name, {}, pageSize});
    }
    return *at;
}

void TChartBuilder::Count(const TRange& entry)
{
    ++data_.Entries;
    data_.Hits += entry.Hits;
    const std::int32_t pageSize = PageSizeOf(data_, entry.Engine);
    SeriesOf(entry, pageSize).Hits[static_cast<std::size_t>(RankBinOf(entry.Position, pageSize))] += entry.Hits;
    // The first entry is kept, and the flag is set at the first phrase that differs from it beyond
    // ASCII case.
    if (!samePhrase_)
        samePhrase_ = &entry;
    else if (!phrasesDiffer_ && !SamePhrase(samePhrase_->Phrase, entry.Phrase))
        phrasesDiffer_ = true;
    if (!data_.Time) return;
    entry.Owner->ForEachDayHits(entry, [this](TDay day, std::int64_t hits) {
        // Consecutive runs often share a day, so its point is looked up only when the day changes.
        // A negative point falls outside the axis and is dropped.
        if (day != lastDay_) {
            lastDay_ = day;
            lastPoint_ = data_.Time->PointOf(day);
        }
        if (lastPoint_ >= 0) data_.TimeHits[static_cast<std::size_t>(lastPoint_)] += hits;
    });
}

TChartData TChartBuilder::Finish()
{
    // Counts whatever Step left. data_ is moved out, so the builder holds no chart afterwards.
    Step(total_ - next_);
    const QString hits = HitsText(data_.Hits, locale_);
    const QString counts = EntriesText(data_.Entries, locale_) + QStringLiteral(", ") + hits;
    if (rows_.empty())
        data_.Title = QStringLiteral("All %1 visible %2, %3")
                          .arg(FormatNumber(data_.Entries, 0, locale_),
                               data_.Entries == 1 ? QStringLiteral("entry") : QStringLiteral("entries"), hits);
    else if (samePhrase_ && !phrasesDiffer_)
        data_.Title = ShownPhraseText(*samePhrase_) + QStringLiteral(": ") + counts;
    else
        data_.Title = QStringLiteral("Selected: ") + counts;
    return std::move(data_);
}

TChartData BuildChart(const TVisibleList& list, std::vector<std::int32_t> rows, const TChartFrame& frame,
                      const QLocale& locale)
{
    return TChartBuilder(list, std::move(rows), frame, locale).Finish();
}

std::vector<TRowSpan> RowsBehindRankBar(const TVisibleList& list, std::span<const std::int32_t> rows,
                                        const TChartData& chart, std::size_t series, int bin)
{
    std::vector<TRowSpan> spans;
    // A series index past the chart's series gives no rows.
    if (series >= chart.Rank.size()) return spans;
    const std::int32_t engine = chart.Rank[series].Engine;
    ForEachRow(list, rows, [&](std::int32_t row) {
        const TRange& entry = list[row];
        if (RankBinOf(entry.Position, PageSizeOf(chart, entry.Engine)) != bin) return;
        // An engine of -1 is the single series, which matches entries of every engine.
        if (engine >= 0 && entry.Engine != engine) return;
        AppendRow(spans, row);
    });
    return spans;
}

std::vector<TRowSpan> RowsOfSamePhrase(const TVisibleList& list, std::int32_t row)
{
    std::vector<TRowSpan> spans;
    const TRange* picked = list.At(row);
    // A row with no entry gives no spans. Otherwise every row of the list is compared with it, up
    // to ASCII case.
    if (!picked) return spans;
    for (std::int32_t at = 0; at < list.Count(); ++at) {
        if (SamePhrase(list[at].Phrase, picked->Phrase)) AppendRow(spans, at);
    }
    return spans;
}

}  // namespace velliqor
