// The sets of files opened last, as the File menu lists them and the store
// keeps them.

#include "settings/mainsettings.h"
#include "settings/recentfiles.h"
#include "settings/registry.h"
#include "support/storefolders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velliqor {
namespace {

using namespace test;
using Sets = std::vector<TFileSet>;

const std::string kUserRecent = "HKEY_CURRENT_USER\\Software\\Velliqor\\RecentFiles";

TEST(RecentFiles, TheSetOpenedGoesFirstOnce)
{
    const TFileSet a = {"/srv/a.log"};
    const TFileSet b = {"/srv/b.log", "/srv/c.log"};
    const TFileSet bReordered = {"/srv/c.log", "/srv/b.log"};
    Sets full;
    for (std::size_t i = 0; i < kRecentSetCount; ++i) full.push_back({"/srv/" + std::to_string(i) + ".log"});
    Sets fullThenA = {a};
    fullThenA.insert(fullThenA.end(), full.begin(), full.end() - 1);
    const struct {
        const char* name;
        Sets before;
        TFileSet opened;
        Sets after;
    } cases[] = {
        {"into none", {}, a, {a}},
        {"before the others", {b}, a, {a, b}},
        {"again: moves up, not twice", {b, a}, a, {a, b}},
        {"already first", {a, b}, a, {a, b}},
        {"the same files in another order are another set", {b}, bReordered, {bReordered, b}},
        {"the oldest goes", full, a, fullThenA},
        {"an empty set changes nothing", {a, b}, {}, {a, b}},
    };
    for (const auto& c : cases) {
        Sets recent = c.before;
        AddRecentSet(recent, c.opened);
        EXPECT_EQ(recent, c.after) << c.name;
        EXPECT_LE(recent.size(), kRecentSetCount) << c.name;
    }
}

class RecentFilesStoreTest : public testing::Test {
protected:
    TStoreFolders folders;
};

// Saved at the close, named SET.FILE, and read back in order; names keep
// their bytes.
TEST_F(RecentFilesStoreTest, AreSavedWhenChangedAndComeBack)
{
    TAppliedSettings applied;
    LoadMainWindowSettings(applied.Settings, applied.Filters);
    EXPECT_EQ(applied.Settings.RecentFiles, Sets());
    TMainSettings settings = applied.Settings;
    settings.RecentFiles = {{"/var/log/\xC3\xA4pfel \"x\".log"}, {"/srv/a.log", "C:\\logs\\b.log"}};
    ASSERT_TRUE(SaveMainWindowSettings(settings, applied.Filters, applied));
    EXPECT_EQ(ValueLines(folders.UserDocument(), kUserRecent),
              (std::vector<std::string>{"0.0=REG_SZ:/var/log/\xC3\xA4pfel \"x\".log", "1.0=REG_SZ:/srv/a.log",
                                        "1.1=REG_SZ:C:\\logs\\b.log"}));
    TAppliedSettings next;
    LoadMainWindowSettings(next.Settings, next.Filters);
    EXPECT_EQ(next.Settings.RecentFiles, settings.RecentFiles);

    // A shorter list leaves nothing of the longer one.
    TMainSettings shorter = next.Settings;
    shorter.RecentFiles = {{"/srv/a.log"}};
    ASSERT_TRUE(SaveMainWindowSettings(shorter, next.Filters, next));
    EXPECT_EQ(ValueLines(folders.UserDocument(), kUserRecent), (std::vector<std::string>{"0.0=REG_SZ:/srv/a.log"}));
}

// A store from before the list reads as none and stays without the key
// until a set is opened.
TEST_F(RecentFilesStoreTest, AnOlderStoreStaysWithoutTheKey)
{
    const std::string older = RegText({"[HKEY_CURRENT_USER\\Software\\Velliqor]", "\"TabDelim\"=dword:00000001"});
    folders.WriteUser(older);
    TAppliedSettings applied;
    LoadMainWindowSettings(applied.Settings, applied.Filters);
    EXPECT_EQ(applied.Settings.RecentFiles, Sets());
    ASSERT_TRUE(SaveMainWindowSettings(applied.Settings, applied.Filters, applied));
    EXPECT_EQ(folders.UserDocument().FindKey(kUserRecent), nullptr);
}

// Values edited by hand: ordered by their numbers, a gap closed, one named
// otherwise or of another type skipped with a warning naming it.
TEST_F(RecentFilesStoreTest, HandEditedValuesAreReadByTheirNumbers)
{
    folders.WriteUser(
        RegText({"[" + kUserRecent + "]", "\"10.0\"=\"/ten.log\"", "\"2.1\"=\"/two-b.log\"", "\"2.0\"=\"/two-a.log\"",
                 "\"0.0\"=dword:00000001", "\"x\"=\"/x.log\"", "\"3.-1\"=\"/minus.log\"", "\"4.0\"=\"/four.log\""}));
    TMainSettings settings;
    TStoredFilters filters;
    CaptureStderr();
    LoadMainWindowSettings(settings, filters);
    const std::string warnings = GetCapturedStderr();
    EXPECT_EQ(settings.RecentFiles, (Sets{{"/two-a.log", "/two-b.log"}, {"/four.log"}, {"/ten.log"}}));
    for (const char* name : {"\"0.0\"", "\"x\"", "\"3.-1\""})
        EXPECT_NE(warnings.find(name), std::string::npos) << name << "\n" << warnings;
}

}  // namespace
}  // namespace velliqor
