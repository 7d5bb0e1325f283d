/*
 * Converts between a window's outer size and its inside by adding or subtracting the frame
 * margins, and picks the inside to show from a stored or designed size.
 */
#include "windowframe.h"

#include <algorithm>
#include <limits>

namespace velliqor {

namespace {

std::int32_t Clamped(std::int64_t value)
{
    // Sums and differences are taken in 64 bits, so INT32_MAX plus a margin cannot overflow, and
    // then clamped to 0..INT32_MAX.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

TPixelSize FrameSize(TPixelSize inner, const TFrameMargins& margins)
{
    return {Clamped(std::int64_t{inner.Width} + margins.Left + margins.Right),
            Clamped(std::int64_t{inner.Height} + margins.Top + margins.Bottom)};
}

TPixelSize InnerSize(TPixelSize frame, const TFrameMargins& margins)
{
    return {Clamped(std::int64_t{frame.Width} - margins.Left - margins.Right),
            Clamped(std::int64_t{frame.Height} - margins.Top - margins.Bottom)};
}

TPixelSize ShownInnerSize(const std::optional<TPixelSize>& storedFrame, TPixelSize designedInner,
                          const TFrameMargins& margins, TPixelSize available)
{
    const TPixelSize frame = storedFrame.value_or(FrameSize(designedInner, margins));
    // Fitting works on the outer size: a stored 200x200 with margins 4, 30, 4, 4 grows to the
    // 300x250 minimum and gives an inside of 292x216.
    return InnerSize(FitWindowSize(frame, kMinimumFrameSize, available), margins);
}

}  // namespace velliqor
