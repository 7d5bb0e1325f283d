// Which candidates become rows, how a row reads the page, and the bounds
// of the finder's memory.

#include "engine/referrers/enginerow.h"
#include "engine/sitesearch/finder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velliqor {
namespace {

// A click on the result `page` from the results address `results` of
// https://shop.example.
std::string Click(const std::string& results, const std::string& page)
{
    return "192.0.2.1 - - [01/Mar/2025:10:00:00 +0000] \"GET " + page + " HTTP/1.1\" 200 5 \"https://shop.example" +
           results + "\" \"Mozilla/5.0\"";
}

struct TClicks {
    // The results address: %P stands for the phrase, %V for the page's number.
    std::string address;
    // The defaults are the least that make a row: the first test shows that 19 clicks, 4 phrases
    // or 2 pages each give none.
    int count = 20;
    int phrases = 5;
    int pages = 3;
    std::vector<std::string> values;  // taken in turn for %V
    std::string page = "/item/%N";    // the page clicked: %N stands for its number
};

std::string Replaced(std::string text, const std::string& what, const std::string& with)
{
    // Only the first place of `what` is replaced; text without it comes back unchanged.
    if (const std::size_t at = text.find(what); at != std::string::npos) text.replace(at, what.size(), with);
    return text;
}

void AddClicks(TSiteSearchFinder& finder, const TClicks& c)
{
    TSiteSightings sightings;
    // Click i takes phrase i % phrases, value i % values.size() and page i % pages. With the
    // defaults, click 7 reads phrase2 and clicks /item/1.
    for (int i = 0; i < c.count; ++i) {
        const auto turn = static_cast<std::size_t>(i);
        std::string results = Replaced(c.address, "%P", "phrase" + std::to_string(i % c.phrases));
        results = Replaced(results, "%V", c.values.empty() ? "" : c.values[turn % c.values.size()]);
        sightings.Read(Click(results, Replaced(c.page, "%N", std::to_string(i % c.pages))), finder.Host());
    }
    // All clicks of one call reach the finder in one Add; later calls add to the same candidates,
    // as the 60 clicks of the outlasting test show.
    finder.Add(sightings);
}

std::vector<std::string> RowsFound(const TSiteSearchFinder& finder)
{
    std::vector<std::string> rows;
    // Rows keep the order Found gives, which puts the most clicks first.
    for (const TFoundSiteSearch& found : finder.Found()) rows.push_back(FormatEngineRow(found.Row));
    return rows;
}

TEST(TSiteSearchFinder, ARowFromTwentyClicksFivePhrasesAndThreePages)
{
    // The row expected when the results address carries only the phrase key q=, so its page key is
    // empty.
    const std::string row = "Site search;shop.example/find;q=;;page1;10;on;;site";
    // Each case has one default too few: one click, one phrase or one page short leaves no row,
    // while 200 of each still make the one row.
    const struct {
        TClicks clicks;
        std::vector<std::string> rows;
    } cases[] = {
        {{"/find?q=%P"}, {row}},
        {{"/find?q=%P", 19}, {}},
        {{"/find?q=%P", 20, 4}, {}},
        {{"/find?q=%P", 20, 5, 2}, {}},
        {{"/find?q=%P", 200, 200, 200}, {row}},
    };
    for (const auto& c : cases) {
        TSiteSearchFinder finder("shop.example");
        AddClicks(finder, c.clicks);
        EXPECT_EQ(RowsFound(finder), c.rows) << c.clicks.count << " " << c.clicks.phrases << " " << c.clicks.pages;
    }

    // Lines without a request field tell no page: the clicks and phrases decide.
    TSiteSearchFinder finder("shop.example");
    TSiteSightings sightings;
    for (int i = 0; i < 20; ++i) {
        sightings.Read("2025-03-01 10:00:00 GET /item/1 - https://shop.example/find?q=phrase" + std::to_string(i % 5),
                       finder.Host());
    }
    finder.Add(sightings);
    EXPECT_EQ(RowsFound(finder), std::vector<std::string>{row});
}

TEST(TSiteSearchFinder, ThePageKeyAndWhatItsNumbersCount)
{
    // Each case appends `after` and a value from `values` to the phrase key, for 30 clicks over 5
    // phrases and 3 pages. The expected row shows which page key and numbering are read.
    const struct {
        std::string after;
        std::vector<std::string> values;
        std::string row;
    } cases[] = {
        // First pages without a number, later ones by offset: k a page.
        {"&start=", {"20", "40", "x"}, "Site search;shop.example/find;q=;start=;offset;20;on;;site"},
        {"&start=", {"0", "20", "40"}, "Site search;shop.example/find;q=;start=;offset;20;on;;site"},
        {"&page=", {"0", "1", "2"}, "Site search;shop.example/find;q=;page=;page0;10;on;;site"},
        {"&page=", {"2", "3"}, "Site search;shop.example/find;q=;page=;page1;10;on;;site"},
        {"&page=", {"1", "4", "8"}, "Site search;shop.example/find;q=;page=;page1;10;on;;site"},
        {"&pg=", {"10&limit=10", "20"}, "Site search;shop.example/find;q=;pg=;offset;10;on;;site"},
        {"&rows=25&page=", {"1", "2"}, "Site search;shop.example/find;q=;page=;page1;25;on;;site"},
        // The first key of the list that was seen.
        {"&start=20&page=", {"2", "3"}, "Site search;shop.example/find;q=;page=;page1;10;on;;site"},
        {"", {}, "Site search;shop.example/find;q=;;page1;10;on;;site"},
    };
    for (const auto& c : cases) {
        TSiteSearchFinder finder("shop.example");
        AddClicks(finder, {"/find?q=%P" + c.after + "%V", 30, 5, 3, c.values});
        EXPECT_EQ(RowsFound(finder), std::vector<std::string>{c.row}) << c.after;
    }
    // The path's page numbers, and a platform's own key and meaning.
    TSiteSearchFinder finder("shop.example");
    // The page number sits in the path before the query, so the row's page key becomes /page/ and
    // its address ends in /find/.
    AddClicks(finder, {"/find/page/%V/?q=%P", 30, 5, 3, {"2", "3"}});
    EXPECT_EQ(RowsFound(finder),
              std::vector<std::string>{"Site search;shop.example/find/;q=;/page/;page1;10;on;;site"});
}

TEST(TSiteSearchFinder, WordPressPagesInThePathOrInPaged)
{
    // Without any page value WordPress still gets the /page/ key, and paged= in the query is kept
    // when seen. post_type=product turns the row into WooCommerce with 16 a page.
    const struct {
        TClicks clicks;
        std::string row;
    } cases[] = {
        {{"/?s=%P"}, "WordPress;shop.example/;s=;/page/;page1;10;on;;site"},
        {{"/page/%V/?s=%P", 20, 5, 3, {"2", "3"}}, "WordPress;shop.example/;s=;/page/;page1;10;on;;site"},
        {{"/?s=%P&paged=%V", 20, 5, 3, {"2", "3"}}, "WordPress;shop.example/;s=;paged=;page1;10;on;;site"},
        {{"/?post_type=product&s=%P&paged=%V", 20, 5, 3, {"2"}},
         "WooCommerce;shop.example/;s=;paged=;page1;16;on;;site"},
    };
    for (const auto& c : cases) {
        TSiteSearchFinder finder("www.shop.example");
        AddClicks(finder, c.clicks);
        EXPECT_EQ(RowsFound(finder), std::vector<std::string>{c.row}) << c.clicks.address;
    }
}

// Where one script shows every page, the query tells the pages clicked
// apart: three of them are three pages.
TEST(TSiteSearchFinder, PagesThatTheirQueryTellsApart)
{
    // In the first case the clicked pages share a path and differ only in their query (/?p=0,
    // /?p=1, /?p=2), which is enough for three pages.
    const struct {
        TClicks clicks;
        std::string row;
    } cases[] = {
        {{"/?s=%P", 20, 5, 3, {}, "/?p=%N"}, "WordPress;shop.example/;s=;/page/;page1;10;on;;site"},
        {{"/index.php?route=product/search&search=%P&page=%V",
          20,
          5,
          3,
          {"1", "2"},
          "/index.php?route=product/product&product_id=%N"},
         "OpenCart;shop.example/index.php;search=;page=;page1;15;on;;site"},
    };
    for (const auto& c : cases) {
        TSiteSearchFinder finder("shop.example");
        AddClicks(finder, c.clicks);
        EXPECT_EQ(RowsFound(finder), std::vector<std::string>{c.row}) << c.clicks.address;
    }
    // A path of its own is one page, whatever its query.
    TSiteSearchFinder finder("shop.example");
    // /item?id=0, 1 and 2 share the path /item, so they are one page and no row is found.
    AddClicks(finder, {"/find?q=%P", 20, 5, 3, {}, "/item?id=%N"});
    EXPECT_EQ(RowsFound(finder), std::vector<std::string>{});
}

TEST(TSiteSearchFinder, MostClicksFirstWithWhatTheyRead)
{
    TSiteSearchFinder finder("shop.example");
    // There are 20 clicks each for phpBB and the plain search, and 50 over 7 phrases for Shopify.
    // Shopify comes first, the others in the order they were added.
    AddClicks(finder, {"/search.php?keywords=%P"});
    AddClicks(finder, {"/search?q=%P", 50, 7});
    AddClicks(finder, {"/find?text=%P"});
    const std::vector<TFoundSiteSearch> found = finder.Found();
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(FormatEngineRow(found[0].Row), "Shopify;shop.example/search;q=;page=;page1;24;on;;site");
    EXPECT_EQ(found[0].Address, "/search");
    EXPECT_EQ(found[0].Clicks, 50);
    EXPECT_EQ(found[0].Phrases, 7);
    // Seven phrases stay under the bound, so the count is exact.
    EXPECT_FALSE(found[0].MorePhrases);
    // Of two with as many clicks, the one seen first.
    EXPECT_EQ(found[1].Row.Name, "phpBB");
    EXPECT_EQ(found[2].Row.Name, "Site search");

    TSiteSearchFinder joomla("shop.example");
    AddClicks(joomla, {"/index.php?option=com_search&searchword=%P"});
    ASSERT_EQ(joomla.Found().size(), 1u);
    // The address keeps the route pair that the Joomla platform is matched by, not the bare path.
    EXPECT_EQ(joomla.Found()[0].Address, "/index.php?option=com_search");
}

TEST(TSiteSearchFinder, TheSearchOutlastsAnyNumberOfOtherCandidates)
{
    TSiteSearchFinder finder("shop.example");
    // Each call gives one click each from /list/from?q=filter onward, so every other candidate has
    // its own path and a single phrase.
    const auto others = [&](int from, int to) {
        TSiteSightings sightings;
        for (int i = from; i < to; ++i) {
            sightings.Read(Click("/list/" + std::to_string(i) + "?q=filter", "/item/1"), finder.Host());
        }
        finder.Add(sightings);
    };
    // There are 5000 other candidates in all, 300 before the search and 4700 between its two
    // halves. They must not push the search out: both halves of its clicks add to 60.
    others(0, 300);
    AddClicks(finder, {"/search?q=%P", 30});
    others(300, 5000);
    AddClicks(finder, {"/search?q=%P", 30});
    const std::vector<TFoundSiteSearch> found = finder.Found();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Clicks, 60);
}

TEST(TSiteSearchFinder, APhraseCountStopsAtItsBound)
{
    TSiteSearchFinder finder("shop.example");
    // Each click brings a new phrase, 200000 in all. The phrase count stops at or above 131072 and
    // MorePhrases records that it stopped, while clicks stay exact.
    AddClicks(finder, {"/search?q=%P", 200000, 200000});
    const std::vector<TFoundSiteSearch> found = finder.Found();
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Clicks, 200000);
    EXPECT_TRUE(found[0].MorePhrases);
    EXPECT_GE(found[0].Phrases, 131072);
    EXPECT_LT(found[0].Phrases, 200000);
}

// WithFoundRow adds the found row at the end of the table, naming it apart from rows that share
// its name.
TEST(WithFoundRow, AppendsTheRowNamedApartFromTheOthers)
{
    const auto names = [](const std::vector<TSearchEngine>& rows) {
        std::vector<std::string> out;
        for (const TSearchEngine& row : rows) out.push_back(row.Name);
        return out;
    };
    TSearchEngine shopify = ParseEngineRow("Shopify;shop.example/search;q=;page=;page1;24;on;;site");
    std::vector<TSearchEngine> rows = WithFoundRow(SearchEngineTable(), shopify);
    EXPECT_EQ(rows.back(), shopify);
    rows.back().Name = "SHOPIFY";  // names are told apart in any letter case
    // The name SHOPIFY already clashes with Shopify, so the next two appends are numbered 2 and 3.
    rows = WithFoundRow(WithFoundRow(rows, shopify), shopify);
    const std::vector<std::string> all = names(rows);
    EXPECT_EQ(std::vector<std::string>(all.end() - 3, all.end()),
              (std::vector<std::string>{"SHOPIFY", "Shopify 2", "Shopify 3"}));
    // An empty fault means the grown table passes the engine table's own checks.
    EXPECT_EQ(EngineTableFault(rows), "");
}

TEST(ReadByRows, WhetherARowInUseReadsTheSearchFound)
{
    TSiteSearchFinder finder("shop.example");
    AddClicks(finder, {"/catalogsearch/result/?q=%P"});
    ASSERT_EQ(finder.Found().size(), 1u);
    const TFoundSiteSearch found = finder.Found()[0];
    const auto rows = [](const std::vector<std::string>& texts) {
        std::vector<TSearchEngine> parsed;
        for (const std::string& text : texts) parsed.push_back(ParseEngineRow(text));
        return TSearchEngines(parsed);
    };
    // The built-in engines don't read the catalogsearch results found on the shop's host.
    EXPECT_FALSE(ReadByRows(found, DefaultSearchEngines()));
    EXPECT_TRUE(ReadByRows(found, TSearchEngines({found.Row})));
    // One row of a list is enough: a row for shop.example/catalog with q= that is on reads the
    // search found at /catalogsearch/result/.
    EXPECT_TRUE(ReadByRows(
        found, rows({"Google;google.;q=;start=;offset;10;on", "Shop;shop.example/catalog;q=;;page1;12;on"})));
    // The same row switched off, or with another phrase key, doesn't read it.
    EXPECT_FALSE(ReadByRows(found, rows({"Shop;shop.example/catalog;q=;;page1;12;off"})));
    EXPECT_FALSE(ReadByRows(found, rows({"Shop;shop.example/catalog;search=;;page1;12;on"})));
}

}  // namespace
}  // namespace velliqor
