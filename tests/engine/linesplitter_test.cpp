#include "engine/load/linebatch.h"
#include "engine/referrers/searchengines.h"
#include "engine/scan/linesplitter.h"
#include "engine/scan/textsearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace velliqor {
namespace {

// Wants every line: its mark is the line's first byte.
struct TAllLines {
    std::vector<std::string> lines;
    const char* NextMark(const char* from, const char* end) const
    {
        while (from != end && static_cast<unsigned char>(*from) <= 0x20) ++from;
        return from;
    }
    void Line(std::string_view line) { lines.emplace_back(line); }
};

// Wants the lines that hold a marker text, as the loader does.
struct TMarkedLines {
    std::string marker;
    std::vector<std::string> lines;
    const char* NextMark(const char* from, const char* end) const { return FindText(from, end, marker); }
    void Line(std::string_view line) { lines.emplace_back(line); }
};

// Feeds `text` in pieces of `chunkSize` bytes, as the loader does; returns the
// lines handed on and the number of lines counted.
template <class Sink>
std::pair<std::vector<std::string>, std::int64_t> Cut(Sink sink, const std::string& text, std::size_t chunkSize,
                                                      std::size_t maxLineLength = 1 << 24)
{
    TLineSplitter splitter(maxLineLength);
    for (std::size_t at = 0; at < text.size(); at += chunkSize) {
        // A copy per piece, so a view that outlives its chunk shows up under ASan.
        const std::string piece = text.substr(at, chunkSize);
        splitter.Feed(piece.data(), piece.size(), sink);
    }
    splitter.Finish(sink);
    return {sink.lines, splitter.Lines()};
}

// Every line, checking that the count agrees with the lines handed on.
std::vector<std::string> Split(const std::string& text, std::size_t chunkSize, std::size_t maxLineLength = 1 << 24)
{
    auto [lines, counted] = Cut(TAllLines{}, text, chunkSize, maxLineLength);
    EXPECT_EQ(counted, static_cast<std::int64_t>(lines.size()));
    return lines;
}

using Lines = std::vector<std::string>;

TEST(LineSplitter, CutsAtCrOrLfAndSkipsBreaksAndLeadingBlanks)
{
    const struct {
        std::string text;
        Lines lines;
    } cases[] = {
        {"a\nb\n", {"a", "b"}},           {"a\nb", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "b"}},       {"a\rb\rc", {"a", "b", "c"}},
        {"\n\r\n  \t\n \r", {}},          {"", {}},
        {"  \t\x01lead", {"lead"}},       {"trail  \t\nnext", {"trail  \t", "next"}},
        {"\n\n   x  ", {"x  "}},          {std::string("ab\0cd\n\0ef", 9), {std::string("ab\0cd", 5), "ef"}},
        {std::string("\0\0x", 3), {"x"}}, {"\xA0high", {"\xA0high"}},
    };
    for (const auto& c : cases) {
        for (const std::size_t chunk : {1, 2, 3, 5, 16, 17, 4096}) {
            EXPECT_EQ(Split(c.text, chunk), c.lines) << "chunk " << chunk << ": " << c.text;
        }
    }
}

TEST(LineSplitter, HandsOnLinesThatCrossChunkBoundariesWhole)
{
    std::string text;
    Lines expected;
    for (int i = 0; i < 300; ++i) {
        std::string line(99, static_cast<char>('a' + i % 26));
        line.replace(0, 3, std::to_string(100 + i));
        text += line + "\n";
        expected.push_back(line);
    }
    for (const std::size_t chunk : {16384, 1000, 99, 100, 101}) EXPECT_EQ(Split(text, chunk), expected) << chunk;

    // A break that is the first byte of a piece ends the gathered line.
    const std::string exact = std::string(16383, 'x') + "\n" + "y";
    EXPECT_EQ(Split(exact, 16383), (Lines{std::string(16383, 'x'), "y"}));
    EXPECT_EQ(Split(exact, 8192), (Lines{std::string(16383, 'x'), "y"}));
}

TEST(LineSplitter, KeepsLongLinesWhole)
{
    std::string huge(5 * 1024 * 1024, 'h');
    huge.replace(huge.size() - 40, 30, "google.example/?q=at+the+end ");
    const Lines lines = Split(huge + "\nafter\n" + std::string(16384, 'e') + "\nlast", 65536);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], huge);
    EXPECT_EQ(lines[1], "after");
    EXPECT_EQ(lines[2], std::string(16384, 'e'));
    EXPECT_EQ(lines[3], "last");
}

TEST(LineSplitter, HandsOnTheHeadOfALineBeyondTheCapAndCountsItOnce)
{
    for (const std::size_t chunk : {7, 64, 1000}) {
        const Lines lines = Split("short\n" + std::string(250, 'L') + "\nnext\n" + std::string(100, 'M'), chunk, 100);
        EXPECT_EQ(lines, (Lines{"short", std::string(100, 'L'), "next", std::string(100, 'M')})) << chunk;
    }
    // The cap reached in the very last unfinished line.
    EXPECT_EQ(Split(std::string(150, 'T'), 64, 100), (Lines{std::string(100, 'T')}));
}

}  // namespace
}  // namespace velliqor

namespace velliqor {
namespace {

// Only the marked lines are cut out, but every line is counted: the result
// must not depend on how the data is cut into chunks.
TEST(LineSplitter, HandsOnMarkedLinesAndCountsAllWhateverTheChunks)
{
    std::mt19937 random(5);
    const std::string pieces[] = {"a",  "google.", "goo", "gle.", " ", "\t", "\n", "\r", "\r\n", std::string(1, '\0'),
                                  "xyz"};
    for (int round = 0; round < 400; ++round) {
        std::string text;
        const int count = static_cast<int>(random() % 60);
        for (int i = 0; i < count; ++i) text += pieces[random() % std::size(pieces)];

        const std::vector<std::string> all = Split(text, text.size() + 1);
        std::vector<std::string> marked;
        for (const std::string& line : all) {
            if (line.find("google.") != std::string::npos) marked.push_back(line);
        }
        for (const std::size_t chunk : {1, 2, 3, 7, 64, 100}) {
            auto [lines, counted] = Cut(TMarkedLines{"google."}, text, chunk);
            EXPECT_EQ(lines, marked) << "chunk " << chunk << ": " << text;
            EXPECT_EQ(counted, static_cast<std::int64_t>(all.size())) << "chunk " << chunk << ": " << text;
            EXPECT_EQ(Split(text, chunk), all) << "chunk " << chunk << ": " << text;
        }
    }
}

TEST(LineSplitter, CountsLinesOfEveryShapeAlike)
{
    // Lines long enough to span the 64-byte blocks of the bulk count.
    std::string text;
    std::int64_t expected = 0;
    std::mt19937 random(9);
    for (int i = 0; i < 2000; ++i) {
        const std::string breaks[] = {"\n", "\r\n", "\n \t\n", "\r", "\n\n\n   "};
        text +=
            std::string(random() % 200, ' ') + std::string(1 + random() % 150, 'w') + std::string(random() % 5, ' ');
        text += breaks[random() % std::size(breaks)];
        ++expected;
    }
    for (const std::size_t chunk : {1000, 4096, 65536, 1 << 20}) {
        EXPECT_EQ(Cut(TMarkedLines{"never"}, text, chunk).second, expected) << chunk;
    }
}

// The sink that reads the referrers where the lines are cut starts each
// line's host search at the mark: it must find what a line read whole gives,
// whatever the chunks, with the referrer's host text at the mark, after
// another row's, or after one that gives nothing.
TEST(LineSplitter, FoundReferrersReadEachLineAsTheWholeLineReads)
{
    std::vector<TSearchEngine> rows = SearchEngineTable();
    for (TSearchEngine& row : rows) row.On = true;
    const TSearchEngines engines(rows);
    const std::string lines[] = {
        R"(1 "https://www.google.com/search?q=at+the+mark" www.bing.com/search?q=later)",
        R"(2 "GET /?u=www.bing.com/x" "https://www.google.com/search?q=after+bing")",
        R"(3 www.google.de/search?q=+ "https://www.bing.com/search?q=after+a+blank")",
        R"(4 "https://duckduckgo.com/?q=duck&s=30")",
        R"x(5 "-" "Googlebot/2.1 (+http://www.google.com/bot.html)")x",
        "6 nothing here",
    };
    std::string text;
    std::vector<std::tuple<std::string, std::int32_t, std::int32_t>> expected;
    for (const std::string& line : lines) {
        text += line + "\n";
        std::string scratch(line.size(), '\0');
        if (const auto found = FindReferrer(line, scratch.data(), engines))
            expected.emplace_back(found->Phrase, found->Position, found->Engine);
    }
    ASSERT_EQ(expected.size(), 4u);
    for (const std::size_t chunkSize : {1, 2, 5, 16, 64, 4096}) {
        TFoundReferrers sink;
        sink.Engines = &engines;
        TLineSplitter splitter(1 << 20);
        for (std::size_t at = 0; at < text.size(); at += chunkSize) {
            const std::string piece = text.substr(at, chunkSize);
            splitter.Feed(piece.data(), piece.size(), sink);
        }
        splitter.Finish(sink);
        std::vector<TReferrer> found;
        sink.ViewsInto(found);
        std::vector<std::tuple<std::string, std::int32_t, std::int32_t>> got;
        for (const TReferrer& f : found) got.emplace_back(f.Phrase, f.Position, f.Engine);
        EXPECT_EQ(got, expected) << "chunks of " << chunkSize;
    }
}

// The sinks that search ahead of the splitter are told each piece they are
// fed: fed through one buffer whose bytes change in place, piece after
// piece, they find what each line read whole gives, not what an earlier
// piece held at the same place.
TEST(LineSplitter, SinksFollowAPieceThatChangesInPlace)
{
    std::vector<TSearchEngine> rows = SearchEngineTable();
    for (TSearchEngine& row : rows) row.On = true;
    const TSearchEngines engines(rows);
    const std::string referrers[] = {
        "https://www.google.com/search?q=",   "https://www.bing.com/search?first=11&q=",
        "https://yandex.ru/search/?text=",    "https://duckduckgo.com/?q=",
        "https://search.yahoo.com/search?p=", "https://www.so.com/s?q=",
    };
    std::mt19937 random(17);
    std::string text;
    std::vector<std::string> wantedLines;
    std::vector<std::tuple<std::string, std::int32_t, std::int32_t>> expected;
    for (int i = 0; i < 3000; ++i) {
        std::string line = std::to_string(i) + " \"GET /p/" + std::string(random() % 90, 'p') + "\" \"";
        if (random() % 2 == 0) line += referrers[random() % std::size(referrers)] + "w" + std::to_string(random() % 50);
        line += "\" \"agent\"";
        text += line + "\n";
        std::string scratch(line.size(), '\0');
        if (FindSearchEngineHost(line.data(), line.data() + line.size(), engines) != line.data() + line.size())
            wantedLines.push_back(line);
        if (const auto found = FindReferrer(line, scratch.data(), engines))
            expected.emplace_back(found->Phrase, found->Position, found->Engine);
    }
    for (const std::size_t chunkSize : {300, 1000, 4096, 10000}) {
        TFoundReferrers found;
        found.Engines = &engines;
        TCutLines cut;
        cut.Engines = &engines;
        TLineSplitter foundSplitter(1 << 20);
        TLineSplitter cutSplitter(1 << 20);
        std::string piece;
        piece.reserve(chunkSize);
        for (std::size_t at = 0; at < text.size(); at += chunkSize) {
            piece.assign(text, at, chunkSize);
            foundSplitter.Feed(piece.data(), piece.size(), found);
            cutSplitter.Feed(piece.data(), piece.size(), cut);
        }
        foundSplitter.Finish(found);
        cutSplitter.Finish(cut);
        std::vector<TReferrer> referrersFound;
        found.ViewsInto(referrersFound);
        std::vector<std::tuple<std::string, std::int32_t, std::int32_t>> got;
        for (const TReferrer& f : referrersFound) got.emplace_back(f.Phrase, f.Position, f.Engine);
        EXPECT_EQ(got, expected) << "chunks of " << chunkSize;
        std::vector<std::string_view> linesCut;
        cut.ViewsInto(linesCut);
        EXPECT_EQ(std::vector<std::string>(linesCut.begin(), linesCut.end()), wantedLines) << "chunks of " << chunkSize;
    }
}

}  // namespace
}  // namespace velliqor
