#include "engine/linesplitter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace velliqor {
namespace {

// The loader searches the range given by Data for host texts, so every line
// must lie inside the range announced last.
struct CollectingSink {
    std::vector<std::string> lines;
    const char* begin = nullptr;
    const char* end = nullptr;
    void Data(const char* b, const char* e)
    {
        begin = b;
        end = e;
    }
    void Line(std::string_view line)
    {
        EXPECT_TRUE(begin <= line.data() && line.data() + line.size() <= end) << "line outside the data range";
        lines.emplace_back(line);
    }
};

// Feeds `text` in pieces of `chunkSize` bytes, as the loader does.
std::vector<std::string> Split(const std::string& text, std::size_t chunkSize,
                               std::size_t maxLineLength = 1 << 24)
{
    TLineSplitter splitter(maxLineLength);
    CollectingSink sink;
    for (std::size_t at = 0; at < text.size(); at += chunkSize) {
        // A copy per piece, so a view that outlives its chunk shows up under ASan.
        const std::string piece = text.substr(at, chunkSize);
        splitter.Feed(piece.data(), piece.size(), sink);
    }
    splitter.Finish(sink);
    return sink.lines;
}

using Lines = std::vector<std::string>;

TEST(LineSplitter, CutsAtCrOrLfAndSkipsBreaksAndLeadingBlanks)
{
    const struct {
        std::string text;
        Lines lines;
    } cases[] = {
        {"a\nb\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\r\n\r\nb", {"a", "b"}},
        {"a\rb\rc", {"a", "b", "c"}},
        {"\n\r\n  \t\n \r", {}},
        {"", {}},
        {"  \t\x01lead", {"lead"}},
        {"trail  \t\nnext", {"trail  \t", "next"}},
        {"\n\n   x  ", {"x  "}},
        {std::string("ab\0cd\n\0ef", 9), {std::string("ab\0cd", 5), "ef"}},
        {std::string("\0\0x", 3), {"x"}},
        {"\xA0high", {"\xA0high"}},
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
