#pragma once
// The labels of a chart fitted to the size it has: Qt Charts cuts a label
// that outgrows its room short ("1…", "DuckDuck…"), so the room is made
// instead, by fewer ticks, labels turned on end or a smaller font, and a
// legend that cannot be shown whole is left out (each bar's tool tip names
// its engine).

class QChart;

namespace velliqor {

// Fits the labels of a chart that MakeRankChart or MakeTimeChart made to
// its geometry; called again whenever that changes.
void FitChartLabels(QChart& chart);

}  // namespace velliqor
