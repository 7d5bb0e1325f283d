// The phrase column gives the Engine column its room.

#include "results/rows/columnfit.h"

#include <gtest/gtest.h>

#include <vector>

namespace velliqor {
namespace {

TEST(ColumnFit, ThePhraseColumnGivesTheEngineColumnItsRoom)
{
    // Each case needs its widths plus the 90 pixel Engine column. The designed window wants 520 +
    // 90 = 610 pixels, so 556 of room leaves it 54 short and the phrase column gets 300 - 54 =
    // 246. The phrase column stops at 100 and never grows past its own width.
    const std::vector<int> designed = {50, 300, 50, 50, 70};  // 520 pixels
    const struct {
        const char* name;
        std::vector<int> widths;
        int room;
        int phrase;
    } cases[] = {
        {"the designed window: 610 wanted in 556", designed, 556, 246},
        {"room for all", designed, 800, 300},
        {"exactly room for all", designed, 610, 300},
        {"one pixel short", designed, 609, 299},
        {"far too narrow: down to the least", designed, 200, 100},
        {"a phrase column already narrower than the least", {50, 80, 50, 50, 70}, 200, 80},
        {"wide other columns", {150, 300, 150, 150, 170}, 556, 100},
    };
    for (const auto& c : cases) EXPECT_EQ(PhraseWidthBesideEngine(c.widths, 90, c.room), c.phrase) << c.name;
}

}  // namespace
}  // namespace velliqor
