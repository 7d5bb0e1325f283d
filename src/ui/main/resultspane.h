#pragma once
// The results pane: the table of the visible list and, below it in a
// splitter, the chart pane. It keeps the selection across the list's
// changes, the sort a header click or a sort command asks for, the columns'
// widths, and the charts of the selected rows (or of the whole list),
// counted a slice at a time whenever the list or the selection changes, so
// that a list of a million rows never holds up the window.

#include "results/chart/chartbuilder.h"
#include "results/view/rowspans.h"
#include "results/view/sortorder.h"

#include <QSplitter>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

class QTableView;
class QTimer;

namespace velliqor {

class TChartPane;
class TEmptyTableNote;
class TSiteSearchBar;
class TRanges;
class TResultsModel;
class TResultsView;
class TVisibleList;
struct TViewState;

class TResultsPane : public QSplitter {
    Q_OBJECT
public:
    // The days and engine pages the charts count over; none while a load
    // holds the table, when the charts show nothing.
    using TChartFrameSource = std::function<std::optional<TChartFrame>()>;

    // Shows `list` as `view` says; both are the window's and outlive the pane.
    TResultsPane(TVisibleList& list, TViewState& view, QWidget* parent);
    ~TResultsPane() override;

    QTableView* ListView() const;
    TResultsModel* Model() const { return model_; }
    TChartPane* ChartPane() const { return chartPane_; }
    void SetChartFrameSource(TChartFrameSource source) { chartFrame_ = std::move(source); }

    // The header's widths, the phrase column's as the user left it.
    std::vector<std::int32_t> ColumnWidths() const;
    void SetColumnWidths(std::span<const std::int32_t> widths);
    // A header click sorts, as the sort commands do, while it is clickable.
    void SetHeaderClickable(bool clickable);

    std::vector<TRowSpan> SelectedSpans() const;
    std::int64_t SelectedRowCount() const;
    void SelectAll();
    // Selects the rows of the focused row's phrase, at every position.
    void SelectEveryPosition();
    void FocusRow(std::int32_t row, bool select);
    // The focused row keeps its entry, selected and in view.
    void SetSortOrder(TSortOrder order);
    // The list is built again over `table`: the selected and focused
    // entries that stay visible keep their state on their new rows.
    void RebuildVisibleList(const TRanges& table);
    // Shown in the table's place: why a load left no row; empty: nothing.
    void SetEmptyTableNote(const QString& text);
    // Above the table: the site's own search that a load found.
    TSiteSearchBar* SiteSearchBar() const { return siteSearchBar_; }

    bool ChartShown() const;
    // Shows or hides the chart pane below the table; emits ChartRoomChanged
    // once it is shown or hidden, before it takes its height.
    void SetChartShown(bool shown);
    // The chart pane's height as shown, or as it was last shown.
    std::int32_t ChartHeight() const;
    // The height the chart pane takes when it is next shown.
    void SetChartHeight(std::int32_t height) { chartHeight_ = height; }
    // While the chart pane is shown: the least size of the table above the
    // charts side by side, which the chart pane is held to.
    QSize LeastSizeWithChart();
    // The charts are being counted a slice at a time.
    bool ChartCounting() const { return chartBuilder_ != nullptr; }
    // The charts shown count the list and the selection as they are.
    bool ChartCurrent() const { return chartCurrent_; }

signals:
    // The chart pane was shown or hidden: the room the pane needs changed.
    void ChartRoomChanged();

private:
    void ListViewColumnClick(int column);
    // The Engine column takes its room from the phrase column as it comes,
    // and gives it back as it goes unless the user has sized the phrase
    // column since.
    void ColumnCountChanged(int oldCount, int newCount);
    // The phrase column's width as the user left it: the one before the
    // Engine column narrowed it, while it is as narrowed.
    int UserPhraseWidth() const;
    // Selects these rows alone and focuses the first.
    void SelectRows(const std::vector<TRowSpan>& spans);
    // Selects these rows alone (none: clears the selection); the focus stays.
    void SelectOnly(std::span<const TRowSpan> spans);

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

    TVisibleList& list_;
    TViewState& view_;
    TResultsView* listView_ = nullptr;
    TResultsModel* model_ = nullptr;
    TEmptyTableNote* emptyNote_ = nullptr;  // over the table's viewport
    TSiteSearchBar* siteSearchBar_ = nullptr;
    // The phrase column's width before the Engine column narrowed it, and
    // the width it gave it; none while it is not narrowed.
    std::optional<int> phraseWidthBeforeEngine_;
    int phraseWidthBesideEngine_ = 0;

    TChartPane* chartPane_ = nullptr;
    TChartFrameSource chartFrame_;
    std::int32_t chartHeight_ = 0;  // while the pane is hidden, as it was shown
    std::unique_ptr<TChartBuilder> chartBuilder_;
    QTimer* chartTimer_ = nullptr;     // the next slice of the count
    QTimer* chartSchedule_ = nullptr;  // a new count once the events at hand are served
    // The rows the pane's charts count (empty: the whole list), while they
    // are what the list shows.
    std::vector<std::int32_t> chartRows_;
    bool chartCurrent_ = false;
};

}  // namespace velliqor
