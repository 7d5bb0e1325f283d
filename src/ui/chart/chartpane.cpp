/*
 * Lays out the chart pane: a bold title over a rank chart and a time chart, with the time chart
 * swapped for a note when none can be drawn. Show replaces the counted data, and Draw rebuilds
 * both charts from it, wiring hover tooltips and click signals to each new bar set and line. An
 * event filter on the rank chart turns arrow keys into moves of the chosen bar, and Return, Enter
 * or Space into the same RankBarClicked signal a click gives. MarkFocus redraws the focus frame
 * and the selection after every redraw, focus change and choice.
 */
#include "chartpane.h"

#include "charts.h"
#include "chartview.h"

#include "results/text/richtext.h"

#include <QBarSet>
#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineSeries>
#include <QStackedBarSeries>
#include <QStackedWidget>
#include <QToolTip>
#include <QVBoxLayout>

namespace velliqor {

namespace {

constexpr int kChartSpacing = 4;

// Every chart view gets the same least size, which SideBySideLeastSize and resizeEvent count on.
TChartView* NewView(QWidget* parent, const QString& name)
{
    auto* view = new TChartView(parent);
    view->setObjectName(name);
    view->setMinimumSize(kLeastChartSize);
    return view;
}

}  // namespace

TChartPane::TChartPane(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ChartPane"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(2);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("ChartTitle"));
    title_->setTextFormat(Qt::PlainText);
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    layout->addWidget(title_);

    charts_ = new QBoxLayout(QBoxLayout::LeftToRight);
    charts_->setSpacing(kChartSpacing);
    rankView_ = NewView(this, QStringLiteral("RankChart"));
    rankView_->setFocusPolicy(Qt::StrongFocus);
    // The pane filters the rank view's events, so its key presses and focus changes reach
    // KeyOnRankBars and MarkFocus.
    rankView_->installEventFilter(this);
    charts_->addWidget(rankView_, 1);
    timeStack_ = new QStackedWidget(this);
    timeView_ = NewView(timeStack_, QStringLiteral("TimeChart"));
    // No key does anything there.
    timeView_->setFocusPolicy(Qt::NoFocus);
    timeNote_ = new QLabel(timeStack_);
    timeNote_->setObjectName(QStringLiteral("TimeChartNote"));
    timeNote_->setAlignment(Qt::AlignCenter);
    timeNote_->setWordWrap(true);
    timeStack_->addWidget(timeView_);
    timeStack_->addWidget(timeNote_);
    charts_->addWidget(timeStack_, 1);
    layout->addLayout(charts_, 1);
    Draw();
}

void TChartPane::Show(TChartData counted)
{
    // The chosen bar stays on its engine's series where it has hits still.
    std::optional<TRankBar> chosen;
    // Series indices can shift between counts, so the bar is matched by engine: if old series 2
    // was engine 7 and engine 7 is now series 0, the choice becomes series 0 at the same bin.
    if (chosen_ && chosen_->Series < data_.Rank.size()) {
        const std::int32_t engine = data_.Rank[chosen_->Series].Engine;
        for (std::size_t series = 0; series < counted.Rank.size(); ++series)
            if (counted.Rank[series].Engine == engine) chosen = TRankBar{series, chosen_->Bin};
    }
    data_ = std::move(counted);
    // A choice whose bar has no hits in the new data is dropped.
    chosen_ = chosen && RankBarHits(data_, *chosen) > 0 ? chosen : std::nullopt;
    Draw();
}

void TChartPane::ShowCounting() { title_->setText(QStringLiteral("Counting hits...")); }

QString TChartPane::Title() const { return title_->text(); }

QChart* TChartPane::RankChart() const { return rankView_->chart(); }

QChart* TChartPane::TimeChart() const { return data_.Time ? timeView_->chart() : nullptr; }

QString TChartPane::TimeNote() const
{
    return timeStack_->currentWidget() == timeNote_ ? timeNote_->text() : QString();
}

QSize TChartPane::SideBySideLeastSize() const
{
    // Across: two least widths and the gap. Down: the title, the layout spacing and a least chart
    // height. The margins are then added, 4 at the top.
    const int width = 2 * kLeastChartSize.width() + kChartSpacing;
    const int height = title_->minimumSizeHint().height() + layout()->spacing() + kLeastChartSize.height();
    return QSize(width, height).grownBy(layout()->contentsMargins());
}

void TChartPane::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Side by side where both charts have their least width, else one
    // above the other.
    const bool sideBySide = width() >= 2 * kLeastChartSize.width() + kChartSpacing;
    charts_->setDirection(sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

void TChartPane::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // Charts take their colours from the palette when they are built, so a palette change rebuilds
    // them.
    if (event->type() == QEvent::PaletteChange) Draw();
}

bool TChartPane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == rankView_) {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            MarkFocus();
            break;
        case QEvent::KeyPress:
            if (KeyOnRankBars(*static_cast<QKeyEvent*>(event))) return true;
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TChartPane::KeyOnRankBars(const QKeyEvent& key)
{
    // Any modifier other than the keypad one leaves the key to the view, so Shift+Left and the
    // like do not move the bar.
    if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    switch (key.key()) {
    case Qt::Key_Left:
        Choose(StepRankBar(data_, chosen_, TBarStep::Left));
        return true;
    case Qt::Key_Right:
        Choose(StepRankBar(data_, chosen_, TBarStep::Right));
        return true;
    case Qt::Key_Up:
        Choose(StepRankBar(data_, chosen_, TBarStep::Up));
        return true;
    case Qt::Key_Down:
        Choose(StepRankBar(data_, chosen_, TBarStep::Down));
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (chosen_) emit RankBarClicked(chosen_->Series, chosen_->Bin);
        return true;
    default:
        return false;
    }
}

void TChartPane::Choose(std::optional<TRankBar> bar)
{
    chosen_ = bar;
    MarkFocus();
    if (!chosen_) return;
    // The bar's figure above it, as hovering shows it.
    QChart* chart = rankView_->chart();
    std::int64_t top = 0;
    // Bars stack upward from series 0, so the chosen bar's top is the sum of hits at its bin from
    // series 0 up to and including it; e.g. 3 and 5 hits below a bar of 2 put its top at 10.
    for (std::size_t series = 0; series <= chosen_->Series; ++series) top += RankBarHits(data_, {series, chosen_->Bin});
    // The point is mapped through the first series' axes, then from chart to scene, view and
    // screen coordinates for the tooltip.
    const QPointF at = chart->mapToScene(
        chart->mapToPosition(QPointF(chosen_->Bin, static_cast<qreal>(top)), chart->series().value(0)));
    QToolTip::showText(rankView_->viewport()->mapToGlobal(rankView_->mapFromScene(at)),
                       PlainAsRichText(RankBarText(data_, chosen_->Series, chosen_->Bin)), rankView_);
}

void TChartPane::MarkFocus()
{
    const bool focused = rankView_->hasFocus();
    QChart* chart = rankView_->chart();
    // A frame in the highlight colour, 2 wide, marks the focused rank chart.
    chart->setBackgroundPen(focused ? QPen(palette().color(QPalette::Highlight), 2) : QPen(Qt::NoPen));
    auto* bars = qobject_cast<QStackedBarSeries*>(chart->series().value(0));
    if (!bars) return;
    const QList<QBarSet*> sets = bars->barSets();
    for (qsizetype series = 0; series < sets.size(); ++series) {
        // All selections are cleared first; the chosen bar is selected only while the chart has
        // focus.
        sets[series]->deselectAllBars();
        if (focused && chosen_ && chosen_->Series == static_cast<std::size_t>(series)) {
            sets[series]->setSelectedColor(palette().color(QPalette::Text));
            sets[series]->selectBar(chosen_->Bin);
        }
    }
}

void TChartPane::Draw()
{
    title_->setText(data_.Title);
    // A new chart is built each time, so the hover and click connections are made on its fresh bar
    // sets.
    std::unique_ptr<QChart> rank = MakeRankChart(data_, palette());
    if (auto* bars = qobject_cast<QStackedBarSeries*>(rank->series().value(0))) {
        const QList<QBarSet*> sets = bars->barSets();
        for (qsizetype series = 0; series < sets.size(); ++series) {
            const auto index = static_cast<std::size_t>(series);
            // Each lambda captures its series index and reads data_ when it fires, so it describes
            // what the pane shows at that moment.
            connect(sets[series], &QBarSet::hovered, this, [this, index](bool on, int bin) {
                if (on)
                    QToolTip::showText(QCursor::pos(), PlainAsRichText(RankBarText(data_, index, bin)), rankView_);
                else
                    QToolTip::hideText();
            });
            connect(sets[series], &QBarSet::clicked, this, [this, index](int bin) { emit RankBarClicked(index, bin); });
        }
    }
    rankView_->Show(std::move(rank));
    MarkFocus();

    std::unique_ptr<QChart> time = MakeTimeChart(data_, palette());
    // With no time chart, the note page takes its place and shows TimeChartNote's text.
    timeStack_->setCurrentWidget(time ? static_cast<QWidget*>(timeView_) : timeNote_);
    if (!time) {
        timeNote_->setText(TimeChartNote(data_));
        return;
    }
    if (auto* line = qobject_cast<QLineSeries*>(time->series().value(time->series().size() - 1))) {
        connect(line, &QLineSeries::hovered, this, [this](const QPointF& at, bool on) {
            if (!on || !data_.Time) {
                QToolTip::hideText();
                return;
            }
            // The hovered x is turned into a day, and that day into the time data's point for the
            // tooltip.
            const std::int32_t point = data_.Time->PointOf(DayOfChartTime(at.x()));
            QToolTip::showText(QCursor::pos(), TimePointText(data_, point), timeView_);
        });
    }
    timeView_->Show(std::move(time));
}

}  // namespace velliqor
