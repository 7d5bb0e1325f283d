#pragma once
// The stored window size is the outer one, frame included, as the stored
// place is the frame's; a window is sized by its inside. The two differ by
// the frame's margins, which the platform tells once it has framed the
// window (none before).

#include "screenfit.h"

#include <cstdint>
#include <optional>

namespace velliqor {

struct TFrameMargins {
    std::int32_t Left = 0;
    std::int32_t Top = 0;
    std::int32_t Right = 0;
    std::int32_t Bottom = 0;
    bool operator==(const TFrameMargins&) const = default;
};

// The main window cannot be made smaller than this, outside.
inline constexpr TPixelSize kMinimumFrameSize{300, 250};

// The outer size of a window whose inside is `inner`, and the inside of one
// whose outer size is `frame`; each at most INT32_MAX, the inside at least 0.
TPixelSize FrameSize(TPixelSize inner, const TFrameMargins& margins);
TPixelSize InnerSize(TPixelSize frame, const TFrameMargins& margins);

// The inside to give the main window: the outer size stored, or with none
// stored the designed inside framed by `margins`, brought within `available`
// and kMinimumFrameSize as FitToScreen does, less the margins.
TPixelSize ShownInnerSize(const std::optional<TPixelSize>& storedFrame, TPixelSize designedInner,
                          const TFrameMargins& margins, TPixelSize available);

}  // namespace velliqor
