#include "visiblelist.h"

#include "filterset.h"
#include "results/text/phrasetext.h"

#include "engine/table/parallelsort.h"

#include <algorithm>

namespace velliqor {

namespace {

// How many entries ahead the walks over the table fetch memory.
constexpr std::int32_t kAhead = 16;

// What the orders read of an entry, gathered once per sort: the score is
// computed once instead of at every comparison, and the phrase rank stands
// in for the phrase bytes.
struct TSortItem {
    double Score;
    std::int32_t Hits;
    std::int32_t Position;
    std::uint32_t PhraseRank;
    std::int32_t Engine;
    const TRange* Entry;
};

template <class T>
int Order(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// The comparators: negative when a goes before b in the key's own direction
// (A to Z, the smaller number first). Each ends in ComparePhrase: the
// phrase, fewer hits, lower score, then the position and last the engine's
// row, which set apart the entries that the rest ties (one phrase at two
// positions, or from two engines, with equal hits and scores): no two
// entries tie, so the order is the same every run.
int ComparePhrase(const TSortItem& a, const TSortItem& b)
{
    if (const int c = Order(a.PhraseRank, b.PhraseRank); c != 0) return c;
    if (const int c = Order(a.Hits, b.Hits); c != 0) return c;
    if (const int c = Order(a.Score, b.Score); c != 0) return c;
    if (const int c = Order(a.Position, b.Position); c != 0) return c;
    return Order(a.Engine, b.Engine);
}

int CompareHits(const TSortItem& a, const TSortItem& b)
{
    if (const int c = Order(a.Hits, b.Hits); c != 0) return c;
    return ComparePhrase(a, b);
}

int ComparePosition(const TSortItem& a, const TSortItem& b)
{
    if (const int c = Order(a.Position, b.Position); c != 0) return c;
    return ComparePhrase(a, b);
}

int CompareScore(const TSortItem& a, const TSortItem& b)
{
    if (const int c = Order(a.Score, b.Score); c != 0) return c;
    return ComparePhrase(a, b);
}

int CompareEngine(const TSortItem& a, const TSortItem& b)
{
    if (const int c = Order(a.Engine, b.Engine); c != 0) return c;
    return ComparePhrase(a, b);
}

// Sorts the keys, the comparator negated when `negated`, and hands them to
// `put` in the new order.
template <int (*Compare)(const TSortItem&, const TSortItem&), class Put>
void SortKeys(std::vector<TSortItem>& keys, bool negated, Put put)
{
    if (negated) {
        SortAndHandOn(
            keys.begin(), keys.end(), [](const TSortItem& a, const TSortItem& b) { return Compare(b, a) < 0; }, put);
    } else {
        SortAndHandOn(
            keys.begin(), keys.end(), [](const TSortItem& a, const TSortItem& b) { return Compare(a, b) < 0; }, put);
    }
}

}  // namespace

const TRange* TVisibleList::At(std::int32_t row) const
{
    if (row < 0 || row >= Count()) return nullptr;
    return rows_[static_cast<std::size_t>(row)].Entry;
}

void TVisibleList::FetchAhead(std::int32_t row) const
{
    const std::int32_t count = Count();
    if (row + kAhead < count) __builtin_prefetch(&(*this)[row + kAhead]);
    if (row + kAhead / 2 < count) __builtin_prefetch((*this)[row + kAhead / 2].Phrase.data());
}

std::int32_t TVisibleList::IndexOf(const TRange* entry) const
{
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        if (rows_[i].Entry == entry) return static_cast<std::int32_t>(i);
    }
    return -1;
}

void TVisibleList::Clear()
{
    rows_.clear();
    rows_.shrink_to_fit();
    totalHits_ = 0;
    findIndex_ = -1;
    showsEngines_ = false;
}

void RebuildVisibleList(TVisibleList& list, const TRanges& ranges, std::span<const TFilter> filters,
                        bool hideSingleWords, TSortOrder order, const QLocale& locale)
{
    const TFilterSet filterSet(filters, locale);
    std::vector<TVisibleList::TRow> rows;
    rows.reserve(static_cast<std::size_t>(ranges.Count()));
    std::int64_t totalHits = 0;
    std::uint32_t rank = 0;
    const TRange* previous = nullptr;
    const std::int32_t count = ranges.Count();
    for (std::int32_t i = 0; i < count; ++i) {
        // Table order is not the order the entries lie in memory: fetch the
        // entries, then their phrases, some steps ahead.
        if (i + kAhead < count) __builtin_prefetch(&ranges.Get(i + kAhead));
        if (i + kAhead / 2 < count) __builtin_prefetch(ranges.Get(i + kAhead / 2).Phrase.data());
        const TRange& entry = ranges.Get(i);
        if (hideSingleWords && entry.SingleWord) continue;
        if (!filterSet.Passes(entry.Phrase, PhraseCharset(entry))) continue;
        if (previous && !SamePhrase(previous->Phrase, entry.Phrase)) ++rank;
        rows.push_back({&entry, rank});
        totalHits += entry.Hits;
        previous = &entry;
    }
    // Built aside, so a failure leaves the old list as it was.
    list.rows_ = std::move(rows);
    list.totalHits_ = totalHits;
    list.showsEngines_ = ranges.SeveralEngines();
    SortVisibleList(list, order);
}

void SortVisibleList(TVisibleList& list, TSortOrder order)
{
    list.findIndex_ = -1;
    if (!Sorts(order) || list.rows_.size() < 2) return;

    std::vector<TSortItem> keys;
    keys.reserve(list.rows_.size());
    for (std::size_t i = 0; i < list.rows_.size(); ++i) {
        if (i + kAhead < list.rows_.size()) __builtin_prefetch(list.rows_[i + kAhead].Entry);
        const TVisibleList::TRow& row = list.rows_[i];
        keys.push_back({row.Entry->ComputeScore(), row.Entry->Hits, row.Entry->Position, row.PhraseRank,
                        row.Entry->Engine, row.Entry});
    }
    // The normal direction is ascending for the phrase and the engine and
    // descending for the numbers; the reversed one is the whole order
    // backwards.
    const bool reversed = order.Direction == TSortDirection::Reversed;
    // The keys carry the rows whole, so the list is rewritten in place.
    std::size_t row = 0;
    const auto put = [&list, &row](const TSortItem& key) { list.rows_[row++] = {key.Entry, key.PhraseRank}; };
    switch (order.Key) {
    case TSortKey::Phrase:
        SortKeys<ComparePhrase>(keys, reversed, put);
        break;
    case TSortKey::Hits:
        SortKeys<CompareHits>(keys, !reversed, put);
        break;
    case TSortKey::Position:
        SortKeys<ComparePosition>(keys, !reversed, put);
        break;
    case TSortKey::Score:
        SortKeys<CompareScore>(keys, !reversed, put);
        break;
    case TSortKey::Engine:
        SortKeys<CompareEngine>(keys, reversed, put);
        break;
    case TSortKey::None:
        break;
    }
}

}  // namespace velliqor
