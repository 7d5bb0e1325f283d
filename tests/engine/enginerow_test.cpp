// The text form of an engine row and the rules every row keeps.

#include "engine/referrers/enginerow.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace velliqor {
namespace {

// A row's fields, comparable and printable as one value.
auto Fields(const TSearchEngine& row)
{
    // The meaning and kind go in as the text from MeaningName and KindName, so a mismatch shows as
    // words in gtest's tuple printout. The tuple follows the row text's field order, with Charset
    // and Kind last.
    return std::make_tuple(row.Name, row.Host, row.PhraseKeys, row.PositionKey,
                           std::string(MeaningName(row.PositionMeaning)), row.PageSize, row.On, row.Charset,
                           std::string(KindName(row.Kind)));
}

// What ParseEngineRow throws, or "" when it reads the text.
std::string ParseFault(const std::string& text)
{
    // Only EEngineRow is caught, so any other exception ends the test. An empty result means the
    // text was read, which is why a case that expects "" asserts that parsing succeeds.
    try {
        ParseEngineRow(text);
        return {};
    } catch (const EEngineRow& e) {
        return e.what();
    }
}

// Each built-in row must pass EngineRowFault and come back unchanged from formatting then parsing.
// The three fixed texts below then pin the exact format.
TEST(EngineRow, EveryBuiltInRowComesBackFromItsText)
{
    for (const TSearchEngine& preset : SearchEngineTable()) {
        SCOPED_TRACE(preset.Name);
        EXPECT_EQ(EngineRowFault(preset), "");
        EXPECT_EQ(Fields(ParseEngineRow(FormatEngineRow(preset))), Fields(preset));
    }
    // These pick rows by table index: 0 is Google, 4 is Baidu and 8 is Seznam, as the ALL list
    // further down orders them. Reordering the table changes which row each line checks.
    EXPECT_EQ(FormatEngineRow(SearchEngineTable()[0]), "Google;google.;q=;start=;offset;10;on");
    // In the row text, keys are joined by a bare ',' ("wd=,word="), unlike FormatKeyList's ", ".
    // The charset follows on or off. Seznam's empty position key leaves ";;" between its
    // neighbours.
    EXPECT_EQ(FormatEngineRow(SearchEngineTable()[4]), "Baidu;baidu.com;wd=,word=;pn=;offset;10;off;GB18030");
    EXPECT_EQ(FormatEngineRow(SearchEngineTable()[8]), "Seznam;search.seznam.cz;q=;;offset;10;off");
}

// A site row's text holds its kind, after on or off and a charset, even an
// empty one, so that no kind is read as a charset.
TEST(EngineRow, ASiteRowsTextCarriesItsKind)
{
    // Charset and Kind are left at their defaults. The first expected text shows that an engine
    // row with no charset stops after on or off.
    TSearchEngine shop = {"Shop", "shop.example/search", {"q=", "query="}, "/page/", TPositionMeaning::Page1, 20,
                          false};
    EXPECT_EQ(FormatEngineRow(shop), "Shop;shop.example/search;q=,query=;/page/;page1;20;off");
    shop.Kind = TRowKind::Site;
    // The empty charset field is written out, so "site" lands in the ninth field and is never read
    // as a charset.
    EXPECT_EQ(FormatEngineRow(shop), "Shop;shop.example/search;q=,query=;/page/;page1;20;off;;site");
    // This compares whole rows with ==, not through Fields, so a failure here prints no
    // field-by-field detail.
    EXPECT_EQ(ParseEngineRow(FormatEngineRow(shop)), shop);
    shop.Charset = "Shift_JIS";
    EXPECT_EQ(FormatEngineRow(shop), "Shop;shop.example/search;q=,query=;/page/;page1;20;off;Shift_JIS;site");
    EXPECT_EQ(ParseEngineRow(FormatEngineRow(shop)), shop);
}

// Each text is read, then written and read again. The second check proves the normalised row
// survives a round trip. For example, "0010" reads as 10, and "on;Windows-1252" reads as an empty
// charset and writes back as just "on".
TEST(EngineRow, ReadsWhatPeopleType)
{
    using M = TPositionMeaning;
    const struct {
        std::string text;
        TSearchEngine row;
    } cases[] = {
        {"Shop;shop.example/search;q=,query=;page=;page1;20",
         {"Shop", "shop.example/search", {"q=", "query="}, "page=", M::Page1, 20, true}},
        // Blanks around fields and keys go; the meaning and on/off in any case.
        {" My shop ; shop.example/find ;  q= , s= ; p= ; PAGE0 ; 1 ; OFF ",
         {"My shop", "shop.example/find", {"q=", "s="}, "p=", M::Page0, 1, false}},
        {"Docs;docs.example/?;search=;;offset;1000;on",
         {"Docs", "docs.example/?", {"search="}, "", M::Offset, 1000, true}},
        {"Wiki;wiki.example;term=;from=;index1;0010",
         {"Wiki", "wiki.example", {"term="}, "from=", M::Index1, 10, true}},
        // A charset after on or off, or in its place; Windows-1252 is the default.
        {"Shop;shop.example;q=;p=;page1;10;off;Shift_JIS",
         {"Shop", "shop.example", {"q="}, "p=", M::Page1, 10, false, "Shift_JIS"}},
        {"Shop;shop.example;q=;p=;page1;10; GB18030 ",
         {"Shop", "shop.example", {"q="}, "p=", M::Page1, 10, true, "GB18030"}},
        {"Shop;shop.example;q=;p=;page1;10;on;Windows-1252",
         {"Shop", "shop.example", {"q="}, "p=", M::Page1, 10, true, ""}},
        // A site's own search: its kind after on or off and the charset.
        {"Shop;shop.example/search;q=;page=;page1;20;on;;site",
         {"Shop", "shop.example/search", {"q="}, "page=", M::Page1, 20, true, "", TRowKind::Site}},
        {"Shop;shop.example;q=;p=;page1;10; off ; GB18030 ; SITE ",
         {"Shop", "shop.example", {"q="}, "p=", M::Page1, 10, false, "GB18030", TRowKind::Site}},
        {"Shop;shop.example;q=;p=;page1;10;on;;engine", {"Shop", "shop.example", {"q="}, "p=", M::Page1, 10, true}},
        // A position key that is a text of the path.
        {"Blog;blog.example/;s=;/page/;page1;10;on;;site",
         {"Blog", "blog.example/", {"s="}, "/page/", M::Page1, 10, true, "", TRowKind::Site}},
        {"Docs;docs.example;q=;/p;offset;10", {"Docs", "docs.example", {"q="}, "/p", M::Offset, 10, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // None of these texts should throw; an EEngineRow escaping here fails the test.
        const TSearchEngine row = ParseEngineRow(c.text);
        EXPECT_EQ(Fields(row), Fields(c.row));
        EXPECT_EQ(Fields(ParseEngineRow(FormatEngineRow(row))), Fields(row));
    }
}

// The field count must be 6 to 9. Splitting on ';' makes "" count as 1 field and "...;on;;site;x"
// count as 10. Each fault is compared as exact text, so rewording a message breaks these cases.
TEST(EngineRow, RefusesARowThatBreaksARule)
{
    const struct {
        std::string text;
        std::string fault;
    } cases[] = {
        {"",
         "it has 1 fields, not NAME;HOST;KEYS;POSKEY;MEANING;SIZE with on or off and a charset after them if wanted"},
        {"Shop;shop.example;q=;p=;page1",
         "it has 5 fields, not NAME;HOST;KEYS;POSKEY;MEANING;SIZE with on or off and a charset after them if wanted"},
        {"Shop;shop.example;q=;p=;page1;10;on;GB18030;x", "the kind 'x' is not engine or site"},
        {"Shop;shop.example;q=;p=;page1;10;on;;site;x",
         "it has 10 fields, not NAME;HOST;KEYS;POSKEY;MEANING;SIZE with on or off and a charset after them if wanted"},
        {"Shop;shop.example;q=;p=;page1;10;on;;", "the kind '' is not engine or site"},
        {"Shop;shop.example;q=;p=;page1;10;;;site", "the field '' is not on or off"},
        {"Shop;shop.example;q=;/page?;page1;10", "the position key '/page?' begins with '/' but holds '?'"},
        {"Shop;shop.example;q=;/pa ge/;page1;10",
         "the position key '/pa ge/' holds a blank, a control character, ',' or ';'"},
        {";shop.example;q=;p=;page1;10", "the name is empty"},
        {"Sh\top;shop.example;q=;p=;page1;10", "the name 'Sh\top' holds a control character or ';'"},
        {"Shop;;q=;p=;page1;10", "the host text is empty"},
        {"Shop;shop example;q=;p=;page1;10", "the host text 'shop example' holds a blank, a control character or ';'"},
        {"Shop;shop.example;;p=;page1;10", "a phrase key is empty"},
        {"Shop;shop.example;q=,;p=;page1;10", "a phrase key is empty"},
        {"Shop;shop.example;q;p=;page1;10", "a phrase key 'q' does not end in '='"},
        {"Shop;shop.example;q=x=;p=;page1;10", ""},  // odd but harmless: it ends in '='
        {"Shop;shop.example;q =;p=;page1;10", "a phrase key 'q =' holds a blank, a control character, ',' or ';'"},
        {"Shop;shop.example;q=;page;page1;10", "the position key 'page' does not end in '='"},
        {"Shop;shop.example;q=;p=;page2;10", "the meaning 'page2' is not offset, index1, page0 or page1"},
        {"Shop;shop.example;q=;p=;;10", "the meaning '' is not offset, index1, page0 or page1"},
        {"Shop;shop.example;q=;p=;page1;0", "the page size '0' is not a number from 1 to 1000"},
        {"Shop;shop.example;q=;p=;page1;1001", "the page size '1001' is not a number from 1 to 1000"},
        {"Shop;shop.example;q=;p=;page1;-5", "the page size '-5' is not a number from 1 to 1000"},
        {"Shop;shop.example;q=;p=;page1;0x10", "the page size '0x10' is not a number from 1 to 1000"},
        {"Shop;shop.example;q=;p=;page1;99999999999", "the page size '99999999999' is not a number from 1 to 1000"},
        {"Shop;shop.example;q=;p=;page1;", "the page size '' is not a number from 1 to 1000"},
        {"Shop;shop.example;q=;p=;page1;10;yes;GB18030", "the field 'yes' is not on or off"},
        {"Shop;shop.example;q=;p=;page1;10;on;GB 18030", "the charset 'GB 18030' is not a charset name"},
        {"Shop;shop.example;q=;p=;page1;10;\xC3\xA9", "the charset '\xC3\xA9' is not a charset name"},
    };
    // The row text is streamed after a failure, since the fault alone may be empty.
    for (const auto& c : cases) EXPECT_EQ(ParseFault(c.text), c.fault) << c.text;
}

// What the dialog's rows may hold is what the text can carry.
TEST(EngineRow, ARowThatCannotBeWrittenAsTextIsAFault)
{
    // Each case copies this valid row, applies one change through a captureless lambda converted
    // to a function pointer, and checks EngineRowFault's message. The first, empty change proves
    // the unchanged row has no fault.
    const TSearchEngine good = {"Shop", "shop.example/search", {"q="}, "page=", TPositionMeaning::Page1, 20, true};
    const struct {
        void (*change)(TSearchEngine&);
        std::string fault;
    } cases[] = {
        {[](TSearchEngine&) {}, ""},
        {[](TSearchEngine& r) { r.Name = " Shop"; }, "the name ' Shop' begins or ends with a blank"},
        {[](TSearchEngine& r) { r.Name = "Sh;op"; }, "the name 'Sh;op' holds a control character or ';'"},
        {[](TSearchEngine& r) { r.Host = "shop;example"; },
         "the host text 'shop;example' holds a blank, a control character or ';'"},
        {[](TSearchEngine& r) { r.PhraseKeys = {}; }, "there is no phrase key"},
        {[](TSearchEngine& r) {
             // Only the second key is bad, and the message names that key, so every key is
             // checked, not just the first.
             r.PhraseKeys = {"q=", "a,b="};
         },
         "a phrase key 'a,b=' holds a blank, a control character, ',' or ';'"},
        {[](TSearchEngine& r) { r.PositionKey = "p;="; },
         "the position key 'p;=' holds a blank, a control character, ',' or ';'"},
        {[](TSearchEngine& r) { r.PositionKey = "/page/"; }, ""},
        {[](TSearchEngine& r) { r.PositionKey = "/page/,"; },
         "the position key '/page/,' holds a blank, a control character, ',' or ';'"},
        {[](TSearchEngine& r) { r.PositionKey = "/page/?p="; },
         "the position key '/page/?p=' begins with '/' but holds '?'"},
        {[](TSearchEngine& r) { r.PositionKey = "page/"; }, "the position key 'page/' does not end in '='"},
        {[](TSearchEngine& r) { r.Kind = TRowKind::Site; }, ""},
        {[](TSearchEngine& r) { r.PageSize = 0; }, "the page size 0 is not a number from 1 to 1000"},
        {[](TSearchEngine& r) { r.PageSize = 1001; }, "the page size 1001 is not a number from 1 to 1000"},
        {[](TSearchEngine& r) { r.Charset = "GB18030;x"; }, "the charset 'GB18030;x' is not a charset name"},
        {[](TSearchEngine& r) { r.Charset = std::string(41, 'a'); },
         "the charset '" + std::string(41, 'a') + "' is not a charset name"},
    };
    // A fresh copy each pass keeps one case's change from leaking into the next.
    for (const auto& c : cases) {
        TSearchEngine row = good;
        c.change(row);
        EXPECT_EQ(EngineRowFault(row), c.fault) << c.fault;
    }
}

// The keys field of the row editor: read as the KEYS field of a row text,
// so that an empty piece reaches the rules as an empty key.
TEST(EngineRow, KeyListsAsTyped)
{
    // ParseKeyList splits on ',' and trims blanks around each piece but keeps empty pieces: ""
    // gives one empty key and "q=," gives two keys. Blanks inside a key stay, as in "q =", so the
    // row rules can refuse them later.
    const struct {
        std::string text;
        std::vector<std::string> keys;
        std::string formatted;
    } cases[] = {
        {"q=", {"q="}, "q="},
        {" q= ,query=,  s= ", {"q=", "query=", "s="}, "q=, query=, s="},
        {"", {""}, ""},
        {"q=,", {"q=", ""}, "q=, "},
        {",q=", {"", "q="}, ", q="},
        {"q =", {"q ="}, "q ="},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseKeyList(c.text), c.keys);
        // FormatKeyList joins with ", ", so the empty second key of "q=," comes back as "q=, ".
        // Parsing that again gives the same two keys.
        EXPECT_EQ(FormatKeyList(c.keys), c.formatted);
        EXPECT_EQ(ParseKeyList(FormatKeyList(c.keys)), c.keys);
    }
}

// Names are compared without case. The fault quotes both spellings when they differ, but only one
// when they are the same. Once the clash is gone, a row's own fault is reported with an "engine
// 'Other': " prefix.
TEST(EngineRow, NamesInATableAreUniqueWhateverTheirCase)
{
    const TSearchEngine shop = {"Shop", "shop.example/search", {"q="}, "", TPositionMeaning::Offset, 10, true};
    // rows is a vector of its own, so the push_back calls below leave the table itself alone.
    std::vector<TSearchEngine> rows = SearchEngineTable();
    EXPECT_EQ(EngineTableFault(rows), "");
    rows.push_back(shop);
    EXPECT_EQ(EngineTableFault(rows), "");
    rows.push_back(shop);
    rows.back().Name = "SHOP";
    EXPECT_EQ(EngineTableFault(rows), "two engines are named 'Shop' and 'SHOP'");
    rows.back().Name = "Shop";
    EXPECT_EQ(EngineTableFault(rows), "two engines are named 'Shop'");
    rows.back().Name = "Other";
    rows.back().PageSize = 0;
    EXPECT_EQ(EngineTableFault(rows), "engine 'Other': the page size 0 is not a number from 1 to 1000");
}

// The helper joins names with ',' and marks off rows "(off)". None of the expected texts holds
// "(off)", not even ALL's Baidu and Seznam, which are off in the table. So the rows PresetsNamed
// returns are on.
TEST(EngineRow, PresetListsNameBuiltInRowsInTheirOrder)
{
    const auto names = [](const std::vector<TSearchEngine>& rows) {
        std::string text;
        for (const TSearchEngine& row : rows)
            text.append(text.empty() ? "" : ",").append(row.Name).append(row.On ? "" : "(off)");
        return text;
    };
    // A list is matched without case and answered in the table's spelling, in the list's own
    // order. For example, "duckduckgo,Yandex" gives DuckDuckGo before Yandex, though the table
    // puts Yandex first. "none" and "all" work only as the whole list.
    const struct {
        std::string list;
        std::string names;
    } good[] = {
        {"google", "Google"},
        {"BING, google ,so.com", "Bing,Google,So.com"},
        {"duckduckgo,Yandex", "DuckDuckGo,Yandex"},
        {"none", ""},
        {" None ", ""},
        {"ALL",
         "Google,Bing,Yahoo,Yandex,Baidu,DuckDuckGo,Ecosia,Naver,Seznam,Qwant,Ask,AOL,Startpage,Sogou,So.com,Daum"},
    };
    for (const auto& c : good) EXPECT_EQ(names(PresetsNamed(c.list)), c.names) << c.list;

    // Inside a longer list "all" is just an unknown name. A trailing ',' or an empty list is an
    // empty name. A repeat found without case is reported in its later spelling, 'BING'.
    const struct {
        std::string list;
        std::string fault;
    } bad[] = {
        {"gogle", "no built-in engine is named 'gogle'"},
        {"google,", "an engine name in 'google,' is empty"},
        {"", "an engine name in '' is empty"},
        {"google,all", "no built-in engine is named 'all'"},
        {"bing,Google,BING", "the engine 'BING' is named twice"},
    };
    for (const auto& c : bad) {
        try {
            PresetsNamed(c.list);
            // ADD_FAILURE records the failure without leaving the loop, so the remaining bad lists
            // are still tried.
            ADD_FAILURE() << c.list << " was read";
        } catch (const EEngineRow& e) {
            EXPECT_EQ(e.what(), c.fault) << c.list;
        }
    }
}

}  // namespace
}  // namespace velliqor
