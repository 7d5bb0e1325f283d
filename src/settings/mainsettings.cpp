#include "mainsettings.h"

#include "columnwidths.h"
#include "readorskip.h"
#include "registry.h"
#include "warning.h"

namespace velliqor {

namespace {

void LoadInteger(const TRegistry& registry, const char* name, std::int32_t& field)
{
    if (registry.ValueExists(name)) ReadOrSkip([&] { field = registry.ReadInteger(name); });
}

void LoadBool(const TRegistry& registry, const char* name, bool& field)
{
    if (registry.ValueExists(name)) ReadOrSkip([&] { field = registry.ReadBool(name); });
}

void LoadGroups(TRegistry& registry, TMainSettings& settings, TStoredFilters& filters)
{
    if (registry.OpenKeyReadOnly(kSettingsKey)) LoadSettings(registry, settings);
    if (registry.OpenKeyReadOnly(kFiltersKey)) LoadFilters(registry, filters);
}

}  // namespace

void LoadSettings(TRegistry& registry, TMainSettings& settings)
{
    LoadInteger(registry, "Top", settings.Top);
    LoadInteger(registry, "Left", settings.Left);
    LoadInteger(registry, "Width", settings.Width);
    LoadInteger(registry, "Height", settings.Height);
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
}

void SaveSettings(TRegistry& registry, const TMainSettings& settings)
{
    registry.WriteInteger("Top", settings.Top);
    registry.WriteInteger("Left", settings.Left);
    registry.WriteInteger("Width", settings.Width);
    registry.WriteInteger("Height", settings.Height);
    registry.WriteString("Widths", GetColumnWidths(settings.ColumnWidths));
    registry.WriteInteger("Sorting", settings.SortCode);
    registry.WriteBool("Hidding", settings.HideSingleWords);
    registry.WriteBool("Percent", settings.ShowPercent);
    registry.WriteInteger("FindFlag", settings.FindFlags);
    registry.WriteBool("TabDelim", settings.TabDelimited);
}

void LoadMainWindowSettings(TMainSettings& settings, TStoredFilters& filters)
{
    TRegistry registry(TRootKey::LocalMachine);
    LoadGroups(registry, settings, filters);
    registry.SetRoot(TRootKey::CurrentUser);
    LoadGroups(registry, settings, filters);
}

bool SaveMainWindowSettings(const TMainSettings& settings, const TStoredFilters& filters)
{
    TRegistry registry(TRootKey::CurrentUser);
    bool complete = true;
    try {
        if (registry.OpenKey(kSettingsKey)) {
            SaveSettings(registry, settings);
        } else {
            complete = false;
        }
        if (registry.OpenKey(kFiltersKey)) {
            SaveFilters(registry, filters);
        } else {
            complete = false;
        }
    } catch (const ERegistryError& e) {
        // Runs while the window is destroyed, where nothing may throw; what
        // was written before the refused value is still committed.
        SettingsWarning(e.what());
        complete = false;
    }
    return registry.Release() && complete;
}

}  // namespace velliqor
