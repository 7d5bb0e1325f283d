/*
 * Defines every main window action once, as a static table of its id, object name, menu, text,
 * hint, shortcut, optional image and a final flag. The flag is true for Word, Perc, NotProvided,
 * the six sort entries, Chart and OptsTabDelim, and false for the rest.
 */
#include "mainactions.h"

namespace velliqor {

// Built on the first call, with the static initialisation the language makes thread safe, and the
// same array is returned every time after that.
const std::array<TActionDefinition, kMainActionCount>& MainActionDefinitions()
{
    // std::to_array sizes the list from its entries, so a count of entries that differs from
    // kMainActionCount fails to compile. In the texts an & marks the underlined letter, as in
    // &Reload. Open, Export, Exit, Copy, Find, More and About have none. An empty QKeySequence
    // means no shortcut, and std::nullopt means no image. Stop takes Escape and Exit takes Alt+X.
    // Filter and OptsTabDelim have empty hints. EveryPosition is in the Edit menu though it is
    // listed among the View entries.
    static const std::array<TActionDefinition, kMainActionCount> definitions = std::to_array<TActionDefinition>({
        {TMainAction::Open, "OpenAction", "File", "Open...", "Open the log files", QKeySequence(Qt::CTRL | Qt::Key_O),
         TActionImage::Open, false},
        {TMainAction::Reload, "ReloadAction", "File", "&Reload", "Read the same files again", QKeySequence(Qt::Key_F5),
         std::nullopt, false},
        {TMainAction::Stop, "StopAction", "File", "Sto&p loading", "Stop the load and show what it has read",
         QKeySequence(Qt::Key_Escape), TActionImage::Stop, false},
        {TMainAction::Export, "ExportAction", "File", "Export...", "Write the list to a CSV or TSV file",
         QKeySequence(Qt::CTRL | Qt::Key_E), std::nullopt, false},
        {TMainAction::SaveResults, "SaveResultsAction", "File", "&Save Results...",
         "Keep the table in a results file, to open later with new logs", QKeySequence(), std::nullopt, false},
        {TMainAction::SaveChart, "SaveChartAction", "File", "Save C&hart...", "Write the charts to a PNG or SVG file",
         QKeySequence(), std::nullopt, false},
        // Its hint follows the filters: the update at the end of the constructor sets it.
        {TMainAction::Filter, "FilterAction", "File", "&Filter...", "", QKeySequence(), TActionImage::Filter, false},
        {TMainAction::Engines, "EnginesAction", "File", "E&ngines...", "Choose the search engines that loads read",
         QKeySequence(), std::nullopt, false},
        {TMainAction::Exit, "ExitAction", "File", "Exit...", "Quit program", QKeySequence(Qt::ALT | Qt::Key_X),
         TActionImage::Exit, false},
        {TMainAction::Copy, "CopyAction", "Edit", "Copy", "Copy selected lines into clipboard",
         QKeySequence(Qt::CTRL | Qt::Key_C), TActionImage::Copy, false},
        {TMainAction::SelectAll, "SelectAllAction", "Edit", "Select &all", "Select all lines",
         QKeySequence(Qt::CTRL | Qt::Key_A), TActionImage::SelectAll, false},
        {TMainAction::Find, "FindAction", "Edit", "Find...", "Find text", QKeySequence(Qt::CTRL | Qt::Key_F),
         TActionImage::Find, false},
        {TMainAction::More, "MoreAction", "Edit", "Find again...", "Find next occurrence",
         QKeySequence(Qt::CTRL | Qt::Key_G), TActionImage::FindAgain, false},
        {TMainAction::Word, "WordAction", "View", "&Hide single words", "Hide one word search phrases", QKeySequence(),
         TActionImage::HideWords, true},
        {TMainAction::Perc, "PercAction", "View", "Sho&w percents", "Show hits as percent", QKeySequence(),
         TActionImage::ShowPercent, true},
        {TMainAction::NotProvided, "NotProvidedAction", "View", "Clic&ks without a phrase",
         "Show the search engines' clicks that came without a phrase", QKeySequence(), std::nullopt, true},
        {TMainAction::ByPh, "ByPhAction", "View", "&Sort by Phrase", "Sort by Phrase", QKeySequence(), std::nullopt,
         true},
        {TMainAction::ByHit, "ByHitAction", "View", "Sort by &Hits", "Sort by Hits", QKeySequence(), std::nullopt,
         true},
        {TMainAction::ByPos, "ByPosAction", "View", "Sort by &Position", "Sort by Position", QKeySequence(),
         std::nullopt, true},
        {TMainAction::ByRat, "ByRatAction", "View", "Sort by &Rating", "Sort by Perspectivity rating factor",
         QKeySequence(), std::nullopt, true},
        {TMainAction::ByEng, "ByEngAction", "View", "Sort by &Engine", "Sort by Engine", QKeySequence(), std::nullopt,
         true},
        {TMainAction::ByRev, "ByRevAction", "View", "Reverse &order", "Sort by reverse order", QKeySequence(),
         std::nullopt, true},
        {TMainAction::DateRange, "DateRangeAction", "View", "&Date range...", "Show only the hits between two dates",
         QKeySequence(), std::nullopt, false},
        {TMainAction::Chart, "ChartAction", "View", "&Chart", "Show where the phrases rank and when they were searched",
         QKeySequence(Qt::Key_F7), std::nullopt, true},
        {TMainAction::EveryPosition, "EveryPositionAction", "Edit", "Show every &position of this phrase",
         "Select the phrase at every position", QKeySequence(), std::nullopt, false},
        {TMainAction::OptsTabDelim, "OptsTabDelimAction", "Opts", "Copy TAB-delimited", "", QKeySequence(),
         std::nullopt, true},
        {TMainAction::SiteHost, "SiteHostAction", "Opts", "Site &host...",
         "Name the site whose own search every load looks for", QKeySequence(), std::nullopt, false},
        {TMainAction::About, "AboutAction", "Help", "About...", "About program", QKeySequence(Qt::CTRL | Qt::Key_I),
         TActionImage::About, false},
    });
    // A reference to the static array, valid for the rest of the program.
    return definitions;
}

}  // namespace velliqor
