#pragma once
// The engine table as the settings store it: each row as its text
// (engine/enginerow.h), the built-in rows when nothing is stored. Shared by
// the window and velliqor-report.

#include "engine/referrers/searchengines.h"
#include "settings/enginelist.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velliqor {

// The rows that `stored` describes, in its order; the built-in rows, as at
// first, when nothing is stored. A row that cannot be read, or whose name an
// earlier row has, is skipped with a warning naming its value and why.
std::vector<TSearchEngine> EngineRowsOf(const std::optional<TStoredEngines>& stored);
std::vector<std::string> StoredEngineRowsOf(std::span<const TSearchEngine> rows);

// SaveEngineList of the rows.
bool SaveStoredEngines(std::span<const TSearchEngine> rows);

}  // namespace velliqor
