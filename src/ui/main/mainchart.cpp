// The chart pane below the table: what it counts (the selected rows, or the
// whole list), counted a slice at a time so that a list of a million rows
// never holds up the window; View > Chart, File > Save Chart, and the rows
// that a rank bar or a phrase stands for.

#include "mainform.h"

#include "resultsmodel.h"
#include "savefiledialog.h"

#include "results/chart/chartbuilder.h"
#include "ui/chart/chartpane.h"
#include "ui/chart/picture.h"
#include "ui/common/messageboxes.h"

#include <QItemSelectionModel>
#include <QSplitter>
#include <QTableView>
#include <QTimer>

#include <chrono>

namespace velliqor {

namespace {

// The filter the user picks is compared with kSvgType's in SaveChartActionExecute; any other
// choice writes a PNG.
const TSaveFileType kPngType{QStringLiteral("PNG images (*.png)"), QStringLiteral("png")};
const TSaveFileType kSvgType{QStringLiteral("SVG images (*.svg)"), QStringLiteral("svg")};

// Entries counted between two looks at the clock, and the time a slice may
// take: well under a frame.
constexpr std::int32_t kChartSliceEntries = 4096;
// The clock is read only after each step of up to 4096 entries, so one slice can run past 5 ms by
// as much as one step takes.
constexpr std::chrono::milliseconds kChartSliceTime{5};

}  // namespace

void TMainForm::CreateChartPane(QWidget* parent)
{
    chartSplitter_ = new QSplitter(Qt::Vertical, parent);
    chartSplitter_->setObjectName(QStringLiteral("ChartSplitter"));
    // Neither the table nor the chart can be dragged down to nothing.
    chartSplitter_->setChildrenCollapsible(false);
    chartSplitter_->addWidget(listView_);
    chartPane_ = new TChartPane(chartSplitter_);
    chartSplitter_->addWidget(chartPane_);
    chartSplitter_->setStretchFactor(0, 1);
    chartSplitter_->setStretchFactor(1, 0);
    chartPane_->hide();
    chartHeight_ = kDefaultChartHeight;
    connect(chartPane_, &TChartPane::RankBarClicked, this, &TMainForm::SelectRankBar);

    // Two zero-interval single-shot timers: chartSchedule_ turns a burst of resets and selection
    // changes into one StartChart on the next pass of the event loop; chartTimer_ resumes a count
    // that ran out of time.
    chartTimer_ = new QTimer(this);
    chartTimer_->setSingleShot(true);
    chartTimer_->setInterval(0);
    connect(chartTimer_, &QTimer::timeout, this, &TMainForm::ContinueChart);
    chartSchedule_ = new QTimer(this);
    chartSchedule_->setSingleShot(true);
    chartSchedule_->setInterval(0);
    connect(chartSchedule_, &QTimer::timeout, this, &TMainForm::StartChart);

    // The rows a count reads change with the list: the count goes first.
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, &TMainForm::DropChart);
    // The builder holds the rows it reads, so it is dropped before they move; the new count is
    // scheduled once they have.
    connect(model_, &QAbstractItemModel::layoutAboutToBeChanged, this, &TMainForm::DropChart);
    connect(model_, &QAbstractItemModel::modelReset, this, &TMainForm::ScheduleChart);
    connect(model_, &QAbstractItemModel::layoutChanged, this, &TMainForm::ScheduleChart);
    // The chart counts the selected rows, so each new selection needs a new count.
    connect(listView_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &TMainForm::ScheduleChart);
}

void TMainForm::ChartActionExecute()
{
    const bool show = chartPane_->isHidden();
    if (show) {
        chartPane_->show();
        FitLeastSize();
        const int total = chartSplitter_->height();
        // The pane gets its kept height and the table the rest, at least 1 pixel: a 600-pixel
        // splitter with chartHeight_ 250 gives {350, 250}.
        chartSplitter_->setSizes({std::max(total - chartHeight_, 1), chartHeight_});
        ScheduleChart();
    } else {
        // The height the user dragged the pane to is kept for the next show.
        chartHeight_ = chartPane_->height();
        DropChart();
        chartPane_->hide();
        FitLeastSize();
    }
}

void TMainForm::ScheduleChart()
{
    // Marked stale at once, so Save Chart and rank bar clicks ignore the old chart until a new
    // count finishes; a hidden pane is not counted at all.
    chartCurrent_ = false;
    if (!chartPane_->isHidden()) chartSchedule_->start();
}

void TMainForm::DropChart()
{
    chartBuilder_.reset();
    chartTimer_->stop();
    chartRows_.clear();
    chartCurrent_ = false;
}

void TMainForm::StartChart()
{
    // Any count still running is discarded before a new one starts.
    DropChart();
    if (chartPane_->isHidden()) return;
    // The table is the load's until it ends.
    if (Loading()) {
        chartPane_->Show({});
        return;
    }
    // chartRows_ is kept after the count so that a rank bar click maps back through the same rows
    // the chart counted.
    chartRows_ = RowsOfSpans(visibleList_, SelectedSpans());
    const TChartFrame frame{ranges_.DaysSeen(), dayRange_, EnginePageSizes(ranges_, loadOptions_.Engines.Rows())};
    chartBuilder_ = std::make_unique<TChartBuilder>(visibleList_, chartRows_, frame, QLocale());
    ContinueChart();
}

void TMainForm::ContinueChart()
{
    if (!chartBuilder_) return;
    const auto start = std::chrono::steady_clock::now();
    // Step returns true once all is counted; a slice that runs out of time shows that the count
    // goes on and resumes from the event loop, so the window keeps answering.
    while (!chartBuilder_->Step(kChartSliceEntries)) {
        if (std::chrono::steady_clock::now() - start >= kChartSliceTime) {
            chartPane_->ShowCounting();
            chartTimer_->start();
            return;
        }
    }
    // Only here does the chart become current, usable for selecting rows and saving.
    chartPane_->Show(chartBuilder_->Finish());
    chartBuilder_.reset();
    chartCurrent_ = true;
}

void TMainForm::SelectRankBar(std::size_t series, int bin)
{
    const TChartData& shown = chartPane_->Data();
    // A stale chart's bars may not match the list, and the series index must lie within the shown
    // rank data.
    if (!chartCurrent_ || Loading() || series >= shown.Rank.size()) return;
    const std::vector<TRowSpan> rows = RowsBehindRankBar(visibleList_, chartRows_, shown, series, bin);
    // A bar standing for no rows leaves the selection as it was.
    if (!rows.empty()) SelectRows(rows);
}

void TMainForm::EveryPositionActionExecute()
{
    const QModelIndex current = listView_->currentIndex();
    // Without a focused row there is no phrase to look for.
    if (Loading() || !current.isValid()) return;
    SelectRows(RowsOfSamePhrase(visibleList_, current.row()));
}

void TMainForm::SelectRows(const std::vector<TRowSpan>& spans)
{
    if (spans.empty()) return;
    SelectOnly(spans);
    // The first span's first row becomes current without changing the selection, and is scrolled
    // into view.
    const QModelIndex first = model_->index(spans.front().First, 0);
    listView_->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    listView_->scrollTo(first, QAbstractItemView::EnsureVisible);
}

void TMainForm::SaveChartActionExecute()
{
    // Only a chart that matches the list is written.
    if (Loading() || !chartCurrent_) return;
    const std::optional<TSaveFileChoice> file = ChooseSaveFile(QStringLiteral("Save Chart"), {kPngType, kSvgType});
    if (!file) return;
    const TPictureType type = file->Filter == kSvgType.Filter ? TPictureType::Svg : TPictureType::Png;
    const QString error = SaveChartPicture(file->Path, type, chartPane_->Data(), chartPane_->palette());
    if (!error.isEmpty()) ShowError(this, error);
}

}  // namespace velliqor
