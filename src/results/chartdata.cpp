/*
 * Counts the hits of visible-list entries into the rank and time charts, and finds the rows behind
 * a bar or sharing a phrase. TChartBuilder fixes its rows and time axis when built and counts them
 * through Step in slices of any size. Finish counts the rest and writes the title, while
 * BuildChart does the whole in one call. Rank bins use a fixed page of 10 results. The row queries
 * return spans merged by AppendRow.
 */
#include "chartdata.h"

#include "dayrangetext.h"
#include "numbertext.h"
#include "phrasetext.h"

#include "engine/ranges.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace velliqor {

namespace {

constexpr std::int32_t kMostPoints = 200;
// Every rank bin spans this many positions, whatever engine read the hit.
constexpr std::int32_t kPageSize = 10;

std::int32_t MonthNumber(TDay day)
{
    const TDate date = DateOf(day);
    return date.Year * 12 + static_cast<std::int32_t>(date.Month) - 1;
}

TTimeAxis AxisOf(TDayRange span, TPeriod period)
{
    // Unbounded while the last point is sought.
    TTimeAxis axis{period, PeriodOf(span.First, period).First, std::numeric_limits<std::int32_t>::max()};
    axis.Points = axis.PointOf(span.Last) + 1;
    return axis;
}

QString HitsText(std::int64_t hits, const QLocale& locale)
{
    const QString number = FormatNumber(static_cast<double>(hits), 0, locale);
    return hits == 1 ? number + QStringLiteral(" hit") : number + QStringLiteral(" hits");
}

// Singular only at exactly one, so 0 reads "0 entries".
QString EntriesText(std::int32_t entries, const QLocale& locale)
{
    const QString number = FormatNumber(entries, 0, locale);
    return entries == 1 ? number + QStringLiteral(" entry") : number + QStringLiteral(" entries");
}

// Bin 1 reads "Page 2, offsets 10 to 19"; the last page bin names only its first offset, 90.
QString RankBinText(int bin, const QLocale& locale)
{
    if (bin == kNoPositionBin) return QStringLiteral("No position");
    const auto offset = [&](std::int32_t value) { return FormatNumber(value, 0, locale); };
    const std::int32_t first = bin * kPageSize;
    if (bin == kLastPageBin)
        return QStringLiteral("Page %1 and beyond, offsets %2 and more").arg(bin + 1).arg(offset(first));
    return QStringLiteral("Page %1, offsets %2 to %3").arg(bin + 1).arg(offset(first), offset(first + kPageSize - 1));
}

// Rows [first, last] of `rows`, or of the whole list when it is empty, in turn.
template <class Fn>
void ForEachRow(const TVisibleList& list, std::span<const std::int32_t> rows, Fn fn)
{
    // An empty `rows` stands for every row of the list, in order.
    if (rows.empty()) {
        for (std::int32_t row = 0; row < list.Count(); ++row) fn(row);
    } else {
        for (const std::int32_t row : rows) fn(row);
    }
}

// Extends the last span when `row` follows it directly, else opens a new span: rows 3, 4, 5 and 8
// become [3, 5] and [8, 8]. Spans merge this way only when rows come rising.
void AppendRow(std::vector<TRowSpan>& spans, std::int32_t row)
{
    if (!spans.empty() && spans.back().Last == row - 1)
        spans.back().Last = row;
    else
        spans.push_back({row, row});
}

}  // namespace

// Position 23 falls in bin 2 (page 3); 90 and anything above fall in bin 9, shown as "10+".
int RankBinOf(std::int32_t position)
{
    if (position < 0) return kNoPositionBin;
    return std::min(position / kPageSize, kLastPageBin);
}

QString RankBinLabel(int bin)
{
    if (bin == kNoPositionBin) return QStringLiteral("none");
    if (bin == kLastPageBin) return QStringLiteral("%1+").arg(bin + 1);
    return QString::number(bin + 1);
}

// Month and year axes both count months. A day before First, or one past the last point, gives -1.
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

// A month point is turned back into a year and a month, and spans that month from its first day to
// its last.
TDayRange TTimeAxis::PeriodAt(std::int32_t point) const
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
    const int year = month / 12;
    const auto monthOfYear = static_cast<unsigned>(month % 12 + 1);
    return {DayOf(year, monthOfYear, 1), DayOf(year, monthOfYear, DaysInMonth(year, monthOfYear))};
}

// A 300-day span exceeds 200 day points, so it gets 43 or 44 week points.
TTimeAxis TimeAxisFor(TDayRange span)
{
    for (const TPeriod period : {TPeriod::Day, TPeriod::Week}) {
        const TTimeAxis axis = AxisOf(span, period);
        if (axis.Points <= kMostPoints) return axis;
    }
    return AxisOf(span, TPeriod::Month);
}

// Each span is clamped to the list, so a span reaching below 0 or past the end adds only its rows
// inside, and one whose first row comes after its last adds none. Sorting and removing duplicates
// then merges overlaps: [5, 7] and [2, 6] give rows 2 to 7.
std::vector<std::int32_t> RowsOfSpans(const TVisibleList& list, std::span<const TRowSpan> spans)
{
    std::vector<std::int32_t> rows;
    for (const TRowSpan& span : spans) {
        const std::int32_t first = std::max<std::int32_t>(span.First, 0);
        const std::int32_t last = std::min(span.Last, list.Count() - 1);
        for (std::int32_t row = first; row <= last; ++row) rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

TChartBuilder::TChartBuilder(const TVisibleList& list, std::vector<std::int32_t> rows, const TChartFrame& frame,
                             const QLocale& locale)
    : list_(list), rows_(std::move(rows)), locale_(locale)
{
    // With no rows named, next_ is itself the row; otherwise it indexes rows_.
    total_ = rows_.empty() ? list_.Count() : static_cast<std::int32_t>(rows_.size());
    // The axis spans every day the load saw, not just the counted entries' days, so charts of
    // different selections share one axis. Without dates, the time chart stays off.
    if (frame.DaysSeen) {
        data_.Time = TimeAxisFor(*frame.DaysSeen);
        data_.TimeHits.assign(static_cast<std::size_t>(data_.Time->Points), 0);
    }
    data_.Marked = frame.Marked;
    // A list without engines gets its single series up front, for SeriesOf to return. With
    // engines, Rank starts empty and grows as engines turn up.
    if (!list_.ShowsEngines()) data_.Rank.push_back({-1, QStringLiteral("Hits"), {}});
}

bool TChartBuilder::Step(std::int32_t entries)
{
    // Clamps to the entries left; a count of zero or below counts nothing.
    const std::int32_t end = next_ + std::min(entries, total_ - next_);
    for (; next_ < end; ++next_) {
        const std::int32_t row = rows_.empty() ? next_ : rows_[static_cast<std::size_t>(next_)];
        list_.FetchAhead(row);
        Count(list_[row]);
    }
    return Done();
}

TRankSeries& TChartBuilder::SeriesOf(const TRange& entry)
{
    // Rank stays sorted by engine row, so the binary search finds either the engine's series or
    // the place to insert it, named from the entry's owner. The returned reference holds only
    // until the next insert.
    if (!list_.ShowsEngines()) return data_.Rank.front();
    // Few engines: a walk finds the series, kept in the engine rows' order.
    auto at = std::lower_bound(data_.Rank.begin(), data_.Rank.end(), entry.Engine,
                               [](const TRankSeries& series, std::int32_t engine) { return series.Engine < engine; });
    if (at == data_.Rank.end() || at->Engine != entry.Engine) {
        const QString name = PhraseText(entry.Owner->EngineName(entry.Engine));
        at = data_.Rank.insert(at, {entry.Engine, name, {}});
    }
    return *at;
}

void TChartBuilder::Count(const TRange& entry)
{
    ++data_.Entries;
    data_.Hits += entry.Hits;
    SeriesOf(entry).Hits[static_cast<std::size_t>(RankBinOf(entry.Position))] += entry.Hits;
    // The first entry is kept by a pointer into the list, which is why the list must not change.
    // Once one phrase differs, the flag stays set and no further comparisons are made.
    if (!samePhrase_)
        samePhrase_ = &entry;
    else if (!phrasesDiffer_ && !SamePhrase(samePhrase_->Phrase, entry.Phrase))
        phrasesDiffer_ = true;
    // Without an axis, the entry's days are not walked at all.
    if (!data_.Time) return;
    entry.Owner->ForEachDayHits(entry, [this](TDay day, std::int64_t hits) {
        // Hits on the same day as the previous ones reuse the last point instead of recomputing
        // it, and lastDay_ carries across entries. A day outside the axis gives -1, so its hits
        // stay out of the time chart but remain in the totals and the rank chart.
        if (day != lastDay_) {
            lastDay_ = day;
            lastPoint_ = data_.Time->PointOf(day);
        }
        if (lastPoint_ >= 0) data_.TimeHits[static_cast<std::size_t>(lastPoint_)] += hits;
    });
}

TChartData TChartBuilder::Finish()
{
    // Counts whatever Step left, before the title reads the totals.
    Step(total_ - next_);
    const QString hits = HitsText(data_.Hits, locale_);
    const QString counts = EntriesText(data_.Entries, locale_) + QStringLiteral(", ") + hits;
    // Picks one of three titles: every row of the list; named rows that all share one phrase,
    // titled with that phrase in its charset; or a mixed selection. Three entries of one phrase
    // with 17 hits read the phrase followed by ": 3 entries, 17 hits".
    if (rows_.empty())
        data_.Title = QStringLiteral("All %1 visible %2, %3")
                          .arg(FormatNumber(data_.Entries, 0, locale_),
                               data_.Entries == 1 ? QStringLiteral("entry") : QStringLiteral("entries"), hits);
    else if (samePhrase_ && !phrasesDiffer_)
        data_.Title = PhraseText(samePhrase_->Phrase, PhraseCharset(*samePhrase_)) + QStringLiteral(": ") + counts;
    else
        data_.Title = QStringLiteral("Selected: ") + counts;
    // Moves the charts out, so Finish is the builder's last use.
    return std::move(data_);
}

TChartData BuildChart(const TVisibleList& list, std::vector<std::int32_t> rows, const TChartFrame& frame,
                      const QLocale& locale)
{
    return TChartBuilder(list, std::move(rows), frame, locale).Finish();
}

QString RankBarText(const TChartData& data, std::size_t series, int bin, const QLocale& locale)
{
    if (series >= data.Rank.size() || bin < 0 || bin >= kRankBinCount) return {};
    const TRankSeries& shown = data.Rank[series];
    QString text =
        RankBinText(bin, locale) + QStringLiteral(": ") + HitsText(shown.Hits[static_cast<std::size_t>(bin)], locale);
    if (shown.Engine >= 0) text = shown.Name + QStringLiteral(": ") + text;
    return text;
}

QString TimePointText(const TChartData& data, std::int32_t point, const QLocale& locale)
{
    if (!data.Time || point < 0 || point >= data.Time->Points) return {};
    return FormatDayRange(data.Time->PeriodAt(point)) + QStringLiteral(": ") +
           HitsText(data.TimeHits[static_cast<std::size_t>(point)], locale);
}

QString NoDatesText() { return QStringLiteral("No line had a date: hits by time cannot be drawn."); }

// Matches entries by the fixed-size bin and, for a per-engine series, by engine; the every-engine
// series (Engine -1) takes any engine. Rows are visited in the order of `rows`, so the spans rise
// only when `rows` do.
std::vector<TRowSpan> RowsBehindRankBar(const TVisibleList& list, std::span<const std::int32_t> rows,
                                        const TRankSeries& series, int bin)
{
    std::vector<TRowSpan> spans;
    ForEachRow(list, rows, [&](std::int32_t row) {
        const TRange& entry = list[row];
        if (RankBinOf(entry.Position) != bin) return;
        if (series.Engine >= 0 && entry.Engine != series.Engine) return;
        AppendRow(spans, row);
    });
    return spans;
}

std::vector<TRowSpan> RowsOfSamePhrase(const TVisibleList& list, std::int32_t row)
{
    std::vector<TRowSpan> spans;
    // At gives null for a row outside the list, which yields no spans.
    const TRange* picked = list.At(row);
    if (!picked) return spans;
    // Scans the whole list in order, so the spans rise and neighbouring matches merge.
    for (std::int32_t at = 0; at < list.Count(); ++at) {
        if (SamePhrase(list[at].Phrase, picked->Phrase)) AppendRow(spans, at);
    }
    return spans;
}

}  // namespace velliqor
