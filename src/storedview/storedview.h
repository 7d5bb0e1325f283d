#pragma once
// The view state as the settings store it: the order as the sort code, the
// hiding, percent and find flags among the main settings, the filters as the
// stored filter list. The find text is not stored.

#include "results/view/filter.h"
#include "results/view/viewstate.h"
#include "settings/filterlist.h"
#include "settings/mainsettings.h"

namespace velliqor {

// The flags keep their bits both ways, so a list read and written back is
// the list that was stored.
TFilterList FiltersOf(const TStoredFilters& stored);
TStoredFilters StoredFiltersOf(const TFilterList& filters);

// The view that `settings` and `filters` describe, with no find text.
TViewState ViewStateOf(const TMainSettings& settings, const TStoredFilters& filters);
// Puts the view's stored values into `settings`; its other fields stay.
void StoreViewState(const TViewState& view, TMainSettings& settings);

}  // namespace velliqor
