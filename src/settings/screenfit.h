#pragma once
// The window's stored sizes as it shows them: a column too narrow to see or
// grab is widened, one wider than any screen narrowed, a window larger than
// its screen is shrunk. Only what is shown changes; a window's stored size
// stays until the user changes it, since another screen may fit it. A column
// width out of range is never kept: the window writes the width it shows.

#include "mainsettings.h"

#include <cstdint>

namespace velliqor {

inline constexpr std::int32_t kMinColumnWidth = 8;
inline constexpr std::int32_t kMaxColumnWidth = 10000;

struct TPixelSize {
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    bool operator==(const TPixelSize&) const = default;
};

// A window size no larger than `available` (the free area of the window's
// screen; one without width or height, no screen known, bounds nothing) and
// no smaller than `minimum`, which wins over `available`.
TPixelSize FitWindowSize(TPixelSize size, TPixelSize minimum, TPixelSize available);

// `settings` with every column kMinColumnWidth..kMaxColumnWidth wide, and
// the window size fitted as FitWindowSize does.
TMainSettings FitToScreen(TMainSettings settings, TPixelSize minimum, TPixelSize available);

}  // namespace velliqor
