#pragma once
// What decides the visible list and how the window shows and searches it:
// the order, the hiding of one-word phrases, the filters, the last search
// and the percent display. The window keeps one, velliqor-report makes one
// from its command line, and the settings store all of it but the search
// text. One made from nothing is the programs' default view: highest score
// first, nothing hidden, no filters.

#include "filter.h"
#include "sortorder.h"
#include "visiblelist.h"

#include "engine/table/days.h"

#include <QLocale>
#include <QString>

#include <cstdint>
#include <optional>

namespace velliqor {

class TRanges;

// Highest score first.
inline constexpr TSortOrder kDefaultSortOrder{TSortKey::Score};

struct TViewState {
    TSortOrder Order = kDefaultSortOrder;
    bool HideSingleWords = false;
    TFilterList Filters;  // in list order
    // The last search, which Find again goes on with.
    QString FindText;
    std::uint32_t FindFlags = 0;  // kFindCaseSensitive; other bits are kept
    // The hits column as percent of the visible total.
    bool ShowPercent = false;

    // Fills the list from the table as RebuildVisibleList does under this
    // state's filters, hiding and order.
    void Rebuild(TVisibleList& list, const TRanges& ranges, const QLocale& locale = QLocale::system()) const;
    // The same over the hits of `whole` on a span of days, as if only the
    // lines of those days had been loaded: `part` is filled with them
    // (TRanges::FillFromDays) and the list made from it. With no span, over
    // `whole`, and `part` is emptied. The list then points into `part`, and
    // `part` into `whole`: clear the list before either changes.
    void Rebuild(TVisibleList& list, const TRanges& whole, const std::optional<TDaySpan>& days, TRanges& part,
                 const QLocale& locale = QLocale::system()) const;

    // A sort command: Order := order, then the list is sorted by it (even by
    // an order that does not sort, which still resets FindIndex). focusedRow
    // is the view's focused row, or -1. Returns the row where the entry that
    // was focused now stands, which the view focuses, selects and scrolls
    // to; -1 when there is none.
    std::int32_t SortBy(TVisibleList& list, TSortOrder order, std::int32_t focusedRow);
};

}  // namespace velliqor
