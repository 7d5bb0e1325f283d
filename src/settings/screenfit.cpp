#include "screenfit.h"

#include <algorithm>

namespace velliqor {

TMainSettings FitToScreen(TMainSettings settings, TPixelSize minimum, TPixelSize available)
{
    for (std::int32_t& width : settings.ColumnWidths) width = std::clamp(width, kMinColumnWidth, kMaxColumnWidth);
    if (available.Width > 0 && available.Height > 0) {
        settings.Width = std::min(settings.Width, available.Width);
        settings.Height = std::min(settings.Height, available.Height);
    }
    settings.Width = std::max(settings.Width, minimum.Width);
    settings.Height = std::max(settings.Height, minimum.Height);
    return settings;
}

}  // namespace velliqor
