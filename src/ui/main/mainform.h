#pragma once
// The main window: the results table, the commands with their menus, tool
// bar and shortcuts, the status bar, the load of log files (opened or
// dropped on the window) and their export.
// The work behind each command lives in the results, engine and settings
// libraries; this class wires it to widgets.

#include "loadthread.h"
#include "savefiledialog.h"

#include "engine/load/loader.h"
#include "engine/table/ranges.h"
#include "results/rows/copytext.h"
#include "results/view/viewstate.h"
#include "results/view/visiblelist.h"
#include "settings/mainsettings.h"
#include "settings/windowframe.h"

#include <QMainWindow>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QSplitter;
class QTableView;
class QTimer;

namespace velliqor {

class TChartBuilder;
class TChartPane;
class TProgressWidget;
class TResultsModel;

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
    About,          // Help > About
};
inline constexpr int kMainActionCount = static_cast<int>(TMainAction::About) + 1;

// Asked after the engines changed, when the last load can be repeated.
inline constexpr char kReadAgainQuestion[] = "Read the same files again with the new engines?";

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // Asks the user for the log files to open; an empty list cancels.
    // The default one is the Open dialog, started in the folder of the last
    // file opened.
    using TFileChooser = std::function<QStringList(QWidget* parent)>;

    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    void SetFileChooser(TFileChooser chooser) { fileChooser_ = std::move(chooser); }
    // The engines in `options` replace the stored ones.
    void SetLoadOptions(const TLoadOptions& options) { loadOptions_ = options; }
    // LoadLogs unless a test puts a stand-in in its place.
    void SetLoader(TLoader loader) { loader_ = std::move(loader); }

    QAction* Action(TMainAction action) const { return actions_[static_cast<int>(action)]; }
    QTableView* ListView() const { return listView_; }
    TResultsModel* Model() const { return model_; }
    TProgressWidget* ProgressPanel() const { return progressPanel_; }
    TChartPane* ChartPane() const { return chartPane_; }
    // The charts are being counted a slice at a time.
    bool ChartCounting() const { return chartBuilder_ != nullptr; }
    QString StatusText() const;

    const TVisibleList& VisibleList() const { return visibleList_; }
    const TViewState& View() const { return view_; }
    // The span of days the list shows; none: every hit, dated or not.
    const std::optional<TDayRange>& DayRange() const { return dayRange_; }
    // The status bar's note of that span; empty without one.
    QString DayRangeText() const;
    bool TabDelimited() const { return tabDelimited_; }
    // From the start of a load until the window has taken its result; every
    // command that reads or changes the table is off meanwhile.
    bool Loading() const { return load_ != nullptr; }

    // Reads the files on a worker thread into a new table; Open and any
    // other way of opening files end here. Ignored while a load runs.
    void StartLoad(const QStringList& files);
    // The update handlers of every command; they run whenever the event loop
    // is about to wait.
    void UpdateActions();
    // Stop loading (Escape): the load ends like a normal one with what it read.
    void RequestStop();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // Files dropped from a file manager open as Open opens them; no drop is
    // taken while a load runs.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void CreateListView();
    void CreateStatusBar();
    void LoadSettings();
    // Saves what changed, once at the close (or at the destruction of a
    // window never closed); the warnings of a save that failed, none when it
    // did not fail or the store is read-only on purpose.
    std::vector<std::string> SaveSettings();
    // The settings as the window shows them now.
    TMainSettings CurrentSettings() const;
    // The frame's margins as the platform tells them; none before it has
    // framed the window.
    TFrameMargins FrameMargins() const;
    TPixelSize AvailableSize() const;
    // Sizes the window by its outer size and keeps the outer minimum, once
    // more whenever the frame's margins change; the size only until the
    // window has been framed, so as never to undo the user's.
    void FitToFrame();
    // Keeps the outer minimum, and while the chart pane is shown the room
    // its charts and the table need.
    void FitLeastSize();

    void OpenActionExecute();
    void ExportActionExecute();
    void SaveResultsActionExecute();
    // Where the Open dialog starts.
    QString DialogFolder() const;
    // The save dialog of a command: started where the last one wrote (at
    // first where the Open dialog starts), with the name of the files loaded.
    std::optional<TSaveFileChoice> ChooseSaveFile(const QString& caption, std::initializer_list<TSaveFileType> types);
    // The File menu's entries of the sets opened last.
    void ShowRecentFiles();
    void FilterActionExecute();
    // Saves the rows the dialog gives, when they changed, for every later
    // load, and offers to read the last load's files again with them.
    void EnginesActionExecute();
    void ReloadActionExecute();
    void CopyActionExecute();
    void SelectAllActionExecute();
    void FindActionExecute();
    void MoreActionExecute();
    void WordActionExecute();
    void PercActionExecute();
    void DateRangeActionExecute();
    // Rebuilds the list over the hits of those days (none: all of them) and
    // shows the span in the title and the status bar.
    void ShowDayRange(const std::optional<TDayRange>& range);
    // Title and status bar as the span in force has them.
    void ShowDayRangeText();
    void AboutActionExecute();
    void CreateChartPane(QWidget* parent);
    void ChartActionExecute();
    void SaveChartActionExecute();
    // Selects the rows of the focused row's phrase, at every position.
    void EveryPositionActionExecute();
    // Counts the charts again, for the selected rows or the whole list, once
    // the events at hand are served; nothing while the pane is hidden.
    void ScheduleChart();
    void StartChart();
    // Counts the next slices for a few milliseconds; shows the charts once
    // all are counted.
    void ContinueChart();
    // The list is about to change: a count under way is dropped.
    void DropChart();
    // Selects the rows behind a bar of the rank chart.
    void SelectRankBar(std::size_t series, int bin);
    void ListViewColumnClick(int column);
    // The Engine column takes its room from the phrase column as it comes,
    // and gives it back as it goes unless the user has sized the phrase
    // column since.
    void ColumnCountChanged(int oldCount, int newCount);
    // The phrase column's width as the user left it: the one before the
    // Engine column narrowed it, while it is as narrowed.
    int UserPhraseWidth() const;
    void SetSortOrder(TSortOrder order);
    void ShowLoadProgress();
    void FinishLoad();
    // Over the same table, the span's when one is in force: the selected and
    // focused entries that stay visible keep their state on their new rows.
    void RebuildVisibleList();
    void FindNext();
    void FocusRow(std::int32_t row, bool select);
    // Selects these rows alone and focuses the first.
    void SelectRows(const std::vector<TRowSpan>& spans);
    // Selects these rows alone (none: clears the selection); the focus stays.
    void SelectOnly(std::span<const TRowSpan> spans);

    std::vector<TRowSpan> SelectedSpans() const;
    std::int64_t SelectedRowCount() const;

    // Owned in this order; released in the reverse one (list, view, the
    // span's table, whose phrases are the table's, the table).
    TRanges ranges_;
    // The hits of the span in force, drawn from ranges_; empty without one.
    // A load clears it first.
    TRanges dayPart_;
    std::optional<TDayRange> dayRange_;  // not stored: every load shows all dates
    TViewState view_;
    TVisibleList visibleList_;

    bool tabDelimited_ = false;
    std::string lastFolder_;      // of the last file opened, as stored
    std::string lastSaveFolder_;  // of the last file a save dialog wrote, as stored
    std::vector<TFileSet> recentFiles_;
    // What LoadSettings applied, so that the close writes only what changed.
    TAppliedSettings applied_;
    bool settingsSaved_ = false;
    // The outer size read from the store; none: the designed inside.
    std::optional<TPixelSize> storedFrame_;
    std::optional<TFrameMargins> fittedMargins_;  // what FitToFrame last fitted to
    bool framed_ = false;                         // the size was fitted to a frame

    TFileChooser fileChooser_;
    // The files of the last load, as StartLoad was given them; empty before
    // any load and after one of standard input, which cannot be read again.
    QStringList reloadFiles_;
    // The running load's files, named in full; then those of the table shown
    // (none after a load that failed).
    QStringList loadingFiles_;
    QStringList loadedFiles_;
    // What the last load read, which its results file keeps; none before
    // a load, after one that failed and after one stopped short, whose table
    // is no count of its files.
    std::optional<TLoadResult> savableLoad_;
    TLoadOptions loadOptions_;
    TLoader loader_;
    // The running load; it holds the table until FinishLoad takes it back.
    std::unique_ptr<TLoadThread> load_;
    std::chrono::steady_clock::time_point loadStart_;
    // "Velliqor v0.1.0 (build 1)".
    QString title_;
    // That of the files being read before it ("access.log - Velliqor ..."),
    // from the start of a load; a running load's figure goes before it.
    QString loadingTitle_;
    // The title after the last load: the files read (a stopped load's note
    // before them), or title_ alone after a load that failed; the span in
    // force is added to it.
    QString loadedTitle_;
    bool closePending_ = false;

    QAction* actions_[kMainActionCount] = {};
    QActionGroup* sortGroup_ = nullptr;
    QMenu* popupMenu_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    QTableView* listView_ = nullptr;
    TResultsModel* model_ = nullptr;
    TProgressWidget* progressPanel_ = nullptr;
    QSplitter* chartSplitter_ = nullptr;
    TChartPane* chartPane_ = nullptr;
    std::int32_t chartHeight_ = 0;  // while the pane is hidden, as it was shown
    std::unique_ptr<TChartBuilder> chartBuilder_;
    QTimer* chartTimer_ = nullptr;     // the next slice of the count
    QTimer* chartSchedule_ = nullptr;  // a new count once the events at hand are served
    // The rows the pane's charts count (empty: the whole list), while they
    // are what the list shows.
    std::vector<std::int32_t> chartRows_;
    bool chartCurrent_ = false;
    QLabel* statusLabel_ = nullptr;
    QLabel* dayRangeLabel_ = nullptr;
    // The phrase column's width before the Engine column narrowed it, and
    // the width it gave it; none while it is not narrowed.
    std::optional<int> phraseWidthBeforeEngine_;
    int phraseWidthBesideEngine_ = 0;
};

}  // namespace velliqor
