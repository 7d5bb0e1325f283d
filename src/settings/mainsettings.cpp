/*
 * Loads and saves the main window's settings, the filter list, the recent files and, when asked,
 * the engine table. Loading walks the same keys in the machine store and then in the user's store,
 * and each key that opens overwrites what came before it. Saving writes to the user's store only,
 * and only what differs from what the window applied when it was built or what cannot be read
 * back. All of it is committed once, and registry errors become warnings and a false result.
 */
#include "mainsettings.h"

#include "columnwidths.h"
#include "readorskip.h"
#include "registry.h"
#include "warning.h"

namespace velliqor {

namespace {

// True when the value was there and read.
bool LoadInteger(const TRegistry& registry, const char* name, std::int32_t& field)
{
    // A missing value leaves the field as it was and returns false. A value of the wrong type
    // warns and also returns false, which keeps SizeStored unset.
    return registry.ValueExists(name) && ReadOrSkip([&] { field = registry.ReadInteger(name); });
}

void LoadBool(const TRegistry& registry, const char* name, bool& field)
{
    if (registry.ValueExists(name)) ReadOrSkip([&] { field = registry.ReadBool(name); });
}

// True when the open key holds the value as its reader expects it.
template <typename Read>
bool Readable(Read&& read)
{
    // Unlike ReadOrSkip this gives no warning: here an unreadable value only means that it gets
    // rewritten.
    try {
        read();
        return true;
    } catch (const ERegistryError&) {
        return false;
    }
}

// A value that cannot be read is as good as missing: writing it mends the
// store, which would otherwise warn at every start. A flag is the integer 1
// or 0.
void SaveInteger(TRegistry& registry, const char* name, std::int32_t value, std::int32_t applied)
{
    // Bools arrive as 1 or 0. There is no ValueExists guard as in SaveNewerInteger, so a value the
    // key lacks fails Readable and is written even when it equals the applied one.
    if (value != applied || !Readable([&] { registry.ReadInteger(name); })) registry.WriteInteger(name, value);
}

// A value newer than the store: left out while it keeps its default.
void SaveNewerInteger(TRegistry& registry, const char* name, std::int32_t value, std::int32_t applied)
{
    // With ChartShown equal to the applied value and no "Chart" value in the key, nothing is
    // written, so a store from before the chart pane stays as it was.
    if (value != applied || (registry.ValueExists(name) && !Readable([&] { registry.ReadInteger(name); })))
        registry.WriteInteger(name, value);
}

void SaveNewerString(TRegistry& registry, const char* name, const std::string& value, const std::string& applied)
{
    if (value != applied || (registry.ValueExists(name) && !Readable([&] { registry.ReadString(name); })))
        registry.WriteString(name, value);
}

void SaveString(TRegistry& registry, const char* name, const std::string& value, bool changed)
{
    // The caller works out `changed`, because Widths compares the column vector but stores its
    // text form.
    if (changed || !registry.ValueExists(name) || !Readable([&] { registry.ReadString(name); }))
        registry.WriteString(name, value);
}

// A store that refuses every key for writing loses the whole save: said once,
// with the reason, unless the store is read-only on purpose.
void WarnNotSaved(TRegistry& registry)
{
    const std::string problem = registry.WriteProblem();
    // An empty problem stands for a store that is read-only on purpose.
    if (problem.empty()) return;
    const std::string fileName = StoreFileName(TRootKey::CurrentUser);
    SettingsWarning((fileName.empty() ? std::string("settings not saved") : "settings not saved to " + fileName) +
                    ": " + problem);
}

void LoadGroups(TRegistry& registry, TMainSettings& settings, TStoredFilters& filters,
                std::optional<TStoredEngines>* engines)
{
    // Settings are read value by value, so the user's store overrides only the values it holds.
    // The filter list, the engines and the recent files are each replaced whole by the later root
    // that has them.
    if (registry.OpenKeyReadOnly(kSettingsKey)) LoadSettings(registry, settings);
    if (registry.OpenKeyReadOnly(kFiltersKey)) LoadFilters(registry, filters);
    // A null `engines` leaves the engine key unread.
    if (engines && registry.OpenKeyReadOnly(kEnginesKey)) *engines = ReadEngineList(registry);
    if (registry.OpenKeyReadOnly(kRecentFilesKey)) settings.RecentFiles = ReadRecentFiles(registry);
}

void LoadBothRoots(TMainSettings& settings, TStoredFilters& filters, std::optional<TStoredEngines>* engines)
{
    TRegistry registry(TRootKey::LocalMachine);
    LoadGroups(registry, settings, filters, engines);
    registry.SetRoot(TRootKey::CurrentUser);
    LoadGroups(registry, settings, filters, engines);
}

}  // namespace

void LoadSettings(TRegistry& registry, TMainSettings& settings)
{
    LoadInteger(registry, "Top", settings.Top);
    LoadInteger(registry, "Left", settings.Left);
    // Reading either size marks the size as an outer one that came from a store.
    if (LoadInteger(registry, "Width", settings.Width)) settings.SizeStored = true;
    if (LoadInteger(registry, "Height", settings.Height)) settings.SizeStored = true;
    // SetColumnWidths turns the one Widths string into the vector; a value of the wrong type
    // leaves the widths as they were.
    if (registry.ValueExists("Widths")) {
        std::string widths;
        if (ReadOrSkip([&] { widths = registry.ReadString("Widths"); })) {
            SetColumnWidths(widths, settings.ColumnWidths);
        }
    }
    LoadInteger(registry, "Sorting", settings.SortCode);
    LoadBool(registry, "Hidding", settings.HideSingleWords);
    LoadBool(registry, "Percent", settings.ShowPercent);
    LoadInteger(registry, "FindFlag", settings.FindFlags);
    LoadBool(registry, "TabDelim", settings.TabDelimited);
    if (registry.ValueExists("LastFolder"))
        ReadOrSkip([&] { settings.LastFolder = registry.ReadString("LastFolder"); });
    LoadBool(registry, "Chart", settings.ChartShown);
    LoadInteger(registry, "ChartHeight", settings.ChartHeight);
    if (registry.ValueExists("LastSaveFolder"))
        ReadOrSkip([&] { settings.LastSaveFolder = registry.ReadString("LastSaveFolder"); });
    if (registry.ValueExists("SiteHost")) ReadOrSkip([&] { settings.SiteHost = registry.ReadString("SiteHost"); });
    LoadBool(registry, "ClicksWithoutPhrase", settings.ClicksWithoutPhrase);
}

void SaveSettings(TRegistry& registry, const TMainSettings& settings, const TMainSettings& applied)
{
    SaveInteger(registry, "Top", settings.Top, applied.Top);
    SaveInteger(registry, "Left", settings.Left, applied.Left);
    SaveInteger(registry, "Width", settings.Width, applied.Width);
    SaveInteger(registry, "Height", settings.Height, applied.Height);
    SaveString(registry, "Widths", GetColumnWidths(settings.ColumnWidths),
               settings.ColumnWidths != applied.ColumnWidths);
    SaveInteger(registry, "Sorting", settings.SortCode, applied.SortCode);
    SaveInteger(registry, "Hidding", settings.HideSingleWords, applied.HideSingleWords);
    SaveInteger(registry, "Percent", settings.ShowPercent, applied.ShowPercent);
    SaveInteger(registry, "FindFlag", settings.FindFlags, applied.FindFlags);
    SaveInteger(registry, "TabDelim", settings.TabDelimited, applied.TabDelimited);
    SaveString(registry, "LastFolder", settings.LastFolder, settings.LastFolder != applied.LastFolder);
    SaveNewerInteger(registry, "Chart", settings.ChartShown, applied.ChartShown);
    SaveNewerInteger(registry, "ChartHeight", settings.ChartHeight, applied.ChartHeight);
    SaveNewerString(registry, "LastSaveFolder", settings.LastSaveFolder, applied.LastSaveFolder);
    SaveNewerString(registry, "SiteHost", settings.SiteHost, applied.SiteHost);
    SaveNewerInteger(registry, "ClicksWithoutPhrase", settings.ClicksWithoutPhrase, applied.ClicksWithoutPhrase);
}

void LoadMainWindowSettings(TMainSettings& settings, TStoredFilters& filters)
{
    LoadBothRoots(settings, filters, nullptr);
}

void LoadMainWindowSettings(TMainSettings& settings, TStoredFilters& filters, std::optional<TStoredEngines>& engines)
{
    LoadBothRoots(settings, filters, &engines);
}

bool SaveMainWindowSettings(const TMainSettings& settings, const TStoredFilters& filters,
                            const TAppliedSettings& applied)
{
    // All writes go through one accessor, so that Release commits them together.
    TRegistry registry(TRootKey::CurrentUser);
    bool complete = true;
    try {
        // The subkey that SaveFilters writes.
        const bool listStored = registry.OpenKeyReadOnly(std::string(kFiltersKey) + "\\.Default");
        if (registry.OpenKey(kSettingsKey)) {
            SaveSettings(registry, settings, applied.Settings);
        } else {
            WarnNotSaved(registry);
            complete = false;
        }
        // A list equal to the applied one is still written when the user's store has none, such as
        // a list read from HKEY_LOCAL_MACHINE.
        if (filters != applied.Filters || !listStored) {
            if (registry.OpenKey(kFiltersKey)) {
                SaveFilters(registry, filters);
            } else {
                // Only a refused settings key produces a warning; this one only marks the save
                // incomplete.
                complete = false;
            }
        }
        if (settings.RecentFiles != applied.Settings.RecentFiles) {
            if (registry.OpenKey(kRecentFilesKey)) {
                WriteRecentFiles(registry, settings.RecentFiles);
            } else {
                complete = false;
            }
        }
    } catch (const ERegistryError& e) {
        // Runs while the window is destroyed, where nothing may throw; what
        // was written before the refused value is still committed.
        SettingsWarning(e.what());
        complete = false;
    }
    // A failed commit also makes the result false, even when every write was done.
    return registry.Release() && complete;
}

}  // namespace velliqor
