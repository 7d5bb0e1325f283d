#pragma once
// A view of one chart whose labels follow its size.

#include <QChartView>

#include <memory>

namespace velliqor {

class TChartView : public QChartView {
public:
    explicit TChartView(QWidget* parent);

    // Shows `chart` in place of the chart shown, which goes.
    void Show(std::unique_ptr<QChart> chart);

protected:
    void resizeEvent(QResizeEvent* event) override;
};

}  // namespace velliqor
