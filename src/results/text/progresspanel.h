#pragma once
// Where the load progress panel puts its bar and its text. The window paints
// the bar rectangle in the highlight colour and the rest in the highlight
// text colour, then the text in TextRect twice, each pass clipped to one of
// the two rectangles in the other colour.

#include <QLocale>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>

namespace velliqor {

struct TProgressPanel {
    bool Visible = false;  // false: draw nothing (a panel of no width)
    QString Text;          // "45.6%"
    int BarWidth = 0;
    QRect Bar;       // from the left edge, BarWidth wide
    QRect Rest;      // the remainder of the panel
    QRect TextRect;  // the text's box, centred both ways
};

// A load's figure as the panel and the window's title show it: "%.1n" of the
// percent, then '%' ("45.6%", "45,6%"). permille is clamped to 0..1000, so
// the -1 that a load starts with shows "0.0%".
QString FormatProgress(std::int32_t permille, const QLocale& locale = QLocale());

// The bar of permille (clamped as above) and its text, FormatProgress's.
// textSize gives the width of a text in the panel's font and the height of
// its line.
TProgressPanel ProgressPanelGeometry(std::int32_t permille, const QRect& panel,
                                     const std::function<QSize(const QString&)>& textSize,
                                     const QLocale& locale = QLocale());

// What a load without a figure (standard input) shows instead, in the panel
// and the title: the lines read ("%.0n"): "12,345 lines", "1 line".
QString FormatLinesRead(std::int64_t lines, const QLocale& locale = QLocale());

// The panel of such a load: no bar, FormatLinesRead's text centred.
TProgressPanel LinesPanelGeometry(std::int64_t lines, const QRect& panel,
                                  const std::function<QSize(const QString&)>& textSize,
                                  const QLocale& locale = QLocale());

}  // namespace velliqor
