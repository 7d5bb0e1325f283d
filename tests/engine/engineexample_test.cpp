// The example address of an engine row and what the row reads from one.

#include "engine/referrers/engineexample.h"

#include "engine/referrers/enginerow.h"

#include <gtest/gtest.h>

#include <string>

namespace velliqor {
namespace {

using M = TPositionMeaning;
using TOutcome = TExampleReading::TOutcome;

TSearchEngine Row(std::string host, std::vector<std::string> keys, std::string positionKey, M meaning = M::Offset,
                  std::int32_t pageSize = 10)
{
    return {"Shop", std::move(host), std::move(keys), std::move(positionKey), meaning, pageSize, true};
}

TEST(EngineExample, AddressFromTheRow)
{
    const struct {
        TSearchEngine row;
        std::string address;
    } cases[] = {
        {SearchEngineTable()[0], "https://google.com/search?q=blue+hat&start=2"},
        {Row("bing.com", {"q="}, "first="), "https://bing.com/search?q=blue+hat&first=2"},
        {Row("so.com/s?", {"q="}, "pn="), "https://so.com/s?q=blue+hat&pn=2"},
        {Row("search.seznam.cz", {"q="}, ""), "https://search.seznam.cz/search?q=blue+hat"},
        {Row("shop.example/find", {"query=", "s="}, "page="), "https://shop.example/find?query=blue+hat&page=2"},
        {Row("docs.example/?lang=en", {"search="}, ""), "https://docs.example/?lang=en&search=blue+hat"},
        {Row("docs.example/?lang=en&", {"search="}, ""), "https://docs.example/?lang=en&search=blue+hat"},
        {Row("http://intranet/find", {"q="}, ""), "http://intranet/find?q=blue+hat"},
        {Row("shop.example", {}, ""), "https://shop.example/search?blue+hat"},
        // A position key of the path stands in the path, where the host text leaves room for it.
        {Row("blog.example/", {"s="}, "/page/"), "https://blog.example/page/2/?s=blue+hat"},
        {Row("shop.example", {"q="}, "/p"), "https://shop.example/search/p2?q=blue+hat"},
        {Row("shop.example/?", {"q="}, "/page/"), "https://shop.example/?q=blue+hat"},
        {Row("", {"q="}, "p="), ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ExampleAddress(c.row), c.address) << c.row.Host;
}

// Every built-in row, off ones too, reads its own example as a load would.
TEST(EngineExample, EveryBuiltInRowReadsItsExample)
{
    for (const TSearchEngine& row : SearchEngineTable()) {
        SCOPED_TRACE(row.Name);
        const TExampleReading reading = ReadExampleAddress(row, ExampleAddress(row));
        EXPECT_EQ(reading.Outcome, TOutcome::Read);
        EXPECT_EQ(reading.Phrase, "blue hat");
        EXPECT_EQ(reading.Position, row.PositionKey.empty() ? -1 : ResultOffset(2, row.PositionMeaning, row.PageSize));
    }
}

TEST(EngineExample, ReadsWhatTheLoadWouldRead)
{
    const TSearchEngine shop = Row("shop.example/find", {"q=", "s="}, "page=", M::Page1, 20);
    const struct {
        std::string address;
        TOutcome outcome;
        std::string phrase;
        std::int32_t position;
    } cases[] = {
        {"https://shop.example/find?s=red+shoes&page=3", TOutcome::Read, "red shoes", 40},
        {"https://shop.example/find?q=%C3%A9t%C3%A9&x=1", TOutcome::Read, "\xC3\xA9t\xC3\xA9", -1},
        // The first key that gives a phrase wins; blanks around it go.
        {"https://shop.example/find?q=+&s=+tea+", TOutcome::Read, "tea", -1},
        {"https://shop.example/find?s=tea&page=0", TOutcome::Read, "tea", -1},
        {"https://shop.example/find?s=tea&page=x", TOutcome::Read, "tea", -1},
        {"https://shop.example/find?q=&s=", TOutcome::NoPhrase, "", -1},
        {"https://shop.example/find?query=tea", TOutcome::NoPhrase, "", -1},
        {"https://shop.example/find/q=tea", TOutcome::NoPhrase, "", -1},
        {"https://shop.example/other?q=tea", TOutcome::NoHost, "", -1},
        {"", TOutcome::NoHost, "", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        const TExampleReading reading = ReadExampleAddress(shop, c.address);
        EXPECT_EQ(reading.Outcome, c.outcome);
        EXPECT_EQ(reading.Phrase, c.phrase);
        EXPECT_EQ(reading.Position, c.position);
    }
}

// A site's own search reads its example as the click on a result that it
// is, though its results page is the home page; an address without the
// page is the first page.
TEST(EngineExample, ASiteRowReadsItsExampleAsAClick)
{
    TSearchEngine blog = Row("blog.example/", {"s="}, "/page/", M::Page1, 10);
    blog.Kind = TRowKind::Site;
    const struct {
        std::string address;
        std::string phrase;
        std::int32_t position;
    } cases[] = {
        {ExampleAddress(blog), "blue hat", 10},
        {"https://blog.example/?s=tea", "tea", 0},
        {"https://blog.example/page/x/?s=tea", "tea", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        const TExampleReading reading = ReadExampleAddress(blog, c.address);
        EXPECT_EQ(reading.Outcome, TOutcome::Read);
        EXPECT_EQ(reading.Phrase, c.phrase);
        EXPECT_EQ(reading.Position, c.position);
    }
}

// A row without a host text reads nothing, whatever the address.
TEST(EngineExample, ARowWithoutAHostReadsNothing)
{
    EXPECT_EQ(ReadExampleAddress(Row("", {"q="}, ""), "https://shop.example/?q=tea").Outcome, TOutcome::NoHost);
}

}  // namespace
}  // namespace velliqor
