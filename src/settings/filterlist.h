#pragma once
// The stored filter list: subkey ".Default" of "\Software\Velliqor\Filters",
// one string value per filter, "<flags>,<text>", named 0 to n - 1.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace velliqor {

class TRegistry;

// Filter texts (bytes, unchanged) with their FilterFlags, in list order, as
// stored; the window converts them to and from its own filter list.
using TStoredFilters = std::vector<std::pair<std::string, std::int32_t>>;

inline constexpr char kFiltersKey[] = "\\Software\\Velliqor\\Filters";

// Replaces `list` by the open key's values in enumeration order. A value
// without leading decimal digits (after blanks), with digits beyond the
// 32-bit range, or of another type than string is skipped; the last with a
// warning naming it.
void ReadFilterList(TRegistry& registry, TStoredFilters& list);
// Deletes every value of the key opened for writing, the default value too,
// and writes the list.
void WriteFilterList(TRegistry& registry, const TStoredFilters& list);

// With the accessor on the filters key: read (write) its ".Default" subkey,
// opening (creating) it; the accessor stands on the filters key again
// afterwards, on every path out.
void LoadFilters(TRegistry& registry, TStoredFilters& filters);
void SaveFilters(TRegistry& registry, const TStoredFilters& filters);

}  // namespace velliqor
