#pragma once
// The stored engine table: "\Software\Velliqor\Engines", one string value per
// row, named 0 to n - 1 in table order. The settings keep each row's text as
// it is; what it says, and whether it can be read, is for the reader to
// decide (see storedview/storedengines.h). A settings file without the key
// means the built-in rows, so files of older versions read as before, and
// one row edited wrong by hand costs that row alone.

#include <optional>
#include <string>
#include <vector>

namespace velliqor {

class TRegistry;

inline constexpr char kEnginesKey[] = "\\Software\\Velliqor\\Engines";

struct TStoredEngineRow {
    std::string Text;
    // The value and key it came from, for a warning: the value "3" of
    // HKEY_CURRENT_USER\Software\Velliqor\Engines.
    std::string Where;
};
using TStoredEngines = std::vector<TStoredEngineRow>;

// The open key's rows in enumeration order; a value of another type than
// string is skipped with a warning naming it.
TStoredEngines ReadEngineList(TRegistry& registry);
// Deletes every value of the key opened for writing and writes the rows.
void WriteEngineList(TRegistry& registry, const std::vector<std::string>& rows);

// The rows under HKEY_LOCAL_MACHINE, replaced whole by those under
// HKEY_CURRENT_USER when the user's store has the key; nothing when neither
// has it.
std::optional<TStoredEngines> LoadEngineList();
// Writes the rows under HKEY_CURRENT_USER in one commit. False when they were
// not saved, with a warning saying why (none for a store that is read-only
// on purpose); never throws.
bool SaveEngineList(const std::vector<std::string>& rows);

}  // namespace velliqor
