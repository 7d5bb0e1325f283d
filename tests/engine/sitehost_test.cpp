// The site's host: as the user names it, each line's referrer, and the host
// that the first lines of a load name the most.

#include "engine/sitesearch/sitehost.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velliqor {
namespace {

TEST(SiteHostOf, KeepsTheHostAloneInLowerCase)
{
    const struct {
        std::string text;
        std::string host;
    } cases[] = {
        {"shop.example", "shop.example"},
        {"Shop.Example", "shop.example"},
        {"www.shop.example", "shop.example"},
        {"WWW.shop.example", "shop.example"},
        {"https://www.shop.example:8443/catalog?q=x", "shop.example"},
        {"http://user@shop.example/", "shop.example"},
        {"  shop.example/", "shop.example"},
        {"m.shop.example", "m.shop.example"},
        {"localhost:8080", "localhost"},
        {"shop.example:80x", ""},  // no port
        {"shop example", ""},
        {"https:///x", ""},
        {".example", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(SiteHostOf(c.text), c.host) << c.text;
}

TEST(ReferrerAddressOf, TakesTheFirstAddressThatStartsAFieldAfterTheRequest)
{
    const std::string head = "192.0.2.1 - - [01/Mar/2025:10:00:00 +0000] ";
    const struct {
        std::string line;
        std::string address;
    } cases[] = {
        {head + "\"GET /x HTTP/1.1\" 200 5 \"https://shop.example/a?q=1\" \"Mozilla/5.0\"",
         "https://shop.example/a?q=1"},
        {head + "\"GET /x HTTP/1.1\" 200 5 \"-\" \"Mozilla/5.0 (+http://bot.example/)\"", ""},
        // A proxy's absolute target is the request's, not the referrer.
        {head + "\"GET http://other.example/x HTTP/1.1\" 200 5 \"http://shop.example/\" \"-\"", "http://shop.example/"},
        {head + "\"GET /go?to=https://away.example/ HTTP/1.1\" 200 5 \"-\" \"-\"", ""},
        {"2025-03-01 10:00:00 GET /x - 192.0.2.1 Mozilla/5.0 https://shop.example/s?k=v 200",
         "https://shop.example/s?k=v"},
        {R"({"request":{"uri":"/x","headers":{"Referer":["HTTPS://Shop.example/"]}}})", "HTTPS://Shop.example/"},
        {head + "\"GET /x HTTP/1.1\" 200 5 \"ftp://files.example/\" \"-\"", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ReferrerAddressOf(c.line), c.address) << c.line;
}

std::string Combined(const std::string& referrer, const std::string& vhost = {})
{
    return (vhost.empty() ? "" : vhost + " ") +
           "192.0.2.1 - - [01/Mar/2025:10:00:00 +0000] \"GET /x HTTP/1.1\" 200 5 \"" + referrer + "\" \"Mozilla/5.0\"";
}

std::string WinnerOf(const std::vector<std::string>& lines)
{
    TSiteHostVote vote;
    for (const std::string& line : lines) vote.Line(line);
    return vote.Winner();
}

TEST(TSiteHostVote, TheHostTheMostReferrersName)
{
    EXPECT_EQ(WinnerOf({Combined("https://www.google.com/"), Combined("https://shop.example/a"),
                        Combined("https://www.shop.example/b?q=1"), Combined("-"), Combined("-")}),
              "shop.example");
    // Of two named as often, the one named first.
    EXPECT_EQ(WinnerOf({Combined("https://b.example/"), Combined("https://a.example/"), Combined("https://a.example/"),
                        Combined("https://b.example/")}),
              "b.example");
    EXPECT_EQ(WinnerOf({Combined("-"), Combined("-")}), "");
    EXPECT_EQ(WinnerOf({}), "");
    // A search engine named more often than the site, as in an older log,
    // is no site: its results are no site's own search.
    EXPECT_EQ(WinnerOf({Combined("https://www.google.com/search?q=a"), Combined("https://www.google.de/url?q=b"),
                        Combined("https://news.google.com/"), Combined("https://www.bing.com/search?q=c"),
                        Combined("https://www.bing.com/search?q=d"), Combined("https://old.example/a")}),
              "old.example");
    EXPECT_EQ(WinnerOf({Combined("https://www.google.com/search?q=a")}), "");
}

// Decided once the leader is named on 100 lines and four times as often as
// the next host, an engine's passed over; never while about half the lines
// name a request host, as more lines may tip which counts decide.
TEST(TSiteHostVote, DecidedWhenTheLeaderLeadsByFar)
{
    const struct {
        int site;
        int other;
        int engine;
        int withRequestHost;
        bool decided;
    } cases[] = {
        {100, 25, 0, 0, true},  {99, 0, 0, 0, false}, {100, 26, 0, 0, false}, {100, 0, 400, 0, true},
        {100, 25, 0, 40, true}, {0, 0, 0, 100, true}, {100, 0, 0, 50, false}, {0, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        TSiteHostVote vote;
        for (int i = 0; i < c.site; ++i) vote.Line(Combined("https://shop.example/a"));
        for (int i = 0; i < c.other; ++i) vote.Line(Combined("https://blog.example/"));
        for (int i = 0; i < c.engine; ++i) vote.Line(Combined("https://www.google.com/"));
        for (int i = 0; i < c.withRequestHost; ++i) vote.Line(Combined("-", "shop.example:443"));
        EXPECT_EQ(vote.Decided(), c.decided) << c.site << " site, " << c.other << " other, " << c.engine << " engine, "
                                             << c.withRequestHost << " with a request host";
    }
}

TEST(IsSearchEngineHost, TheBuiltInEnginesHostsAndTheirParts)
{
    const struct {
        const char* host;
        bool engine;
    } cases[] = {
        {"google.com", true},       {"google.co.uk", true},  {"images.google.de", true}, {"bing.com", true},
        {"search.yahoo.com", true}, {"shop.example", false}, {"googler.example", false}, {"mygoogle.example", false},
        {"bingo.example", false},   {"notbing.com", false},
    };
    for (const auto& c : cases) EXPECT_EQ(IsSearchEngineHost(c.host), c.engine) << c.host;
}

TEST(TSiteHostVote, TheRequestHostWhereMostLinesNameOne)
{
    // Apache's combined format with the virtual host first.
    EXPECT_EQ(WinnerOf({Combined("https://www.google.com/", "shop.example:443"),
                        Combined("https://www.google.com/", "shop.example:443"),
                        Combined("https://blog.example/", "blog.example:80")}),
              "shop.example");
    // A client's host name has no port: the referrers decide.
    EXPECT_EQ(WinnerOf({Combined("https://shop.example/", "crawl-1.bot.example"),
                        Combined("https://shop.example/", "crawl-2.bot.example")}),
              "shop.example");
    // Named on half the lines only: the referrers decide.
    EXPECT_EQ(WinnerOf({Combined("https://shop.example/", "other.example:443"), Combined("https://shop.example/")}),
              "shop.example");
    // W3C, the host in the field that "#Fields:" names cs-host.
    EXPECT_EQ(WinnerOf({"#Software: IIS", "#Fields: date time cs-method cs-uri-stem cs-host cs(Referer)",
                        "2025-03-01 10:00:00 GET /x www.Shop.example https://www.google.com/",
                        "2025-03-01 10:00:01 GET /y shop.example https://www.google.com/"}),
              "shop.example");
    EXPECT_EQ(WinnerOf({R"({"request":{"host":"shop.example","uri":"/x"},"referer":"https://www.google.com/"})",
                        R"({"request":{"host":"shop.example","uri":"/y"},"referer":"https://www.google.com/"})"}),
              "shop.example");
}

}  // namespace
}  // namespace velliqor
