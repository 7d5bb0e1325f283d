#pragma once
// The view's selection and focus held by entry instead of by row, so that a
// rebuild of the visible list over the same table shows them again on
// whatever rows the entries land. Entries no longer shown drop out. After a
// load the table is new and nothing carries over.

#include "rowspans.h"
#include "visiblelist.h"

#include <cstdint>
#include <span>
#include <vector>

namespace velliqor {

struct TRowSelection {
    std::vector<TRowSpan> Spans;  // ascending, neither overlapping nor touching
    std::int32_t FocusedRow = -1;
};

class TEntrySelection {
public:
    // The entries on the selected rows (spans in any order, overlapping or
    // not) and on the focused row (-1: none); rows outside the list are left
    // out.
    TEntrySelection(const TVisibleList& list, std::span<const TRowSpan> selected, std::int32_t focusedRow);

    // The rows of `list` that show those entries now.
    TRowSelection RowsIn(const TVisibleList& list) const;

private:
    std::vector<const TRange*> selected_;  // ascending by address, for binary search
    const TRange* focused_ = nullptr;
};

}  // namespace velliqor
