#pragma once
// The window's commands and the table they are made from: each row gives a
// command's name, menu, caption, hint, shortcut, picture and whether it is
// checked on and off. A command is added by a row here; the window makes
// its QAction from the row.

#include "actionicons.h"

#include <QKeySequence>

#include <array>
#include <optional>

namespace velliqor {

// The window's commands; each QAction's object name is its command name
// ("OpenAction", "ByHitAction", ...).
enum class TMainAction {
    Open,           // File > Open...: choose log files and load them
    Reload,         // File > Reload: load the last load's files again
    Stop,           // File > Stop loading, Escape: end the running load with what it read
    Export,         // File > Export...: write the visible list to a CSV or TSV file
    SaveResults,    // File > Save Results...: write the last load's table to a results file
    SaveChart,      // File > Save Chart...: write the charts to a PNG or SVG file
    Filter,         // File > Filter...: edit the include and exclude filters
    Engines,        // File > Engines...: edit the search engine rows that loads read
    Exit,           // File > Exit...: close the window
    Copy,           // Edit > Copy: the selected rows to the clipboard
    SelectAll,      // Edit > Select all
    Find,           // Edit > Find...: search the list for a text
    More,           // Edit > Find again...: the next match of the last search
    Word,           // View > Hide single words
    Perc,           // View > Show percents: hits as percent of the visible total
    NotProvided,    // View > Clicks without a phrase: engine clicks that gave none are rows too
    ByPh,           // View > Sort by phrase
    ByHit,          // View > Sort by hits
    ByPos,          // View > Sort by position
    ByRat,          // View > Sort by rating (the score)
    ByEng,          // View > Sort by engine, while the list shows engines
    ByRev,          // View > Reverse order
    DateRange,      // View > Date range...: show only the hits of a span of days
    Chart,          // View > Chart: show or hide the chart pane below the table
    EveryPosition,  // (context menu) select the rows of the focused row's phrase at every position
    OptsTabDelim,   // Options > Copy TAB-delimited: TABs between the copied fields, not blanks
    SiteHost,       // Options > Site host...: name the site whose own search every load looks for
    About,          // Help > About
};
inline constexpr int kMainActionCount = static_cast<int>(TMainAction::About) + 1;

struct TActionDefinition {
    TMainAction Action;
    const char* Name;      // the QAction's object name
    const char* Category;  // the menu it belongs to, as the first design named them
    const char* Caption;
    // The tool tip and the status tip; empty: the caption is the tool tip
    // and the status bar shows nothing.
    const char* Hint;
    QKeySequence Shortcut;
    std::optional<TActionImage> Image;
    bool Checkable;
};

// One row per command, each command once; sized by the commands, so a
// command without a row does not build.
const std::array<TActionDefinition, kMainActionCount>& MainActionDefinitions();

}  // namespace velliqor
