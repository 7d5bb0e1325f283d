// The plain file read on several threads, chunk by chunk, must hand on the
// same lines in the same order, and count the same, as one reader that sees
// the whole file at once.

#include "engine/load/chunkfeed.h"
#include "engine/referrers/extract.h"
#include "engine/scan/linesplitter.h"
#include "support/testfiles.h"

#include <gtest/gtest.h>

#include <fstream>

#include <string>
#include <vector>

namespace velliqor {
namespace {

using namespace std::chrono_literals;

// A search address whose phrase runs to the next blank: the marks of the
// fixtures below stand for it.
const std::string kAddress = "google.com/?q=";

std::string WithAddresses(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        if (c == '#') {
            out += kAddress;
        } else {
            out += c;
        }
    }
    return out;
}

struct TCut {
    std::vector<std::pair<std::string, std::int32_t>> found;
    std::int64_t count = 0;
    bool operator==(const TCut&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TCut& cut)
{
    out << cut.count << " lines, found:";
    for (const auto& [phrase, position] : cut.found) out << " [" << phrase << " " << position << "]";
    return out;
}

TCut WholeAtOnce(const std::string& text, std::size_t maxLineLength)
{
    TFoundReferrers sink;
    sink.Engines = &DefaultSearchEngines();
    TLineSplitter splitter(maxLineLength);
    splitter.Feed(text.data(), text.size(), sink);
    splitter.Finish(sink);
    std::vector<TReferrer> found;
    sink.ViewsInto(found);
    TCut cut;
    for (const TReferrer& f : found) cut.found.emplace_back(f.Phrase, f.Position);
    cut.count = splitter.Lines();
    return cut;
}

TCut InRanges(const std::string& path, std::size_t chunkSize, std::size_t maxLineLength, unsigned threads,
              std::vector<std::int64_t>* positions = nullptr)
{
    TFileStream file(path);
    TChunkFeed feed(file, chunkSize, maxLineLength, DefaultSearchEngines(), threads);
    TCut cut;
    for (;;) {
        const TLineBatch* batch = feed.TryNext(10s);
        if (!batch) {
            ADD_FAILURE() << "no batch within 10 s";
            break;
        }
        EXPECT_TRUE(batch->Lines.empty()) << "the threads read the lines themselves";
        for (const TReferrer& f : batch->Found) cut.found.emplace_back(f.Phrase, f.Position);
        EXPECT_FALSE(batch->EndsInLine) << "a chunk hands on its last line whole";
        cut.count = batch->LinesSeen;
        if (positions) positions->push_back(batch->FilePosition);
        if (batch->Last) break;
    }
    return cut;
}

TEST(ChunkFeed, CutsTheSameLinesAsOneReaderAtEveryKindOfBoundary)
{
    std::string many;
    for (int i = 0; i < 200; ++i) {
        many += (i % 3 ? "plain " : "#want+") + std::to_string(i) + "&start=" + std::to_string(i % 4) +
                (i % 7 ? "\n" : "\r\n");
    }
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
        {"a run of NULs between lines", "#a\n" + std::string(300, '\0') + "#b\n"},
        {"a run of NULs inside a line", "#a" + std::string(300, '\0') + "tail\n#c\n"},
        {"NULs, tabs and blanks ending in a break", "#a" + std::string(150, '\0') + std::string(150, '\t') + "\n#b\n"},
        {"a run of blanks that ends the file", "#a\n" + std::string(300, ' ')},
        {"no final break", "a\n#b\nc"},
        {"many lines", many},
    };
    const std::size_t chunkSizes[] = {1, 2, 3, 5, 16, 64, 1000};
    // The smaller cap cuts the longer lines inside their phrases.
    const std::size_t caps[] = {24, 1 << 20};
    for (const auto& c : cases) {
        test::TTempFolder dir;
        const std::string text = WithAddresses(c.text);
        const std::string path = dir.Write("log", text);
        for (const std::size_t cap : caps) {
            const TCut expected = WholeAtOnce(text, cap);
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
// next one begin with a line of its own. Chunks of 24 bytes: the address
// takes the first 14 of a line.
TEST(ChunkFeed, SplitsExactlyAtTheChunkEdges)
{
    using Found = std::vector<std::pair<std::string, std::int32_t>>;
    const struct {
        const char* name;
        std::string text;
        Found found;
        std::int64_t count;
    } cases[] = {
        {"a line across the split point", "#abc\n#defgh\n", {{"abc", -1}, {"defgh", -1}}, 2},
        {"CR LF across the split point", "#abcdefghi\r\n#h\n", {{"abcdefghi", -1}, {"h", -1}}, 2},
        {"LF right at the split point", "#abcdefghij\n#h\n", {{"abcdefghij", -1}, {"h", -1}}, 2},
        {"a line starting at the split point", "#abcdefghi\n#ghijk\n", {{"abcdefghi", -1}, {"ghijk", -1}}, 2},
        {"a file shorter than one chunk", "#a\n", {{"a", -1}}, 1},
    };
    for (const auto& c : cases) {
        test::TTempFolder dir;
        const std::string text = WithAddresses(c.text);
        const std::string path = dir.Write("log", text);
        std::vector<std::int64_t> positions;
        const TCut cut = InRanges(path, 24, 1 << 20, 2, &positions);
        EXPECT_EQ(cut.found, c.found) << c.name;
        EXPECT_EQ(cut.count, c.count) << c.name;
        EXPECT_EQ(positions.back(), static_cast<std::int64_t>(text.size())) << c.name;
        for (std::size_t i = 1; i < positions.size(); ++i) EXPECT_GT(positions[i], positions[i - 1]) << c.name;
    }
}

// The bytes this process has read so far, by any call.
std::int64_t BytesReadByThisProcess()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    std::int64_t value = 0;
    while (io >> key >> value) {
        if (key == "rchar:") return value;
    }
    return -1;
}

// A run of blanks (what a crash or a truncating rotation leaves) must be
// read back once, not once for every chunk that lies in it: that grew with
// the square of the run.
TEST(ChunkFeed, ReadsARunOfBlanksBackOnce)
{
    if (BytesReadByThisProcess() < 0) GTEST_SKIP() << "/proc/self/io cannot be read here";
    for (const char blank : {'\0', ' ', '\t'}) {
        test::TTempFolder dir;
        const std::size_t run = 16 << 20;
        const std::string text = WithAddresses("#a") + std::string(run, blank) + WithAddresses("tail\n#b\n");
        const std::string path = dir.Write("log", text);
        const std::int64_t before = BytesReadByThisProcess();
        const TCut cut = InRanges(path, 64 * 1024, 1 << 20, 2);
        const std::int64_t read = BytesReadByThisProcess() - before;
        EXPECT_EQ(cut, WholeAtOnce(text, 1 << 20)) << int{blank};
        EXPECT_LT(read, static_cast<std::int64_t>(4 * text.size())) << int{blank};
    }
}

TEST(ChunkFeed, ReadsFromWhereTheFileStands)
{
    test::TTempFolder dir;
    const std::string path = dir.Write("log", WithAddresses("skip#me\n#a\n#b\n"));
    TFileStream file(path);
    file.SetPosition(static_cast<std::int64_t>(kAddress.size()) + 7);
    TChunkFeed feed(file, 3, 1 << 20, DefaultSearchEngines(), 2);
    std::vector<std::string> phrases;
    for (const TLineBatch* batch = nullptr; !batch || !batch->Last;) {
        batch = feed.TryNext(10s);
        ASSERT_NE(batch, nullptr);
        for (const TReferrer& f : batch->Found) phrases.emplace_back(f.Phrase);
    }
    EXPECT_EQ(phrases, (std::vector<std::string>{"a", "b"}));
}

}  // namespace
}  // namespace velliqor
