#include "engine/referrers/extract.h"
#include "engine/table/ranges.h"

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velliqor {
namespace {

struct TAdded {
    std::string phrase;
    int position;
    int hits;
};

std::vector<TAdded> Entries(TRanges& ranges)
{
    ranges.BuildOrder();
    std::vector<TAdded> out;
    for (int i = 0; i < ranges.Count(); ++i) {
        const TRange& e = ranges.Get(i);
        out.push_back({std::string(e.Phrase), e.Position, e.Hits});
    }
    return out;
}

std::string Combined(const std::string& referrer)
{
    return "10.0.0.1 - - [12/May/2004:10:18:00 +0200] \"GET /index.html HTTP/1.0\" 200 1043 \"" + referrer +
           "\" \"Mozilla/4.0 (compatible)\"";
}

// One line each; nullopt: the line adds nothing.
std::optional<TAdded> ExtractOne(const std::string& line)
{
    TRanges ranges;
    ExtractPhrase(line, ranges);
    if (ranges.Count() == 0) return std::nullopt;
    EXPECT_EQ(ranges.Count(), 1);
    return Entries(ranges)[0];
}

// A line and what it adds: nullopt, nothing.
struct TLineCase {
    std::string line;
    std::optional<std::string> phrase;
    int position;
};

void ExpectExtracted(std::span<const TLineCase> cases)
{
    for (const TLineCase& c : cases) {
        const auto added = ExtractOne(c.line);
        ASSERT_EQ(added.has_value(), c.phrase.has_value()) << c.line;
        if (!added) continue;
        EXPECT_EQ(added->phrase, *c.phrase) << c.line;
        EXPECT_EQ(added->position, c.position) << c.line;
    }
}

TEST(ExtractPhrase, TakesPhraseAndPositionFromReferrers)
{
    const struct {
        std::string referrer;
        std::optional<std::string> phrase;
        int position;
    } cases[] = {
        {"search.google.example/search?hl=en&q=cheap+dog+food&start=10&sa=N", "cheap dog food", 10},
        {"search.google.example/search?q=Cheap%20Dog%20Food&start=10", "Cheap Dog Food", 10},
        {"images.google.example/images?q=%e4pfel+%2B+birnen", "\xE4pfel + birnen", -1},
        {"search.google.example/search?as_q=tea&oq=tea&q=green+tea&start=x20", "green tea", 32},
        {"search.google.example/search?q=100%25+sure%2", "100% sure", -1},
        {"search.google.example/search?q=a%zzb&start=+0x10", "a", 16},
        {"search.google.example/search?start=20&q=order", "order", 20},
        {"search.google.example/search?q=+++&start=10", std::nullopt, 0},
        {"search.google.example/search?Q=upper&start=10", std::nullopt, 0},
        {"search.google.example/search", std::nullopt, 0},
        {"search.google.example/search?q=&start=10", std::nullopt, 0},
        {"search.GOOGLE.example/search?q=host+case", std::nullopt, 0},
        {"notgoogle.example/?q=inside+a+host", "inside a host", -1},
        {"www.google.example.org/?q=longer+host", "longer host", -1},
        {"search.google.example/search?q=x&start=30x", "x", -1},
        {"search.google.example/search?q=x&start=30 ", "x", -1},  // the space is inside the quotes
        {"search.google.example/search?q=x&start=", "x", -1},
        {"search.google.example/search?q=x&start=%31", "x", -1},
        {"search.google.example/search?q=x&start=2147483648", "x", -1},
        {"search.google.example/search?q=x&start= 30", "x", 30},
        {"search.google.example/search?q=x&start=-5", "x", -5},
        {"search.google.example/search?q=x&start=-2147483648", "x", -2147483647 - 1},
        {"search.google.example/search?q=x&start=0X1f", "x", 31},
        {"search.google.example/search?q=x&start=$FFFFFFFF", "x", -1},
        {"search.google.example/search?q=x&start=$100000000", "x", -1},
        {"search.google.example/search?q=x%00abc", std::string("x\0abc", 5), -1},
        {"search.google.example/search?q=abc%00", "abc", -1},
        {"search.google.example/search?q=%00abc", "abc", -1},
        {"search.google.example/search?q=%09tab%20", "tab", -1},
    };
    for (const auto& c : cases) {
        const auto added = ExtractOne(Combined(c.referrer));
        ASSERT_EQ(added.has_value(), c.phrase.has_value()) << c.referrer;
        if (!added) continue;
        EXPECT_EQ(added->phrase, *c.phrase) << c.referrer;
        EXPECT_EQ(added->position, c.position) << c.referrer;
    }
}

TEST(ExtractPhrase, CountsCaseVariantsAsOneEntryWithTheFirstSpelling)
{
    TRanges ranges;
    ExtractPhrase(Combined("search.google.example/search?hl=en&q=cheap+dog+food&start=10&sa=N"), ranges);
    ExtractPhrase(Combined("search.google.example/search?q=Cheap%20Dog%20Food&start=10"), ranges);
    ranges.BuildOrder();
    ASSERT_EQ(ranges.Count(), 1);
    EXPECT_EQ(ranges.Get(0).Phrase, "cheap dog food");
    EXPECT_EQ(ranges.Get(0).Hits, 2);
}

TEST(ExtractPhrase, BoundsTheAddressByTheLineLayout)
{
    const TLineCase cases[] = {
        // The host text stands in the request: the value runs across the
        // space to the request field's closing quote.
        {"10.0.0.1 - - [12/May/2004:10:18:00 +0200] \"GET /search-google.php?q=test HTTP/1.0\" 200 5 \"-\" \"UA\"",
         "test HTTP/1.0", -1},
        // No quote after the query: the next space bounds it.
        {"2004-05-12 10:18:00 10.0.0.9 GET / - 200 search.google.example/search?q=red+shoes&start=$14 Agent/1.0",
         "red shoes", 20},
        // A quote anywhere after the query wins over an earlier space.
        {"x google.example/?q=a b&start=5 y\" z", "a b", -1},  // "5 y" does not convert
        // A q= before the question mark does not count.
        {"q=early google.example/path?x=1&q=late", "late", -1},
        {"google.example/q=early?x=1", std::nullopt, 0},
        // A key after the bound is not found, even where the line has one.
        {"\"google.example/?hl=en\" \"&q=x\"", std::nullopt, 0},
        // An ampersand after the bound does not end the value.
        {"\"google.example/?q=val\" &more", "val", -1},
        {"\"google.example/?q=v&start=7\" \"&start=9\"", "v", 7},
        // A zero byte ends the line for the extraction.
        {std::string("google.example/?q=cut\0rest", 26), "cut", -1},
        {std::string("ab\0google.example/?q=hidden", 27), std::nullopt, 0},
        // The first host, then the first '?' after it.
        {"google.nohost google.example/?q=second", "second", -1},
    };
    ExpectExtracted(cases);
}

// The host text is tried at each of its occurrences from the left until
// one gives a phrase; the first that gives one wins.
TEST(ExtractPhrase, TriesEveryOccurrenceOfTheHostUntilOneGivesAPhrase)
{
    const std::string head = "10.0.0.1 - - [12/May/2004:10:18:00 +0200] ";
    const TLineCase cases[] = {
        // The request's occurrence has a query without the phrase key.
        {head + "\"GET /static/google.js?v=3 HTTP/1.1\" 200 5 \"https://www.google.com/search?q=lost&start=10\" \"UA\"",
         "lost", 10},
        // The request's occurrence has a phrase: it wins over the referrer.
        {head + "\"GET /search-google.php?q=test HTTP/1.0\" 200 5 \"https://www.google.com/search?q=later\" \"UA\"",
         "test HTTP/1.0", -1},
        // The first has no question mark after it: neither has any later one.
        {head + "\"GET /google.html HTTP/1.1\" 200 5 \"-\" \"+http://www.google.com/bot.html\"", std::nullopt, 0},
        // A blank phrase passes to the next occurrence, even in the same field.
        {Combined("www.google.com/search?q=+&u=www.google.de/?q=second&start=20"), "second", 20},
        // Occurrences that share the first's query start add nothing new.
        {Combined("google.a/google.b?hl=en"), std::nullopt, 0},
        {"x google.a/google.b?hl=en google.c?q=third", "third", -1},
    };
    ExpectExtracted(cases);
}

// A search engine's link redirect names where the link goes in q=: it is
// no search, and the next occurrence is tried. One of its own results
// names the page in url=, and its q= is the search.
TEST(ExtractPhrase, ALinkRedirectGivesNoPhrase)
{
    const std::string head = "10.0.0.1 - - [12/May/2004:10:18:00 +0200] \"GET / HTTP/1.1\" 200 5 ";
    const TLineCase cases[] = {
        {Combined("https://www.google.com/url?q=http%3A%2F%2Fx.example%2F&sa=D"), std::nullopt, 0},
        {Combined("https://www.google.com/url?sa=t&q=https://x.example/&ust=1"), std::nullopt, 0},
        {Combined("https://www.google.com/search/url?q=x"), std::nullopt, 0},
        {Combined("https://www.google.com/url?q=x&myurl=y"), std::nullopt, 0},  // no url= key
        {Combined("https://www.google.com/url?url=https%3A%2F%2Fx.example%2F&q=blue+hat&start=10"), "blue hat", 10},
        {Combined("https://www.google.com/url?sa=t&q=blue+hat&url=https://x.example/"), "blue hat", -1},
        {Combined("https://www.google.com/urls?q=x"), "x", -1},
        {Combined("https://www.google.com/url/?q=x"), "x", -1},
        // The next occurrence of the host text gives the search.
        {head + "\"https://www.google.com/url?q=http://x.example/&sa=D\" "
                "\"https://www.google.com/search?q=real&start=10\"",
         "real", 10},
    };
    ExpectExtracted(cases);
}

// A line that repeats the host text with a query and nothing to read in it
// is read in about one pass: each repetition looks at its own bytes only, or
// such a line of a few megabytes would take hours.
TEST(ExtractPhrase, ALineRepeatingTheHostIsReadOnce)
{
    const std::string units[] = {"google.?q=%zz", "google.?q=\t\"", "google.?hl=", "google.?q=+ "};
    for (const std::string& unit : units) {
        std::string line;
        for (int i = 0; i < 200000; ++i) line += unit;
        line += "google.?q=found";
        const auto added = ExtractOne(line);
        ASSERT_TRUE(added.has_value()) << unit;
        EXPECT_EQ(added->phrase, "found") << unit;
    }
}

// What one row adds for each line: nullopt, nothing.
std::optional<TAdded> ExtractWith(const TSearchEngine& row, const std::string& line)
{
    TRanges ranges;
    ExtractPhrase(line, ranges, TSearchEngines({row}));
    if (ranges.Count() == 0) return std::nullopt;
    return Entries(ranges)[0];
}

std::int32_t PositionWith(const TSearchEngine& row, const std::string& referrer)
{
    const auto added = ExtractWith(row, Combined(referrer));
    EXPECT_TRUE(added.has_value()) << referrer;
    return added ? added->position : -2;
}

// A position key that begins with '/' is a text of the path, the number
// right after it the position. A site's own search addresses its first page
// without the key; an engine's address without it tells no position.
TEST(ExtractPhrase, APositionKeyOfThePathReadsTheNumberAfterIt)
{
    TSearchEngine blog = {"Blog", "blog.example/", {"s="}, "/page/", TPositionMeaning::Page1, 10, true};
    TSearchEngine siteBlog = blog;
    siteBlog.Kind = TRowKind::Site;
    const struct {
        std::string referrer;
        std::int32_t engine;
        std::int32_t site;
    } cases[] = {
        {"https://blog.example/page/3/?s=apple", 20, 20},
        {"https://blog.example/page/3?s=apple", 20, 20},
        {"https://blog.example/shop/page/3/all/?s=apple", 20, 20},
        {"https://blog.example/page/03/?s=apple", 20, 20},
        {"https://blog.example/page/1/?s=apple&paged=5", 0, 0},
        {"https://blog.example/page/?s=apple", -1, -1},  // the key at the path's end
        {"https://blog.example/page//?s=apple", -1, -1},
        {"https://blog.example/page/3a/?s=apple", -1, -1},
        {"https://blog.example/page/+3/?s=apple", -1, -1},
        {"https://blog.example/page/-3/?s=apple", -1, -1},
        {"https://blog.example/page/0/?s=apple", -1, -1},  // before the first page
        {"https://blog.example/page/2147483648/?s=apple", -1, -1},
        {"https://blog.example/page/99999999999/?s=apple", -1, -1},
        // Without the key in the path: the first page of a site's search.
        {"https://blog.example/?s=apple", -1, 0},
        {"https://blog.example/?s=apple&from=/page/3/", -1, 0},
        {"https://blog.example/pages/3/?s=apple", -1, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PositionWith(blog, c.referrer), c.engine) << c.referrer;
        EXPECT_EQ(PositionWith(siteBlog, c.referrer), c.site) << c.referrer;
    }

    // The same for a key of the query; a row without a key tells no position.
    TSearchEngine shop = {"Shop", "shop.example/search", {"q="}, "page=", TPositionMeaning::Page1, 20, true};
    TSearchEngine siteShop = shop;
    siteShop.Kind = TRowKind::Site;
    const struct {
        std::string referrer;
        std::int32_t engine;
        std::int32_t site;
    } queryCases[] = {
        {"https://shop.example/search?q=hat&page=2", 20, 20},
        {"https://shop.example/search?q=hat", -1, 0},
        {"https://shop.example/search?q=hat&page=", -1, -1},
        {"https://shop.example/search?q=hat&page=x", -1, -1},
    };
    for (const auto& c : queryCases) {
        EXPECT_EQ(PositionWith(shop, c.referrer), c.engine) << c.referrer;
        EXPECT_EQ(PositionWith(siteShop, c.referrer), c.site) << c.referrer;
    }
    shop.PositionKey = siteShop.PositionKey = "";
    EXPECT_EQ(PositionWith(shop, "https://shop.example/search?q=hat"), -1);
    EXPECT_EQ(PositionWith(siteShop, "https://shop.example/search?q=hat"), -1);
}

// A site's own search counts a line only when its request is a click on a
// result; an engine row with the same keys counts every line.
TEST(ExtractPhrase, ASiteRowCountsOnlyClicksOnItsResults)
{
    TSearchEngine shop = {"Shop", "shop.example/search", {"q=", "query="}, "page=", TPositionMeaning::Page1, 20, true};
    TSearchEngine siteShop = shop;
    siteShop.Kind = TRowKind::Site;
    const std::string referrer = "\"https://shop.example/search?q=blue+hat&page=2\"";
    const auto line = [&](const std::string& request) {
        return "10.0.0.9 - - [12/Dec/2026:10:18:00 +0000] \"" + request + "\" 200 512 " + referrer + " \"Mozilla/5.0\"";
    };
    const struct {
        std::string line;
        bool click;
    } cases[] = {
        {line("GET /product/77 HTTP/1.1"), true},
        {line("GET /static/site.CSS HTTP/1.1"), false},
        {line("GET /search?q=blue+hat&page=3 HTTP/1.1"), false},
        {line("GET /catalog?query=red+hat HTTP/1.1"), false},
        {line("POST /product/77 HTTP/1.1"), false},
        {line("GET /wp-json/wc/store/cart HTTP/1.1"), false},
        {"2026-12-12 10:18:00 GET /product/77 200 https://shop.example/search?q=blue+hat&page=2 Mozilla/5.0", true},
    };
    for (const auto& c : cases) {
        const auto engine = ExtractWith(shop, c.line);
        ASSERT_TRUE(engine.has_value()) << c.line;
        EXPECT_EQ(engine->phrase, "blue hat");
        EXPECT_EQ(engine->position, 20);
        const auto site = ExtractWith(siteShop, c.line);
        EXPECT_EQ(site.has_value(), c.click) << c.line;
        if (site) EXPECT_EQ(site->position, 20);
    }
}

TEST(AddressPath, IsThePathBeforeTheQuery)
{
    const std::pair<std::string, std::string> cases[] = {
        {"\"https://shop.example/search?q=x", "/search"},
        {"\"https://shop.example/find/all/?q=x", "/find/all/"},
        {"\"https://shop.example?q=x", ""},
        {"\"https://shop.example/?q=x", "/"},
        {" shop.example/search?q=x", "/search"},
        {"\"/search?q=x", "/search"},
        {"GET /search-google.php?q=x", "/search-google.php"},
        {"?q=x", ""},
        // The address within another's query: its own path.
        {"\"https://a.example/out?to=https://shop.example/search?q=x", "/search"},
    };
    for (const auto& [text, path] : cases) EXPECT_EQ(AddressPath(text, text.rfind('?')), path) << text;
}

TEST(DecodeQueryValue, DecodesEscapesAndStopsAtTheFirstBadOne)
{
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"a+b", "a b"},
        {"%41%62", "Ab"},
        {"%2B%25", "+%"},  // decoded bytes are not looked at again
        {"%2b%e4%E4", "+\xE4\xE4"},
        {"%ff%00", std::string("\xFF\0", 2)},
        {"ab%", "ab"},
        {"ab%4", "ab"},
        {"ab%4g", "ab"},
        {"ab%g4rest", "ab"},
        {"a%zzb", "a"},
        {"%%41", ""},
        {"", ""},
    };
    for (const auto& [value, expected] : cases) EXPECT_EQ(DecodeQueryValue(value), expected) << value;
}

TEST(ConvertInteger, AcceptsDecimalAndHexadecimalForms)
{
    const std::pair<std::string, std::optional<std::int32_t>> cases[] = {
        {"0", 0},
        {"007", 7},
        {"10", 10},
        {" 30", 30},
        {"   +7", 7},
        {"-5", -5},
        {"-0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"0000000000002147483647", 2147483647},
        {"x20", 32},
        {"X20", 32},
        {"$14", 20},
        {"0x10", 16},
        {"+0x10", 16},
        {"0X1f", 31},
        {"-$10", -16},
        {"$FFFFFFFF", -1},
        {"$7FFFFFFF", 2147483647},
        {"-$80000000", -2147483647 - 1},
        {"$000000000001", 1},
        {"", std::nullopt},
        {" ", std::nullopt},
        {"-", std::nullopt},
        {"+", std::nullopt},
        {"- 5", std::nullopt},
        {"\t5", std::nullopt},
        {"30x", std::nullopt},
        {"30 ", std::nullopt},
        {"%31", std::nullopt},
        {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt},
        {"21474836470", std::nullopt},
        {"$100000000", std::nullopt},
        {"$", std::nullopt},
        {"0x", std::nullopt},
        {"$1g", std::nullopt},
        {"1.5", std::nullopt},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(ConvertInteger(text), expected) << "'" << text << "'";
}

TEST(TrimBlanks, RemovesControlBytesAndBlanksAtBothEndsOnly)
{
    EXPECT_EQ(TrimBlanks(std::string("\0 \t a b \r\x1F", 9)), "a b");
    EXPECT_EQ(TrimBlanks("   "), "");
    EXPECT_EQ(TrimBlanks("\xA0x\xA0"), "\xA0x\xA0");
}

}  // namespace
}  // namespace velliqor
