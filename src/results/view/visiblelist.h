#pragma once
// The entries of the phrase table that the view shows, in display order:
// references into the table, never copies. Row i of the view is entry i.
// The references hold only while the table keeps its entries: clear the list
// whenever the table is cleared.

#include "filter.h"
#include "sortorder.h"

#include "engine/table/ranges.h"

#include <QLocale>
#include <QString>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace velliqor {

class TVisibleList;

// Fills the list from the table, in table order: entries with SingleWord set
// (clicks without a phrase among them: they have no phrase of several
// words) are skipped when hideSingleWords is, then those that pass no
// include filter (when there is one) or any exclude filter, which never
// match clicks without a phrase; then sorts by order.
void RebuildVisibleList(TVisibleList& list, const TRanges& ranges, std::span<const TFilter> filters,
                        bool hideSingleWords, TSortOrder order, const QLocale& locale = QLocale::system());

// Orders the list by the order's key: phrase A to Z, the most hits, the
// largest position or the highest score first, or the engine rows' order,
// each tie broken by the phrase (A to Z), fewer hits, lower score, the
// position, then the engine's row, so that no two entries tie; reversed, the
// whole order backwards, tie-breaks included. An order that does not sort
// leaves the list as it is. FindIndex becomes -1 in every case.
void SortVisibleList(TVisibleList& list, TSortOrder order);

class TVisibleList {
public:
    std::int32_t Count() const { return static_cast<std::int32_t>(rows_.size()); }
    bool Empty() const { return rows_.empty(); }
    // 0 <= row < Count().
    const TRange& operator[](std::int32_t row) const { return *rows_[static_cast<std::size_t>(row)].Entry; }
    // The entry shown at `row`, or nullptr when the row lies outside the list.
    const TRange* At(std::int32_t row) const;
    // The row that shows `entry`, or -1.
    std::int32_t IndexOf(const TRange* entry) const;
    // A walk over the rows in display order, which lie all over the table,
    // calls this for each row: it fetches the entry and then the phrase of
    // rows some way ahead.
    void FetchAhead(std::int32_t row) const;

    // The sum of Hits over the list, as of the last rebuild.
    std::int64_t TotalHits() const { return totalHits_; }
    // The table was read with more than one engine row on: each entry's
    // engine is shown, as of the last rebuild.
    bool ShowsEngines() const { return showsEngines_; }

    // -1: no search under way; a row: the last match; Count(): the search
    // reached the end. Every sort and rebuild sets it to -1.
    std::int32_t FindIndex() const { return findIndex_; }
    void ResetFind() { findIndex_ = -1; }

    // Empty, TotalHits 0, FindIndex -1, no engines: for the moment the table
    // is cleared.
    void Clear();

private:
    friend void RebuildVisibleList(TVisibleList&, const TRanges&, std::span<const TFilter>, bool, TSortOrder,
                                   const QLocale&);
    friend void SortVisibleList(TVisibleList&, TSortOrder);
    friend std::optional<std::int32_t> FindNext(TVisibleList&, const QString&, std::uint32_t, const QLocale&);

    struct TRow {
        const TRange* Entry;
        // Equal for entries whose phrases compare equal, rising with the phrase
        // order. The table lists entries in that order, so the rebuild numbers
        // them with one comparison each, and no sort compares phrase bytes.
        std::uint32_t PhraseRank;
    };
    std::vector<TRow> rows_;
    std::int64_t totalHits_ = 0;
    std::int32_t findIndex_ = -1;
    bool showsEngines_ = false;
};

}  // namespace velliqor
