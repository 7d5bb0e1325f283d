/*
 * Tests how referrers in log lines are matched against the search-engine table: which rows are on,
 * how phrase keys are tried, how a position value becomes a result offset, and which row wins a
 * line that several could claim. Rows come from SearchEngineTable, are switched on by AllOn or
 * Preset, and go into a TSearchEngines, whose InUse lists the indices of the rows that are on.
 * Almost every check goes through Find, so each line is matched twice, once from byte 0 and once
 * from the host offset that FindSearchEngineHost reports, and both answers must match.
 * ResultOffset is also checked on its own, as the step that turns a raw position value into an
 * offset.
 */
#include "engine/referrers/extract.h"
#include "engine/referrers/searchengines.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace velliqor {
namespace {

// Builds a combined-format log line with the referrer and agent in their quoted fields; the
// request and status are fixed, so only those two fields vary between cases.
std::string Combined(const std::string& referrer, const std::string& agent = "Mozilla/5.0 (X11; Linux x86_64)")
{
    return "10.0.0.1 - - [12/May/2024:10:18:00 +0200] \"GET /index.html HTTP/1.1\" 200 1043 \"" + referrer + "\" \"" +
           agent + "\"";
}

// A copy of the built-in table with every row switched on, so a TSearchEngines built from it puts
// all rows in use.
std::vector<TSearchEngine> AllOn()
{
    std::vector<TSearchEngine> rows = SearchEngineTable();
    for (TSearchEngine& row : rows) row.On = true;
    return rows;
}

// A built-in row, switched on.
TSearchEngine Preset(const std::string& name)
{
    // Each row is taken by value, so switching it on leaves the table as it was; a name not in the
    // table throws invalid_argument and fails the test.
    for (TSearchEngine row : SearchEngineTable()) {
        row.On = true;
        if (row.Name == name) return row;
    }
    throw std::invalid_argument(name);
}

// A match in a form that compares by value: the phrase as an owned string and the engine by name
// rather than by index, so the defaulted == can compare two reads of one line.
struct TFound {
    std::string phrase;
    std::int32_t position;
    std::string engine;
    bool operator==(const TFound&) const = default;
};

std::optional<TFound> FindFrom(const std::string& line, const TSearchEngines& engines, std::size_t hostFrom)
{
    // FindReferrer is given a buffer as long as the line; the phrase is copied into a std::string
    // below, before this buffer goes out of scope.
    std::string scratch(line.size(), '\0');
    const auto found = FindReferrer(line, scratch.data(), engines, hostFrom);
    if (!found) return std::nullopt;
    // Engine is an index into Rows(), which holds every row, including those that are off; at()
    // throws if the index is out of range.
    return TFound{std::string(found->Phrase), found->Position,
                  engines.Rows().at(static_cast<std::size_t>(found->Engine)).Name};
}

// What the line gives, read whole and, as the loader reads it, from the
// first host text on, where the chunk search found it: both must agree.
std::optional<TFound> Find(const std::string& line, const TSearchEngines& engines)
{
    const auto found = FindFrom(line, engines, 0);
    const char* end = line.data() + line.size();
    // A result of end means no host text of a row in use was found; then only the read from byte 0
    // is made.
    const char* host = FindSearchEngineHost(line.data(), end, engines);
    if (host != end) {
        // The host's byte offset is passed as hostFrom; the two results must also agree when both
        // are empty.
        EXPECT_EQ(FindFrom(line, engines, static_cast<std::size_t>(host - line.data())), found)
            << line << " read from its first host text at " << host - line.data();
    }
    return found;
}

TEST(SearchEngineTable, OnlyGoogleIsOnAtFirst)
{
    // Google must stand first in the built-in table and be the only row in use, so a Bing referrer
    // gives no match.
    ASSERT_FALSE(SearchEngineTable().empty());
    EXPECT_EQ(SearchEngineTable()[0].Name, "Google");
    const TSearchEngines& engines = DefaultSearchEngines();
    ASSERT_EQ(engines.InUse().size(), 1u);
    EXPECT_EQ(engines.Rows()[static_cast<std::size_t>(engines.InUse()[0])].Name, "Google");
    EXPECT_EQ(Find(Combined("https://www.bing.com/search?q=nothing&first=11"), engines), std::nullopt);
}

TEST(SearchEngineTable, EveryPresetReadsItsOwnResultsPages)
{
    // Positions are offsets of the first result: Bing's first=11 gives 10, as Index1 turns 11 into
    // 10, and Ask's page=3 gives 20, as Page1 turns 3 into 20 at 10 results a page.
    const struct {
        std::string referrer;
        std::string engine;
        std::string phrase;
        std::int32_t position;
    } cases[] = {
        {"https://www.google.com/search?q=red+shoes&start=20", "Google", "red shoes", 20},
        {"https://www.bing.com/search?q=red+shoes&first=11&FORM=PERE", "Bing", "red shoes", 10},
        {"https://search.yahoo.com/search?p=red+shoes&fr=yfp-t&b=21", "Yahoo", "red shoes", 20},
        {"https://yandex.ru/search/?text=%D0%BA%D0%BE%D1%82&lr=213&p=2", "Yandex", "\xD0\xBA\xD0\xBE\xD1\x82", 20},
        {"https://www.baidu.com/s?wd=%E7%8C%AB&pn=10&ie=utf-8", "Baidu", "\xE7\x8C\xAB", 10},
        {"https://m.baidu.com/s?word=cat+food&pn=20", "Baidu", "cat food", 20},
        {"https://duckduckgo.com/?q=red+shoes&s=30&ia=web", "DuckDuckGo", "red shoes", 30},
        {"https://www.ecosia.org/search?method=index&q=red+shoes&p=1", "Ecosia", "red shoes", 10},
        {"https://search.naver.com/search.naver?where=web&query=%EA%B3%A0&start=11", "Naver", "\xEA\xB3\xA0", 10},
        {"https://search.seznam.cz/?q=boty&count=10&from=10", "Seznam", "boty", -1},
        {"https://www.qwant.com/?q=red+shoes&t=web&p=2", "Qwant", "red shoes", 10},
        {"https://www.ask.com/web?q=red+shoes&page=3&qo=pagination", "Ask", "red shoes", 20},
        {"https://search.aol.com/aol/search?q=red+shoes&s_it=sb-top&b=11", "AOL", "red shoes", 10},
        {"https://www.startpage.com/do/search?query=red+shoes&cat=web&page=2", "Startpage", "red shoes", 10},
        {"https://www.sogou.com/web?query=%E7%8C%AB&page=2&ie=utf8", "Sogou", "\xE7\x8C\xAB", 10},
        {"https://m.sogou.com/web/searchList.jsp?keyword=cat&page=1", "Sogou", "cat", 0},
        {"https://www.so.com/s?q=%E7%8C%AB&pn=3&src=srp", "So.com", "\xE7\x8C\xAB", 20},
        {"https://search.daum.net/search?w=tot&q=%EA%B3%A0&p=2", "Daum", "\xEA\xB3\xA0", 10},
    };
    // With every row on, each referrer must be claimed by its own row, not just by any row.
    const TSearchEngines engines(AllOn());
    for (const auto& c : cases) {
        const auto found = Find(Combined(c.referrer), engines);
        ASSERT_TRUE(found) << c.referrer;
        EXPECT_EQ(found->engine, c.engine) << c.referrer;
        EXPECT_EQ(found->phrase, c.phrase) << c.referrer;
        EXPECT_EQ(found->position, c.position) << c.referrer;
    }
}

// A missing value gives -1 under every meaning. Offset passes any value through, negative ones
// included. Index1 subtracts 1 and gives -1 for values below 1.
TEST(ResultOffset, TurnsEveryMeaningIntoTheOffsetOfTheFirstResult)
{
    using M = TPositionMeaning;
    // kMin is written as -2147483647 - 1 because the literal 2147483648 does not fit in a 32-bit
    // int.
    constexpr std::int32_t kMax = 2147483647;
    constexpr std::int32_t kMin = -2147483647 - 1;
    // Page0 multiplies by the page size: 214748364 * 10 = 2147483640 fits, but 214748365 * 10
    // passes the int32 maximum and gives -1. Page1 uses (value - 1) * size, so 214748366 is the
    // first value to overflow.
    const struct {
        std::optional<std::int32_t> value;
        M meaning;
        std::int32_t pageSize;
        std::int32_t offset;
    } cases[] = {
        {std::nullopt, M::Offset, 10, -1},
        {std::nullopt, M::Page1, 10, -1},
        {0, M::Offset, 10, 0},
        {1, M::Offset, 10, 1},
        {-5, M::Offset, 10, -5},
        {kMin, M::Offset, 10, kMin},
        {kMax, M::Offset, 10, kMax},
        {0, M::Index1, 10, -1},
        {1, M::Index1, 10, 0},
        {11, M::Index1, 10, 10},
        {-3, M::Index1, 10, -1},
        {kMin, M::Index1, 10, -1},
        {kMax, M::Index1, 10, kMax - 1},
        {0, M::Page0, 10, 0},
        {1, M::Page0, 10, 10},
        {-1, M::Page0, 10, -1},
        {3, M::Page0, 20, 60},
        {214748364, M::Page0, 10, 2147483640},
        {214748365, M::Page0, 10, -1},
        {kMax, M::Page0, 10, -1},
        {0, M::Page1, 10, -1},
        {1, M::Page1, 10, 0},
        {2, M::Page1, 10, 10},
        {-1, M::Page1, 10, -1},
        {214748365, M::Page1, 10, 2147483640},
        {214748366, M::Page1, 10, -1},
        {kMax, M::Page1, 1, kMax - 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ResultOffset(c.value, c.meaning, c.pageSize), c.offset)
            << (c.value ? std::to_string(*c.value) : "none") << " meaning " << static_cast<int>(c.meaning) << " size "
            << c.pageSize;
    }
}

// The raw value goes through the integer conversion first: its hexadecimal
// forms count, and what fails it gives -1 under every meaning.
TEST(SearchEngineTable, ConvertsThePositionValueBeforeItsMeaning)
{
    // Judged by the cases, Yandex's p is zero-based and Qwant's is one-based, both at 10 a page.
    // So "x2" converts to 2 and gives 20, "$10" converts to 16 and gives 160, and Qwant's "0x3"
    // converts to 3 and gives (3 - 1) * 10 = 20.
    const TSearchEngines engines({Preset("Yandex"), Preset("Qwant")});
    const std::pair<std::string, std::int32_t> cases[] = {
        {"https://yandex.ru/search/?text=x&p=0", 0},
        {"https://yandex.ru/search/?text=x&p=x2", 20},
        {"https://yandex.ru/search/?text=x&p=$10", 160},
        {"https://yandex.ru/search/?text=x&p=-1", -1},
        {"https://yandex.ru/search/?text=x&p=2x", -1},
        {"https://yandex.ru/search/?text=x&p=2147483647", -1},
        {"https://yandex.ru/search/?text=x&p=2147483648", -1},
        {"https://yandex.ru/search/?text=x", -1},
        {"https://www.qwant.com/?q=x&p=1", 0},
        {"https://www.qwant.com/?q=x&p=0x3", 20},
        {"https://www.qwant.com/?q=x&p=0", -1},
    };
    for (const auto& [referrer, position] : cases) {
        const auto found = Find(Combined(referrer), engines);
        ASSERT_TRUE(found) << referrer;
        EXPECT_EQ(found->position, position) << referrer;
    }
}

// A key that is missing, or whose phrase decodes to blanks, passes to the
// next key of the row; the row's first key with a phrase wins, wherever the
// keys stand in the query.
TEST(SearchEngineTable, TriesThePhraseKeysOfARowInOrder)
{
    // Baidu's keys are tried in this order. kwd=x does not satisfy the wd key, so the word key
    // gives the phrase. A value of only blanks decodes to nothing and moves on to the next key.
    const TSearchEngines engines({Preset("Baidu")});
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"https://www.baidu.com/s?wd=first&word=second", "first"},
        {"https://www.baidu.com/s?word=second&wd=first", "first"},
        {"https://www.baidu.com/s?wd=&word=second", "second"},
        {"https://www.baidu.com/s?wd=+%20+&word=second", "second"},
        {"https://www.baidu.com/s?kwd=x&word=second", "second"},
        {"https://www.baidu.com/s?wd=&word=", std::nullopt},
        {"https://www.baidu.com/s?ie=utf-8", std::nullopt},
    };
    for (const auto& [referrer, phrase] : cases) {
        const auto found = Find(Combined(referrer), engines);
        ASSERT_EQ(found.has_value(), phrase.has_value()) << referrer;
        if (found) {
            EXPECT_EQ(found->phrase, *phrase) << referrer;
        }
    }
}

TEST(SearchEngineTable, RowsAreTriedInTableOrderAndTheFirstWithAPhraseWins)
{
    const TSearchEngine google = Preset("Google");
    const TSearchEngine bing = Preset("Bing");
    // A copy of the Bing row that is present but off; its text in the request must be passed over,
    // so Google still wins.
    TSearchEngine bingOff = bing;
    bingOff.On = false;
    // The request names one engine, the referrer another.
    const std::string both = "10.0.0.1 - - [12/May/2024:10:18:00 +0200] \"GET /go?u=https://www.bing.com/"
                             "search?q=from+bing&x=1 HTTP/1.1\" 200 5 \"https://www.google.com/search?q=from+google\" "
                             "\"Mozilla/5.0\"";
    const struct {
        std::vector<TSearchEngine> rows;
        std::string line;
        std::optional<std::string> phrase;
        std::string engine;
    } cases[] = {
        {{google, bing}, both, "from google", "Google"},
        {{bing, google}, both, "from bing", "Bing"},
        {{bingOff, google}, both, "from google", "Google"},
        // A row with nothing to give leaves the line to the next: here the
        // Google row finds its host only in the user agent.
        {{google, bing},
         Combined("https://www.bing.com/search?q=agent+aside", "Mozilla/5.0 (+http://www.google.com/bot.html)"),
         "agent aside",
         "Bing"},
        {{google, bing},
         Combined("-", "Mozilla/5.0 (compatible; Googlebot/2.1; +http://www.google.com/bot.html)"),
         std::nullopt,
         ""},
        {{}, both, std::nullopt, ""},
    };
    // A TSearchEngines is built for each case; with an empty row list, nothing can match.
    for (const auto& c : cases) {
        const TSearchEngines engines(c.rows);
        const auto found = Find(c.line, engines);
        ASSERT_EQ(found.has_value(), c.phrase.has_value()) << c.line << " first " << c.rows.size();
        if (!found) continue;
        EXPECT_EQ(found->phrase, *c.phrase) << c.line;
        EXPECT_EQ(found->engine, c.engine) << c.line;
    }
}

// Each row starts at the first occurrence of its own host text, wherever the
// texts of the rows before it stand: before or after it, at the same byte,
// shared by two rows, or beyond the 64 texts that one pass over the line keeps.
TEST(SearchEngineTable, EveryRowFindsItsHostTextWhereverTheOthersStand)
{
    // Builds a test row that is switched on, has a single phrase key, uses Offset meaning and has
    // 10 results a page.
    const auto row = [](const std::string& name, const std::string& host, const std::string& key) {
        return TSearchEngine{name, host, {key}, "", TPositionMeaning::Offset, 10, true};
    };
    // 70 rows, so rows H64 to H69 lie beyond the 64 host texts that one pass keeps; the H69 cases
    // check that these rows are still found.
    std::vector<TSearchEngine> many;
    for (int i = 0; i < 70; ++i) {
        const std::string number = std::to_string(i);
        many.push_back(row(std::string("H").append(number), std::string("h").append(number).append(".example"), "q="));
    }
    const struct {
        std::vector<TSearchEngine> rows;
        std::string line;
        std::string phrase;
        std::string engine;
    } cases[] = {
        // The first row's text comes later and gives nothing: the second
        // row's text, passed on the way, is read.
        {{Preset("Bing"), Preset("Google")},
         "GET /?ref=www.google.com/search?q=passed \"https://www.bing.com/search?x=1\"",
         "passed",
         "Google"},
        // Both texts start at the same byte.
        {{row("Long", "google.de", "x="), row("Short", "google.", "q=")},
         "\"https://www.google.de/search?q=same+byte\"",
         "same byte",
         "Short"},
        // Two rows share a host text, another row between them.
        {{row("First", "google.", "x="), Preset("Bing"), row("Second", "google.", "q=")},
         "\"https://www.google.com/search?q=shared\"",
         "shared",
         "Second"},
        // The row's text comes after several of the others', and each of
        // those gives nothing.
        {{row("A", "a.example", "q="), row("B", "b.example", "q="), row("C", "c.example", "q=")},
         "b.example/ c.example/ a.example/?x=1 b.example/?q=bee",
         "bee",
         "B"},
        {many, "\"https://h69.example/?q=last\" \"https://h3.example/\"", "last", "H69"},
        {many, "\"https://h3.example/?q=kept\" \"https://h69.example/?q=last\"", "kept", "H3"},
        {many, "\"https://h69.example/?q=alone\"", "alone", "H69"},
    };
    for (const auto& c : cases) {
        const TSearchEngines engines(c.rows);
        const auto found = Find(c.line, engines);
        ASSERT_TRUE(found.has_value()) << c.line;
        EXPECT_EQ(found->phrase, c.phrase) << c.line;
        EXPECT_EQ(found->engine, c.engine) << c.line;
    }
}

// The line's host search finds every row in use and no row that is off.
TEST(SearchEngineTable, TheHostSearchFindsTheRowsInUseOnly)
{
    // Bing is switched off, and the added row's host holds a blank; neither is counted in InUse,
    // hence two fewer than rows.size().
    std::vector<TSearchEngine> rows = AllOn();
    rows[1].On = false;                            // Bing
    rows.push_back({"Blank", "my host", {"q="}});  // a host a line cannot mark
    const TSearchEngines engines(rows);
    EXPECT_EQ(engines.InUse().size(), rows.size() - 2);
    const std::pair<std::string, std::ptrdiff_t> cases[] = {
        {"GET / \"https://www.bing.com/search?q=x\"", -1},
        {"GET / \"https://my host/?q=x\"", -1},
        {"GET / \"https://www.bing.com/?q=x\" \"https://search.daum.net/?q=y\"", 43},
        {"ref=duckduckgo.com", 4},
    };
    for (const auto& [text, at] : cases) {
        const char* end = text.data() + text.size();
        const char* found = FindSearchEngineHost(text.data(), end, engines);
        // A result of end is mapped to -1, so "not found" can share the table of expected offsets.
        EXPECT_EQ(found == end ? -1 : found - text.data(), at) << text;
    }
}

}  // namespace
}  // namespace velliqor
