#pragma once
// The pane below the table: the title of what is counted, and the rank and
// time charts side by side. It only draws what it is given; hovering a bar
// or a point shows its figure, and a click on a rank bar is passed on.

#include "results/chartdata.h"

#include <QWidget>

#include <cstddef>
#include <memory>

class QChart;
class QChartView;
class QLabel;
class QStackedWidget;

namespace velliqor {

class TChartPane : public QWidget {
    Q_OBJECT
public:
    explicit TChartPane(QWidget* parent = nullptr);

    void Show(TChartData counted);
    // While the charts of a large list are counted, the title says so over
    // the last ones.
    void ShowCounting();

    const TChartData& Data() const { return data_; }
    QString Title() const;
    QChart* RankChart() const;
    // None when the load dated no line or nothing is counted: a note
    // stands in its place.
    QChart* TimeChart() const;
    QString TimeNote() const;

signals:
    // A click on the bar of `bin` of the rank chart's series `series`.
    void RankBarClicked(std::size_t series, int bin);

protected:
    void changeEvent(QEvent* event) override;

private:
    void Draw();
    void SetChart(QChartView& view, std::unique_ptr<QChart> chart);

    TChartData data_;
    QLabel* title_ = nullptr;
    QChartView* rankView_ = nullptr;
    QChartView* timeView_ = nullptr;
    QLabel* timeNote_ = nullptr;
    QStackedWidget* timeStack_ = nullptr;
};

}  // namespace velliqor
