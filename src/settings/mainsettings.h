#pragma once
// The main window's stored settings: the values of "\Software\Velliqor",
// and the two call sequences that load them with the filter list when the
// window is built and save what it changed when it is closed.

#include "enginelist.h"
#include "filterlist.h"
#include "recentfiles.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velliqor {

class TRegistry;

inline constexpr char kSettingsKey[] = "\\Software\\Velliqor";

// What the window and velliqor-report start from while nothing is stored:
// the window's designed size (its inside; a stored size is the outer one)
// and column widths (N, Search phrase, Hits, Position, Score), and the sort
// code for the highest score first.
inline constexpr std::int32_t kDefaultWindowWidth = 592;
inline constexpr std::int32_t kDefaultWindowHeight = 354;
inline constexpr std::array<std::int32_t, 5> kDefaultColumnWidths = {50, 300, 50, 50, 70};
inline constexpr std::int32_t kDefaultSortCode = 4;
// The chart pane below the table: hidden, and this high when first shown.
inline constexpr std::int32_t kDefaultChartHeight = 200;

struct TMainSettings {
    // Window placement in pixels; the window puts its designed ones here
    // before loading, and what it reports before saving.
    std::int32_t Top = 0;
    std::int32_t Left = 0;
    std::int32_t Width = kDefaultWindowWidth;
    std::int32_t Height = kDefaultWindowHeight;
    // Width or Height was read from a store: they are the outer size then.
    // Never written.
    bool SizeStored = false;
    // The list columns N, Search phrase, Hits, Position, Score.
    std::vector<std::int32_t> ColumnWidths =
        std::vector<std::int32_t>(kDefaultColumnWidths.begin(), kDefaultColumnWidths.end());
    // The sort key's number, negative when the order is reversed.
    std::int32_t SortCode = kDefaultSortCode;
    bool HideSingleWords = false;
    bool ShowPercent = false;
    std::int32_t FindFlags = 0;
    bool TabDelimited = false;
    // The folder of the last file opened (file system bytes); empty: none yet.
    std::string LastFolder;
    // The chart pane: shown or not, and its height in pixels.
    bool ChartShown = false;
    std::int32_t ChartHeight = kDefaultChartHeight;
    // The folder of the last file a save dialog wrote; empty: none yet.
    std::string LastSaveFolder;
    // The host of the site whose own search every load looks for, as the
    // user named it; empty: each load finds it.
    std::string SiteHost;
    // View > Clicks without a phrase: the engines' clicks that gave no
    // phrase are rows of the table too.
    bool ClicksWithoutPhrase = false;
    // The sets of files opened last, newest first (the key of their own,
    // see recentfiles.h).
    std::vector<TFileSet> RecentFiles;
};

// Each of the values that exists in the open key replaces its field, as
// stored (no range checks), and a width or height read sets SizeStored. A
// value of the wrong type is skipped with a warning naming it; its field
// keeps what it had.
void LoadSettings(TRegistry& registry, TMainSettings& settings);
// Writes, in their fixed order, each of the eleven values that differs from
// `applied` or that the open key lacks or holds with another type; a value
// already in the key keeps its place there. The chart pane's two values and
// the save dialogs' folder, newer than the others, are written only when
// they differ from `applied` or are held with another type, and so are the
// site's host and the clicks without a phrase, so a store keeps its values
// as they were until they change. The recent files have a key of
// their own, which the two calls below read and write.
void SaveSettings(TRegistry& registry, const TMainSettings& settings, const TMainSettings& applied);

// What a window applied when it was built: its settings as it showed them
// (sizes fitted to the screen) and the filter list as read. At close it writes
// only what differs from these, so that of two windows on one store the one
// closed last keeps what the other changed.
struct TAppliedSettings {
    TMainSettings Settings;
    TStoredFilters Filters;
};

// The window's construction: settings and filters under HKEY_LOCAL_MACHINE,
// then under HKEY_CURRENT_USER, whose values override.
void LoadMainWindowSettings(TMainSettings& settings, TStoredFilters& filters);
// The same with the engine table (see LoadEngineList), read in the same pass
// over each file, so that a fault of the file is told once.
void LoadMainWindowSettings(TMainSettings& settings, TStoredFilters& filters, std::optional<TStoredEngines>& engines);
// The window's close, under HKEY_CURRENT_USER in one commit: the values
// as SaveSettings writes them, the filter list when it differs from the
// applied one or the user's store has none, and the recent files when they
// differ from the applied ones. False when something was not
// saved, with a warning that names the store and the reason (none for a
// store that is read-only on purpose, see StoreFolderProblem); never throws.
bool SaveMainWindowSettings(const TMainSettings& settings, const TStoredFilters& filters,
                            const TAppliedSettings& applied);

}  // namespace velliqor
