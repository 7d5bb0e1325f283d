// The request of a log line, and which requests are clicks on a site's own
// search results.

#include "engine/referrers/requestline.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace velliqor {
namespace {

const std::string kHead = "10.0.0.9 - - [12/Dec/2026:10:18:00 +0000] ";

// A line in the combined format, the results page its referrer.
std::string Combined(const std::string& request)
{
    return kHead + "\"" + request + "\" 200 512 \"https://shop.example/search?q=blue+hat\" \"Mozilla/5.0\"";
}

TEST(FindRequest, ReadsTheFirstQuotedFieldThatBeginsWithAMethod)
{
    using TFields = std::tuple<std::string, std::string, std::string>;  // method, path, query
    const struct {
        std::string line;
        std::optional<TFields> request;
    } cases[] = {
        {Combined("GET /product/77 HTTP/1.1"), TFields{"GET", "/product/77", ""}},
        {Combined("GET /search?q=blue+hat&page=2 HTTP/1.1"), TFields{"GET", "/search", "q=blue+hat&page=2"}},
        {Combined("POST /cart/add HTTP/2.0"), TFields{"POST", "/cart/add", ""}},
        {Combined("GET /x?"), TFields{"GET", "/x", ""}},  // no protocol: HTTP/0.9
        {Combined("GET ?q=x HTTP/1.1"), TFields{"GET", "", "q=x"}},
        // A proxy's absolute target counts from its path on.
        {Combined("GET http://shop.example/item/3?ref=s HTTP/1.1"), TFields{"GET", "/item/3", "ref=s"}},
        {Combined("GET https://shop.example HTTP/1.1"), TFields{"GET", "/", ""}},
        {Combined("M-SEARCH * HTTP/1.1"), TFields{"M-SEARCH", "*", ""}},
        // A user agent that begins like a request, after the request, is not it.
        {kHead + "\"GET /product/77 HTTP/1.1\" 200 5 \"-\" \"POST /fake HTTP/1.1\"", TFields{"GET", "/product/77", ""}},
        // A field before the request that is no request is passed over.
        {"\"shop.example\" \"-\" \"HEAD /status HTTP/1.1\" 200", TFields{"HEAD", "/status", ""}},
        {R"({"host":"shop.example","request":"GET /item/3 HTTP/1.1","status":200})", TFields{"GET", "/item/3", ""}},
        // Lines without a request field.
        {kHead + "\"-\" 408 0 \"-\" \"Mozilla/5.0 (X11)\"", std::nullopt},
        {"2026-12-12 10:18:00 10.0.0.9 GET /product/77 - 200 https://shop.example/search?q=hat Mozilla/5.0",
         std::nullopt},
        {R"({"method":"GET","path":"/product/77","referer":"https://shop.example/search?q=hat"})", std::nullopt},
        {Combined("get /product/77 HTTP/1.1"), std::nullopt},
        {Combined("GET  /two-blanks HTTP/1.1"), std::nullopt},
        {Combined("-GET /x HTTP/1.1"), std::nullopt},
        {Combined("ABCDEFGHIJKLMNOPQRSTU /x HTTP/1.1"), std::nullopt},  // longer than any method
        {"\"GET ", std::nullopt},
        {"\"GET", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<TRequest> request = FindRequest(c.line);
        ASSERT_EQ(request.has_value(), c.request.has_value()) << c.line;
        if (!request) continue;
        EXPECT_EQ(TFields(request->Method, request->Path, request->Query), *c.request) << c.line;
    }
}

// Each request as the line of a click from https://shop.example/search?q=...
TEST(IsResultClick, OnlyAGetOfAnotherPageIsAClick)
{
    const std::vector<std::string> keys = {"q=", "query="};
    const struct {
        std::string request;
        bool click;
        std::string resultsPath = "/search";
    } cases[] = {
        {"GET /product/77 HTTP/1.1", true},
        {"GET /product/77?variant=red HTTP/1.1", true},
        {"GET /blog/style.css.html HTTP/1.1", true},
        {"GET /assets/js HTTP/1.1", true},
        {"GET /app.jsx HTTP/1.1", true},
        {"GET /faq?faq=1&sq=2 HTTP/1.1", true},  // keys that only end in the phrase key's letters
        {"GET /apiary HTTP/1.1", true},
        {"GET /searches HTTP/1.1", true},
        // What the page's own scripts send and ask for.
        {"POST /product/77 HTTP/1.1", false},
        {"HEAD /product/77 HTTP/1.1", false},
        {"get /product/77 HTTP/1.1", true},  // no method: a line without a request field
        {"GET /api/cart HTTP/1.1", false},
        {"GET /API/v2/cart HTTP/1.1", false},
        {"GET /wp-json/wp/v2/posts?search=hat HTTP/1.1", false},
        {"GET /graphql?query=x HTTP/1.1", false},
        {"GET /GraphQL HTTP/1.1", false},
        {"GET /wp-admin/admin-ajax.php?action=load HTTP/1.1", false},
        {"GET /WP-ADMIN/ADMIN-AJAX.PHP HTTP/1.1", false},
        // Another results page: paging, re-sorting, a refined search.
        {"GET /search?q=blue+hat&page=2 HTTP/1.1", false},
        {"GET /search?sort=price HTTP/1.1", false},
        {"GET /search HTTP/1.1", false},
        {"GET /find?page=2&query=red+hat HTTP/1.1", false},
        {"GET /catalog?q=hat HTTP/1.1", false},
        {"GET http://shop.example/search?sort=new HTTP/1.1", false},
        // A site whose results page is its home page.
        {"GET / HTTP/1.1", false, "/"},
        {"GET /?q=hat&paged=2 HTTP/1.1", false, "/"},
        {"GET / HTTP/1.1", false, ""},
        {"GET /2026/01/apple-pie/ HTTP/1.1", true, "/"},
        // A site whose pages its query routes: another query there is
        // another page, unless it holds a phrase key.
        {"GET /?p=123 HTTP/1.1", true, "/"},
        {"GET /?p=123 HTTP/1.1", true, ""},
        {"GET /index.php?route=product/product&product_id=42 HTTP/1.1", true, "/index.php"},
        {"GET /INDEX.PHP?controller=product&id_product=7 HTTP/1.1", true, "/INDEX.PHP"},
        {"GET /index.php?route=product/search&q=hat&page=2 HTTP/1.1", false, "/index.php"},
        {"GET /index.php HTTP/1.1", false, "/index.php"},
    };
    for (const auto& c : cases) {
        const std::string line = Combined(c.request);
        const std::optional<TRequest> request = FindRequest(line);
        if (!request) {
            EXPECT_TRUE(c.click) << c.request << ": a line without a request is counted as any line";
            continue;
        }
        EXPECT_EQ(IsResultClick(*request, c.resultsPath, keys), c.click) << c.request << " from " << c.resultsPath;
    }
}

TEST(IsResultClick, NoFileThatAResultsPageLoadsIsAClick)
{
    const char* const endings[] = {".css",  ".js",    ".mjs",  ".map", ".json", ".xml",  ".txt",  ".ico",
                                   ".png",  ".jpg",   ".jpeg", ".gif", ".svg",  ".webp", ".avif", ".bmp",
                                   ".woff", ".woff2", ".ttf",  ".otf", ".eot",  ".mp4",  ".webm", ".mp3"};
    const std::vector<std::string> keys = {"q="};
    for (const std::string ending : endings) {
        std::string upper = ending;
        for (char& c : upper) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
        for (const std::string& path : {"/static/app" + ending, "/IMG/LOGO" + upper, "/x" + ending + "?v=3"}) {
            const std::string line = Combined("GET " + path + " HTTP/1.1");  // the request views it
            const std::optional<TRequest> request = FindRequest(line);
            ASSERT_TRUE(request.has_value()) << path;
            EXPECT_FALSE(IsResultClick(*request, "/search", keys)) << path;
        }
    }
}

}  // namespace
}  // namespace velliqor
