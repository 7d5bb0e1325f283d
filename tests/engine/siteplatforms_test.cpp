// The platforms' results addresses, and the rows that a new row can start
// from.

#include "engine/referrers/engineexample.h"
#include "engine/referrers/enginerow.h"
#include "engine/sitesearch/platforms.h"
#include "engine/sitesearch/sighting.h"

#include <gtest/gtest.h>

#include <string>

namespace velliqor {
namespace {

// Gives the bit for a route pair by its place in kSiteRoutes, so cases can name pairs as text. A
// pair not in the list fails the test and gives no bit.
std::uint8_t Route(std::string_view pair)
{
    for (std::size_t r = 0; r < kSiteRoutes.size(); ++r) {
        if (kSiteRoutes[r] == pair) return static_cast<std::uint8_t>(1u << r);
    }
    ADD_FAILURE() << pair;
    return 0;
}

// The path alone can pick a platform, as with /de/catalogsearch/result and /forum/search.php,
// while PrestaShop, Joomla, MediaWiki and OpenCart also use their route pair. The row's address is
// the platform's own, not the path seen, so /search with controller=search yields index.php.
TEST(PlatformOf, ByTheResultsPathTheKeyAndTheQueryPairs)
{
    // Each case is a results path, phrase key and route bits, with the row its platform starts, or
    // empty when no platform matches.
    const struct {
        std::string path;
        std::string key;
        std::uint8_t routes;
        std::string platform;  // its row's text; empty: none
    } cases[] = {
        {"/", "s=", 0, "WordPress;example.com/;s=;/page/;page1;10;on;;site"},
        {"/", "s=", Route("post_type=product"), "WooCommerce;example.com/;s=;/page/;page1;16;on;;site"},
        {"/search", "q=", 0, "Shopify;example.com/search;q=;page=;page1;24;on;;site"},
        {"/catalogsearch/result/", "q=", 0, "Magento 2;example.com/catalogsearch/result/;q=;p=;page1;12;on;;site"},
        {"/de/catalogsearch/result", "q=", 0, "Magento 2;example.com/catalogsearch/result/;q=;p=;page1;12;on;;site"},
        {"/index.php", "s=", Route("controller=search"), "PrestaShop;example.com/index.php;s=;page=;page1;12;on;;site"},
        {"/search", "search_query=", Route("controller=search"),
         "PrestaShop;example.com/index.php;search_query=;page=;page1;12;on;;site"},
        {"/search/node/", "keys=", 0, "Drupal;example.com/search/node;keys=;page=;page0;10;on;;site"},
        {"/index.php", "searchword=", Route("option=com_search"),
         "Joomla;example.com/index.php;searchword=;limitstart=;offset;20;on;;site"},
        {"/", "q=", Route("option=com_finder"), "Joomla;example.com/index.php;q=;limitstart=;offset;20;on;;site"},
        {"/w/index.php", "search=", Route("title=Special:Search"),
         "MediaWiki;example.com/w/index.php;search=;offset=;offset;20;on;;site"},
        {"/wiki/Special:Search", "search=", 0,
         "MediaWiki;example.com/wiki/Special:Search;search=;offset=;offset;20;on;;site"},
        {"/forum/search.php", "keywords=", 0, "phpBB;example.com/search.php;keywords=;start=;offset;10;on;;site"},
        {"/search.php", "search_query=", 0, "BigCommerce;example.com/search.php;search_query=;page=;page1;12;on;;site"},
        {"/search", "search=", 0, "GitLab;example.com/search;search=;page=;page1;20;on;;site"},
        {"/explore/repos", "q=", 0, "Gitea;example.com/explore/repos;q=;page=;page1;20;on;;site"},
        {"/owner/repo/search", "q=", 0, "Gitea;example.com/owner/repository/search;q=;page=;page1;20;on;;site"},
        {"/en/latest/search.html", "q=", 0, "Sphinx, Read the Docs;example.com/search.html;q=;;page1;10;on;;site"},
        {"/index.php", "search=", Route("route=product/search"),
         "OpenCart;example.com/index.php;search=;page=;page1;15;on;;site"},
        // The same address with another key or without its pair, or
        // another path.
        {"/blog/", "s=", 0, ""},
        {"/search", "s=", 0, ""},
        {"/index.php", "s=", 0, ""},
        {"/en/search", "q=", 0, ""},
        {"/a/b/c/search", "q=", 0, ""},
        {"/search/nodes", "keys=", 0, ""},
        {"/catalogsearch/result/index", "q=", 0, ""},
    };
    for (const auto& c : cases) {
        // A null platform compares as the empty text, so the negative cases expect "".
        const TSitePlatform* platform = PlatformOf(c.path, c.key, c.routes);
        EXPECT_EQ(platform ? FormatEngineRow(PlatformRow(*platform)) : "", c.platform) << c.path << " " << c.key;
    }
}

TEST(PlatformRow, EveryPlatformStartsARowThatReadsItsExample)
{
    // For each platform, its starting row must pass the row checks, be a site row, and read the
    // example address made from that same row.
    for (const TSitePlatform& platform : SitePlatforms()) {
        const TSearchEngine row = PlatformRow(platform);
        EXPECT_EQ(EngineRowFault(row), "") << platform.Name;
        EXPECT_EQ(row.Kind, TRowKind::Site) << platform.Name;
        EXPECT_EQ(ReadExampleAddress(row, ExampleAddress(row)).Outcome, TExampleReading::TOutcome::Read)
            << platform.Name;
    }
}

}  // namespace
}  // namespace velliqor
