#pragma once
// The main window's stored settings: the ten values of "\Software\Velliqor",
// and the two call sequences that load them with the filter list when the
// window is built and save them when it is destroyed.

#include "filterlist.h"

#include <cstdint>
#include <vector>

namespace velliqor {

class TRegistry;

inline constexpr char kSettingsKey[] = "\\Software\\Velliqor";

struct TMainSettings {
    // Window placement in pixels; the window puts its designed ones here
    // before loading, and what it reports before saving.
    std::int32_t Top = 0;
    std::int32_t Left = 0;
    std::int32_t Width = 592;
    std::int32_t Height = 354;
    // The list columns N, Search phrase, Hits, Position, Score.
    std::vector<std::int32_t> ColumnWidths{50, 300, 50, 50, 70};
    std::int32_t SortCode = 4;
    bool HideSingleWords = false;
    bool ShowPercent = false;
    std::int32_t FindFlags = 0;
    bool TabDelimited = false;
};

// Each of the ten values that exists in the open key replaces its field, as
// stored (no range checks). A value of the wrong type is skipped with a
// warning naming it; its field keeps what it had.
void LoadSettings(TRegistry& registry, TMainSettings& settings);
// Writes all ten values, in their fixed order.
void SaveSettings(TRegistry& registry, const TMainSettings& settings);

// The window's construction: settings and filters under HKEY_LOCAL_MACHINE,
// then under HKEY_CURRENT_USER, whose values override.
void LoadMainWindowSettings(TMainSettings& settings, TStoredFilters& filters);
// The window's destruction: both groups under HKEY_CURRENT_USER, one commit.
// False when something was not saved; never throws.
bool SaveMainWindowSettings(const TMainSettings& settings, const TStoredFilters& filters);

}  // namespace velliqor
