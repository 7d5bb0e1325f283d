// Inflating raw deflate data from a shared source stream.

#include "zlibstream/zlibstream.h"

#include "deflatefixtures.h"
#include "zlibstream/gzipheader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace velliqor::test {
namespace {

// Tests TZLibStream, which inflates deflate data read from a source stream that other code may
// also move, and ZLibCheck, which maps zlib return codes to results or errors. Each inflate test
// builds compressed bytes with the fixture helpers and wraps them in a TMemoryStream or
// TOffsetStream. It then reads everything with ReadAll at several chunk sizes and compares the
// output with the input. The tests also check the source position afterwards: inflation must stop
// exactly at the end of the deflate data, leaving any following trailer or member unread.
// ExpectZLibError passes only when the action throws EZLibError whose what() equals the given
// text; a normal return is recorded as a failure.
template <typename Action>
void ExpectZLibError(Action action, const std::string& message)
{
    try {
        action();
        ADD_FAILURE() << "no EZLibError, expected \"" << message << "\"";
    } catch (const EZLibError& error) {
        EXPECT_EQ(std::string(error.what()), message);
    }
}

TEST(ZLibCheck, PassesSuccessAndNamesFailures)
{
    // Z_OK, Z_STREAM_END and Z_NEED_DICT are non-negative zlib codes, and ZLibCheck must hand each
    // back unchanged instead of throwing.
    for (const int code : {Z_OK, Z_STREAM_END, Z_NEED_DICT}) {
        EXPECT_EQ(ZLibCheck(code), code);
    }
    // Each negative zlib code maps to a fixed message, and what() is compared exactly, so any
    // change in wording breaks this table.
    const std::pair<int, const char*> failures[] = {
        {Z_ERRNO, "file error"},
        {Z_STREAM_ERROR, "stream error"},
        {Z_DATA_ERROR, "data error"},
        {Z_MEM_ERROR, "insufficient memory"},
        {Z_BUF_ERROR, "buffer error"},
        {Z_VERSION_ERROR, "incompatible version"},
    };
    for (const auto& [code, message] : failures) {
        SCOPED_TRACE(code);
        // code is copied into the lambda because structured bindings cannot be captured by name in
        // C++17.
        ExpectZLibError([code = code] { ZLibCheck(code); }, message);
    }
    // Codes zlib does not define still fail, without reading outside any table.
    for (const int code : {-7, -100, -1000000}) {
        // -7 is the first value below Z_VERSION_ERROR (-6), so it sits just past the last defined
        // code.
        EXPECT_THROW(ZLibCheck(code), EZLibError);
    }
}

struct TRoundTripCase {
    const char* name;
    Bytes data;
    // Chunk sizes passed to ReadAll; each one gets a fresh source and inflater, and an entry equal
    // to the data size reads everything in one call.
    std::vector<std::size_t> readSizes;
    // Per-read cap handed to TMemoryStream; the maximum value imposes none, and the small-pieces
    // case sets 1000.
    std::size_t sourceMaxRead = std::numeric_limits<std::size_t>::max();
};

TEST(TZLibStream, InflatesExactlyTheDataThenNothing)
{
    const Bytes fewKb = LogLines(5000);
    const Bytes randomMb = RandomBytes(3 << 20);
    const Bytes textMb = LogLines(4 << 20);
    const Bytes run(1 << 20, 'a');
    const TRoundTripCase cases[] = {
        {"a few KB", fewKb, {1, 7, 4096, fewKb.size()}},
        {"MBs, incompressible", randomMb, {7, 4096, 65537, randomMb.size()}},
        {"MBs, compressible", textMb, {7, 4096, textMb.size()}},
        {"one long run", run, {1, 4096, run.size()}},
        {"source delivering small pieces", LogLines(300000), {4096}, 1000},
        {"empty", {}, {1, 4096}},
    };
    for (const auto& c : cases) {
        const Bytes deflated = RawDeflate(c.data);
        // Bytes after the deflate data must neither be inflated nor consumed.
        const Bytes file = Concat({deflated, GzipTrailer(c.data)});
        for (const std::size_t readSize : c.readSizes) {
            SCOPED_TRACE(std::string(c.name) + ", reads of " + std::to_string(readSize));
            TMemoryStream source(file, c.sourceMaxRead);
            // In zlib's windowBits convention, -15 means raw deflate with no header or check
            // value.
            TZLibStream inflater(source, -15);
            EXPECT_TRUE(ReadAll(inflater, readSize) == c.data);
            char buffer[16];
            // After the data ends, further reads must keep returning 0 rather than throw or
            // inflate the trailer.
            EXPECT_EQ(inflater.Read(buffer, sizeof buffer), 0u);
            // For the empty case as well, the source must end exactly at deflated.size(), so the
            // end-of-data marker is consumed while the trailer stays unread.
            EXPECT_EQ(source.Position(), static_cast<std::int64_t>(deflated.size()));
        }
    }
}

struct TMembersCase {
    const char* name;
    Bytes first;
    Bytes second;
};

TEST(TZLibStream, StopsAtTheEndOfTheFirstMember)
{
    const TMembersCase cases[] = {
        {"small members", LogLines(2000), LogLines(3000)},
        {"first member spans several source reads", RandomBytes(300000), LogLines(1000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes header = GzipHeader({.name = "access.log"});
        const Bytes deflated = RawDeflate(c.first);
        const Bytes trailer = GzipTrailer(c.first);
        TMemoryStream source(
            Concat({header, deflated, trailer, GzipHeader(), RawDeflate(c.second), GzipTrailer(c.second)}));
        // The inflater starts from the current position, so IsGzipHeader must leave the source
        // just after the header.
        ASSERT_TRUE(IsGzipHeader(source));
        TZLibStream inflater(source, -15);

        EXPECT_TRUE(ReadAll(inflater, 4096) == c.first);
        // The first member's trailer begins right after its header and deflate data, and the
        // second member follows that trailer.
        const auto trailerAt = static_cast<std::int64_t>(header.size() + deflated.size());
        EXPECT_EQ(source.Position(), trailerAt);

        // Later reads deliver nothing and put the source back on the trailer.
        for (int i = 0; i < 3; ++i) {
            // Rewinding to 0 stands in for another reader; a finished inflater must still put the
            // source back on the trailer, not leave it at 0.
            source.SetPosition(0);
            char buffer[64];
            EXPECT_EQ(inflater.Read(buffer, sizeof buffer), 0u);
            EXPECT_EQ(source.Position(), trailerAt);
        }
        // Reading from the restored position yields the trailer bytes, which shows nothing after
        // the deflate data was consumed.
        Bytes read(trailer.size());
        source.Read(read.data(), read.size());
        EXPECT_EQ(read, trailer);
    }
}

struct TCutCase {
    const char* name;
    Bytes data;
    std::vector<std::size_t> keep;  // compressed bytes left after the cut
    std::vector<std::size_t> readSizes;
};

// A cut-short member delivers every byte zlib can decode from what is there,
// then ends without an error. A long run makes zlib hold decoded output
// that it only hands over on a later call, after the input has run out.
TEST(TZLibStream, CutShortDataDeliversAllItCan)
{
    const Bytes random = RandomBytes(200000);
    const Bytes run(1 << 20, 'a');
    const std::size_t randomSize = RawDeflate(random).size();
    // The sizes set the cut points; for example, runSize - 1 drops only the last compressed byte.
    const std::size_t runSize = RawDeflate(run).size();
    const TCutCase cases[] = {
        {"incompressible", random, {0, 1, 100, randomSize / 2, randomSize - 1}, {7, 4096}},
        {"long run", run, {runSize / 2, runSize * 3 / 4, runSize - 2, runSize - 1}, {1, 7, 300, 4096}},
    };
    for (const auto& c : cases) {
        const Bytes deflated = RawDeflate(c.data);
        for (const std::size_t keep : c.keep) {
            const Bytes cut(deflated.begin(), deflated.begin() + static_cast<std::ptrdiff_t>(keep));
            // ReferenceInflate gives what an independent inflate recovers from the cut bytes; the
            // asserts check that output was lost and that the survivor is a prefix of the
            // original.
            const Bytes expected = ReferenceInflate(cut, c.data.size() + 1);
            ASSERT_LT(expected.size(), c.data.size());
            ASSERT_TRUE(std::equal(expected.begin(), expected.end(), c.data.begin()));
            for (const std::size_t readSize : c.readSizes) {
                SCOPED_TRACE(std::string(c.name) + ", keeping " + std::to_string(keep) + " bytes, reads of " +
                             std::to_string(readSize));
                TMemoryStream source(cut);
                TZLibStream inflater(source, -15);
                // Small reads of the long run make the inflater hand over output zlib still holds
                // after the input ran out, across many calls.
                const Bytes got = ReadAll(inflater, readSize);
                EXPECT_EQ(got.size(), expected.size());
                EXPECT_TRUE(got == expected);
                char buffer[16];
                // A drained cut-short member ends with 0 instead of an error.
                EXPECT_EQ(inflater.Read(buffer, sizeof buffer), 0u);
            }
        }
    }
}

TEST(TZLibStream, DamagedDataIsADataError)
{
    // Each sequence must surface as the Z_DATA_ERROR text, including the one whose fault comes
    // after a valid stored block that already produced output.
    const std::pair<const char*, Bytes> cases[] = {
        {"reserved block type, last block", {0x07, 0x00, 0x00, 0x00}},
        {"reserved block type, not last", {0x06, 0x00, 0x00, 0x00}},
        {"stored block with a wrong length check", {0x01, 0x05, 0x00, 0x00, 0x00, 'a', 'b', 'c', 'd', 'e'}},
        {"reserved block type after a good block", {0x00, 0x03, 0x00, 0xFC, 0xFF, 'a', 'b', 'c', 0x07, 0x00}},
    };
    for (const auto& [name, data] : cases) {
        SCOPED_TRACE(name);
        TMemoryStream source(data);
        TZLibStream inflater(source, -15);
        ExpectZLibError([&inflater] { ReadAll(inflater, 4096); }, "data error");
    }
}

TEST(TZLibStream, ConstructionAndDictionaryErrors)
{
    TMemoryStream empty(Bytes{});
    // zlib accepts window bits only from 8 to 15 (negated for raw), so 3 must make construction
    // itself fail with the stream error message.
    ExpectZLibError([&empty] { TZLibStream inflater(empty, 3); }, "stream error");

    // zlib-wrapped data that needs a preset dictionary: there is none to
    // give, and asking again would never make progress.
    const Bytes data = LogLines(2000);
    const std::string dictionary = "GET /page/ HTTP/1.1";
    // The preset dictionary sets a flag in the zlib header, so inflating this data stops with
    // Z_NEED_DICT.
    z_stream z{};
    ASSERT_EQ(deflateInit(&z, Z_DEFAULT_COMPRESSION), Z_OK);
    deflateSetDictionary(
        &z, reinterpret_cast<const Bytef*>(dictionary.data()), static_cast<uInt>(dictionary.size()));
    // deflateBound gives the worst-case size, so one deflate call with Z_FINISH must complete, and
    // total_out then trims the buffer.
    Bytes compressed(deflateBound(&z, static_cast<uLong>(data.size())));
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = compressed.data();
    z.avail_out = static_cast<uInt>(compressed.size());
    ASSERT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    compressed.resize(z.total_out);
    deflateEnd(&z);

    TMemoryStream source(compressed);
    // Positive 15 selects the zlib wrapper so the header with the dictionary flag is parsed.
    TZLibStream inflater(source, 15);
    // ZLibCheck passes Z_NEED_DICT through, so the inflater must turn it into this error itself.
    ExpectZLibError([&inflater] { ReadAll(inflater, 4096); }, "need dictionary");
}

TEST(TZLibStream, CannotSeekWriteOrTellPosition)
{
    // Every unsupported Stream operation must throw EZLibError with one shared message;
    // std::function lets the table hold differing lambdas.
    const std::pair<const char*, std::function<void(TZLibStream&)>> cases[] = {
        {"Position", [](TZLibStream& s) { s.Position(); }},
        {"SetPosition", [](TZLibStream& s) { s.SetPosition(0); }},
        {"Size", [](TZLibStream& s) { s.Size(); }},
        {"Seek", [](TZLibStream& s) { s.Seek(0, SeekOrigin::Current); }},
        {"Write", [](TZLibStream& s) { s.Write("x", 1); }},
    };
    TMemoryStream source(RawDeflate(LogLines(100)));
    TZLibStream inflater(source, -15);
    for (const auto& [name, action] : cases) {
        SCOPED_TRACE(name);
        // action is captured by explicit reference because a structured binding cannot be captured
        // implicitly.
        ExpectZLibError([&, &action = action] { action(inflater); }, "Invalid ZStream operation!");
    }
}

TEST(TZLibStream, OthersMovingTheSourceDoNotDisturbIt)
{
    const Bytes data = RandomBytes(300000);
    TMemoryStream source(RawDeflate(data));
    TZLibStream inflater(source, -15);
    Bytes got;
    Bytes buffer(4096);
    // Even iterations rewind and read 3 bytes, and odd ones seek to the end, so every Read starts
    // with the source somewhere else.
    for (int i = 0;; ++i) {
        // Another reader of the same file in between.
        if (i % 2 == 0) {
            source.SetPosition(0);
            char peek[3];
            source.Read(peek, sizeof peek);
        } else {
            source.Seek(0, SeekOrigin::End);
        }
        const std::size_t n = inflater.Read(buffer.data(), buffer.size());
        if (n == 0) {
            break;
        }
        got.insert(got.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
        // Failing as soon as output exceeds the input stops a broken position restore from looping
        // or growing got without limit.
        ASSERT_LE(got.size(), data.size());
    }
    EXPECT_TRUE(got == data);
}

// The source position is kept in 64 bits: a file beyond 4 GiB comes back
// to the right place after others moved it.
TEST(TZLibStream, KeepsSourcePositionsBeyondFourGiB)
{
    const Bytes first = RandomBytes(200000);
    const Bytes header = GzipHeader();
    const Bytes deflated = RawDeflate(first);
    TMemoryStream inner(
        Concat({header, deflated, GzipTrailer(first), GzipHeader(), RawDeflate(LogLines(500))}));
    // Source positions are inner positions shifted by TOffsetStream::kOffset, as the final check
    // expects kOffset + trailerAt.
    TOffsetStream source(inner);
    ASSERT_TRUE(IsGzipHeader(source));
    TZLibStream inflater(source, -15);

    Bytes got;
    Bytes buffer(4096);
    for (;;) {
        // Resetting to kOffset, the start of the data, before each Read makes every call depend on
        // the inflater restoring its saved 64-bit position.
        source.SetPosition(TOffsetStream::kOffset);
        const std::size_t n = inflater.Read(buffer.data(), buffer.size());
        if (n == 0) {
            break;
        }
        got.insert(got.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
        ASSERT_LE(got.size(), first.size());
    }
    EXPECT_TRUE(got == first);
    const auto trailerAt = static_cast<std::int64_t>(header.size() + deflated.size());
    // Despite the second member that follows, the inflater stops at the first trailer and reports
    // that position including the offset.
    EXPECT_EQ(source.Position(), TOffsetStream::kOffset + trailerAt);
}

}  // namespace
}  // namespace velliqor::test
