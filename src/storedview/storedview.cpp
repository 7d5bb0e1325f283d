/*
 * Converts between the view state and the settings that store it: ViewStateOf builds a view from
 * the main settings and the stored filter list, while StoreViewState and StoredFiltersOf write the
 * two back separately. Flags cross between the signed stored integers and the view's unsigned ones
 * through casts that keep every bit.
 */
#include "storedview.h"

namespace velliqor {

// The settings know no sort keys; the stored default is the view's default.
static_assert(kDefaultSortCode == static_cast<std::int32_t>(kDefaultSortOrder.Key) &&
              kDefaultSortOrder.Direction == TSortDirection::Normal);

TFilterList FiltersOf(const TStoredFilters& stored)
{
    TFilterList filters;
    filters.reserve(stored.size());
    // Each stored pair becomes one filter. A stored flags value of -1 becomes 0xFFFFFFFF here, and
    // StoredFiltersOf turns it back into -1.
    for (const auto& [text, flags] : stored) filters.push_back({text, static_cast<std::uint32_t>(flags)});
    return filters;
}

TStoredFilters StoredFiltersOf(const TFilterList& filters)
{
    TStoredFilters stored;
    stored.reserve(filters.size());
    for (const TFilter& filter : filters) stored.emplace_back(filter.Text, static_cast<std::int32_t>(filter.Flags));
    return stored;
}

TViewState ViewStateOf(const TMainSettings& settings, const TStoredFilters& filters)
{
    TViewState view;
    view.Order = SortOrderOfCode(settings.SortCode);
    view.HideSingleWords = settings.HideSingleWords;
    view.Filters = FiltersOf(filters);
    view.FindFlags = static_cast<std::uint32_t>(settings.FindFlags);
    view.ShowPercent = settings.ShowPercent;
    return view;
}

void StoreViewState(const TViewState& view, TMainSettings& settings)
{
    settings.SortCode = SortCodeOf(view.Order);
    settings.HideSingleWords = view.HideSingleWords;
    settings.FindFlags = static_cast<std::int32_t>(view.FindFlags);
    settings.ShowPercent = view.ShowPercent;
}

}  // namespace velliqor
