// The main window's settings, the filter list and the column widths text.

#include "settings/columnwidths.h"
#include "settings/filterlist.h"
#include "settings/mainsettings.h"
#include "settings/registry.h"
#include "settings/screenfit.h"
#include "settings/warning.h"
#include "support/storefolders.h"

#include <algorithm>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace velliqor {
namespace {

using namespace test;
using Widths = std::vector<std::int32_t>;

// Full paths in the store documents; the filter list sits in the .Default subkey of Filters.
const std::string kUserKey = "HKEY_CURRENT_USER\\Software\\Velliqor";
const std::string kMachineKey = "HKEY_LOCAL_MACHINE\\Software\\Velliqor";
const std::string kUserFilters = kUserKey + "\\Filters\\.Default";

// Compares the seventeen fields named here, so EXPECT_TRUE(a == b) checks a whole load or round
// trip; a field not named would pass unchecked.
bool operator==(const TMainSettings& a, const TMainSettings& b)
{
    return a.Top == b.Top && a.Left == b.Left && a.Width == b.Width && a.Height == b.Height &&
           a.ColumnWidths == b.ColumnWidths && a.SortCode == b.SortCode && a.HideSingleWords == b.HideSingleWords &&
           a.ShowPercent == b.ShowPercent && a.FindFlags == b.FindFlags && a.TabDelimited == b.TabDelimited &&
           a.LastFolder == b.LastFolder && a.ChartShown == b.ChartShown && a.ChartHeight == b.ChartHeight &&
           a.LastSaveFolder == b.LastSaveFolder && a.SiteHost == b.SiteHost && a.RecentFiles == b.RecentFiles &&
           a.ClicksWithoutPhrase == b.ClicksWithoutPhrase;
}

// SetColumnWidths splits on blanks, tabs and line ends and gives the n-th token to the n-th
// column. A token that is not a whole decimal in int32 range with at most one sign leaves its
// column as it was but still uses up its place, so "50 x 60" keeps 300 in column 1. Tokens past
// the fifth are ignored, missing ones leave their columns alone, and a comma does not split, so
// "1,2" is one rejected token.
TEST(ColumnWidths, TokensGoToTheColumnsInOrder)
{
    const struct {
        std::string text;
        Widths expected;
    } cases[] = {
        {"80 200", {80, 200, 50, 50, 70}},
        {"50 x 60", {50, 300, 60, 50, 70}},
        {"1 2 3 4 5 6", {1, 2, 3, 4, 5}},
        {"50 300 50 50 90", {50, 300, 50, 50, 90}},
        {"  80 \t 200\t\t7  8 \r\n9 \t", {80, 200, 7, 8, 9}},
        {"", {50, 300, 50, 50, 70}},
        {"   ", {50, 300, 50, 50, 70}},
        {"-5 +6 0 +-1 --2", {-5, 6, 0, 50, 70}},
        {"2147483647 -2147483648 2147483648 12abc 0x10", {2147483647, -2147483648, 50, 50, 70}},
        {"1,2 3", {50, 3, 50, 50, 70}},
    };
    for (const auto& c : cases) {
        // Reset every case to the widths that the expected rows fall back to.
        Widths columns{50, 300, 50, 50, 70};
        SetColumnWidths(c.text, columns);
        EXPECT_EQ(columns, c.expected) << '"' << c.text << '"';
    }
}

TEST(ColumnWidths, AreWrittenWithSingleSpaces)
{
    // Joined by single spaces, with none at either end.
    EXPECT_EQ(GetColumnWidths({50, 300, 50, 50, 70}), "50 300 50 50 70");
    EXPECT_EQ(GetColumnWidths({-1, 0}), "-1 0");
    EXPECT_EQ(GetColumnWidths({}), "");
}

class MainSettingsTest : public testing::Test {
protected:
    TStoreFolders folders;
};

// Without any store the settings equal a default TMainSettings, whose SortCode is 4 and widths are
// the five shown; the filter list is not cleared either, as no filters key is read.
TEST_F(MainSettingsTest, NoKeysLeaveTheDefaults)
{
    TMainSettings settings;
    TStoredFilters filters{{"stale", 1}};
    LoadMainWindowSettings(settings, filters);
    EXPECT_TRUE(settings == TMainSettings());
    EXPECT_EQ(settings.SortCode, 4);
    EXPECT_EQ(settings.ColumnWidths, (Widths{50, 300, 50, 50, 70}));
    EXPECT_EQ(filters, (TStoredFilters{{"stale", 1}})) << "no filters key: the list is not read";
}

TEST_F(MainSettingsTest, TheElevenValuesAreSavedInOrderAndComeBack)
{
    TMainSettings saved;
    saved.Top = -20;
    saved.Left = 30;
    saved.Width = 800;
    saved.Height = 600;
    saved.ColumnWidths = {40, 250, 60, 60, 90};
    saved.SortCode = -3;
    saved.HideSingleWords = true;
    saved.ShowPercent = true;
    saved.FindFlags = 1;
    saved.TabDelimited = true;
    saved.LastFolder = "/var/log/\xC3\xA4pfel \"x\"";
    // An empty filter list, and a default TAppliedSettings as what was applied before.
    ASSERT_TRUE(SaveMainWindowSettings(saved, {}, {}));
    const std::string file = folders.ReadUser();
    // Dwords are written in hex as 32-bit two's complement, so Top -20 is ffffffec and SortCode -3
    // is fffffffd; the quotes in LastFolder are escaped and its UTF-8 bytes kept. The blank line
    // after LastFolder shows these eleven are the key's last values: the chart, save folder, site
    // host and clicks values equal what was applied and are not written.
    EXPECT_NE(file.find("[HKEY_CURRENT_USER\\Software\\Velliqor]\n"
                        "\"Top\"=dword:ffffffec\n"
                        "\"Left\"=dword:0000001e\n"
                        "\"Width\"=dword:00000320\n"
                        "\"Height\"=dword:00000258\n"
                        "\"Widths\"=\"40 250 60 60 90\"\n"
                        "\"Sorting\"=dword:fffffffd\n"
                        "\"Hidding\"=dword:00000001\n"
                        "\"Percent\"=dword:00000001\n"
                        "\"FindFlag\"=dword:00000001\n"
                        "\"TabDelim\"=dword:00000001\n"
                        "\"LastFolder\"=\"/var/log/\xC3\xA4pfel \\\"x\\\"\"\n\n"),
              std::string::npos)
        << file;
    TMainSettings loaded;
    TStoredFilters filters;
    LoadMainWindowSettings(loaded, filters);
    EXPECT_TRUE(loaded == saved);
}

// Each value comes from the user where present, else from the machine. The widths end as if
// applied in turn: the machine's "10 20" makes {10, 20, 50, 50, 70}, then the user's "x 30 40"
// keeps 10 for its bad token and gives {10, 30, 40, 50, 70}.
TEST_F(MainSettingsTest, UserValuesOverrideMachineValuesOneByOne)
{
    folders.WriteMachine(RegText({"[" + kMachineKey + "]", "\"Top\"=dword:00000005", "\"Sorting\"=dword:00000002",
                                  "\"Widths\"=\"10 20\"", "\"Percent\"=dword:00000001"}));
    folders.WriteUser(RegText({"[" + kUserKey + "]", "\"Sorting\"=dword:00000001", "\"Widths\"=\"x 30 40\""}));
    TMainSettings settings;
    TStoredFilters filters;
    LoadMainWindowSettings(settings, filters);
    EXPECT_EQ(settings.Top, 5);
    EXPECT_EQ(settings.SortCode, 1);
    EXPECT_EQ(settings.ColumnWidths, (Widths{10, 30, 40, 50, 70}));
    EXPECT_TRUE(settings.ShowPercent);
}

// Filter data "1,spam" reads as text spam with flags 1. The first save copies all eleven values to
// the user and creates the user's filter key, empty because the list saved is empty.
TEST_F(MainSettingsTest, AfterTheFirstExitTheUserHoldsEverything)
{
    folders.WriteMachine(RegText({"[" + kMachineKey + "]", "\"Hidding\"=dword:00000001", "",
                                  "[" + kMachineKey + "\\Filters\\.Default]", "\"0\"=\"1,spam\""}));
    TMainSettings settings;
    TStoredFilters filters;
    LoadMainWindowSettings(settings, filters);
    EXPECT_TRUE(settings.HideSingleWords);
    EXPECT_EQ(filters, (TStoredFilters{{"spam", 1}}));

    ASSERT_TRUE(SaveMainWindowSettings(settings, {}, {}));
    const TRegDocument document = folders.UserDocument();
    EXPECT_EQ(ValueLines(document, kUserKey).size(), 11u);
    ASSERT_NE(document.FindKey(kUserFilters), nullptr);
    EXPECT_TRUE(document.FindKey(kUserFilters)->Values().empty());

    // The user's empty list now replaces the machine's, and its options win.
    folders.WriteMachine(RegText({"[" + kMachineKey + "]", "\"Hidding\"=dword:00000000", "",
                                  "[" + kMachineKey + "\\Filters\\.Default]", "\"0\"=\"1,spam\""}));
    TMainSettings next;
    TStoredFilters nextFilters;
    LoadMainWindowSettings(next, nextFilters);
    // With the user's values and list present, the machine's Hidding 0 and its spam filter are no
    // longer used.
    EXPECT_TRUE(next.HideSingleWords);
    EXPECT_TRUE(nextFilters.empty());
}

// Each value of the wrong type is skipped with a warning naming it and keeps its default: Widths
// as a dword, Sorting as a string, Hidding as binary, and filter "0" as a dword. The right-typed
// Top, TabDelim and filter "1" load, and Top draws no warning.
TEST_F(MainSettingsTest, AValueOfTheWrongTypeIsSkippedAndTheRestLoads)
{
    folders.WriteUser(RegText({"[" + kUserKey + "]", "\"Top\"=dword:00000007", "\"Widths\"=dword:00000050",
                               "\"Sorting\"=\"2\"", "\"Hidding\"=hex:01", "\"TabDelim\"=dword:00000001", "",
                               "[" + kUserFilters + "]", "\"0\"=dword:00000003", "\"1\"=\"2,kept\""}));
    TMainSettings settings;
    TStoredFilters filters;
    CaptureStderr();
    LoadMainWindowSettings(settings, filters);
    const std::string warnings = GetCapturedStderr();
    EXPECT_EQ(settings.Top, 7);
    EXPECT_EQ(settings.ColumnWidths, (Widths{50, 300, 50, 50, 70}));
    EXPECT_EQ(settings.SortCode, 4);
    EXPECT_FALSE(settings.HideSingleWords);
    EXPECT_TRUE(settings.TabDelimited);
    EXPECT_EQ(filters, (TStoredFilters{{"kept", 2}}));
    for (const char* name : {"\"Widths\"", "\"Sorting\"", "\"Hidding\"", "\"0\""}) {
        EXPECT_NE(warnings.find(name), std::string::npos) << name << "\n" << warnings;
    }
    EXPECT_EQ(warnings.find("\"Top\""), std::string::npos) << warnings;
}

// Flags are the leading decimal digits after any blanks or tabs; in these cases the one character
// after them is dropped whatever it is, so "0003xa,b,c " gives flags 3 and text "a,b,c ", and the
// rest is the text as it stands, a leading blank included. Digits alone give an empty text. Data
// with no digits, a minus sign, or flags past 2147483647 is skipped.
TEST_F(MainSettingsTest, FilterDataIsReadAsFlagsSeparatorText)
{
    std::vector<std::string> lines{"[" + kUserFilters + "]"};
    const struct {
        std::string data;
        bool kept;
        std::string text;
        std::int32_t flags;
    } cases[] = {
        {"3,abc", true, "abc", 3},
        {"3;abc", true, "abc", 3},
        {" \t3,abc", true, "abc", 3},
        {"2, abc", true, " abc", 2},
        {"7", true, "", 7},
        {"1,", true, "", 1},
        {"0003xa,b,c ", true, "a,b,c ", 3},
        {"2147483647,max", true, "max", 2147483647},
        {"abc", false, "", 0},
        {"", false, "", 0},
        {"-1,negative", false, "", 0},
        {"2147483648,too big", false, "", 0},
        {"99999999999999999999,far too big", false, "", 0},
    };
    TStoredFilters expected;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Each case becomes the value named by its index, in order, and only the kept cases are
        // expected back.
        lines.push_back(
            std::string(1, '"').append(std::to_string(i)).append("\"=\"").append(cases[i].data).append("\""));
        if (cases[i].kept) expected.emplace_back(cases[i].text, cases[i].flags);
    }
    folders.WriteUser(RegText(lines));
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKeyReadOnly(kFiltersKey));
    // Starts with an entry so the test shows that a present filters key replaces the list, unlike
    // the no-key test above.
    TStoredFilters filters{{"replaced", 0}};
    LoadFilters(registry, filters);
    EXPECT_EQ(filters, expected);
    EXPECT_EQ(registry.CurrentPath(), "Software\\Velliqor\\Filters") << "back on the filters key";
}

// Thirteen filters: their value names run 0 to 12 in numeric order, and each value's data is the
// flags, a comma and the text untouched, blanks and commas included.
TEST_F(MainSettingsTest, TwelveFiltersComeBackInOrder)
{
    TStoredFilters filters;
    for (int i = 0; i < 12; ++i) {
        // Odd entries carry a quote, a backslash and UTF-8 bytes, which must survive the store
        // file's escaping.
        filters.emplace_back("filter " + std::to_string(11 - i) + (i % 2 ? " \"q\" \\ \xC3\xA4" : ""), i % 4);
    }
    filters.emplace_back("  blanks and, commas  ", 3);
    ASSERT_TRUE(SaveMainWindowSettings(TMainSettings(), filters, {}));
    const TRegDocument document = folders.UserDocument();
    ASSERT_NE(document.FindKey(kUserFilters), nullptr);
    std::vector<std::string> names;
    for (const TRegValue& value : document.FindKey(kUserFilters)->Values()) names.push_back(value.Name);
    EXPECT_EQ(names, (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}));
    EXPECT_EQ(ValueLines(document, kUserFilters).back(), "12=REG_SZ:3,  blanks and, commas  ");

    TMainSettings settings;
    TStoredFilters loaded;
    LoadMainWindowSettings(settings, loaded);
    EXPECT_EQ(loaded, filters);

    // A shorter list leaves no trace of the longer one.
    ASSERT_TRUE(SaveMainWindowSettings(settings, {{"only", 1}}, {}));
    EXPECT_EQ(ValueLines(folders.UserDocument(), kUserFilters), (std::vector<std::string>{"0=REG_SZ:1,only"}));
}

// The default value, written after "0", is read as the next filter; SaveFilters rewrites the list
// as numbered values only, so the default value is gone.
TEST_F(MainSettingsTest, ADefaultValueInTheFilterKeyIsReadAndThenRemoved)
{
    folders.WriteUser(RegText({"[" + kUserFilters + "]", "\"0\"=\"0,first\"", "@=\"1,by hand\""}));
    TMainSettings settings;
    TStoredFilters filters;
    LoadMainWindowSettings(settings, filters);
    EXPECT_EQ(filters, (TStoredFilters{{"first", 0}, {"by hand", 1}}));

    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(kFiltersKey));
    SaveFilters(registry, filters);
    EXPECT_EQ(registry.CurrentPath(), "Software\\Velliqor\\Filters") << "back on the filters key";
    ASSERT_TRUE(registry.Release());
    EXPECT_EQ(ValueLines(folders.UserDocument(), kUserFilters),
              (std::vector<std::string>{"0=REG_SZ:0,first", "1=REG_SZ:1,by hand"}));
}

// Another window closed first and left its values; this one read the store
// before that, and changed only Percent.
TEST_F(MainSettingsTest, ASaveWritesOnlyWhatChangedOrIsMissing)
{
    // The store as another window left it; applied stands for what this window read, a default
    // store, and only ShowPercent changes here.
    folders.WriteUser(RegText({"[" + kUserKey + "]", "\"Sorting\"=dword:00000002", "\"Width\"=dword:00000320",
                               "\"Top\"=dword:00000005", "\"Widths\"=dword:00000050", "\"Percent\"=dword:00000000",
                               "\"Hidding\"=\"yes\""}));
    const TAppliedSettings applied;
    TMainSettings settings = applied.Settings;
    settings.ShowPercent = true;
    ASSERT_TRUE(SaveMainWindowSettings(settings, {}, applied));
    // Values present with the right type and unchanged from what was applied keep the other
    // window's data, as Sorting 2, Width 800 and Top 5 do; Percent changed and is rewritten where
    // it stands.
    EXPECT_EQ(ValueLines(folders.UserDocument(), kUserKey),
              (std::vector<std::string>{"Sorting=REG_DWORD:2", "Width=REG_DWORD:800", "Top=REG_DWORD:5",
                                        // Of the wrong type: mended in their places.
                                        "Widths=REG_SZ:50 300 50 50 70", "Percent=REG_DWORD:1", "Hidding=REG_DWORD:0",
                                        // Missing: added in their fixed order.
                                        "Left=REG_DWORD:0", "Height=REG_DWORD:354", "FindFlag=REG_DWORD:0",
                                        "TabDelim=REG_DWORD:0", "LastFolder=REG_SZ:"}));
}

// A store from before the last folder was kept reads as it did; the folder
// then joins it after the ten values it has.
TEST_F(MainSettingsTest, AStoreWithoutTheLastFolderGetsItAfterItsValues)
{
    // The ten values as ValueLines shows them, in their stored order.
    const std::vector<std::string> ten = {"Top=REG_DWORD:5",      "Left=REG_DWORD:6",        "Width=REG_DWORD:700",
                                          "Height=REG_DWORD:400", "Widths=REG_SZ:1 2 3 4 5", "Sorting=REG_DWORD:2",
                                          "Hidding=REG_DWORD:1",  "Percent=REG_DWORD:1",     "FindFlag=REG_DWORD:1",
                                          "TabDelim=REG_DWORD:1"};
    folders.WriteUser(RegText({"[" + kUserKey + "]", "\"Top\"=dword:00000005", "\"Left\"=dword:00000006",
                               "\"Width\"=dword:000002bc", "\"Height\"=dword:00000190", "\"Widths\"=\"1 2 3 4 5\"",
                               "\"Sorting\"=dword:00000002", "\"Hidding\"=dword:00000001", "\"Percent\"=dword:00000001",
                               "\"FindFlag\"=dword:00000001", "\"TabDelim\"=dword:00000001"}));
    TAppliedSettings applied;
    // applied mirrors the store, so the save below sees all ten values as unchanged.
    LoadMainWindowSettings(applied.Settings, applied.Filters);
    TMainSettings older;
    older.Top = 5;
    older.Left = 6;
    older.Width = 700;
    older.Height = 400;
    older.ColumnWidths = {1, 2, 3, 4, 5};
    older.SortCode = 2;
    older.HideSingleWords = older.ShowPercent = older.TabDelimited = true;
    older.FindFlags = 1;
    EXPECT_TRUE(applied.Settings == older);

    TMainSettings settings = applied.Settings;
    settings.LastFolder = "/srv/logs";
    // Only LastFolder differs, and being missing it is added after the ten, which keep their data
    // and order.
    ASSERT_TRUE(SaveMainWindowSettings(settings, applied.Filters, applied));
    std::vector<std::string> eleven = ten;
    eleven.push_back("LastFolder=REG_SZ:/srv/logs");
    EXPECT_EQ(ValueLines(folders.UserDocument(), kUserKey), eleven);

    TAppliedSettings next;
    LoadMainWindowSettings(next.Settings, next.Filters);
    EXPECT_EQ(next.Settings.LastFolder, "/srv/logs");
}

// The chart pane's values are newer than the store: one without them reads
// the defaults and stays without them until the pane changes.
TEST_F(MainSettingsTest, TheChartValuesAreWrittenOnlyOnceChanged)
{
    // The store lacks the chart values; the load gives ChartShown false and kDefaultChartHeight,
    // and a save of those unchanged values adds the missing older values but no Chart lines.
    folders.WriteUser(RegText({"[" + kUserKey + "]", "\"TabDelim\"=dword:00000001"}));
    TAppliedSettings applied;
    LoadMainWindowSettings(applied.Settings, applied.Filters);
    EXPECT_FALSE(applied.Settings.ChartShown);
    EXPECT_EQ(applied.Settings.ChartHeight, kDefaultChartHeight);
    ASSERT_TRUE(SaveMainWindowSettings(applied.Settings, applied.Filters, applied));
    const std::vector<std::string> unchanged = ValueLines(folders.UserDocument(), kUserKey);
    EXPECT_EQ(std::count_if(unchanged.begin(), unchanged.end(),
                            [](const std::string& line) { return line.starts_with("Chart"); }),
              0);

    TMainSettings shown = applied.Settings;
    shown.ChartShown = true;
    shown.ChartHeight = 321;
    // Once changed, both chart values are appended, Chart before ChartHeight, as the key's last
    // two lines.
    ASSERT_TRUE(SaveMainWindowSettings(shown, applied.Filters, applied));
    const std::vector<std::string> lines = ValueLines(folders.UserDocument(), kUserKey);
    EXPECT_EQ(std::vector<std::string>(lines.end() - 2, lines.end()),
              (std::vector<std::string>{"Chart=REG_DWORD:1", "ChartHeight=REG_DWORD:321"}));
    TMainSettings next;
    TStoredFilters filters;
    LoadMainWindowSettings(next, filters);
    EXPECT_TRUE(next == shown);
}

// The save dialogs' folder is newer than the store too: written once it
// differs from the one read, after the values before it.
TEST_F(MainSettingsTest, TheSaveFolderIsWrittenOnlyOnceChanged)
{
    // LastSaveFolder loads as empty when absent and is not written while it stays so.
    folders.WriteUser(RegText({"[" + kUserKey + "]", "\"LastFolder\"=\"/var/log\""}));
    TAppliedSettings applied;
    LoadMainWindowSettings(applied.Settings, applied.Filters);
    EXPECT_EQ(applied.Settings.LastSaveFolder, "");
    ASSERT_TRUE(SaveMainWindowSettings(applied.Settings, applied.Filters, applied));
    for (const std::string& line : ValueLines(folders.UserDocument(), kUserKey))
        EXPECT_FALSE(line.starts_with("LastSaveFolder")) << line;

    TMainSettings saved = applied.Settings;
    saved.LastSaveFolder = "/home/me/reports";
    ASSERT_TRUE(SaveMainWindowSettings(saved, applied.Filters, applied));
    EXPECT_EQ(ValueLines(folders.UserDocument(), kUserKey).back(), "LastSaveFolder=REG_SZ:/home/me/reports");
    TMainSettings next;
    TStoredFilters filters;
    LoadMainWindowSettings(next, filters);
    EXPECT_EQ(next.LastSaveFolder, "/home/me/reports");
    EXPECT_EQ(next.LastFolder, "/var/log") << "the Open dialog's folder is another";
}

// The site's host is newer than the store: a store without it reads as
// none and keeps without it until the user names one.
TEST_F(MainSettingsTest, TheSiteHostIsWrittenOnlyOnceNamed)
{
    // SiteHost behaves like LastSaveFolder: absent, it reads as empty and a save leaves it out;
    // once named, it is appended last and loads back.
    folders.WriteUser(RegText({"[" + kUserKey + "]", "\"Sorting\"=dword:00000002"}));
    TAppliedSettings applied;
    LoadMainWindowSettings(applied.Settings, applied.Filters);
    EXPECT_EQ(applied.Settings.SiteHost, "");
    EXPECT_EQ(applied.Settings.SortCode, 2);
    ASSERT_TRUE(SaveMainWindowSettings(applied.Settings, applied.Filters, applied));
    for (const std::string& line : ValueLines(folders.UserDocument(), kUserKey))
        EXPECT_FALSE(line.starts_with("SiteHost")) << line;

    TMainSettings named = applied.Settings;
    named.SiteHost = "shop.example";
    ASSERT_TRUE(SaveMainWindowSettings(named, applied.Filters, applied));
    EXPECT_EQ(ValueLines(folders.UserDocument(), kUserKey).back(), "SiteHost=REG_SZ:shop.example");
    TMainSettings next;
    TStoredFilters filters;
    LoadMainWindowSettings(next, filters);
    EXPECT_TRUE(next == named);
}

// View > Clicks without a phrase is newer than the store: a store without
// it reads as off and keeps without it until it is turned on.
TEST_F(MainSettingsTest, ClicksWithoutAPhraseAreWrittenOnlyOnceTurnedOn)
{
    // ClicksWithoutPhrase reads as false when absent and is written, as dword 1 at the end, only
    // once set.
    folders.WriteUser(RegText({"[" + kUserKey + "]", "\"Hidding\"=dword:00000001"}));
    TAppliedSettings applied;
    LoadMainWindowSettings(applied.Settings, applied.Filters);
    EXPECT_FALSE(applied.Settings.ClicksWithoutPhrase);
    EXPECT_TRUE(applied.Settings.HideSingleWords);
    ASSERT_TRUE(SaveMainWindowSettings(applied.Settings, applied.Filters, applied));
    for (const std::string& line : ValueLines(folders.UserDocument(), kUserKey))
        EXPECT_FALSE(line.starts_with("ClicksWithoutPhrase")) << line;

    TMainSettings on = applied.Settings;
    on.ClicksWithoutPhrase = true;
    ASSERT_TRUE(SaveMainWindowSettings(on, applied.Filters, applied));
    EXPECT_EQ(ValueLines(folders.UserDocument(), kUserKey).back(), "ClicksWithoutPhrase=REG_DWORD:1");
    TMainSettings next;
    TStoredFilters filters;
    LoadMainWindowSettings(next, filters);
    EXPECT_TRUE(next == on);
}

// applied.Filters holds what was read; the saved list is written only when it differs from that or
// when the user has no filter key. Unchanged, a user list stays as stored even though it differs
// from the list read, and an empty one stays empty; missing, the whole saved list is written.
TEST_F(MainSettingsTest, TheFilterListIsWrittenWhenChangedOrMissing)
{
    const TStoredFilters read{{"car", 0}, {"spam", 1}};
    const std::string machineList = "[" + kMachineKey + "\\Filters\\.Default]";
    const struct {
        const char* name;
        std::vector<std::string> user;
        TStoredFilters saved;
        std::vector<std::string> expected;
    } cases[] = {
        {"stored by another window, unchanged here",
         {"[" + kUserFilters + "]", "\"0\"=\"0,car\""},
         read,
         {"0=REG_SZ:0,car"}},
        {"stored by another window, changed here",
         {"[" + kUserFilters + "]", "\"0\"=\"0,car\""},
         {{"bike", 2}},
         {"0=REG_SZ:2,bike"}},
        {"an empty list stored, unchanged here", {"[" + kUserFilters + "]"}, read, {}},
        {"missing for the user", {"[" + kUserKey + "]"}, read, {"0=REG_SZ:0,car", "1=REG_SZ:1,spam"}},
    };
    for (const auto& c : cases) {
        // Both stores are rewritten each case because the fixture's folders serve the whole loop.
        folders.WriteMachine(RegText({machineList, "\"0\"=\"0,car\"", "\"1\"=\"1,spam\""}));
        folders.WriteUser(RegText(c.user));
        TAppliedSettings applied;
        applied.Filters = read;
        EXPECT_TRUE(SaveMainWindowSettings(applied.Settings, c.saved, applied)) << c.name;
        EXPECT_EQ(ValueLines(folders.UserDocument(), kUserFilters), c.expected) << c.name;
        // In every case the user's filter key exists after the save.
        ASSERT_NE(folders.UserDocument().FindKey(kUserFilters), nullptr) << c.name;
    }
}

// Each column width is clamped into kMinColumnWidth to kMaxColumnWidth, the int32 extremes
// included. The window is cut to the available size and raised to the minimum, the minimum
// winning, so a screen smaller than the minimum still gives 300 by 250. An available size with a
// zero side leaves an oversized window as it is.
TEST(FitToScreen, ColumnsAndWindowAreBroughtIntoRange)
{
    const TPixelSize minimum{300, 250};
    const TPixelSize screen{1920, 1040};
    const struct {
        const char* name;
        Widths columns;
        TPixelSize window;
        TPixelSize available;
        Widths shownColumns;
        TPixelSize shownWindow;
    } cases[] = {
        {"in range", {50, 300, 50, 50, 70}, {592, 354}, screen, {50, 300, 50, 50, 70}, {592, 354}},
        {"narrow columns",
         {0, -5, kMinColumnWidth - 1, kMinColumnWidth, INT32_MIN},
         {592, 354},
         screen,
         {kMinColumnWidth, kMinColumnWidth, kMinColumnWidth, kMinColumnWidth, kMinColumnWidth},
         {592, 354}},
        {"wide columns",
         {kMaxColumnWidth, kMaxColumnWidth + 1, 99999999, INT32_MAX, 70},
         {592, 354},
         screen,
         {kMaxColumnWidth, kMaxColumnWidth, kMaxColumnWidth, kMaxColumnWidth, 70},
         {592, 354}},
        {"absurd both ways",
         {-5, 99999999, 0, 0, 0},
         {592, 354},
         screen,
         {kMinColumnWidth, kMaxColumnWidth, kMinColumnWidth, kMinColumnWidth, kMinColumnWidth},
         {592, 354}},
        {"wider than the screen", {}, {5000, 354}, screen, {}, {1920, 354}},
        {"taller than the screen", {}, {592, 100000}, screen, {}, {592, 1040}},
        {"larger both ways", {}, {INT32_MAX, INT32_MAX}, screen, {}, {1920, 1040}},
        {"exactly the screen", {}, {1920, 1040}, screen, {}, {1920, 1040}},
        {"below the minimum", {}, {0, -7}, screen, {}, {300, 250}},
        {"screen below the minimum", {}, {1000, 1000}, {200, 100}, {}, {300, 250}},
        {"no screen known", {}, {5000, 4000}, {0, 0}, {}, {5000, 4000}},
        {"a screen without height", {}, {5000, 4000}, {1920, 0}, {}, {5000, 4000}},
    };
    for (const auto& c : cases) {
        TMainSettings stored;
        stored.ColumnWidths = c.columns;
        stored.Width = c.window.Width;
        stored.Height = c.window.Height;
        const TMainSettings shown = FitToScreen(stored, minimum, c.available);
        EXPECT_EQ(shown.ColumnWidths, c.shownColumns) << c.name;
        EXPECT_EQ(shown.Width, c.shownWindow.Width) << c.name;
        EXPECT_EQ(shown.Height, c.shownWindow.Height) << c.name;
    }
}

// A collector receives only the warnings given after it is made, in the order given, and each
// warning also goes to standard error after the "velliqor: warning: " prefix. Take empties the
// collector, and later warnings collect again.
TEST_F(MainSettingsTest, WarningsOfTheLoadAreCollectedForTheWindow)
{
    folders.WriteUser(
        RegText({"[" + kUserKey + "]", "\"Width\"=\"abc\"", "\"Top\"=dword:00000001", "\"Sorting\"=\"2\""}));
    TMainSettings settings;
    TStoredFilters filters;
    CaptureStderr();
    // Given before the collector exists, so it is not among the two texts taken.
    SettingsWarning("said before the collector");
    TWarningCollector warnings;
    LoadMainWindowSettings(settings, filters);
    const std::string stderrText = GetCapturedStderr();
    const std::vector<std::string> texts = warnings.Take();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_NE(texts[0].find("\"Width\""), std::string::npos) << texts[0];
    EXPECT_NE(texts[1].find("\"Sorting\""), std::string::npos) << texts[1];
    for (const std::string& text : texts) {
        EXPECT_NE(stderrText.find("velliqor: warning: " + text + "\n"), std::string::npos) << "also on standard error";
    }
    EXPECT_EQ(warnings.Take(), std::vector<std::string>()) << "taken once";
    CaptureStderr();
    SettingsWarning("later");
    GetCapturedStderr();
    EXPECT_EQ(warnings.Take(), std::vector<std::string>{"later"});
}

// A warning quotes settings that anyone may have written: standard error,
// often a terminal, gets their control characters as escapes; the window
// gets the text as it was.
TEST(SettingsWarning, EscapesControlCharactersOnStandardError)
{
    // Control characters, whether single bytes or UTF-8 sequences, reach standard error as one
    // \xNN per byte, while ordinary UTF-8 letters, symbols and backslashes pass as they are; the
    // collector gets the unescaped text.
    const struct {
        std::string text;
        std::string shown;
    } cases[] = {
        {"title \x1B]0;owned\x07, bell", "title \\x1B]0;owned\\x07, bell"},
        {"csi \xC2\x9B"
         "2J, \xE2\x80\xAE"
         "rtl, \xE2\x81\xA6, \xD8\x9C",
         "csi \\xC2\\x9B2J, \\xE2\\x80\\xAErtl, \\xE2\\x81\\xA6, \\xD8\\x9C"},
        {"k\xC3\xA4se \xC3\x9B \xF0\x9F\x98\x80 \\Software\\Velliqor",
         "k\xC3\xA4se \xC3\x9B \xF0\x9F\x98\x80 \\Software\\Velliqor"},
        // Not UTF-8: every byte from DEL up.
        {"k\xE4se \x9B"
         "2J",
         "k\\xE4se \\x9B2J"},
    };
    for (const auto& c : cases) {
        TWarningCollector warnings;
        CaptureStderr();
        SettingsWarning(c.text);
        EXPECT_EQ(GetCapturedStderr(), "velliqor: warning: " + c.shown + "\n");
        EXPECT_EQ(warnings.Take(), std::vector<std::string>{c.text});
    }
}

// No texts give an empty note; otherwise "Settings: " and the texts joined by " | ".
TEST(WarningNote, JoinsTheTextsOnOneLine)
{
    EXPECT_EQ(WarningNote({}), "");
    EXPECT_EQ(WarningNote({"one"}), "Settings: one");
    EXPECT_EQ(WarningNote({"one", "two; it is skipped", "three"}), "Settings: one | two; it is skipped | three");
}

// A heading, a blank line, then one text per line; no texts, no message.
TEST(NotSavedMessage, PutsEachTextOnALineOfItsOwn)
{
    EXPECT_EQ(NotSavedMessage({}), "");
    EXPECT_EQ(NotSavedMessage({"one"}), "The settings were not saved:\n\none");
    EXPECT_EQ(NotSavedMessage({"one", "two"}), "The settings were not saved:\n\none\ntwo");
}

// Sets an environment variable, or unsets it for nullptr, until it goes.
class TEnvironmentValue {
public:
    // Records the variable's value, if it has one, before changing it, so the destructor can put
    // it back.
    TEnvironmentValue(const char* name, const char* value) : name_(name)
    {
        // Copied at once, since a later setenv or unsetenv may invalidate the pointer getenv
        // returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    // Restores the recorded value, or unsets the variable if it had none.
    ~TEnvironmentValue()
    {
        if (old_) {
            ::setenv(name_.c_str(), old_->c_str(), 1);
        } else {
            ::unsetenv(name_.c_str());
        }
    }
    // Not copyable, so only one object restores a given change.
    TEnvironmentValue(const TEnvironmentValue&) = delete;
    TEnvironmentValue& operator=(const TEnvironmentValue&) = delete;

private:
    std::string name_;
    // nullopt when the variable was unset at construction.
    std::optional<std::string> old_;
};

// A store that cannot be written loses the whole save: one warning names
// the store and the reason, so that the window can tell the user. A folder
// the user made read-only is the one store that is left without a word.
TEST_F(MainSettingsTest, AStoreThatCannotBeWrittenSaysWhy)
{
    // An empty regular file, placed where the store would need a folder.
    const std::string blocker = folders.Root() + "/blocker";
    test::WriteFileBytes(blocker, "");
    // As the expected texts show, the store goes under XDG_CONFIG_HOME as velliqor/user.reg and
    // needs an absolute XDG_CONFIG_HOME or HOME; expected is the last warning the save gives.
    const struct {
        const char* name;
        std::optional<std::string> configHome;  // nullopt: unset
        std::optional<std::string> home;
        std::string expected;  // the warning; empty: none
    } cases[] = {
        {"XDG_CONFIG_HOME is a file", blocker, folders.Root(),
         "settings not saved to " + blocker + "/velliqor/user.reg: its folder " + blocker +
             "/velliqor cannot be created (Not a directory)"},
        {"below a file", blocker + "/config", folders.Root(),
         "settings not saved to " + blocker + "/config/velliqor/user.reg: its folder " + blocker +
             "/config/velliqor cannot be created (Not a directory)"},
        {"HOME unset, no XDG_CONFIG_HOME", std::nullopt, std::nullopt,
         "settings not saved: no folder is named for them (neither XDG_CONFIG_HOME nor HOME is an absolute path)"},
        {"relative names only", "config", "home",
         "settings not saved: no folder is named for them (neither XDG_CONFIG_HOME nor HOME is an absolute path)"},
        {"the store is a folder", folders.Root() + "/home", folders.Root(),
         "settings not saved to " + folders.UserFile() + ": it cannot be read (not a regular file)"},
    };
    // Made before the loop: a folder where the user's store file should be, for the last case.
    std::filesystem::create_directories(folders.UserFile());
    for (const auto& c : cases) {
        // Declared in this order, the two values are restored in reverse at the end of each
        // iteration.
        const TEnvironmentValue configHome("XDG_CONFIG_HOME", c.configHome ? c.configHome->c_str() : nullptr);
        const TEnvironmentValue home("HOME", c.home ? c.home->c_str() : nullptr);
        TWarningCollector warnings;
        CaptureStderr();
        EXPECT_FALSE(SaveMainWindowSettings(TMainSettings(), {{"a", 0}}, {})) << c.name;
        const std::string stderrText = GetCapturedStderr();
        const std::vector<std::string> texts = warnings.Take();
        ASSERT_FALSE(texts.empty()) << c.name;
        // Only the last warning is compared; any given before it go unchecked.
        EXPECT_EQ(texts.back(), c.expected) << c.name;
        EXPECT_NE(stderrText.find(c.expected), std::string::npos) << c.name << ": " << stderrText;
    }
    EXPECT_TRUE(std::filesystem::is_directory(folders.UserFile())) << "a store that is a folder stays";
}

// Mode 0500 gives the owner no write permission on the store folder: the save fails with no
// warning and nothing on standard error, and the file keeps its bytes.
TEST_F(MainSettingsTest, AReadOnlyStoreSavesNothingQuietly)
{
    if (::geteuid() == 0) GTEST_SKIP() << "root may write into read-only folders";
    const std::string text = RegText({"[" + kUserKey + "]", "\"Top\"=dword:00000001"});
    folders.WriteUser(text);
    ASSERT_EQ(::chmod(folders.UserFolder().c_str(), 0500), 0);
    TWarningCollector warnings;
    CaptureStderr();
    EXPECT_FALSE(SaveMainWindowSettings(TMainSettings(), {{"a", 0}}, {}));
    EXPECT_EQ(GetCapturedStderr(), "");
    EXPECT_EQ(warnings.Take(), std::vector<std::string>());
    ::chmod(folders.UserFolder().c_str(), 0700);
    EXPECT_EQ(folders.ReadUser(), text);
}

}  // namespace
}  // namespace velliqor
