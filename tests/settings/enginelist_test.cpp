// The stored engine table as the settings keep it: row texts in order, the
// user's key replacing the machine's, and nothing at all when neither has it.

#include "settings/enginelist.h"
#include "settings/mainsettings.h"
#include "settings/warning.h"
#include "support/storefolders.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace velliqor {
namespace {

using test::RegText;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// Full paths of the Engines key in the user's and the machine's store documents, used to seed them
// and in the texts of warnings and of each row's Where.
const std::string kUserEngines = "HKEY_CURRENT_USER\\Software\\Velliqor\\Engines";
const std::string kMachineEngines = "HKEY_LOCAL_MACHINE\\Software\\Velliqor\\Engines";

// Reduces a loaded table to its row texts so EXPECT_EQ can compare it with a TTexts; a missing
// table stays nullopt, which keeps "nothing stored" apart from an empty table.
std::optional<std::vector<std::string>> Texts(const std::optional<TStoredEngines>& stored)
{
    if (!stored) return std::nullopt;
    std::vector<std::string> texts;
    for (const TStoredEngineRow& row : *stored) texts.push_back(row.Text);
    return texts;
}

using TTexts = std::optional<std::vector<std::string>>;

// LoadEngineList returns nullopt only when neither store has the Engines key, even if other keys
// exist. When the user has the key, the machine's rows are ignored whole rather than merged: one
// user row gives {"u0"}, and a user key with no values gives an empty table.
TEST(EngineList, TheUsersKeyReplacesTheMachinesWhole)
{
    const std::string machine = RegText({"[" + kMachineEngines + "]", "\"0\"=\"m0\"", "\"1\"=\"m1\""});
    const struct {
        std::string name;
        std::string machineText;
        std::string userText;
        TTexts texts;
    } cases[] = {
        {"nothing stored", "", "", std::nullopt},
        {"other keys only", "", RegText({"[HKEY_CURRENT_USER\\Software\\Velliqor]", "\"Sorting\"=dword:00000001"}),
         std::nullopt},
        {"machine only", machine, "", std::vector<std::string>{"m0", "m1"}},
        {"user over machine", machine, RegText({"[" + kUserEngines + "]", "\"0\"=\"u0\""}),
         std::vector<std::string>{"u0"}},
        // Every row deleted is an empty table, not the built-in one.
        {"user's key empty", machine, RegText({"[" + kUserEngines + "]"}), std::vector<std::string>{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh TStoreFolders per case; an empty text means that store is not written at all.
        const test::TStoreFolders folders;
        if (!c.machineText.empty()) folders.WriteMachine(c.machineText);
        if (!c.userText.empty()) folders.WriteUser(c.userText);
        EXPECT_EQ(Texts(LoadEngineList()), c.texts);
    }
}

// One folder serves all three saves, so each is checked over the list before it: the one-row list
// must leave none of the three earlier rows, and the empty list none of that row. Quotes and
// backslashes come back unchanged.
TEST(EngineList, RowsAreWrittenInOrderOverAnyEarlierList)
{
    const test::TStoreFolders folders;
    const std::vector<std::string> lists[] = {
        {"a;1", "b;2", "c;3"},
        {"only \"quoted\" \\ text"},
        {},
    };
    for (const std::vector<std::string>& rows : lists) {
        ASSERT_TRUE(SaveEngineList(rows));
        EXPECT_EQ(Texts(LoadEngineList()), rows);
        std::vector<std::string> expected;
        // ValueLines gives name=TYPE:data, so the rows are expected as 0=REG_SZ:a;1 and so on.
        for (std::size_t i = 0; i < rows.size(); ++i) expected.push_back(std::to_string(i) + "=REG_SZ:" + rows[i]);
        EXPECT_EQ(test::ValueLines(folders.UserDocument(), kUserEngines), expected);
    }
}

TEST(EngineList, AValueOfAnotherTypeIsSkippedAndNamed)
{
    const test::TStoreFolders folders;
    folders.WriteUser(
        RegText({"[" + kUserEngines + "]", "\"0\"=\"first\"", "\"1\"=dword:00000001", "\"2\"=\"third\""}));
    // The collector is made before the load so that it receives the load's warnings; standard
    // error is captured only to keep the output quiet.
    TWarningCollector warnings;
    CaptureStderr();
    const std::optional<TStoredEngines> stored = LoadEngineList();
    GetCapturedStderr();
    ASSERT_TRUE(stored);
    ASSERT_EQ(stored->size(), 2u);
    EXPECT_EQ((*stored)[0].Text, "first");
    EXPECT_EQ((*stored)[1].Text, "third");
    // The third row moves up to index 1, but its Where keeps the name "2" it has in the store.
    EXPECT_EQ((*stored)[1].Where, "the value \"2\" of " + kUserEngines);
    const std::vector<std::string> texts = warnings.Take();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], "the value \"1\" of " + kUserEngines + " is REG_DWORD, not a string (REG_SZ); it is skipped");
}

// The window reads its engines with its other settings: a fault of the file
// is told once, not once per reader.
TEST(EngineList, IsReadWithTheWindowsSettingsInOnePass)
{
    const test::TStoreFolders folders;
    folders.WriteUser(RegText({"[HKEY_CURRENT_USER\\Software\\Velliqor]", "not a value", "\"Sorting\"=dword:00000001",
                               "[" + kUserEngines + "]", "\"0\"=\"u0\""}));
    TMainSettings settings;
    TStoredFilters filters;
    std::optional<TStoredEngines> engines;
    TWarningCollector warnings;
    CaptureStderr();
    // One call reads the window's settings, filters and engines from one parse of the file, so the
    // unparseable line gives a single warning, and the Sorting value after it still loads.
    LoadMainWindowSettings(settings, filters, engines);
    GetCapturedStderr();
    EXPECT_EQ(settings.SortCode, 1);
    EXPECT_EQ(Texts(engines), std::vector<std::string>{"u0"});
    const std::vector<std::string> texts = warnings.Take();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("line 4 cannot be parsed"), std::string::npos) << texts[0];
}

}  // namespace
}  // namespace velliqor
