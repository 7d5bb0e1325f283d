#pragma once
// The main window: the commands with their menus, tool bar and shortcuts,
// the status bar and the settings, wired to its parts: the results pane (the
// table and the charts below it) and the load controller (the load of log
// files, opened or dropped on the window).
// The work behind each command lives in the results, engine and settings
// libraries; this class wires it to widgets.

#include "loadcontroller.h"
#include "mainactions.h"
#include "resultspane.h"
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

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QTableView;

namespace velliqor {

class TChartPane;
class TProgressWidget;
class TResultsModel;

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
    void SetLoadOptions(const TLoadOptions& options) { loads_->SetOptions(options); }
    // LoadLogs unless a test puts a stand-in in its place.
    void SetLoader(TLoader loader) { loads_->SetLoader(std::move(loader)); }

    QAction* Action(TMainAction action) const { return actions_[static_cast<int>(action)]; }
    QTableView* ListView() const { return resultsPane_->ListView(); }
    TResultsModel* Model() const { return resultsPane_->Model(); }
    TProgressWidget* ProgressPanel() const { return progressPanel_; }
    TChartPane* ChartPane() const { return resultsPane_->ChartPane(); }
    // The charts are being counted a slice at a time.
    bool ChartCounting() const { return resultsPane_->ChartCounting(); }
    QString StatusText() const;

    const TVisibleList& VisibleList() const { return visibleList_; }
    const TViewState& View() const { return view_; }
    // The span of days the list shows; none: every hit, dated or not.
    const std::optional<TDaySpan>& DaySpan() const { return daySpan_; }
    // The status bar's note of that span; empty without one.
    QString DaySpanText() const;
    bool TabDelimited() const { return tabDelimited_; }
    // From the start of a load until the window has taken its result; every
    // command that reads or changes the table is off meanwhile.
    bool Loading() const { return loads_->Loading(); }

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
    void CreateMainPanel();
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
    // What the charts count over; none while a load holds the table.
    std::optional<TChartFrame> ChartFrame() const;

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
    // The rows every later load reads, stored, with a message when they
    // could not be.
    void UseEngineRows(const std::vector<TSearchEngine>& rows);
    // Asks for the host of the site whose own search every later load
    // looks for; empty: each load finds it.
    void SiteHostActionExecute();
    // The bar above the table offers the first search found that no row in
    // force reads and that the user has not declined; none: no bar.
    void OfferSiteSearch(const std::vector<TFoundSiteSearch>& found);
    // Add it: the row offered joins the table in force and the store, and
    // the last load's files are read again with it.
    void AddSiteSearchRow();
    void ReloadActionExecute();
    void CopyActionExecute();
    void SelectAllActionExecute();
    void FindActionExecute();
    void MoreActionExecute();
    void WordActionExecute();
    void PercActionExecute();
    // Turns the clicks without a phrase on or off for every later load, and
    // reads the last load's files again.
    void ClicksWithoutPhraseActionExecute();
    void DateRangeActionExecute();
    // Rebuilds the list over the hits of those days (none: all of them) and
    // shows the span in the title and the status bar.
    void ShowDaySpan(const std::optional<TDaySpan>& span);
    // Title and status bar as the span in force has them.
    void ShowDaySpanText();
    void AboutActionExecute();
    void ChartActionExecute();
    void SaveChartActionExecute();
    // Selects the rows of the focused row's phrase, at every position.
    void EveryPositionActionExecute();
    void ShowLoadProgress();
    void FinishLoad();
    // Over the same table, the span's when one is in force: the selected and
    // focused entries that stay visible keep their state on their new rows.
    void RebuildVisibleList();
    void FindNext();

    // Owned in this order; released in the reverse one (the loads, list,
    // view, the span's table, whose phrases are the table's, the table).
    TRanges ranges_;
    // The hits of the span in force, drawn from ranges_; empty without one.
    // A load clears it first.
    TRanges dayPart_;
    std::optional<TDaySpan> daySpan_;  // not stored: every load shows all dates
    TViewState view_;
    TVisibleList visibleList_;
    // The loads of ranges_: a running one holds it until FinishLoad takes it
    // back.
    std::unique_ptr<TLoadController> loads_;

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
    // The rows of the searches found that the user declined (Not now), as
    // text: not offered again while the window lives.
    std::set<std::string> declinedSiteSearch_;

    QAction* actions_[kMainActionCount] = {};
    QActionGroup* sortGroup_ = nullptr;
    QMenu* popupMenu_ = nullptr;
    QMenu* recentMenu_ = nullptr;
    TResultsPane* resultsPane_ = nullptr;
    TProgressWidget* progressPanel_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QLabel* daySpanLabel_ = nullptr;
};

}  // namespace velliqor
