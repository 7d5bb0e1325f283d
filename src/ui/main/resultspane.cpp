/*
 * Lays out the results table, with the site-search bar above it, in the top half of a vertical
 * splitter and the chart pane in the bottom half. It keeps the table's selection, focus, sort and
 * column widths across changes to the visible list. The model's about-to-change signals drop any
 * chart count under way before the list's rows move. The finished changes, like selection changes,
 * schedule a new count. A count runs as a chain of short slices on zero-interval timers, so the
 * event loop keeps serving the window between them.
 */
#include "resultspane.h"

#include "emptytablenote.h"
#include "resultsmodel.h"
#include "resultsview.h"
#include "sitesearchbar.h"

#include "results/rows/columnfit.h"
#include "results/rows/rowtexts.h"
#include "results/view/entryselection.h"
#include "results/view/viewstate.h"
#include "results/view/visiblelist.h"
#include "settings/mainsettings.h"
#include "settings/screenfit.h"
#include "ui/chart/chartpane.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>

namespace velliqor {

namespace {

// Entries counted between two looks at the clock, and the time a slice may
// take: well under a frame.
constexpr std::int32_t kChartSliceEntries = 4096;
// ContinueChart reads the clock only after each batch of kChartSliceEntries entries, so a slice
// can run past this by up to one batch's time.
constexpr std::chrono::milliseconds kChartSliceTime{5};

// The constructor's loop indexes the defaults by column number, so the table must hold exactly one
// width per column.
static_assert(kDefaultColumnWidths.size() == kColumnCount);

}  // namespace

TResultsPane::TResultsPane(TVisibleList& list, TViewState& view, QWidget* parent)
    : QSplitter(Qt::Vertical, parent), list_(list), view_(view)
{
    setObjectName(QStringLiteral("ChartSplitter"));
    // Neither the table nor the chart pane can be dragged down to nothing.
    setChildrenCollapsible(false);

    // The table, and above it the bar that offers a site's own search.
    auto* tableArea = new QWidget(this);
    tableArea->setObjectName(QStringLiteral("TableArea"));
    siteSearchBar_ = new TSiteSearchBar(tableArea);
    listView_ = new TResultsView(tableArea);
    auto* stack = new QVBoxLayout(tableArea);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(4);
    stack->addWidget(siteSearchBar_);
    stack->addWidget(listView_, 1);
    model_ = new TResultsModel(list_, view_, this);
    listView_->setModel(model_);
    QHeaderView* header = listView_->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The same range for stored widths and for dragging, not the style's.
    header->setMinimumSectionSize(kMinColumnWidth);
    header->setMaximumSectionSize(kMaxColumnWidth);
    // The Engine column comes with a load that reads several engine rows and
    // goes with the next that reads one; its width is not stored.
    header->setDefaultSectionSize(90);
    for (int column = 0; column < kColumnCount; ++column)
        header->resizeSection(column, kDefaultColumnWidths[static_cast<std::size_t>(column)]);
    // A click goes through ListViewColumnClick to a sort. A change in the number of sections lets
    // the Engine column take room from the phrase column or give it back.
    connect(header, &QHeaderView::sectionClicked, this, &TResultsPane::ListViewColumnClick);
    connect(header, &QHeaderView::sectionCountChanged, this, &TResultsPane::ColumnCountChanged);
    // Parented to the viewport, so the note lies over the table's rows.
    emptyNote_ = new TEmptyTableNote(listView_->viewport());

    addWidget(tableArea);
    chartPane_ = new TChartPane(this);
    addWidget(chartPane_);
    // On a resize the table takes the gained or lost height and the chart pane keeps its own.
    setStretchFactor(0, 1);
    setStretchFactor(1, 0);
    // Hidden until SetChartShown(true), so no count runs before then.
    chartPane_->hide();
    chartHeight_ = kDefaultChartHeight;
    connect(chartPane_, &TChartPane::RankBarClicked, this, &TResultsPane::SelectRankBar);

    // chartTimer_ carries a count from one slice to the next. chartSchedule_ turns several
    // ScheduleChart calls in one round of events (a reset, then the selection restored) into one
    // StartChart, as start() on a running timer only restarts it.
    chartTimer_ = new QTimer(this);
    chartTimer_->setSingleShot(true);
    chartTimer_->setInterval(0);
    connect(chartTimer_, &QTimer::timeout, this, &TResultsPane::ContinueChart);
    chartSchedule_ = new QTimer(this);
    chartSchedule_->setSingleShot(true);
    chartSchedule_->setInterval(0);
    connect(chartSchedule_, &QTimer::timeout, this, &TResultsPane::StartChart);

    // The rows a count reads change with the list: the count goes first.
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, &TResultsPane::DropChart);
    connect(model_, &QAbstractItemModel::layoutAboutToBeChanged, this, &TResultsPane::DropChart);
    // A new count is scheduled, not started, so the selection RebuildVisibleList restores after
    // its reset is the one the count reads.
    connect(model_, &QAbstractItemModel::modelReset, this, &TResultsPane::ScheduleChart);
    connect(model_, &QAbstractItemModel::layoutChanged, this, &TResultsPane::ScheduleChart);
    connect(listView_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TResultsPane::ScheduleChart);
}

TResultsPane::~TResultsPane()
{
    // The view and the model signal the pane's slots: they go while it is whole.
    delete listView_;
    delete model_;
}

QTableView* TResultsPane::ListView() const { return listView_; }

void TResultsPane::SetEmptyTableNote(const QString& text) { emptyNote_->SetNote(text); }

// The phrase column is reported through UserPhraseWidth, so a width the Engine column forced on it
// is never what gets stored.
std::vector<std::int32_t> TResultsPane::ColumnWidths() const
{
    const QHeaderView* header = listView_->horizontalHeader();
    std::vector<std::int32_t> widths;
    for (int column = 0; column < kColumnCount; ++column)
        widths.push_back(column == kColumnPhrase ? UserPhraseWidth() : header->sectionSize(column));
    return widths;
}

void TResultsPane::SetColumnWidths(std::span<const std::int32_t> widths)
{
    QHeaderView* header = listView_->horizontalHeader();
    // Widths past kColumnCount are ignored, and columns past the end of a short list keep their
    // present width.
    for (int column = 0; column < kColumnCount && column < static_cast<int>(widths.size()); ++column)
        header->resizeSection(column, widths[static_cast<std::size_t>(column)]);
}

void TResultsPane::SetHeaderClickable(bool clickable)
{
    QHeaderView* header = listView_->horizontalHeader();
    // Set only on a change, so repeated calls with the same value leave the header untouched.
    if (header->sectionsClickable() != clickable) header->setSectionsClickable(clickable);
}

void TResultsPane::ColumnCountChanged(int oldCount, int newCount)
{
    QHeaderView* header = listView_->horizontalHeader();
    // The Engine column exists once the count passes its index. With index e, going from e to e +
    // 1 sections brings it, and going back to e takes it away.
    if (oldCount <= kColumnEngine && newCount > kColumnEngine) {
        std::vector<int> widths;
        for (int column = 0; column < kColumnCount; ++column) widths.push_back(header->sectionSize(column));
        // The room with a vertical scroll bar, which a list long enough to
        // want several engines mostly has.
        const int room = listView_->maximumViewportSize().width() - listView_->verticalScrollBar()->sizeHint().width();
        const int phrase = PhraseWidthBesideEngine(widths, header->sectionSize(kColumnEngine), room);
        // An unchanged width records nothing, so when the Engine column goes the phrase column is
        // left as it is.
        if (phrase == widths[kColumnPhrase]) return;
        phraseWidthBeforeEngine_ = widths[kColumnPhrase];
        phraseWidthBesideEngine_ = phrase;
        header->resizeSection(kColumnPhrase, phrase);
    } else if (oldCount > kColumnEngine && newCount <= kColumnEngine && phraseWidthBeforeEngine_) {
        // The earlier width comes back only if the column still has the width it was narrowed to;
        // a width the user set since then stays.
        header->resizeSection(kColumnPhrase, UserPhraseWidth());
        phraseWidthBeforeEngine_.reset();
    }
}

int TResultsPane::UserPhraseWidth() const
{
    const int shown = listView_->horizontalHeader()->sectionSize(kColumnPhrase);
    // Example: 400 before, narrowed to 250. A shown 250 gives 400, but after the user drags it to
    // 300 the result is 300.
    return phraseWidthBeforeEngine_ && shown == phraseWidthBesideEngine_ ? *phraseWidthBeforeEngine_ : shown;
}

std::vector<TRowSpan> TResultsPane::SelectedSpans() const
{
    std::vector<TRowSpan> spans;
    // One span per selection range, from its top row to its bottom row, in the selection's order
    // and unmerged.
    for (const QItemSelectionRange& range : listView_->selectionModel()->selection())
        spans.push_back({range.top(), range.bottom()});
    return spans;
}

std::int64_t TResultsPane::SelectedRowCount() const
{
    std::int64_t count = 0;
    // Each span left after MergedSpans adds Last - First + 1 rows; a span from 2 to 5 adds 4.
    for (const TRowSpan& span : MergedSpans(SelectedSpans(), model_->rowCount())) count += span.Last - span.First + 1;
    return count;
}

void TResultsPane::SelectAll()
{
    // An empty table has no last row, and index(-1, ...) would be invalid.
    if (model_->rowCount() == 0) return;
    // One request for every row.
    const QItemSelection all(model_->index(0, 0), model_->index(model_->rowCount() - 1, model_->columnCount() - 1));
    listView_->selectionModel()->select(all, QItemSelectionModel::Select);
}

void TResultsPane::SelectEveryPosition()
{
    const QModelIndex current = listView_->currentIndex();
    // Without a current row there is no phrase to match, and the selection is left alone.
    if (!current.isValid()) return;
    SelectRows(RowsOfSamePhrase(list_, current.row()));
}

void TResultsPane::ListViewColumnClick(int column)
{
    // The next order is derived from the present one and the sort key of the clicked column.
    SetSortOrder(NextSortOrder(view_.Order, SortKeyOfColumn(column)));
}

void TResultsPane::SetSortOrder(TSortOrder order)
{
    const QModelIndex current = listView_->currentIndex();
    // -1 tells SortBy that no row is focused.
    const std::int32_t focusedRow = current.isValid() ? current.row() : -1;
    std::int32_t row = -1;
    // SortBy runs inside Reorder so the model announces the move around it. The row SortBy returns
    // for the focused entry is focused and selected afterwards.
    model_->Reorder([&] { row = view_.SortBy(list_, order, focusedRow); });
    // Reorder keeps row numbers, so the moved contents are repainted explicitly.
    listView_->viewport()->update();
    if (row >= 0) FocusRow(row, true);
}

void TResultsPane::RebuildVisibleList(const TRanges& table)
{
    const QModelIndex current = listView_->currentIndex();
    // The selection and focus are captured as entries before the rebuild, since the rebuild
    // renumbers the rows they name.
    const TEntrySelection kept(list_, SelectedSpans(), current.isValid() ? current.row() : -1);
    model_->Reset([&] { view_.Rebuild(list_, table); });

    // After the reset the kept entries are looked up on their new rows.
    const TRowSelection rows = kept.RowsIn(list_);
    SelectOnly(rows.Spans);
    // The focus keeps its column and moves without touching the selection just restored.
    if (rows.FocusedRow >= 0)
        listView_->selectionModel()->setCurrentIndex(model_->index(rows.FocusedRow, current.column()),
                                                     QItemSelectionModel::NoUpdate);
}

void TResultsPane::SelectOnly(std::span<const TRowSpan> spans)
{
    QItemSelection selection;
    for (const TRowSpan& span : spans)
        selection.select(model_->index(span.First, 0), model_->index(span.Last, model_->columnCount() - 1));
    // ClearAndSelect replaces the whole selection, so an empty span list clears it; the current
    // index is left as it was.
    listView_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

void TResultsPane::SelectRows(const std::vector<TRowSpan>& spans)
{
    // Unlike SelectOnly, no spans leaves the selection and the focus as they are.
    if (spans.empty()) return;
    SelectOnly(spans);
    const QModelIndex first = model_->index(spans.front().First, 0);
    // NoUpdate moves the focus to the first span's first row without adding to the selection just
    // made.
    listView_->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    listView_->scrollTo(first, QAbstractItemView::EnsureVisible);
}

void TResultsPane::FocusRow(std::int32_t row, bool select)
{
    const QModelIndex current = listView_->currentIndex();
    // The focus keeps its column, or takes column 0 when nothing is focused.
    const QModelIndex index = model_->index(row, current.isValid() ? current.column() : 0);
    // With select, the whole row is added to the selection and the rest stays; without it, only
    // the focus moves.
    listView_->selectionModel()->setCurrentIndex(index, select ? QItemSelectionModel::Select | QItemSelectionModel::Rows
                                                               : QItemSelectionModel::NoUpdate);
    listView_->scrollTo(index, QAbstractItemView::EnsureVisible);
    listView_->viewport()->update();
}

bool TResultsPane::ChartShown() const { return !chartPane_->isHidden(); }

void TResultsPane::SetChartShown(bool shown)
{
    // A second show or hide in a row does nothing, so chartHeight_ is not overwritten.
    if (shown == ChartShown()) return;
    if (shown) {
        chartPane_->show();
        emit ChartRoomChanged();
        const int total = height();
        // The table gets the rest, at least 1. With a height of 800 and chartHeight_ 200, the
        // split is 600 and 200.
        setSizes({std::max(total - chartHeight_, 1), chartHeight_});
        ScheduleChart();
    } else {
        // The height is saved while the pane still has it, for the next show and for ChartHeight.
        chartHeight_ = chartPane_->height();
        DropChart();
        chartPane_->hide();
        emit ChartRoomChanged();
    }
}

std::int32_t TResultsPane::ChartHeight() const
{
    // A pane never laid out (a window never shown) has no height of its own yet.
    return chartPane_->isVisible() ? chartPane_->height() : chartHeight_;
}

QSize TResultsPane::LeastSizeWithChart()
{
    // The chart pane is held to the least size of its charts side by side, and the splitter's
    // minimumSizeHint then includes it.
    chartPane_->setMinimumSize(chartPane_->SideBySideLeastSize());
    return minimumSizeHint();
}

void TResultsPane::ScheduleChart()
{
    // The charts shown stop counting as current at once, even while hidden; SetChartShown
    // schedules a count when the pane is shown.
    chartCurrent_ = false;
    if (ChartShown()) chartSchedule_->start();
}

void TResultsPane::DropChart()
{
    // With the builder gone and the timer stopped, a slice that is still queued finds no builder
    // and stops.
    chartBuilder_.reset();
    chartTimer_->stop();
    chartRows_.clear();
    chartCurrent_ = false;
}

void TResultsPane::StartChart()
{
    DropChart();
    if (!ChartShown()) return;
    // A missing source counts as no frame.
    const std::optional<TChartFrame> frame = chartFrame_ ? chartFrame_() : std::nullopt;
    // The table is the load's until it ends.
    if (!frame) {
        // Empty chart data is shown and no count starts.
        chartPane_->Show({});
        return;
    }
    // The rows come from the selection as it is now. They stay valid row numbers because every
    // list change drops the count first.
    chartRows_ = RowsOfSpans(list_, SelectedSpans());
    chartBuilder_ = std::make_unique<TChartBuilder>(list_, chartRows_, *frame, QLocale());
    // The first slice runs at once rather than waiting for the timer.
    ContinueChart();
}

void TResultsPane::ContinueChart()
{
    if (!chartBuilder_) return;
    const auto start = std::chrono::steady_clock::now();
    // Step counts up to kChartSliceEntries entries and returns true once all are counted. If each
    // batch takes 2 ms, the clock reads 6 ms after the third batch and the slice ends there.
    while (!chartBuilder_->Step(kChartSliceEntries)) {
        if (std::chrono::steady_clock::now() - start >= kChartSliceTime) {
            // The pane shows that a count is under way, and the timer resumes the count once the
            // pending events are served.
            chartPane_->ShowCounting();
            chartTimer_->start();
            return;
        }
    }
    chartPane_->Show(chartBuilder_->Finish());
    chartBuilder_.reset();
    // Only a count that ran to its end marks the charts current, which SelectRankBar requires.
    chartCurrent_ = true;
}

void TResultsPane::SelectRankBar(std::size_t series, int bin)
{
    // A load's reset of the list drops the count: none is current while a
    // load holds the table.
    const TChartData& shown = chartPane_->Data();
    // A bar from a count that is not current, or a series index past the shown rank data, selects
    // nothing.
    if (!chartCurrent_ || series >= shown.Rank.size()) return;
    // chartRows_ are the rows that count read, so the bar maps back to rows of the list as it is
    // now.
    const std::vector<TRowSpan> rows = RowsBehindRankBar(list_, chartRows_, shown, series, bin);
    if (!rows.empty()) SelectRows(rows);
}

}  // namespace velliqor
