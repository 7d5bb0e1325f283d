/*
 * Translates a row-based selection into entry pointers and back. The constructor collects the
 * entries on the selected rows into a sorted, duplicate-free vector and remembers the focused
 * entry. RowsIn walks a possibly rebuilt list and turns the rows holding those entries back into
 * spans.
 */
#include "entryselection.h"

#include <algorithm>
#include <functional>

namespace velliqor {

TEntrySelection::TEntrySelection(const TVisibleList& list, std::span<const TRowSpan> selected, std::int32_t focusedRow)
    : focused_(list.At(focusedRow))
{
    for (const TRowSpan& span : selected) {
        // A span is cut to the list's rows; one lying wholly outside, or with First after Last,
        // adds nothing.
        const std::int32_t first = std::max<std::int32_t>(span.First, 0);
        const std::int32_t last = std::min(span.Last, list.Count() - 1);
        for (std::int32_t row = first; row <= last; ++row) selected_.push_back(list.At(row));
    }
    // Sorting lets RowsIn binary-search; unique drops entries that overlapping spans added twice.
    std::sort(selected_.begin(), selected_.end(), std::less<>());
    selected_.erase(std::unique(selected_.begin(), selected_.end()), selected_.end());
}

TRowSelection TEntrySelection::RowsIn(const TVisibleList& list) const
{
    TRowSelection rows;
    for (std::int32_t row = 0; row < list.Count(); ++row) {
        const TRange* entry = list.At(row);
        // Focus is found on its own, whether or not the focused entry is selected.
        if (entry == focused_) rows.FocusedRow = row;
        if (!std::binary_search(selected_.begin(), selected_.end(), entry, std::less<>())) continue;
        // Rows arrive in ascending order.
        AppendRow(rows.Spans, row);
    }
    return rows;
}

}  // namespace velliqor
