#pragma once
// The two charts drawn side by side under their title, as the pane shows
// them, into a painter or a PNG or SVG file: what File > Save Chart writes
// and velliqor-report --chart too.

#include "results/chart/chartdata.h"
#include "results/files/savefile.h"

#include <QPalette>
#include <QSize>
#include <QString>

class QPainter;

namespace velliqor {

// The picture's size in pixels (PNG) or in the SVG's user units.
inline constexpr QSize kChartPictureSize{960, 360};

void PaintChartPicture(QPainter& painter, const QSize& size, const TChartData& data, const QPalette& palette);
// Writes the picture through a temporary file that takes the name once
// complete. An empty text on success; otherwise the message for the user,
// naming the file.
QString SaveChartPicture(const QString& path, TPictureType type, const TChartData& data, const QPalette& palette);

}  // namespace velliqor
