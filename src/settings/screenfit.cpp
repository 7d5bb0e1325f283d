/*
 * Fits stored window and column sizes to what can be shown: FitToScreen clamps each column width,
 * then passes the window size through FitWindowSize.
 */
#include "screenfit.h"

#include <algorithm>

namespace velliqor {

TPixelSize FitWindowSize(TPixelSize size, TPixelSize minimum, TPixelSize available)
{
    // A side of zero or less in `available` means no bound: 1600x1000 with 1280x0 available stays
    // 1600x1000.
    if (available.Width > 0 && available.Height > 0) {
        size.Width = std::min(size.Width, available.Width);
        size.Height = std::min(size.Height, available.Height);
    }
    // Minimum comes last, so it wins: width 200 with 250 available and a minimum of 300 becomes
    // 300.
    size.Width = std::max(size.Width, minimum.Width);
    size.Height = std::max(size.Height, minimum.Height);
    return size;
}

TMainSettings FitToScreen(TMainSettings settings, TPixelSize minimum, TPixelSize available)
{
    // A stored 3 becomes 8, and 20000 becomes 10000.
    for (std::int32_t& width : settings.ColumnWidths) width = std::clamp(width, kMinColumnWidth, kMaxColumnWidth);
    const TPixelSize window = FitWindowSize({settings.Width, settings.Height}, minimum, available);
    settings.Width = window.Width;
    settings.Height = window.Height;
    return settings;
}

}  // namespace velliqor
