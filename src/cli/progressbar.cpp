/*
 * Redraws one terminal line with a 40-cell bar and a percentage from a permille count; Erase
 * blanks that line only after a Show.
 */
#include "progressbar.h"

namespace velliqor {

void TProgressBar::Show(std::int32_t permille)
{
    constexpr int width = 40;
    const int filled = permille * width / 1000;
    char bar[width + 1];
    for (int i = 0; i < width; ++i) bar[i] = i < filled ? '#' : '-';
    bar[width] = '\0';
    std::fprintf(out_, "\r[%s] %5.1f%%", bar, permille / 10.0);
    std::fflush(out_);
    shown_ = true;
}

void TProgressBar::Erase()
{
    if (!shown_) return;
    // Fifty spaces cover the 49 characters that Show writes.
    std::fprintf(out_, "\r%*s\r", 50, "");
    std::fflush(out_);
    shown_ = false;
}

}  // namespace velliqor
