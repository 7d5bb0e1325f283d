/*
 * Applies the view state to a visible list: it rebuilds the list from the whole table or from one
 * span of days, and it sorts the list while tracking the focused entry.
 */
#include "viewstate.h"

#include "engine/table/ranges.h"

namespace velliqor {

void TViewState::Rebuild(TVisibleList& list, const TRanges& ranges, const QLocale& locale) const
{
    RebuildVisibleList(list, ranges, Filters, HideSingleWords, Order, locale);
}

void TViewState::Rebuild(TVisibleList& list, const TRanges& whole, const std::optional<TDaySpan>& days, TRanges& part,
                         const QLocale& locale) const
{
    // Cleared first because the list may point into `part`, which the next step empties or
    // refills.
    list.Clear();
    if (!days) {
        part.Clear();
        Rebuild(list, whole, locale);
        return;
    }
    part.FillFromDays(whole, *days);
    Rebuild(list, part, locale);
}

std::int32_t TViewState::SortBy(TVisibleList& list, TSortOrder order, std::int32_t focusedRow)
{
    // The entry is taken before sorting moves it; a row outside the list yields nullptr and so a
    // result of -1.
    const TRange* focused = list.At(focusedRow);
    Order = order;
    SortVisibleList(list, order);
    return focused ? list.IndexOf(focused) : -1;
}

}  // namespace velliqor
