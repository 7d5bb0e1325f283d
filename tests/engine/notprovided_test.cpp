// Engine clicks without a phrase: which referrers are an engine row's, and
// the referrer field of a combined-format line.

#include "engine/referrers/notprovided.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

namespace velliqor {
namespace {

const std::string kHead = "10.0.0.9 - - [12/Dec/2026:10:18:00 +0000] \"GET /product/77 HTTP/1.1\" 200 512 \"";

std::string Combined(const std::string& referrer) { return kHead + referrer + "\" \"Mozilla/5.0\""; }

TEST(FindReferrerField, IsTheQuotedFieldAfterTheStatusAndSize)
{
    const struct {
        std::string line;
        std::optional<std::string> referrer;
    } cases[] = {
        {Combined("https://www.google.com/"), "https://www.google.com/"},
        {Combined("-"), "-"},
        {Combined(""), ""},
        {"1.2.3.4 - - [x] \"GET / HTTP/1.1\" 304 - \"https://a.example/\" \"UA\"", "https://a.example/"},
        // A quote inside the request, escaped as Apache writes it.
        {"1.2.3.4 - - [x] \"GET /a\\\" 200 1 HTTP/1.1\" 200 9 \"https://a.example/\" \"UA\"", "https://a.example/"},
        // The common format has no referrer; nor has a line cut inside it.
        {"1.2.3.4 - - [x] \"GET / HTTP/1.1\" 200 512", std::nullopt},
        {"1.2.3.4 - - [x] \"GET / HTTP/1.1\" 200 512 \"https://a.exam", std::nullopt},
        {"1.2.3.4 - - [x] \"GET / HTTP/1.1\" OK 512 \"https://a.example/\"", std::nullopt},
        {"1.2.3.4 - - [x] \"GET / HTTP/1.1\" 200  512 \"https://a.example/\"", std::nullopt},
        {R"({"request":"GET / HTTP/1.1","status":200,"referer":"https://www.google.com/"})", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<std::string_view> referrer = FindReferrerField(c.line);
        ASSERT_EQ(referrer.has_value(), c.referrer.has_value()) << c.line;
        if (referrer) {
            EXPECT_EQ(*referrer, *c.referrer) << c.line;
        }
    }
}

TSearchEngines Rows()
{
    using M = TPositionMeaning;
    TSearchEngine site{"Shop", "shop.example/search", {"q="}, "page=", M::Page1, 12, true};
    site.Kind = TRowKind::Site;
    return TSearchEngines({
        {"Google", "google.", {"q="}, "start=", M::Offset, 10, true},
        {"Bing", "bing.com", {"q="}, "first=", M::Index1, 10, true},
        {"Yahoo", "search.yahoo.", {"p="}, "b=", M::Index1, 10, false},
        {"So.com", "so.com/s?", {"q="}, "pn=", M::Page1, 10, true},
        {"Pages", "pages.example", {"q="}, "/p/", M::Page1, 10, true},
        site,
    });
}

TEST(FindClickWithoutPhrase, TheReferrersHostBeginsWithTheRowsHost)
{
    const TSearchEngines engines = Rows();
    // The row and position; none: no click without a phrase.
    using TClick = std::pair<std::int32_t, std::int32_t>;
    const struct {
        std::string referrer;
        std::optional<TClick> click;
    } cases[] = {
        {"https://www.google.com/", TClick{0, -1}},
        {"http://www.google.co.uk/", TClick{0, -1}},
        {"https://m.google.com/", TClick{0, -1}},
        {"https://google.de", TClick{0, -1}},
        {"https://google.com:443/", TClick{0, -1}},
        {"https://www.google.com/search?start=20&q=", TClick{0, 20}},
        {"https://www.google.com/url?sa=t&source=web&start=x", TClick{0, -1}},
        {"https://www.bing.com/search?first=11", TClick{1, 10}},
        {"https://pages.example/results/p/3/?x=1", TClick{4, 20}},
        {"https://pages.example/results/", TClick{4, -1}},
        // The host text past its host stands whole in the referrer.
        {"https://www.so.com/s?ie=utf8&pn=2", TClick{3, 10}},
        {"https://www.so.com/", std::nullopt},
        // A host that holds the text only later, or past its host.
        {"https://mail.google.com/", std::nullopt},
        {"https://www.notgoogle.com/", std::nullopt},
        {"https://www.m.google.com/", std::nullopt},
        {"https://example.com/google.html", std::nullopt},
        {"https://example.com/?r=https://www.google.com/", std::nullopt},
        {"https://google", std::nullopt},
        // Host texts are case-sensitive, as the rows' are everywhere.
        {"https://www.GOOGLE.com/", std::nullopt},
        // Other schemes, none, a row that is off, a site's own search.
        {"ftp://www.google.com/", std::nullopt},
        {"www.google.com/", std::nullopt},
        {"android-app://com.google.android.gm/", std::nullopt},
        {"-", std::nullopt},
        {"https://search.yahoo.com/", std::nullopt},
        {"https://shop.example/search?page=2", std::nullopt},
    };
    for (const auto& c : cases) {
        const std::optional<TReferrer> click = FindClickWithoutPhrase(Combined(c.referrer), engines);
        ASSERT_EQ(click.has_value(), c.click.has_value()) << c.referrer;
        if (!click) continue;
        EXPECT_EQ(TClick(click->Engine, click->Position), *c.click) << c.referrer;
        EXPECT_TRUE(click->Phrase.empty()) << c.referrer;
    }
}

TEST(FindClickWithoutPhrase, ReadsTheReferrerFieldAlone)
{
    const TSearchEngines engines = Rows();
    // The engine's address elsewhere in the line: in the request, after a
    // zero byte, in a line without a referrer field.
    EXPECT_FALSE(FindClickWithoutPhrase(
        "1.2.3.4 - - [x] \"GET /?from=https://www.google.com/ HTTP/1.1\" 200 5 \"-\" \"UA\"", engines));
    std::string zero = "1.2.3.4 - - [x] \"GET / HTTP/1.1\" 200 5 ";
    zero += '\0';
    zero += " \"GET / HTTP/1.1\" 200 5 \"https://www.google.com/\"";
    EXPECT_FALSE(FindClickWithoutPhrase(zero, engines));
    EXPECT_FALSE(FindClickWithoutPhrase("2026-12-12 10:18:00 GET / 200 https://www.google.com/ Mozilla", engines));
    EXPECT_FALSE(FindClickWithoutPhrase(
        "1.2.3.4 - - [x] \"GET / HTTP/1.1\" 200 5 \"-\" \"Googlebot/2.1 (+http://www.google.com/bot.html)\"", engines));
    // A host text in the request, before the referrer, or in a referrer of
    // another host.
    const std::string request =
        "1.2.3.4 - - [x] \"GET /?from=google.com HTTP/1.1\" 200 5 \"https://www.bing.com/\" \"UA\"";
    const std::optional<TReferrer> bing = FindClickWithoutPhrase(request, engines);
    ASSERT_TRUE(bing);
    EXPECT_EQ(bing->Engine, 1);
    EXPECT_FALSE(FindClickWithoutPhrase(Combined("https://example.com/?u=https://www.google.com/"), engines));
    // From where the host search found the first host text, as the loader
    // asks.
    const std::string line = Combined("https://www.google.com/");
    const std::optional<TReferrer> google = FindClickWithoutPhrase(line, engines, line.find("google."));
    ASSERT_TRUE(google);
    EXPECT_EQ(google->Engine, 0);
}

}  // namespace
}  // namespace velliqor
