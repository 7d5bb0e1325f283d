/*
 * Moves the engine table's rows, numbered string values of one key, between the stores and the
 * program. Loading reads the machine store, then the user's, and the last one that has the key
 * supplies the whole table. Saving writes to the user's store only and turns registry errors into
 * warnings.
 */
#include "enginelist.h"

#include "readorskip.h"
#include "registry.h"
#include "warning.h"

namespace velliqor {

namespace {

// True when the root has the key; its rows then replace `rows`.
bool LoadFrom(TRegistry& registry, std::optional<TStoredEngines>& rows)
{
    // Without the key, `rows` keeps what an earlier root put there.
    if (!registry.OpenKeyReadOnly(kEnginesKey)) return false;
    rows = ReadEngineList(registry);
    return true;
}

}  // namespace

TStoredEngines ReadEngineList(TRegistry& registry)
{
    const std::string key = std::string(RootKeyName(registry.Root())) + "\\" + registry.CurrentPath();
    TStoredEngines rows;
    for (const std::string& name : registry.GetValueNames()) {
        std::string text;
        if (!ReadOrSkip([&] { text = registry.ReadString(name); })) continue;
        rows.push_back({std::move(text), "the value \"" + name + "\" of " + key});
    }
    return rows;
}

void WriteEngineList(TRegistry& registry, const std::vector<std::string>& rows)
{
    // Old values are deleted first, so a table of 5 rows saved as 3 rows leaves no stale "3" or
    // "4".
    for (const std::string& name : registry.GetValueNames()) registry.DeleteValue(name);
    for (std::size_t i = 0; i < rows.size(); ++i) registry.WriteString(std::to_string(i), rows[i]);
}

std::optional<TStoredEngines> LoadEngineList()
{
    std::optional<TStoredEngines> rows;
    TRegistry registry(TRootKey::LocalMachine);
    LoadFrom(registry, rows);
    registry.SetRoot(TRootKey::CurrentUser);
    LoadFrom(registry, rows);
    return rows;
}

bool SaveEngineList(const std::vector<std::string>& rows)
{
    TRegistry registry(TRootKey::CurrentUser);
    bool written = false;
    try {
        if (registry.OpenKey(kEnginesKey)) {
            WriteEngineList(registry, rows);
            written = true;
        } else if (const std::string problem = registry.WriteProblem(); !problem.empty()) {
            SettingsWarning("the engines were not saved: " + problem);
        }
    } catch (const ERegistryError& e) {
        SettingsWarning(e.what());
    }
    // A failed commit returns false even when every row was written.
    return registry.Release() && written;
}

}  // namespace velliqor
