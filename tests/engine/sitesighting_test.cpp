// What a log line tells of the site's own search: the phrase key of its
// referrer, whether its request is a click, the results path and the
// numbers that may tell the page.

#include "engine/sitesearch/sighting.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace velliqor {
namespace {

std::string Line(const std::string& referrer, const std::string& request = "GET /product/7 HTTP/1.1")
{
    return "192.0.2.1 - - [01/Mar/2025:10:00:00 +0000] \"" + request + "\" 200 5 \"" + referrer + "\" \"Mozilla/5.0\"";
}

struct TSeen {
    std::string path;
    std::string key;
};

std::optional<TSeen> Read(const std::string& line)
{
    TSiteSightings sightings;
    sightings.Read(line, "shop.example");
    if (sightings.Size() == 0) return std::nullopt;
    EXPECT_EQ(sightings.Size(), 1u);
    return TSeen{std::string(sightings.PathOf(sightings[0])), std::string(kSitePhraseKeys[sightings[0].Key])};
}

TEST(TSiteSightings, AReferrerOnTheSiteWithAPhraseUnderASearchKey)
{
    const struct {
        std::string line;
        std::optional<std::string> pathAndKey;  // "PATH KEY"
    } cases[] = {
        {Line("https://shop.example/search?q=blue+hat"), "/search q="},
        {Line("https://www.shop.example:8443/search?q=blue+hat"), "/search q="},
        {Line("http://SHOP.example/search?q=blue+hat#top"), "/search q="},
        {Line("https://shop.example?s=hat"), "/ s="},
        // The platforms' own keys before the short ones, whatever the order.
        {Line("https://shop.example/s.php?q=x&search_query=hat"), "/s.php search_query="},
        {Line("https://shop.example/find?text=hat&keys=red+hat"), "/find keys="},
        // A key whose value is no phrase gives way to the next.
        {Line("https://shop.example/find?q=12345&term=hat"), "/find term="},
        // WordPress's later pages are the results path too.
        {Line("https://shop.example/page/3/?s=hat"), "/ s="},
        {Line("https://shop.example/blog/page/12?s=hat"), "/blog/ s="},
        // No phrase: a number, an address, a path, a host; no value.
        {Line("https://shop.example/search?q=12345"), std::nullopt},
        {Line("https://shop.example/search?q=https%3A%2F%2Fspam.example%2F"), std::nullopt},
        {Line("https://shop.example/search?q=%2Fadmin"), std::nullopt},
        {Line("https://shop.example/search?q=WWW.spam.example"), std::nullopt},
        {Line("https://shop.example/search?q=+&page=2"), std::nullopt},
        {Line("https://shop.example/search?sq=hat&qq=hat"), std::nullopt},  // keys that only end alike
        {Line("https://shop.example/search#q=hat"), std::nullopt},
        // Another site, or the site's name inside another's.
        {Line("https://www.google.com/search?q=hat"), std::nullopt},
        {Line("https://shop.example.org/search?q=hat"), std::nullopt},
        {Line("https://myshop.example/search?q=hat"), std::nullopt},
        {Line("https://cdn.shop.example/search?q=hat"), std::nullopt},
        {Line("-"), std::nullopt},
        // What a results page loads or asks for is no click.
        {Line("https://shop.example/search?q=hat", "GET /static/app.JS HTTP/1.1"), std::nullopt},
        {Line("https://shop.example/search?q=hat", "GET /search?q=hat&page=2 HTTP/1.1"), std::nullopt},
        {Line("https://shop.example/search?q=hat", "GET /product/7?q=red HTTP/1.1"), std::nullopt},
        {Line("https://shop.example/search?q=hat", "POST /cart HTTP/1.1"), std::nullopt},
        {Line("https://shop.example/page/2/?s=hat", "GET /page/3/ HTTP/1.1"), "/ s="},
        // A line without a request field counts as a click.
        {"2025-03-01 10:00:00 GET /product/7 - 192.0.2.1 Mozilla/5.0 https://shop.example/search?q=hat 200",
         "/search q="},
    };
    for (const auto& c : cases) {
        const std::optional<TSeen> seen = Read(c.line);
        ASSERT_EQ(seen.has_value(), c.pathAndKey.has_value()) << c.line;
        if (seen) {
            EXPECT_EQ(seen->path + " " + seen->key, *c.pathAndKey) << c.line;
        }
    }
}

TEST(TSiteSightings, ThePageNumbersThePageSizeAndTheRoutes)
{
    TSiteSightings sightings;
    sightings.Read(Line("https://shop.example/index.php?controller=search&s=hat&page=3&p=x&start=40&n=0&rows=24"),
                   "shop.example");
    sightings.Read(Line("https://shop.example/page/7/?s=hat&post_type=product&limit=16"), "shop.example");
    sightings.Read(Line("https://shop.example/?s=hat&post_type=products&controller=search2"), "shop.example");
    sightings.Read("2025-03-01 GET /x - https://shop.example/find?q=hat 200", "shop.example");
    ASSERT_EQ(sightings.Size(), 4u);

    const auto bit = [](std::string_view key) {
        for (std::size_t k = 0; k < kSitePageKeys.size(); ++k) {
            if (kSitePageKeys[k] == key) return 1u << k;
        }
        return 0u;
    };
    const TSiteSighting& first = sightings[0];
    EXPECT_EQ(first.PageKeys, bit("page=") | bit("start="));  // p=x is no number
    EXPECT_EQ(first.PageValues[0], 3);
    EXPECT_EQ(first.PageValues[4], 40);
    EXPECT_EQ(first.PageSize, 24);  // n=0 is no size
    EXPECT_EQ(first.Routes, 1u << 1);
    EXPECT_NE(first.Page, 0u);

    const TSiteSighting& second = sightings[1];
    EXPECT_EQ(second.PageKeys, bit("/page/"));
    EXPECT_EQ(second.PageValues[kPathPageKey], 7);
    EXPECT_EQ(second.PageSize, 16);
    EXPECT_EQ(second.Routes, 1u << 0);
    // Another click on the same page: the same page, told apart from none.
    EXPECT_EQ(second.Page, first.Page);

    EXPECT_EQ(sightings[2].Routes, 0u);  // pairs that only begin alike
    EXPECT_EQ(sightings[3].Page, 0u);
    // A phrase's letter case is no other phrase.
    EXPECT_EQ(FoldedHash("Blue Hat"), FoldedHash("blue hat"));
    EXPECT_NE(FoldedHash("blue hat"), FoldedHash("blue hats"));
}

}  // namespace
}  // namespace velliqor
