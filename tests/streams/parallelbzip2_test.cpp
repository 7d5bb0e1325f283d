// The bzip2 reader that decodes blocks on several threads against the
// one-core reader: for clean files, damaged blocks and stream ends, cuts,
// several streams and bytes after them, both deliver the same bytes (up to
// a damage: the same start), end with the same error and count the same
// trailing bytes, whatever the number of threads and the sizes of the reads.

#include "streams/bzip2blocks.h"
#include "streams/bzip2stream.h"
#include "streams/decodingstream.h"
#include "streams/parallelbzip2stream.h"
#include "support/testfiles.h"
#include "teststreams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace velliqor {
namespace {

using test::Bytes;
using test::operator+;
using test::Text;
using test::TMemoryStream;

// Level 1: blocks of 100 kB, so a few hundred kB make several.
Bytes Bzip2(const std::string& text)
{
    const std::string packed = test::CompressedBy("bzip2 -1 -c", text);
    return Bytes(packed.begin(), packed.end());
}

// Where each magic number of the file begins, in bits.
std::vector<std::uint64_t> Magics(const Bytes& file)
{
    std::vector<std::uint64_t> found;
    const std::uint64_t end = file.size() * 8;
    for (std::uint64_t bit = bzip2::FindMagic(file.data(), 0, end); bit < end;
         bit = bzip2::FindMagic(file.data(), bit + 1, end)) {
        found.push_back(bit);
    }
    return found;
}

Bytes FlipBit(Bytes file, std::uint64_t bit)
{
    file[bit / 8] ^= static_cast<std::uint8_t>(0x80 >> (bit % 8));
    return file;
}

Bytes CutAt(const Bytes& file, std::size_t size) { return Bytes(file.begin(), file.begin() + static_cast<long>(size)); }

struct TOutcome {
    std::string data;
    std::string error;
    std::uint64_t trailing = 0;
};

TOutcome ReadAll(const Bytes& file, const std::function<std::unique_ptr<TStream>(TStream&)>& open, std::size_t readSize)
{
    TMemoryStream source(file);
    TOutcome outcome;
    try {
        const std::unique_ptr<TStream> reader = open(source);
        const std::size_t odd[] = {1, 7, 300, 4096, 65537, 1 << 20};
        std::vector<char> buffer(1 << 20);
        for (int i = 0;; ++i) {
            const std::size_t want = readSize ? readSize : odd[i % 6];
            const std::size_t got = reader->Read(buffer.data(), want);
            outcome.data.append(buffer.data(), got);
            if (got == 0) break;
        }
        outcome.trailing = reader->TrailingBytesIgnored();
    } catch (const EDecodeError& e) {
        outcome.error = e.what();
    }
    return outcome;
}

TEST(ParallelBzip2, DeliversWhatTheOneCoreReaderDoes)
{
    const std::string a = Text(40000, "alpha", 100000);  // several blocks
    const std::string b = Text(300, "bravo", 100000);    // one block
    const Bytes manyBlocks = Bzip2(a);
    const std::vector<std::uint64_t> magics = Magics(manyBlocks);
    ASSERT_GE(magics.size(), 5u) << "the fixture should have several blocks";
    const std::uint64_t endMagic = magics.back();
    const std::string junk = "10.0.0.1 - - \"GET / HTTP/1.1\" 200\n";

    const struct {
        const char* name;
        Bytes file;
        std::string error;     // what both end with
        std::string expected;  // the whole data, when it ends cleanly
    } cases[] = {
        {"one block", Bzip2(b), "", b},
        {"many blocks", manyBlocks, "", a},
        {"several streams, one empty, and bytes after them",
         manyBlocks + Bzip2("") + Bzip2(b) + manyBlocks + Bytes(junk.begin(), junk.end()), "", a + b + a},
        {"an empty stream alone", Bzip2(""), "", ""},
        {"a bad block CRC", FlipBit(manyBlocks, magics[2] + 48 + 5), "Data is corrupt", ""},
        {"a bad CRC of the stream", FlipBit(manyBlocks, endMagic + 48 + 31), "Data is corrupt", ""},
        {"a bad CRC of the second stream's first block", Bzip2(b) + FlipBit(manyBlocks, magics[0] + 48),
         "Data is corrupt", ""},
        {"damage inside a block", FlipBit(FlipBit(manyBlocks, magics[3] + 4000), magics[3] + 4100), "Data is corrupt",
         ""},
        {"a cut inside a block", CutAt(manyBlocks, magics[3] / 8 + 5000), "unexpected end of file", ""},
        {"a cut inside a block's magic", CutAt(manyBlocks, magics[1] / 8 + 3), "unexpected end of file", ""},
        {"a cut inside the stream's CRC", CutAt(manyBlocks, manyBlocks.size() - 2), "unexpected end of file", ""},
        {"a cut inside the second stream's header", manyBlocks + Bytes{'B', 'Z', 'h'}, "unexpected end of file", ""},
        {"a second stream with a bad level", manyBlocks + Bytes{'B', 'Z', 'h', '0', 0x31, 0x41}, "", a},
    };
    const auto oneCore = [](TStream& source) { return std::make_unique<TBzip2Stream>(source); };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TOutcome expected = ReadAll(c.file, oneCore, 65536);
        if (!c.error.empty()) {
            EXPECT_EQ(expected.error, c.error);
        }
        if (c.error.empty() && !c.expected.empty()) {
            EXPECT_EQ(expected.error, "");
            EXPECT_TRUE(expected.data == c.expected);
        }
        for (const unsigned threads : {1u, 2u, 3u}) {
            for (const std::size_t readSize : {std::size_t{0}, std::size_t{65536}}) {
                const TOutcome got = ReadAll(
                    c.file,
                    [threads](TStream& source) { return std::make_unique<TParallelBzip2Stream>(source, threads); },
                    readSize);
                EXPECT_EQ(got.error, expected.error) << threads << " threads, reads of " << readSize;
                // A damage is found at the end of a block, after output
                // that either reader may hold back; a cut only once all
                // the data before it has come out.
                const bool damaged = !expected.error.empty() && expected.error != "unexpected end of file";
                const std::size_t common =
                    damaged ? std::min(got.data.size(), expected.data.size()) : std::string::npos;
                EXPECT_TRUE(got.data.substr(0, common) == expected.data.substr(0, common))
                    << threads << " threads, reads of " << readSize << ": " << got.data.size() << " bytes, not "
                    << expected.data.size();
                EXPECT_EQ(got.trailing, expected.trailing) << threads << " threads, reads of " << readSize;
            }
        }
    }
}

// A block framed as a stream of its own decodes to the block's data alone,
// whatever bit it began at in the file.
TEST(ParallelBzip2, ABlockFramedAloneDecodesToItsOwnData)
{
    const std::string text = Text(40000, "charlie", 100000);
    const Bytes file = Bzip2(text);
    const std::vector<std::uint64_t> magics = Magics(file);
    std::string joined;
    std::vector<char> framed;
    for (std::size_t i = 0; i + 1 < magics.size(); ++i) {
        const auto crc = static_cast<std::uint32_t>(bzip2::ReadBits(file.data(), magics[i] + 48, 32));
        bzip2::FrameBlock(file.data(), magics[i], magics[i + 1], '1', crc, framed);
        const TOutcome block = ReadAll(
            Bytes(framed.begin(), framed.end()), [](TStream& source) { return std::make_unique<TBzip2Stream>(source); },
            65536);
        EXPECT_EQ(block.error, "") << "block " << i << " at bit " << magics[i];
        EXPECT_GT(block.data.size(), 0u);
        joined += block.data;
    }
    EXPECT_TRUE(joined == text);
}

}  // namespace
}  // namespace velliqor
