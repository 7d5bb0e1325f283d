// The window's outer size, which is stored, and its inside, which Qt sizes.

#include "settings/mainsettings.h"
#include "settings/windowframe.h"
#include "support/storefolders.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <ostream>
#include <string>

namespace velliqor {

// Where a failed comparison shows it.
static void PrintTo(const TPixelSize& size, std::ostream* out) { *out << size.Width << " x " << size.Height; }

namespace {

using test::RegText;
using test::TStoreFolders;

// A title bar of 30 and borders of 4 and 5.
constexpr TFrameMargins kFrame{4, 30, 4, 5};

TEST(WindowFrame, OuterAndInnerSizesDifferByTheMargins)
{
    const struct {
        const char* name;
        TPixelSize inner;
        TFrameMargins margins;
        TPixelSize frame;
    } cases[] = {
        {"no frame", {592, 354}, {}, {592, 354}},
        {"framed", {592, 354}, kFrame, {600, 389}},
        {"uneven margins", {100, 100}, {1, 2, 3, 4}, {104, 106}},
        {"nothing inside", {0, 0}, kFrame, {8, 35}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FrameSize(c.inner, c.margins), c.frame) << c.name;
        EXPECT_EQ(InnerSize(c.frame, c.margins), c.inner) << c.name;
    }
    // Out of range either way: a frame smaller than its margins has no
    // inside, and no size passes INT32_MAX.
    EXPECT_EQ(InnerSize({5, 20}, kFrame), (TPixelSize{0, 0}));
    EXPECT_EQ(InnerSize({INT32_MIN, -1}, kFrame), (TPixelSize{0, 0}));
    EXPECT_EQ(FrameSize({INT32_MAX, INT32_MAX - 1}, kFrame), (TPixelSize{INT32_MAX, INT32_MAX}));
    EXPECT_EQ(InnerSize({INT32_MAX, INT32_MAX}, {-1, -1, 0, 0}), (TPixelSize{INT32_MAX, INT32_MAX}));
}

// The window's inside: the stored outer size, within the screen and the
// outer minimum, less the frame; with none stored, the designed inside.
TEST(WindowFrame, ShownInsideComesFromTheStoredOuterSize)
{
    const TPixelSize designed{592, 354};
    const TPixelSize screen{1920, 1040};
    const struct {
        const char* name;
        std::optional<TPixelSize> stored;
        TFrameMargins margins;
        TPixelSize available;
        TPixelSize inner;
    } cases[] = {
        {"stored, no frame known yet", TPixelSize{640, 420}, {}, screen, {640, 420}},
        {"stored, framed", TPixelSize{640, 420}, kFrame, screen, {632, 385}},
        {"none stored, framed", std::nullopt, kFrame, screen, {592, 354}},
        {"none stored, no frame", std::nullopt, {}, screen, {592, 354}},
        {"larger than the screen", TPixelSize{5000, 4000}, kFrame, screen, {1912, 1005}},
        {"designed larger than the screen", std::nullopt, kFrame, {500, 300}, {492, 265}},
        {"below the minimum", TPixelSize{10, -5}, kFrame, screen, {292, 215}},
        {"no screen known", TPixelSize{5000, 4000}, kFrame, {0, 0}, {4992, 3965}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShownInnerSize(c.stored, designed, c.margins, c.available), c.inner) << c.name;
}

class WindowSizeStoredTest : public testing::Test {
protected:
    TStoreFolders folders;
};

TEST_F(WindowSizeStoredTest, SetByAWidthOrHeightRead)
{
    const std::string key = "[HKEY_CURRENT_USER\\Software\\Velliqor]";
    const struct {
        const char* name;
        std::string user;
        bool stored;
    } cases[] = {
        {"neither", RegText({key, "\"Top\"=dword:00000005"}), false},
        {"both", RegText({key, "\"Width\"=dword:00000280", "\"Height\"=dword:000001a4"}), true},
        {"width alone", RegText({key, "\"Width\"=dword:00000280"}), true},
        {"height alone", RegText({key, "\"Height\"=dword:000001a4"}), true},
        {"of the wrong type", RegText({key, "\"Width\"=\"wide\""}), false},
    };
    for (const auto& c : cases) {
        folders.WriteUser(c.user);
        TMainSettings settings;
        TStoredFilters filters;
        testing::internal::CaptureStderr();
        LoadMainWindowSettings(settings, filters);
        testing::internal::GetCapturedStderr();
        EXPECT_EQ(settings.SizeStored, c.stored) << c.name;
    }
}

}  // namespace
}  // namespace velliqor
