#pragma once
// The two charts of counted hits as Qt Charts objects, coloured from a
// palette: the rank chart (a stacked bar per result page) and the time chart
// (a line of hits per period, the span of days in force shaded behind it).
// The pane shows them; a picture file is drawn from them.

#include "results/chart/chartdata.h"

#include <QPalette>

#include <memory>

class QChart;
class QDateTime;

namespace velliqor {

std::unique_ptr<QChart> MakeRankChart(const TChartData& data, const QPalette& palette);
// None when the load dated no line.
std::unique_ptr<QChart> MakeTimeChart(const TChartData& data, const QPalette& palette);

// Where a day stands on the time chart's axis (its start in local time,
// as the axis shows times), and back.
QDateTime ChartTimeOf(TDay day);
TDay DayOfChartTime(qreal msecs);

}  // namespace velliqor
