// A site's own search found by the load itself, on small logs of three
// platforms and of a custom search with offsets, each with what could be
// taken for one, and no row where a log has none; the same on every way a
// file is read, and no change to the table.

#include "engine/load/loader.h"
#include "engine/referrers/enginerow.h"
#include "engine/referrers/searchengines.h"
#include "engine/sitesearch/finder.h"
#include "engine/table/ranges.h"
#include "support/standardinput.h"
#include "support/testfiles.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace velliqor {
namespace {

using test::TTempFolder;

// A line of the combined format, with the virtual host first when given.
std::string Line(const std::string& request, const std::string& referrer, const std::string& vhost = {})
{
    return (vhost.empty() ? "" : vhost + " ") + "192.0.2.7 - - [03/Mar/2025:10:00:00 +0000] \"" + request +
           " HTTP/1.1\" 200 512 \"" + referrer + "\" \"Mozilla/5.0\"\n";
}

const std::vector<std::string> kPhrases = {"blue+hat", "red+scarf",   "Wool+Socks", "wool+socks", "rain+coat",
                                           "boots",    "linen+shirt", "belt",       "gloves"};

// What a results page of `results` brings about besides the click on
// `clicked`: its files, its scripts' calls, its next page.
std::string ResultsPage(const std::string& results, const std::string& clicked, const std::string& nextPage)
{
    return Line("GET /static/styles.css", results) + Line("GET /static/app.js?v=3", results) +
           Line("GET /media/photo.JPG", results) + Line("POST /cart/add", results) +
           Line("GET /api/suggest?term=x", results) + Line("GET " + nextPage, results) +
           Line("GET " + clicked, results);
}

struct TSite {
    std::string log;
    std::string row;  // the row that reads its search; empty: none
    std::int64_t clicks = 0;
    std::int64_t phrases = 0;  // different ones, letter case aside
    // The row's hits: its clicks, and those on the results for an address,
    // which is no phrase to find a search by.
    std::int64_t hits = 0;
};

// Magento 2, its later pages by p=; the host named with and without www.
// Traps: p= on category pages, a q= that filters a list by a few values,
// q= carrying an address on a page that sends visitors on.
TSite Magento()
{
    TSite site{"", "Magento 2;shop.example/catalogsearch/result/;q=;p=;page1;12;on;;site", 54, 7, 54};
    for (int i = 0; i < 54; ++i) {
        const std::string phrase = kPhrases[static_cast<std::size_t>(i) % 8];
        const std::string page = i % 3 == 0 ? "" : "&p=" + std::to_string(1 + i % 3);
        const std::string host = i % 2 == 0 ? "https://www.shop.example" : "https://shop.example";
        site.log +=
            ResultsPage(host + "/catalogsearch/result/?q=" + phrase + page,
                        "/product-" + std::to_string(i % 5) + ".html", "/catalogsearch/result/?q=" + phrase + "&p=4");
        site.log += Line("GET /product-" + std::to_string(i % 4) + ".html",
                         "https://shop.example/women/tops.html?p=" + std::to_string(2 + i % 3));
        site.log += Line("GET /order/" + std::to_string(i), "https://shop.example/sales/order/history/?q=" +
                                                                std::string(i % 2 == 0 ? "pending" : "complete"));
        site.log += Line("GET /partner/" + std::to_string(i),
                         "https://shop.example/out?q=https%3A%2F%2Fpartner" + std::to_string(i) + ".example%2F");
        site.log += Line("GET /", "https://www.google.com/");
    }
    return site;
}

// WordPress, its later pages in the path. Traps: ?p=123 post links as
// referrers, which hold no search; a post that a results page links as
// /?p=123 is a click on a result, though it shares the results page's path;
// the home page asked for from a later page of results is none.
TSite WordPress()
{
    TSite site{"", "WordPress;blog.example/;s=;/page/;page1;10;on;;site", 80, 6, 80};
    for (int i = 0; i < 40; ++i) {
        const std::string phrase = kPhrases[static_cast<std::size_t>(i) % 7];
        const std::string path = i % 4 == 0 ? "/page/" + std::to_string(2 + i % 3) + "/" : "/";
        site.log += ResultsPage("https://blog.example" + path + "?s=" + phrase,
                                "/2025/02/post-" + std::to_string(i % 6) + "/", "/page/9/?s=" + phrase);
        site.log += Line("GET /?p=" + std::to_string(120 + i), "https://blog.example/?s=" + phrase);
        site.log += Line("GET /", "https://blog.example/page/2/?s=" + phrase);  // the home page, no result
        site.log += Line("GET /2025/01/other-" + std::to_string(i % 3) + "/",
                         "https://blog.example/?p=" + std::to_string(123 + i));
        site.log += Line("GET /", "https://www.bing.com/search?q=blog");
    }
    return site;
}

// Drupal, its pages counted from 0. Trap: a q= that filters a list.
TSite Drupal()
{
    TSite site{"", "Drupal;docs.example/search/node;keys=;page=;page0;10;on;;site", 30, 5, 30};
    for (int i = 0; i < 30; ++i) {
        const std::string phrase = kPhrases[static_cast<std::size_t>(i) % 6];
        const std::string page = i % 2 == 0 ? "" : "&page=" + std::to_string(i % 3);
        site.log += ResultsPage("https://docs.example/search/node?keys=" + phrase + page,
                                "/node/" + std::to_string(i % 4), "/search/node?keys=" + phrase + "&page=5");
        site.log += Line("GET /node/" + std::to_string(i), "https://docs.example/blog?q=release");
    }
    return site;
}

// A search of the site's own making, its pages by offsets of 20. Traps:
// p= on category pages, addresses as phrases.
TSite Custom()
{
    TSite site{"", "Site search;news.example/find;term=;start=;offset;20;on;;site", 36, 8, 72};
    for (int i = 0; i < 36; ++i) {
        const std::string phrase = kPhrases[static_cast<std::size_t>(i) % 9];
        const std::string start = i % 3 == 0 ? "" : "&start=" + std::to_string(20 * (i % 3));
        site.log += ResultsPage("https://news.example/find?term=" + phrase + start, "/story/" + std::to_string(i % 5),
                                "/find?term=" + phrase + "&start=60");
        site.log += Line("GET /story/" + std::to_string(i),
                         "https://news.example/category/sport?p=" + std::to_string(1 + i % 4));
        site.log += Line("GET /story/" + std::to_string(i % 7),
                         "https://news.example/find?term=www.spam" + std::to_string(i) + ".example");
    }
    return site;
}

// A site without a search of its own: its pages with queries of other keys,
// and the engines'.
TSite WithoutSearch()
{
    TSite site;
    for (int i = 0; i < 60; ++i) {
        site.log += Line("GET /post/" + std::to_string(i % 9), "https://blog.example/?p=" + std::to_string(i));
        site.log += Line("GET /post/" + std::to_string(i % 5),
                         "https://blog.example/archive?page=" + std::to_string(i % 4) + "&utm_source=feed");
        site.log += Line("GET /css/site.css", "https://blog.example/post/" + std::to_string(i % 9));
        site.log +=
            Line("GET /post/" + std::to_string(i % 3), "https://www.google.com/search?q=post+" + std::to_string(i % 5));
    }
    return site;
}

// Every built-in row on, or none: beside several rows' texts, and alone,
// the host is searched on its own.
TLoadOptions WithRows(bool every)
{
    std::vector<TSearchEngine> rows;
    if (every) {
        rows = SearchEngineTable();
        for (TSearchEngine& row : rows) row.On = true;
    }
    TLoadOptions options;
    options.Engines = TSearchEngines(std::move(rows));
    return options;
}

std::vector<TFoundSiteSearch> FoundIn(const std::vector<std::string>& files, const TLoadOptions& options,
                                      const std::string& host = {})
{
    TSiteSearchFinder finder(host);
    TLoadOptions withFinder = options;
    withFinder.SiteSearch = &finder;
    TRanges ranges;
    TLoadObserver observer;
    LoadLogs(files, ranges, observer, withFinder);
    return finder.Found();
}

std::vector<std::tuple<std::string, int, int, int>> Entries(const TRanges& ranges)
{
    std::vector<std::tuple<std::string, int, int, int>> entries;
    for (int i = 0; i < ranges.Count(); ++i) {
        const TRange& e = ranges.Get(i);
        entries.emplace_back(std::string(e.Phrase), e.Position, e.Hits, e.Engine);
    }
    return entries;
}

std::vector<std::tuple<std::string, int, int, int>> TableOf(const std::string& file, TLoadOptions options,
                                                            TSiteSearchFinder* finder = nullptr)
{
    options.SiteSearch = finder;
    TRanges ranges;
    TLoadObserver observer;
    LoadLogs({file}, ranges, observer, options);
    return Entries(ranges);
}

TEST(LoaderSiteSearch, FindsTheSearchOfEachPlatformAndNoneWhereThereIsNone)
{
    TTempFolder dir;
    const struct {
        std::string name;
        TSite site;
    } cases[] = {
        {"magento.log", Magento()}, {"wordpress.log", WordPress()}, {"drupal.log", Drupal()},
        {"custom.log", Custom()},   {"none.log", WithoutSearch()},
    };
    for (const auto& c : cases) {
        const std::string file = dir.Write(c.name, c.site.log);
        const std::vector<TFoundSiteSearch> found = FoundIn({file}, {});
        EXPECT_EQ(FoundIn({file}, WithRows(true)), found) << c.name << ", every row on";
        EXPECT_EQ(FoundIn({file}, WithRows(false)), found) << c.name << ", no row on";
        if (c.site.row.empty()) {
            EXPECT_TRUE(found.empty()) << c.name << ": " << FormatEngineRow(found.front().Row);
            continue;
        }
        ASSERT_EQ(found.size(), 1u) << c.name << ": " << FormatEngineRow(found.back().Row);
        EXPECT_EQ(FormatEngineRow(found[0].Row), c.site.row) << c.name;
        EXPECT_EQ(found[0].Clicks, c.site.clicks) << c.name;
        EXPECT_EQ(found[0].Phrases, c.site.phrases) << c.name;

        // The row given back reads exactly what a row written by hand reads,
        // and counts the clicks on results alone.
        TLoadOptions byFound;
        byFound.Engines = TSearchEngines({found[0].Row});
        TLoadOptions byHand;
        byHand.Engines = TSearchEngines({ParseEngineRow(c.site.row)});
        const auto table = TableOf(file, byFound);
        EXPECT_EQ(table, TableOf(file, byHand)) << c.name;
        std::int64_t hits = 0;
        for (const auto& entry : table) hits += std::get<2>(entry);
        EXPECT_EQ(hits, c.site.hits) << c.name;
        // Looking for it changes nothing the load counts.
        TSiteSearchFinder finder;
        EXPECT_EQ(TableOf(file, byFound, &finder), table) << c.name;
        TLoadOptions defaults;
        EXPECT_EQ(TableOf(file, defaults, &finder), TableOf(file, defaults)) << c.name;
    }
}

TEST(LoaderSiteSearch, TheSameOnEveryWayAFileIsRead)
{
    TTempFolder dir;
    const std::string log = Magento().log;
    const std::string plain = dir.Write("access.log", log);
    const std::string gzipped = dir.Write("access.log.gz", test::Gzip(log));
    const std::size_t half = log.find('\n', log.size() / 2) + 1;
    const std::string first = dir.Write("access.log.2.gz", test::Gzip(log.substr(0, half)));
    const std::string second = dir.Write("access.log.1.gz", test::Gzip(log.substr(half)));
    const std::vector<TFoundSiteSearch> expected = FoundIn({plain}, {});
    ASSERT_EQ(expected.size(), 1u);

    TLoadOptions oneThread;
    oneThread.ScanThreads = 1;
    TLoadOptions smallChunks;  // lines across chunks, on four threads
    smallChunks.ChunkSize = 1000;
    smallChunks.ScanThreads = 4;
    TLoadOptions oneFileAtOnce;
    oneFileAtOnce.FilesAtOnce = 1;
    EXPECT_EQ(FoundIn({plain}, oneThread), expected);
    EXPECT_EQ(FoundIn({plain}, smallChunks), expected);
    TLoadOptions everyRowSmallChunks = WithRows(true);
    everyRowSmallChunks.ChunkSize = 1000;
    everyRowSmallChunks.ScanThreads = 4;
    EXPECT_EQ(FoundIn({plain}, everyRowSmallChunks), expected);
    EXPECT_EQ(FoundIn({gzipped}, {}), expected);
    EXPECT_EQ(FoundIn({first, second}, {}), expected);
    EXPECT_EQ(FoundIn({first, second}, oneFileAtOnce), expected);

    // Standard input cannot be read twice for its host: named, it is found.
    for (const std::string host : {"", "shop.example"}) {
        test::THeldPipe pipe(log);
        pipe.Release();
        test::TStandardInputFrom input(pipe.ReadEnd());
        EXPECT_EQ(FoundIn({"-"}, {}, host), host.empty() ? std::vector<TFoundSiteSearch>() : expected);
    }
}

TEST(LoaderSiteSearch, TheSiteHostNamedOrTheOneTheRequestsName)
{
    TTempFolder dir;
    // Another site refers more often than the shop's own pages do.
    std::string log = Magento().log;
    for (int i = 0; i < 2000; ++i) log += Line("GET /", "https://partner.example/deals");
    const std::string file = dir.Write("access.log", log);
    EXPECT_TRUE(FoundIn({file}, {}).empty());
    ASSERT_EQ(FoundIn({file}, {}, "https://www.shop.example/").size(), 1u);

    // The log names the host each request was made to.
    std::string withHosts;
    for (std::size_t at = 0; at < log.size();) {
        const std::size_t end = log.find('\n', at) + 1;
        withHosts += "www.shop.example:443 " + log.substr(at, end - at);
        at = end;
    }
    const std::vector<TFoundSiteSearch> found = FoundIn({dir.Write("vhosts.log", withHosts)}, {});
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Row.Host, "shop.example/catalogsearch/result/");
}

}  // namespace
}  // namespace velliqor
