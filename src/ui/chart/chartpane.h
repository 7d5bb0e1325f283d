#pragma once
// The pane below the table: the title of what is counted, and the rank and
// time charts side by side (one above the other where the pane is too narrow
// for both). It only draws what it is given; hovering a bar or a point shows
// its figure, and a click on a rank bar is passed on. The rank chart takes
// the focus: the arrow keys choose a bar, and Return or Space clicks it.

#include "results/chart/chartdata.h"

#include <QSize>
#include <QWidget>

#include <cstddef>
#include <optional>

class QBoxLayout;
class QChart;
class QKeyEvent;
class QLabel;
class QStackedWidget;

namespace velliqor {

class TChartView;

// Below this size a chart's labels would not fit even turned on end and
// small.
inline constexpr QSize kLeastChartSize{180, 160};

class TChartPane : public QWidget {
    Q_OBJECT
public:
    explicit TChartPane(QWidget* parent = nullptr);

    void Show(TChartData counted);
    // While the charts of a large list are counted, the title says so over
    // the last ones.
    void ShowCounting();

    // The least size that shows both charts side by side, each at its
    // least size.
    QSize SideBySideLeastSize() const;

    const TChartData& Data() const { return data_; }
    QString Title() const;
    QChart* RankChart() const;
    // None when the load dated no line or nothing is counted: a note
    // stands in its place.
    QChart* TimeChart() const;
    QString TimeNote() const;
    // The rank bar the keys have chosen, if any.
    const std::optional<TRankBar>& ChosenBar() const { return chosen_; }

signals:
    // A click on the bar of `bin` of the rank chart's series `series`.
    void RankBarClicked(std::size_t series, int bin);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Draw();
    bool KeyOnRankBars(const QKeyEvent& key);
    void Choose(std::optional<TRankBar> bar);
    // The focus frame and the chosen bar, shown while the rank chart has
    // the focus.
    void MarkFocus();

    TChartData data_;
    std::optional<TRankBar> chosen_;
    QLabel* title_ = nullptr;
    QBoxLayout* charts_ = nullptr;
    TChartView* rankView_ = nullptr;
    TChartView* timeView_ = nullptr;
    QLabel* timeNote_ = nullptr;
    QStackedWidget* timeStack_ = nullptr;
};

}  // namespace velliqor
