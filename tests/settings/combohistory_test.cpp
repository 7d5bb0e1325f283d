// The drop-down histories of the find and filter edit dialogs.

#include "settings/combohistory.h"
#include "settings/registry.h"
#include "support/storefolders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velliqor {
namespace {

using namespace test;
using Items = std::vector<std::string>;

// Where the tests expect kFindTextKey to land in the user's store document; ValueLines and RegText
// take this full path, while the load and save calls take the key constant.
const std::string kUserFindKey = "HKEY_CURRENT_USER\\Software\\Velliqor\\FindText";

// ComboHistoryAdd puts Text at the head of Items only when no item equals it once both are trimmed
// of blanks and compared without case. Empty or all-blank text adds nothing, a matching item keeps
// its place and spelling, and Text itself is never changed: "FOO" against {"foo"} leaves {"foo"},
// while "foo bar" is new and gives {"foo bar", "foo"}.
TEST(ComboHistoryAdd, AddsNewTextsAtTheHeadOnly)
{
    const struct {
        std::string text;
        Items items;
        Items expected;
    } cases[] = {
        {"bar", {"foo"}, {"bar", "foo"}},
        {"FOO", {"foo"}, {"foo"}},
        {"foo", {"a", "FOO", "b"}, {"a", "FOO", "b"}},  // keeps its place
        {"  foo\t", {}, {"  foo\t"}},                   // inserted as typed
        {" FOO ", {"foo"}, {"foo"}},                    // compared trimmed
        {"", {"foo"}, {"foo"}},
        {" \t\r\n", {"foo"}, {"foo"}},
        {"\xC3\x84PFEL", {"\xC3\xA4pfel"}, {"\xC3\xA4pfel"}},  // UTF-8 letters fold
        {"\xC4PFEL", {"\xE4pfel"}, {"\xE4pfel"}},              // Windows-1252 bytes too
        {"foo bar", {"foo"}, {"foo bar", "foo"}},
    };
    for (const auto& c : cases) {
        TComboHistory box{c.text, c.items};
        ComboHistoryAdd(box);
        // Streaming the typed text names the failing case, since the table rows have no names.
        EXPECT_EQ(box.Items, c.expected) << c.text;
        EXPECT_EQ(box.Text, c.text);
    }
}

// gtest builds a new fixture for each TEST_F, so each test gets its own TStoreFolders to seed with
// WriteUser or WriteMachine and to inspect through UserDocument.
class ComboHistoryTest : public testing::Test {
protected:
    TStoreFolders folders;
};

TEST_F(ComboHistoryTest, ASaveStoresTheItemsButNotTheText)
{
    TComboHistory box{"bar", {"foo", "baz"}};
    folders.WriteUser(
        RegText({"[" + kUserFindKey + "]", "@=\"old text\"", "\"0\"=\"x\"", "\"1\"=\"y\"", "\"2\"=\"z\""}));
    // The old default value and the third value are gone: the save leaves exactly the numbered
    // values 0 to n-1 of the items and never writes the text.
    ASSERT_TRUE(SaveComboHistory(kFindTextKey, box));
    EXPECT_EQ(ValueLines(folders.UserDocument(), kUserFindKey), (Items{"0=REG_SZ:foo", "1=REG_SZ:baz"}));

    // Text and Items start non-empty so the load is seen to replace both; a key without a default
    // value gives an empty Text.
    TComboHistory loaded{"typed", {"stale"}};
    LoadComboHistory(kFindTextKey, loaded);
    EXPECT_EQ(loaded.Items, (Items{"foo", "baz"}));
    EXPECT_EQ(loaded.Text, "");
}

// Add stores the text untrimmed, so the blanks reach the store; only the load trims, turning "
// foo  " back into "foo".
TEST_F(ComboHistoryTest, BlanksAreKeptWhenAddedAndTrimmedOnLoad)
{
    TComboHistory box{"  foo  ", {"bar"}};
    ComboHistoryAdd(box);
    ASSERT_TRUE(SaveComboHistory(kFilterTextKey, box));
    EXPECT_EQ(ValueLines(folders.UserDocument(), "HKEY_CURRENT_USER\\Software\\Velliqor\\FilterText"),
              (Items{"0=REG_SZ:  foo  ", "1=REG_SZ:bar"}));
    TComboHistory loaded;
    LoadComboHistory(kFilterTextKey, loaded);
    EXPECT_EQ(loaded.Items, (Items{"foo", "bar"}));
}

TEST_F(ComboHistoryTest, ADefaultValueIsShownListedAndDroppedByTheNextSave)
{
    folders.WriteUser(
        RegText({"[" + kUserFindKey + "]", "\"0\"=\"first\"", "@=\"by hand\"", "\"1\"=\"  \"", "\"2\"=\"second\""}));
    TComboHistory box;
    LoadComboHistory(kFindTextKey, box);
    EXPECT_EQ(box.Text, "by hand");
    // Values are listed in the order the document holds them, so the default value, written
    // second, lands between "first" and "second"; the all-blank value "1" trims to nothing and is
    // dropped.
    EXPECT_EQ(box.Items, (Items{"first", "by hand", "second"}));

    // The save turns the default value into an ordinary numbered one, so the next load finds no
    // default and shows no text.
    ASSERT_TRUE(SaveComboHistory(kFindTextKey, box));
    EXPECT_EQ(ValueLines(folders.UserDocument(), kUserFindKey),
              (Items{"0=REG_SZ:first", "1=REG_SZ:by hand", "2=REG_SZ:second"}));
    TComboHistory again;
    LoadComboHistory(kFindTextKey, again);
    EXPECT_EQ(again.Text, "");
}

// With no user key the machine's key is read, its default value again becoming both Text and the
// head item. Once a save has created the user's key, the machine's key is no longer read, even
// after it changes.
TEST_F(ComboHistoryTest, TheMachineHistoryServesUntilTheUserHasOne)
{
    folders.WriteMachine(RegText(
        {"[HKEY_LOCAL_MACHINE\\Software\\Velliqor\\FindText]", "@=\"machine text\"", "\"0\"=\"m1\"", "\"1\"=\"m2\""}));
    TComboHistory box;
    LoadComboHistory(kFindTextKey, box);
    EXPECT_EQ(box.Items, (Items{"machine text", "m1", "m2"}));
    EXPECT_EQ(box.Text, "machine text");

    // Dropping the machine text leaves the list the save is meant to copy into the user's key.
    box.Items = {"m1", "m2"};
    ASSERT_TRUE(SaveComboHistory(kFindTextKey, box));
    folders.WriteMachine(RegText({"[HKEY_LOCAL_MACHINE\\Software\\Velliqor\\FindText]", "\"0\"=\"changed\""}));
    TComboHistory later{"kept?", {}};
    LoadComboHistory(kFindTextKey, later);
    EXPECT_EQ(later.Items, (Items{"m1", "m2"}));
    EXPECT_EQ(later.Text, "") << "the user's key has no default value";
}

// Neither the user's nor the machine's key exists, so the load changes nothing; in the test above
// an existing key without a default value clears Text instead.
TEST_F(ComboHistoryTest, NoKeyLeavesTheBoxAsItWas)
{
    TComboHistory box{"typed", {"a"}};
    LoadComboHistory(kFindTextKey, box);
    EXPECT_EQ(box.Text, "typed");
    EXPECT_EQ(box.Items, (Items{"a"}));
}

// Only string values are read: the dword default value and the dword and binary values "1" and "2"
// are skipped, each named in a warning on standard error, while the string values load without
// one. With its default value skipped the key has none, so Text becomes empty.
TEST_F(ComboHistoryTest, AValueOfAnotherTypeIsSkippedWithAWarning)
{
    folders.WriteUser(RegText({"[" + kUserFindKey + "]", "@=dword:00000001", "\"0\"=\"first\"", "\"1\"=dword:00000002",
                               "\"2\"=hex:41,42", "\"3\"=\"last\""}));
    TComboHistory box{"typed", {}};
    CaptureStderr();
    LoadComboHistory(kFindTextKey, box);
    const std::string warnings = GetCapturedStderr();
    EXPECT_EQ(box.Items, (Items{"first", "last"}));
    EXPECT_EQ(box.Text, "");
    EXPECT_NE(warnings.find("the default value of"), std::string::npos) << warnings;
    EXPECT_NE(warnings.find("\"1\""), std::string::npos) << warnings;
    EXPECT_NE(warnings.find("\"2\""), std::string::npos) << warnings;
    EXPECT_EQ(warnings.find("\"3\""), std::string::npos) << warnings;
}

// ComboHistorySave and ComboHistoryLoad work on a registry the caller has already opened on the
// key, unlike SaveComboHistory and LoadComboHistory, which are given the key itself.
TEST_F(ComboHistoryTest, WorksOnTheAccessorsOpenKey)
{
    TRegistry registry;
    ASSERT_TRUE(registry.OpenKey(kFindTextKey));
    ComboHistorySave(registry, {"", {"a", "b", "c"}});
    ComboHistorySave(registry, {"", {"z"}});
    TComboHistory box;
    ComboHistoryLoad(registry, box);
    EXPECT_EQ(box.Items, (Items{"z"})) << "a save replaces the whole list";
}

}  // namespace
}  // namespace velliqor
