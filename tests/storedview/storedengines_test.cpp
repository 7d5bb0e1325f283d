// The engine table through the settings store: what is saved comes back, a
// missing key gives the built-in rows, and a row that cannot be read costs
// that row alone.

#include "engine/referrers/enginerow.h"
#include "settings/warning.h"
#include "storedview/storedengines.h"
#include "support/storefolders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velliqor {
namespace {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

// The values below sit under this key, and each expected warning names it after the value.
const std::string kUserEngines = "HKEY_CURRENT_USER\\Software\\Velliqor\\Engines";

// The rows as their texts, which hold every field.
std::vector<std::string> Texts(const std::vector<TSearchEngine>& rows)
{
    // Rows are compared as their texts so that a failed check prints every field of each row
    // readably.
    std::vector<std::string> texts;
    for (const TSearchEngine& row : rows) texts.push_back(FormatEngineRow(row));
    return texts;
}

TEST(StoredEngines, WhatIsSavedComesBackInOrder)
{
    const test::TStoreFolders folders;
    std::vector<TSearchEngine> rows = SearchEngineTable();
    // Swapping the first two rows checks that the rows come back in the saved order, not in the
    // built-in order.
    std::swap(rows[0], rows[1]);
    rows[0].On = true;
    rows[3].On = true;
    // The added rows cover several query keys, an off row with no position key, and a row of the
    // Site kind.
    rows.push_back({"Shop", "shop.example/search", {"q=", "query="}, "page=", TPositionMeaning::Page1, 20, true});
    rows.push_back({"Old shop", "old.example/find", {"s="}, "", TPositionMeaning::Offset, 1, false});
    rows.push_back({"Blog", "blog.example/", {"s="}, "/page/", TPositionMeaning::Page1, 10, true, "", TRowKind::Site});
    ASSERT_TRUE(SaveStoredEngines(rows));

    // The collector is made before loading so that it gathers any warning; an empty Take means no
    // row was refused.
    TWarningCollector warnings;
    const TSearchEngines engines(EngineRowsOf(LoadEngineList()));
    EXPECT_EQ(Texts(engines.Rows()), Texts(rows));
    EXPECT_EQ(engines.Rows(), rows);
    // Five rows are on in what was saved, so a row that came back with its state flipped would
    // change this count.
    EXPECT_EQ(engines.InUse().size(), 5u);
    EXPECT_EQ(warnings.Take(), std::vector<std::string>());
    // A file that people can read and mend.
    EXPECT_NE(folders.ReadUser().find("\"16\"=\"Shop;shop.example/search;q=,query=;page=;page1;20;on\"\n"),
              std::string::npos)
        << folders.ReadUser();
    // Value names are row positions. Shop was appended after the sixteen built-in rows, so it is
    // value 16 and Blog is 18. Shop writes nothing after on, while Blog writes an empty charset to
    // reach its kind.
    EXPECT_NE(folders.ReadUser().find("\"18\"=\"Blog;blog.example/;s=;/page/;page1;10;on;;site\"\n"), std::string::npos)
        << folders.ReadUser();
}

TEST(StoredEngines, NoStoredTableGivesTheBuiltInRows)
{
    const test::TStoreFolders folders;
    // Both paths must give the built-in rows: no table at all, and a fresh store in which the key
    // is missing.
    EXPECT_EQ(Texts(EngineRowsOf(std::nullopt)), Texts(SearchEngineTable()));
    const TSearchEngines engines(EngineRowsOf(LoadEngineList()));
    EXPECT_EQ(Texts(engines.Rows()), Texts(SearchEngineTable()));
    ASSERT_EQ(engines.InUse().size(), 1u);
    // InUse holds positions in Rows; with only the built-in rows, the one named Google is the only
    // row that is on.
    EXPECT_EQ(engines.Rows()[static_cast<std::size_t>(engines.InUse()[0])].Name, "Google");
}

TEST(StoredEngines, ARowThatCannotBeReadIsSkippedWithAWarningNamingIt)
{
    const test::TStoreFolders folders;
    // Only values 0, 2, 6 and 8 survive. Value 2 reuses the name of the refused value 1, and value
    // 6 the name of the refused value 3, so a refused row takes no name. Value 4 clashes with
    // value 2 despite its case. A row with no on or off comes back on.
    folders.WriteUser(test::RegText({
        "[" + kUserEngines + "]",
        "\"0\"=\"Google;google.;q=;start=;offset;10;on\"",
        "\"1\"=\"Shop;shop.example/search;q=;page=;page1;0\"",  // no page size
        "\"2\"=\"Shop;shop.example/search;q=;page=;page1;20\"",
        "\"3\"=\"Bing;bing.com;q=;first=;index1;10;off;x;site;y\"",  // a field too many
        "\"4\"=\"SHOP;shop.example/find;q=;;offset;10\"",            // a name taken
        "\"5\"=dword:00000001",
        "\"6\"=\"Bing;bing.com;q=;first=;index1;10;off\"",
        "\"7\"=\"Old;old.example;q=;;offset;10;on;x-no-such-charset\"",
        "\"8\"=\"Baidu;baidu.com;wd=,word=;pn=;offset;10;off;gb18030\"",
    }));
    TWarningCollector warnings;
    // Each warning is also printed to standard error, which is captured here so that it can be
    // checked and kept out of the test output.
    CaptureStderr();
    const std::vector<TSearchEngine> rows = EngineRowsOf(LoadEngineList());
    const std::string stderrText = GetCapturedStderr();
    EXPECT_EQ(Texts(rows), (std::vector<std::string>{"Google;google.;q=;start=;offset;10;on",
                                                     "Shop;shop.example/search;q=;page=;page1;20;on",
                                                     "Bing;bing.com;q=;first=;index1;10;off",
                                                     "Baidu;baidu.com;wd=,word=;pn=;offset;10;off;gb18030"}));
    const std::string value = "the value \"";
    const std::string of = "\" of " + kUserEngines;
    const std::vector<std::string> expected = {
        value + "1" + of + " is no engine row (the page size '0' is not a number from 1 to 1000); it is skipped",
        value + "3" + of +
            " is no engine row (it has 10 fields, not NAME;HOST;KEYS;POSKEY;MEANING;SIZE with on or off and a "
            "charset after them if wanted); it is skipped",
        value + "4" + of + " is no engine row (an earlier engine has the name 'SHOP'); it is skipped",
        value + "5" + of + " is REG_DWORD, not a string (REG_SZ); it is skipped",
        value + "7" + of + " is no engine row (the charset 'x-no-such-charset' is not known); it is skipped",
    };
    // The value of another type is told as the settings read it, before the texts are read.
    const std::vector<std::string> texts = warnings.Take();
    // texts[0] is expected[3] (value 5). It is followed by values 1, 3 and 4, and value 7 comes
    // last.
    ASSERT_EQ(texts.size(), expected.size());
    EXPECT_EQ(texts[0], expected[3]);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(texts[i + 1], expected[i]);
    EXPECT_EQ(texts[4], expected[4]);
    // Every warning reaches standard error on its own line, after the program's prefix.
    for (const std::string& text : expected)
        EXPECT_NE(stderrText.find("velliqor: warning: " + text + "\n"), std::string::npos) << text;
}

}  // namespace
}  // namespace velliqor
