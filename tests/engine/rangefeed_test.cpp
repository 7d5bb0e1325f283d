// The plain file read on several threads, chunk by chunk, must hand on the
// same lines in the same order, and count the same, as one reader that sees
// the whole file at once.

#include "engine/linesplitter.h"
#include "engine/rangefeed.h"
#include "testfiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velliqor {
namespace {

using namespace std::chrono_literals;

// Gives the first '#' in [from, end), or end when there is none; the reference splitter and the
// feed are both handed it, so they pick lines by the same rule.
const char* FindHash(const char* from, const char* end)
{
    for (; from < end; ++from)
        if (*from == '#') return from;
    return end;
}

// Holds the lines handed on and the count of lines seen; the defaulted == lets EXPECT_EQ compare a
// feed's result with the one-reader result, and operator<< prints both when they differ.
struct Cut {
    std::vector<std::string> lines;
    std::int64_t count = 0;
    bool operator==(const Cut&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Cut& cut)
{
    out << cut.count << " lines, wanted:";
    for (const std::string& line : cut.lines) out << " [" << line << "]";
    return out;
}

// Builds the reference result: one splitter is fed the whole text in a single call, then Finish
// hands on a last line that has no break, and the sink's views are copied into owned strings.
Cut WholeAtOnce(const std::string& text, std::size_t maxLineLength)
{
    TCutLines sink;
    sink.FindMark = FindHash;
    TLineSplitter splitter(maxLineLength);
    splitter.Feed(text.data(), text.size(), sink);
    splitter.Finish(sink);
    std::vector<std::string_view> views;
    sink.ViewsInto(views);
    return {{views.begin(), views.end()}, splitter.Lines()};
}

// Pulls batches until one is marked Last and appends their lines in arrival order, so the order
// across threads is checked as well as the content. Only the last batch's LinesSeen is kept, so
// that value must be the total for the file. When positions is given, each batch's FilePosition is
// collected.
Cut InRanges(const std::string& path, std::size_t chunkSize, std::size_t maxLineLength, unsigned threads,
             std::vector<std::int64_t>* positions = nullptr)
{
    TFileStream file(path);
    TRangeFeed feed(file, chunkSize, maxLineLength, FindHash, threads);
    Cut cut;
    for (;;) {
        // The 10 s wait bounds a hang: a batch that never comes fails the test instead of blocking
        // it.
        const TLineBatch* batch = feed.TryNext(10s);
        if (!batch) {
            ADD_FAILURE() << "no batch within 10 s";
            break;
        }
        for (const std::string_view line : batch->Lines) cut.lines.emplace_back(line);
        EXPECT_FALSE(batch->EndsInLine) << "a chunk hands on its last line whole";
        cut.count = batch->LinesSeen;
        if (positions) positions->push_back(batch->FilePosition);
        if (batch->Last) break;
    }
    return cut;
}

TEST(RangeFeed, CutsTheSameLinesAsOneReaderAtEveryKindOfBoundary)
{
    std::string many;
    for (int i = 0; i < 200; ++i) many += (i % 3 ? "plain " : "#want ") + std::to_string(i) + (i % 7 ? "\n" : "\r\n");
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"only blanks and breaks", " \r\n\t\n \n"},
        {"one wanted line, no break", "#one"},
        {"leading blanks before the first line", "  \t#a\nb\n"},
        {"CR LF runs and blank lines", "#a\r\n\r\n  \r\nb\r\r#c\n\n"},
        {"a wanted line across many chunks", "x\n" + std::string(50, 'y') + "#" + std::string(50, 'z') + "\nw\n"},
        {"a long line, mark near its end", std::string(70, 'q') + "#end\nnext\n"},
        {"a long unwanted line", std::string(90, 'n') + "\n#after\n"},
        {"blanks across a boundary inside a line", "#a" + std::string(40, ' ') + "tail\nb\n"},
        {"control bytes at line starts", std::string("\x01\x02#a\n\x7F#b\n")},
        {"no final break", "a\n#b\nc"},
        {"many lines", many},
    };
    // Chunk sizes from one byte up put chunk edges at every spot in a line and its break. A cap of
    // 4 is shorter than most lines here, so capped lines are compared too, while 1 << 20 never
    // limits them.
    const std::size_t chunkSizes[] = {1, 2, 3, 5, 16, 64, 1000};
    const std::size_t caps[] = {4, 1 << 20};
    for (const auto& c : cases) {
        test::TempDir dir;
        const std::string path = dir.Write("log", c.text);
        for (const std::size_t cap : caps) {
            // The expected cut depends only on the text and the cap, so it is built once per cap
            // and reused for every chunk size and thread count.
            const Cut expected = WholeAtOnce(c.text, cap);
            for (const std::size_t chunk : chunkSizes) {
                for (const unsigned threads : {1u, 2u, 3u}) {
                    EXPECT_EQ(InRanges(path, chunk, cap, threads), expected)
                        << c.name << ", chunk " << chunk << ", cap " << cap << ", " << threads << " threads";
                }
            }
        }
    }
}

// A line that a chunk hands on whole must not come again from the next
// chunk, which starts inside it; and a break that ends one chunk makes the
// next one begin with a line of its own.
TEST(RangeFeed, SplitsExactlyAtTheChunkEdges)
{
    const struct {
        const char* name;
        std::string text;
        std::vector<std::string> lines;
        std::int64_t count;
    } cases[] = {
        {"a line across the split point", "#abc\n#defgh\n", {"#abc", "#defgh"}, 2},
        {"CR LF across the split point", "#abcdefg\r\n#h\n", {"#abcdefg", "#h"}, 2},
        {"LF right at the split point", "#abcdefg\n#h\n", {"#abcdefg", "#h"}, 2},
        {"a line starting at the split point", "#abcdef\n#ghijk\n", {"#abcdef", "#ghijk"}, 2},
        {"a file shorter than one chunk", "#a\n", {"#a"}, 1},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        const std::string path = dir.Write("log", c.text);
        std::vector<std::int64_t> positions;
        // With chunks of 8 and two threads, the split in "#abc\n#defgh\n" falls at byte 8, inside
        // "#defgh", so the first chunk must hand that line on whole.
        const Cut cut = InRanges(path, 8, 1 << 20, 2, &positions);
        EXPECT_EQ(cut.lines, c.lines) << c.name;
        EXPECT_EQ(cut.count, c.count) << c.name;
        // The last batch must report the file's size, and positions must rise strictly, so no
        // batch repeats a position or goes back.
        EXPECT_EQ(positions.back(), static_cast<std::int64_t>(c.text.size())) << c.name;
        for (std::size_t i = 1; i < positions.size(); ++i) EXPECT_GT(positions[i], positions[i - 1]) << c.name;
    }
}

TEST(RangeFeed, ReadsFromWhereTheFileStands)
{
    test::TempDir dir;
    const std::string path = dir.Write("log", "skip#me\n#a\n#b\n");
    TFileStream file(path);
    // Position 8 is just past "skip#me\n", so that marked line must not appear; the feed starts
    // where the stream stands.
    file.SetPosition(8);
    TRangeFeed feed(file, 3, 1 << 20, FindHash, 2);
    std::vector<std::string> lines;
    // batch starts out null so the loop runs at least once; ASSERT_NE leaves the test before a
    // missing batch is read.
    for (const TLineBatch* batch = nullptr; !batch || !batch->Last;) {
        batch = feed.TryNext(10s);
        ASSERT_NE(batch, nullptr);
        for (const std::string_view line : batch->Lines) lines.emplace_back(line);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{"#a", "#b"}));
}

}  // namespace
}  // namespace velliqor
