#include "chartview.h"

#include "labelfit.h"

namespace velliqor {

TChartView::TChartView(QWidget* parent) : QChartView(parent)
{
    setRenderHint(QPainter::Antialiasing);
    setFrameShape(QFrame::NoFrame);
}

void TChartView::Show(std::unique_ptr<QChart> shown)
{
    // The view gives up the chart it showed without deleting it.
    QChart* old = chart();
    setChart(shown.release());
    delete old;
    FitChartLabels(*chart());
}

void TChartView::resizeEvent(QResizeEvent* event)
{
    QChartView::resizeEvent(event);
    FitChartLabels(*chart());
}

}  // namespace velliqor
