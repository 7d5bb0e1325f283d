#include "mainform.h"

#include "actionicons.h"
#include "progresswidget.h"
#include "resultsmodel.h"
#include "sitesearchbar.h"

#include "engine/referrers/enginerow.h"
#include "engine/sitesearch/sitehost.h"
#include "results/view/find.h"
#include "results/view/sortorder.h"
#include "settings/mainsettings.h"
#include "settings/screenfit.h"
#include "settings/warning.h"
#include "storedview/storedengines.h"
#include "storedview/storedview.h"
#include "ui/about/version.h"
#include "ui/common/messageboxes.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTableView>
#include <QToolBar>
#include <QWindow>

#include <algorithm>
#include <optional>

namespace velliqor {

namespace {

// The View menu's radio entries and the keys they choose.
struct TSortKeyAction {
    TMainAction Action;
    TSortKey Key;
};
const TSortKeyAction kSortKeyActions[] = {
    {TMainAction::ByPh, TSortKey::Phrase},    {TMainAction::ByHit, TSortKey::Hits},
    {TMainAction::ByPos, TSortKey::Position}, {TMainAction::ByRat, TSortKey::Score},
    {TMainAction::ByEng, TSortKey::Engine},
};

QStringList ChooseLogFiles(QWidget* parent, const QString& folder)
{
    // *.log.* for rotated logs: access.log.1, access.log.2.gz; *.vqr for the
    // kept results that new logs add to.
    return QFileDialog::getOpenFileNames(
        parent, QString(), folder,
        QStringLiteral("Log files (log*.* *.log *.log.* *.gz *.xz *.bz2 *.zst *.vqr);;All files (*)"));
}

}  // namespace

TMainForm::TMainForm(QWidget* parent)
    : QMainWindow(parent),
      loads_(std::make_unique<TLoadController>(ranges_)),
      fileChooser_([this](QWidget* dialogParent) { return ChooseLogFiles(dialogParent, DialogFolder()); })
{
    setObjectName(QStringLiteral("MainForm"));
    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateMainPanel();
    CreateStatusBar();
    connect(loads_.get(), &TLoadController::ProgressChanged, this, &TMainForm::ShowLoadProgress);
    connect(loads_.get(), &TLoadController::Finished, this, &TMainForm::FinishLoad);
    resize(kDefaultWindowWidth, kDefaultWindowHeight);
    setAcceptDrops(true);

    title_ = QApplication::applicationName() + QLatin1Char(' ') + GetVersionString(false);
    loadedTitle_ = title_;
    setWindowTitle(title_);
    LoadSettings();

    // The update handlers run whenever the event loop is about to wait.
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, &TMainForm::UpdateActions);
    UpdateActions();
}

TMainForm::~TMainForm()
{
    // A load still running writes the table: it ends before anything goes.
    loads_->StopAndWait();
    // A window that was closed saved then, and said so if it could not.
    if (!settingsSaved_) SaveSettings();
    // The view and the model read the visible list: both go before it does.
    delete resultsPane_;
}

void TMainForm::CreateActions()
{
    for (const TActionDefinition& definition : MainActionDefinitions()) {
        auto* action = new QAction(QString::fromLatin1(definition.Caption), this);
        action->setObjectName(QString::fromLatin1(definition.Name));
        action->setProperty("category", QString::fromLatin1(definition.Category));
        const QString hint = QString::fromLatin1(definition.Hint);
        action->setToolTip(hint.isEmpty() ? action->text().remove(QLatin1Char('&')) : hint);
        action->setStatusTip(hint);
        if (!definition.Shortcut.isEmpty()) action->setShortcut(definition.Shortcut);
        if (definition.Image) action->setIcon(ActionIcon(*definition.Image));
        action->setCheckable(definition.Checkable);
        actions_[static_cast<int>(definition.Action)] = action;
        addAction(action);
    }
    // Ctrl+Q quits as in other desktop programs; the menu still shows Alt+X.
    QAction* exitAction = Action(TMainAction::Exit);
    exitAction->setShortcuts({exitAction->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q)});
    // The sort keys are radio entries; an order by none of them checks none.
    sortGroup_ = new QActionGroup(this);
    sortGroup_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const TSortKeyAction& entry : kSortKeyActions) sortGroup_->addAction(Action(entry.Action));

    connect(Action(TMainAction::Open), &QAction::triggered, this, &TMainForm::OpenActionExecute);
    connect(Action(TMainAction::Export), &QAction::triggered, this, &TMainForm::ExportActionExecute);
    connect(Action(TMainAction::SaveResults), &QAction::triggered, this, &TMainForm::SaveResultsActionExecute);
    connect(Action(TMainAction::Reload), &QAction::triggered, this, &TMainForm::ReloadActionExecute);
    connect(Action(TMainAction::Filter), &QAction::triggered, this, &TMainForm::FilterActionExecute);
    connect(Action(TMainAction::Engines), &QAction::triggered, this, &TMainForm::EnginesActionExecute);
    connect(Action(TMainAction::Exit), &QAction::triggered, this, &QWidget::close);
    connect(Action(TMainAction::Copy), &QAction::triggered, this, &TMainForm::CopyActionExecute);
    connect(Action(TMainAction::SelectAll), &QAction::triggered, this, &TMainForm::SelectAllActionExecute);
    connect(Action(TMainAction::Find), &QAction::triggered, this, &TMainForm::FindActionExecute);
    connect(Action(TMainAction::More), &QAction::triggered, this, &TMainForm::MoreActionExecute);
    connect(Action(TMainAction::Word), &QAction::triggered, this, &TMainForm::WordActionExecute);
    connect(Action(TMainAction::Perc), &QAction::triggered, this, &TMainForm::PercActionExecute);
    connect(Action(TMainAction::NotProvided), &QAction::triggered, this, &TMainForm::ClicksWithoutPhraseActionExecute);
    connect(Action(TMainAction::DateRange), &QAction::triggered, this, &TMainForm::DateRangeActionExecute);
    connect(Action(TMainAction::SaveChart), &QAction::triggered, this, &TMainForm::SaveChartActionExecute);
    connect(Action(TMainAction::Chart), &QAction::triggered, this, &TMainForm::ChartActionExecute);
    connect(Action(TMainAction::EveryPosition), &QAction::triggered, this, &TMainForm::EveryPositionActionExecute);
    for (const TSortKeyAction& entry : kSortKeyActions) {
        connect(Action(entry.Action), &QAction::triggered, this,
                [this, key = entry.Key] { resultsPane_->SetSortOrder(NextSortOrder(view_.Order, key)); });
    }
    connect(Action(TMainAction::ByRev), &QAction::triggered, this,
            [this] { resultsPane_->SetSortOrder(ReversedOrder(view_.Order)); });
    connect(Action(TMainAction::OptsTabDelim), &QAction::triggered, this, [this] { tabDelimited_ = !tabDelimited_; });
    connect(Action(TMainAction::SiteHost), &QAction::triggered, this, &TMainForm::SiteHostActionExecute);
    connect(Action(TMainAction::About), &QAction::triggered, this, &TMainForm::AboutActionExecute);
    connect(Action(TMainAction::Stop), &QAction::triggered, this, &TMainForm::RequestStop);
}

void TMainForm::CreateMenus()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    file->setObjectName(QStringLiteral("FileMenuItem"));
    file->addAction(Action(TMainAction::Open));
    recentMenu_ = file->addMenu(QStringLiteral("Recen&t Files"));
    recentMenu_->setObjectName(QStringLiteral("RecentFilesMenu"));
    recentMenu_->menuAction()->setObjectName(QStringLiteral("RecentFilesMenu"));
    file->addAction(Action(TMainAction::Reload));
    file->addAction(Action(TMainAction::Stop));
    file->addAction(Action(TMainAction::Export));
    file->addAction(Action(TMainAction::SaveResults));
    file->addAction(Action(TMainAction::SaveChart));
    file->addAction(Action(TMainAction::Filter));
    file->addAction(Action(TMainAction::Engines));
    file->addSeparator();
    file->addAction(Action(TMainAction::Exit));

    QMenu* edit = menuBar()->addMenu(QStringLiteral("&Edit"));
    edit->setObjectName(QStringLiteral("EditMenuItem"));
    edit->addAction(Action(TMainAction::Copy));
    edit->addSeparator();
    edit->addAction(Action(TMainAction::Find));
    edit->addAction(Action(TMainAction::More));
    edit->addSeparator();
    edit->addAction(Action(TMainAction::SelectAll));

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    view->setObjectName(QStringLiteral("ViewMenuItem"));
    for (TMainAction a : {TMainAction::ByPh, TMainAction::ByHit, TMainAction::ByPos, TMainAction::ByRat,
                          TMainAction::ByEng, TMainAction::ByRev})
        view->addAction(Action(a));
    view->addSeparator();
    view->addAction(Action(TMainAction::Word));
    view->addAction(Action(TMainAction::Perc));
    view->addAction(Action(TMainAction::NotProvided));
    view->addSeparator();
    view->addAction(Action(TMainAction::DateRange));
    view->addAction(Action(TMainAction::Chart));

    QMenu* opts = menuBar()->addMenu(QStringLiteral("&Options"));
    opts->setObjectName(QStringLiteral("OptsMenuItem"));
    opts->addAction(Action(TMainAction::OptsTabDelim));
    opts->addAction(Action(TMainAction::SiteHost));

    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("HelpMenuItem"));
    help->addAction(Action(TMainAction::About));

    popupMenu_ = new QMenu(this);
    popupMenu_->setObjectName(QStringLiteral("PopupMenu"));
    popupMenu_->addAction(Action(TMainAction::Copy));
    popupMenu_->addAction(Action(TMainAction::SelectAll));
    popupMenu_->addAction(Action(TMainAction::EveryPosition));
}

void TMainForm::CreateToolBar()
{
    QToolBar* bar = addToolBar(QStringLiteral("ToolBar"));
    bar->setObjectName(QStringLiteral("ToolBar"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(20, 20));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    bar->toggleViewAction()->setEnabled(false);
    const std::optional<TMainAction> buttons[] = {
        std::nullopt,           TMainAction::Open,  TMainAction::Stop, TMainAction::Filter, std::nullopt,
        TMainAction::SelectAll, TMainAction::Copy,  std::nullopt,      TMainAction::Find,   TMainAction::More,
        std::nullopt,           TMainAction::Word,  TMainAction::Perc, std::nullopt,        TMainAction::Exit,
        std::nullopt,           TMainAction::About,
    };
    for (const auto& button : buttons) {
        if (button)
            bar->addAction(Action(*button));
        else
            bar->addSeparator();
    }
}

void TMainForm::CreateMainPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("MainPanel"));
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(8, 11, 8, 5);
    layout->setSpacing(0);

    resultsPane_ = new TResultsPane(visibleList_, view_, panel);
    resultsPane_->SetChartFrameSource([this] { return ChartFrame(); });
    TSiteSearchBar* siteSearchBar = resultsPane_->SiteSearchBar();
    connect(siteSearchBar, &TSiteSearchBar::Accepted, this, &TMainForm::AddSiteSearchRow);
    connect(siteSearchBar, &TSiteSearchBar::Declined, this,
            [this, siteSearchBar] { declinedSiteSearch_.insert(FormatEngineRow(siteSearchBar->Offered().Row)); });
    connect(resultsPane_, &TResultsPane::ChartRoomChanged, this, &TMainForm::FitLeastSize);
    QTableView* listView = resultsPane_->ListView();
    listView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(listView, &QWidget::customContextMenuRequested, this,
            [this, listView](const QPoint& at) { popupMenu_->popup(listView->viewport()->mapToGlobal(at)); });
    layout->addWidget(resultsPane_, 1);
    // The splitter of the panel's right edge, 3 pixels wide. No panel lies
    // beyond it to give room to, so it offers no drag.
    auto* splitter = new QWidget(panel);
    splitter->setObjectName(QStringLiteral("Splitter"));
    splitter->setFixedWidth(3);
    layout->addWidget(splitter);
    setCentralWidget(panel);
}

void TMainForm::CreateStatusBar()
{
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(true);
    progressPanel_ = new TProgressWidget(bar);
    statusLabel_ = new QLabel(bar);
    statusLabel_->setObjectName(QStringLiteral("StatusPanel1"));
    // It names files and says what the settings hold: text, not markup.
    statusLabel_->setTextFormat(Qt::PlainText);
    bar->addWidget(progressPanel_, 0);
    bar->addWidget(statusLabel_, 1);
    // Beside the load's text and never hidden by a command's hint: the list
    // holds only those days' hits.
    daySpanLabel_ = new QLabel(bar);
    daySpanLabel_->setObjectName(QStringLiteral("DaySpanPanel"));
    daySpanLabel_->hide();
    bar->addPermanentWidget(daySpanLabel_, 0);
}

QString TMainForm::StatusText() const { return statusLabel_->text(); }

QString TMainForm::DaySpanText() const { return daySpanLabel_->text(); }

void TMainForm::LoadSettings()
{
    TWarningCollector warnings;
    TMainSettings stored;
    TStoredFilters storedFilters;
    std::optional<TStoredEngines> storedEngines;
    LoadMainWindowSettings(stored, storedFilters, storedEngines);

    // The system places the window; only its size is restored.
    if (stored.SizeStored) storedFrame_ = TPixelSize{stored.Width, stored.Height};
    fittedMargins_.reset();
    FitToFrame();
    const TMainSettings shown = FitToScreen(stored, kMinimumFrameSize, AvailableSize());
    resultsPane_->SetColumnWidths(shown.ColumnWidths);
    view_ = ViewStateOf(shown, storedFilters);
    Model()->ShowPercentChanged();
    tabDelimited_ = shown.TabDelimited;
    lastFolder_ = shown.LastFolder;
    lastSaveFolder_ = shown.LastSaveFolder;
    recentFiles_ = shown.RecentFiles;
    ShowRecentFiles();
    resultsPane_->SetChartHeight(std::max(shown.ChartHeight, 1));
    if (shown.ChartShown != resultsPane_->ChartShown()) ChartActionExecute();
    // Every load reads with the stored engines; a broken row is told below
    // with the other settings warnings.
    loads_->SetEngines(TSearchEngines(EngineRowsOf(storedEngines)));
    loads_->SetClicksWithoutPhrase(shown.ClicksWithoutPhrase);
    loads_->SetSiteHost(SiteHostOf(shown.SiteHost));

    // A size the user leaves as shown is not written back; the place was
    // not applied, so it compares with the stored one.
    applied_ = {CurrentSettings(), storedFilters};
    applied_.Settings.Top = stored.Top;
    applied_.Settings.Left = stored.Left;
    // Column widths out of range are mended in the store as well: compared
    // with the ones read, the widths shown are written at the close.
    applied_.Settings.ColumnWidths = stored.ColumnWidths;

    // Shown until the first load replaces it; standard error has them too.
    const std::string note = WarningNote(warnings.Take());
    if (!note.empty()) statusLabel_->setText(QLatin1Char(' ') + QString::fromStdString(note));
}

TMainSettings TMainForm::CurrentSettings() const
{
    TMainSettings settings;
    // The outer place and size, frame included.
    settings.Left = x();
    settings.Top = y();
    const TPixelSize frame = FrameSize({width(), height()}, FrameMargins());
    settings.Width = frame.Width;
    settings.Height = frame.Height;
    settings.ColumnWidths = resultsPane_->ColumnWidths();
    StoreViewState(view_, settings);
    settings.TabDelimited = tabDelimited_;
    settings.LastFolder = lastFolder_;
    settings.LastSaveFolder = lastSaveFolder_;
    settings.RecentFiles = recentFiles_;
    settings.ChartShown = resultsPane_->ChartShown();
    settings.ChartHeight = resultsPane_->ChartHeight();
    settings.ClicksWithoutPhrase = loads_->Options().KeepClicksWithoutPhrase;
    settings.SiteHost = loads_->SiteHost();
    return settings;
}

TFrameMargins TMainForm::FrameMargins() const
{
    const QWindow* window = windowHandle();
    if (!window) return {};
    const QMargins margins = window->frameMargins();
    return {margins.left(), margins.top(), margins.right(), margins.bottom()};
}

TPixelSize TMainForm::AvailableSize() const
{
    const QScreen* screen = this->screen();
    const QSize available = screen ? screen->availableGeometry().size() : QSize();
    return {available.width(), available.height()};
}

void TMainForm::FitToFrame()
{
    const TFrameMargins margins = FrameMargins();
    if (margins == fittedMargins_) return;
    fittedMargins_ = margins;
    FitLeastSize();
    if (framed_) return;
    const TPixelSize inner =
        ShownInnerSize(storedFrame_, {kDefaultWindowWidth, kDefaultWindowHeight}, margins, AvailableSize());
    resize(inner.Width, inner.Height);
    // The outer size as shown, at least the least, is what the close
    // compares with.
    const TPixelSize frame = FrameSize({width(), height()}, margins);
    applied_.Settings.Width = frame.Width;
    applied_.Settings.Height = frame.Height;
    framed_ = margins != TFrameMargins{};
}

void TMainForm::FitLeastSize()
{
    const TFrameMargins margins = FrameMargins();
    const TPixelSize inner = InnerSize(kMinimumFrameSize, margins);
    QSize least(inner.Width, inner.Height);
    // The pane below the table needs room for its charts side by side (one
    // above the other they would need a window far taller than the
    // designed one), the table its least height, and the bars and margins
    // around them what they take as laid out.
    if (resultsPane_->ChartShown() && isVisible()) {
        const QSize paneLeast = resultsPane_->LeastSizeWithChart();
        const QSize around = size() - resultsPane_->size();
        least = least.expandedTo(paneLeast + around);
    }
    const TPixelSize before = FrameSize({width(), height()}, margins);
    setMinimumSize(least);
    // Grown to its least size, the window is still as the user left it:
    // the close compares with the size shown.
    if (before.Width == applied_.Settings.Width && before.Height == applied_.Settings.Height) {
        const TPixelSize shown = FrameSize({width(), height()}, margins);
        applied_.Settings.Width = shown.Width;
        applied_.Settings.Height = shown.Height;
    }
}

std::vector<std::string> TMainForm::SaveSettings()
{
    settingsSaved_ = true;
    TWarningCollector warnings;
    if (SaveMainWindowSettings(CurrentSettings(), StoredFiltersOf(view_.Filters), applied_)) return {};
    return warnings.Take();
}

bool TMainForm::event(QEvent* event)
{
    // The bar would hide the load's progress and file name behind the tip.
    if (event->type() == QEvent::StatusTip && Loading()) return true;
    const bool handled = QMainWindow::event(event);
    // The frame comes with the first show, or, under a window manager, as
    // it moves the window into its frame.
    const QEvent::Type type = event->type();
    if (type == QEvent::Show || type == QEvent::Move || type == QEvent::Resize) FitToFrame();
    // A font or the pane shown changes what the layout needs.
    if (type == QEvent::Show || type == QEvent::LayoutRequest) FitLeastSize();
    return handled;
}

void TMainForm::closeEvent(QCloseEvent* event)
{
    // A load in progress holds the table: stop it, and close once it has ended.
    if (Loading()) {
        closePending_ = true;
        loads_->RequestStop();
        event->ignore();
        return;
    }
    // Saved here, while the user can still be told that it failed: a window
    // started from a menu has no standard error to read.
    const std::string notSaved = NotSavedMessage(SaveSettings());
    if (!notSaved.empty()) ShowMessage(this, QString::fromStdString(notSaved));
    QMainWindow::closeEvent(event);
}

void TMainForm::UpdateActions()
{
    // While a load runs, nothing that reads or changes the table or the view
    // may start, nor a second load.
    const bool idle = !Loading();
    const bool hasTable = idle && ranges_.Count() > 0;

    Action(TMainAction::Open)->setEnabled(idle);
    recentMenu_->menuAction()->setEnabled(idle && !recentFiles_.empty());
    Action(TMainAction::Reload)->setEnabled(idle && loads_->CanReload());
    Action(TMainAction::Engines)->setEnabled(idle);

    QAction* filter = Action(TMainAction::Filter);
    filter->setEnabled(idle);
    const bool hasFilters = !view_.Filters.empty();
    const QString filterHint =
        hasFilters ? QStringLiteral("Change or remove filters") : QStringLiteral("Apply filters");
    if (filter->toolTip() != filterHint) {
        filter->setIcon(ActionIcon(hasFilters ? TActionImage::FilterSet : TActionImage::Filter));
        filter->setToolTip(filterHint);
        filter->setStatusTip(filterHint);
    }

    const std::int64_t selected = idle ? resultsPane_->SelectedRowCount() : 0;
    Action(TMainAction::Copy)->setEnabled(selected > 0);
    Action(TMainAction::SelectAll)->setEnabled(idle && selected < Model()->rowCount());
    Action(TMainAction::Find)->setEnabled(idle && !visibleList_.Empty());
    Action(TMainAction::Export)->setEnabled(idle && !visibleList_.Empty());
    Action(TMainAction::SaveResults)->setEnabled(idle && loads_->CanSaveResults());
    Action(TMainAction::More)->setEnabled(idle && CanFindAgain(visibleList_));

    Action(TMainAction::Word)->setEnabled(hasTable);
    Action(TMainAction::Word)->setChecked(view_.HideSingleWords);
    Action(TMainAction::Perc)->setEnabled(hasTable);
    Action(TMainAction::Perc)->setChecked(view_.ShowPercent);
    Action(TMainAction::NotProvided)->setEnabled(idle);
    Action(TMainAction::NotProvided)->setChecked(loads_->Options().KeepClicksWithoutPhrase);
    // The table is the load's until it ends: its days are read only after.
    Action(TMainAction::DateRange)->setEnabled(idle && ranges_.DaysSeen().has_value());
    for (const TSortKeyAction& entry : kSortKeyActions) {
        QAction* action = Action(entry.Action);
        action->setEnabled(hasTable);
        action->setChecked(IsSortKeyChecked(view_.Order, entry.Key));
    }
    // The engine order comes and goes with the Engine column.
    QAction* byEngine = Action(TMainAction::ByEng);
    const bool showsEngines = visibleList_.ShowsEngines();
    byEngine->setVisible(showsEngines);
    byEngine->setEnabled(hasTable && showsEngines);
    Action(TMainAction::ByRev)->setEnabled(hasTable);
    Action(TMainAction::ByRev)->setChecked(IsReverseChecked(view_.Order));
    Action(TMainAction::OptsTabDelim)->setChecked(tabDelimited_);
    Action(TMainAction::Chart)->setChecked(resultsPane_->ChartShown());
    Action(TMainAction::SaveChart)->setEnabled(idle && resultsPane_->ChartCurrent());
    Action(TMainAction::EveryPosition)->setEnabled(idle && ListView()->currentIndex().isValid());
    Action(TMainAction::Stop)->setEnabled(!idle);
    resultsPane_->SetHeaderClickable(idle);
}

std::optional<TChartFrame> TMainForm::ChartFrame() const
{
    // The table is the load's until it ends.
    if (Loading()) return std::nullopt;
    return TChartFrame{ranges_.DaysSeen(), daySpan_, EnginePageSizes(ranges_, loads_->Options().Engines.Rows())};
}

void TMainForm::CopyActionExecute()
{
    const std::vector<TRowSpan> spans = resultsPane_->SelectedSpans();
    if (spans.empty()) return;
    QApplication::clipboard()->setText(CopyText(visibleList_, spans, tabDelimited_));
}

void TMainForm::SelectAllActionExecute() { resultsPane_->SelectAll(); }

void TMainForm::WordActionExecute()
{
    view_.HideSingleWords = !view_.HideSingleWords;
    RebuildVisibleList();
}

void TMainForm::PercActionExecute()
{
    view_.ShowPercent = !view_.ShowPercent;
    Model()->ShowPercentChanged();
}

void TMainForm::ClicksWithoutPhraseActionExecute()
{
    loads_->SetClicksWithoutPhrase(!loads_->Options().KeepClicksWithoutPhrase);
    // A table holds them only as it was read.
    if (loads_->CanReload()) StartLoad(loads_->ReloadFiles());
}

void TMainForm::ChartActionExecute() { resultsPane_->SetChartShown(!resultsPane_->ChartShown()); }

void TMainForm::EveryPositionActionExecute()
{
    if (!Loading()) resultsPane_->SelectEveryPosition();
}

void TMainForm::RebuildVisibleList() { resultsPane_->RebuildVisibleList(daySpan_ ? dayPart_ : ranges_); }

}  // namespace velliqor
