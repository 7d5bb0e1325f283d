/*
 * Rebuilds a visible list under the view state, and sorts it while returning the row to which the
 * focused entry has moved.
 */
#include "viewstate.h"

namespace velliqor {

void TViewState::Rebuild(TVisibleList& list, const TRanges& ranges, const QLocale& locale) const
{
    RebuildVisibleList(list, ranges, Filters, HideSingleWords, Order, locale);
}

std::int32_t TViewState::SortBy(TVisibleList& list, TSortOrder order, std::int32_t focusedRow)
{
    const TRange* focused = list.At(focusedRow);
    Order = order;
    SortVisibleList(list, order);
    return focused ? list.IndexOf(focused) : -1;
}

}  // namespace velliqor
