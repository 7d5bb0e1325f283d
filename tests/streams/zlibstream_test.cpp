// Inflating raw deflate data from a shared source stream.

#include "streams/zlibstream.h"

#include "deflatefixtures.h"
#include "inflateoutcome.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace velliqor::test {
namespace {

// Runs `action` and fails the test if it returns. An EZLibError must carry exactly `message` in
// what(); any other exception leaves this function and gtest reports it as an error of the test.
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

// Z_OK, Z_STREAM_END and Z_NEED_DICT are zlib's non-negative codes and come back unchanged. The
// six negative codes from Z_ERRNO (-1) to Z_VERSION_ERROR (-6) each throw EZLibError with the text
// paired with them below.
TEST(ZLibCheck, PassesSuccessAndNamesFailures)
{
    for (const int code : {Z_OK, Z_STREAM_END, Z_NEED_DICT}) {
        EXPECT_EQ(ZLibCheck(code), code);
    }
    const std::pair<int, const char*> failures[] = {
        {Z_ERRNO, "file error"},       {Z_STREAM_ERROR, "stream error"},
        {Z_DATA_ERROR, "data error"},  {Z_MEM_ERROR, "insufficient memory"},
        {Z_BUF_ERROR, "buffer error"}, {Z_VERSION_ERROR, "incompatible version"},
    };
    for (const auto& [code, message] : failures) {
        SCOPED_TRACE(code);
        ExpectZLibError([code = code] { ZLibCheck(code); }, message);
    }
    // Codes zlib does not define still fail, without reading outside any table.
    for (const int code : {-7, -100, -1000000}) {
        // -7 lies just past the last defined code, -6, and the other two lie far beyond it. All
        // three must throw, whatever their message.
        EXPECT_THROW(ZLibCheck(code), EZLibError);
    }
}

// One input, inflated once per entry of readSizes, each time from a fresh source whose Reads give
// at most sourceMaxRead bytes. The default puts no cap on them.
struct TRoundTripCase {
    const char* name;
    Bytes data;
    std::vector<std::size_t> readSizes;
    std::size_t sourceMaxRead = std::numeric_limits<std::size_t>::max();
};

// windowBits -15 asks zlib for raw deflate with no wrapper of its own, so the 8-byte gzip trailer
// after the data is left to the stream to read and check.
TEST(TZLibStream, InflatesExactlyTheDataThenNothing)
{
    const Bytes fewKb = LogLines(5000);
    // 3 << 20 random bytes barely compress, while the 1 << 20 copies of one byte shrink to a small
    // input that inflates to many times its size.
    const Bytes randomMb = RandomBytes(3 << 20);
    const Bytes textMb = LogLines(4 << 20);
    const Bytes run(1 << 20, 'a');
    // The pieces case caps each source Read at 1000 bytes, so the compressed input arrives in many
    // small parts. The empty case still has a deflate stream and a trailer to pass over.
    const TRoundTripCase cases[] = {
        {"a few KB", fewKb, {1, 7, 4096, fewKb.size()}},
        {"MBs, incompressible", randomMb, {7, 4096, 65537, randomMb.size()}},
        {"MBs, compressible", textMb, {7, 4096, textMb.size()}},
        {"one long run", run, {1, 4096, run.size()}},
        {"source delivering small pieces", LogLines(300000), {4096}, 1000},
        {"empty", {}, {1, 4096}},
    };
    for (const auto& c : cases) {
        // The trailer is checked, never inflated, and nothing is given back:
        // the source ends up at the end of the file.
        const Bytes file = Concat({RawDeflate(c.data), GzipTrailer(c.data)});
        for (const std::size_t readSize : c.readSizes) {
            SCOPED_TRACE(std::string(c.name) + ", reads of " + std::to_string(readSize));
            TMemoryStream source(file, c.sourceMaxRead);
            TZLibStream inflater(source, -15);
            EXPECT_TRUE(ReadAll(inflater, readSize) == c.data);
            char buffer[16];
            // After the end, a further Read keeps giving 0 rather than throwing or starting over.
            EXPECT_EQ(inflater.Read(buffer, sizeof buffer), 0u);
            EXPECT_EQ(source.Position(), static_cast<std::int64_t>(file.size()));
        }
    }
}

// These cases are read with windowBits 16 + 15. `trailing` is left at 0 in every case that ends in
// an error, and that is what must be counted there.
struct TFileCase {
    const char* name;
    Bytes file;                  // a whole file, the first member's header included
    Bytes expected;              // all that is delivered
    std::string error;           // raised after it; empty at a clean end
    std::uint64_t trailing = 0;  // bytes after the last member, at a clean end
};

// Flips the lowest bit of the byte `fromEnd` bytes before the end, so `fromEnd` must be from 1 to
// the size. In a member, 8 reaches the first byte of the trailer's CRC-32 and 4 the first byte of
// its length; for a 100-byte member, 8 changes byte 92.
Bytes WithFlippedBit(Bytes bytes, std::size_t fromEnd)
{
    bytes[bytes.size() - fromEnd] ^= 1;
    return bytes;
}

// A member whose header has a bit changed at `at` after its CRC was made.
Bytes MemberWithHeaderBitFlipped(const Bytes& data, const TGzipFields& fields, std::size_t at)
{
    // GzipHeader computes the header's CRC-16 before the flip, so the layout stays valid but the
    // CRC no longer matches. With allFields, byte 12 is the first extra body byte, 0x41, which
    // becomes 0x40; with only a name and a CRC, byte 8 lies in the fixed part.
    Bytes header = GzipHeader(fields);
    header[at] ^= 1;
    return Concat({header, RawDeflate(data), GzipTrailer(data)});
}

// The cases fall into four groups: clean files, bytes after the last member, failed checks, and
// cuts. In each, `expected` is everything the inflater can deliver before the error, and a cut is
// reported as unexpected end of file.
std::vector<TFileCase> FileCases()
{
    const Bytes a = LogLines(3000);
    // Spans several blocks of the stream's input.
    const Bytes b = RandomBytes(300000, 2);
    const Bytes c = LogLines(20000);
    const Bytes ma = GzipMember(a);
    const Bytes mb = GzipMember(b);
    const Bytes mc = GzipMember(c);
    const Bytes empty = GzipMember({});
    // This request line does not start with 1F 8B, so after a member its 16 bytes are counted as
    // trailing.
    const Bytes text{'G', 'E', 'T', ' ', '/', ' ', 'H', 'T', 'T', 'P', '/', '1', '.', '1', '\r', '\n'};
    const Bytes deflatedB = RawDeflate(b);
    // The first half of b's deflate data. The case built from it expects a, then what a reference
    // inflate gets from this half alone.
    const Bytes halfB = Prefix(deflatedB, deflatedB.size() / 2);
    const TGzipFields allFields{
        .extra = Bytes{0x41, 0x70, 0x00, 0x1F}, .name = "access.log.1", .comment = "rotated", .headerCrc = true};
    const TGzipFields named{.name = "access.log"};
    // A lone 1F after a member counts as 1 trailing byte and 1F 8B as 2. 1F 8B 09 with 20 zeros
    // counts as 23, since 09 is not the deflate method, but 1F 8B 08 is a cut. Once other bytes
    // follow the last member, a whole member after them counts too, text.size() + mc.size().
    const std::string cut = "unexpected end of file";
    // When both the CRC and the length are flipped, the CRC error is the one raised. Cutting 3
    // bytes off a trailer after a bad CRC still reports the CRC, because its 4 bytes and one
    // length byte remain.
    return {
        {"one member", ma, a, ""},
        {"two members", Concat({ma, mb}), Concat({a, b}), ""},
        {"three members", Concat({ma, mb, mc}), Concat({a, b, c}), ""},
        {"an empty member between others", Concat({ma, empty, mc}), Concat({a, c}), ""},
        {"empty members only", Concat({empty, empty}), {}, ""},
        {"members with header fields",
         Concat({GzipMember(a, allFields), GzipMember(b, named),
                 GzipMember(c, {.extraFlags = 0x01 | 0xE0, .extra = Bytes(300, 0)})}),
         Concat({a, b, c}), ""},

        {"zeros after the last member", Concat({ma, mb, Bytes(1000, 0)}), Concat({a, b}), "", 1000},
        {"text after the last member", Concat({ma, text}), a, "", text.size()},
        {"a lone 1F after the last member", Concat({ma, {0x1F}}), a, "", 1},
        {"1F 8B after the last member", Concat({ma, {0x1F, 0x8B}}), a, "", 2},
        {"1F 8B 09 after the last member", Concat({ma, {0x1F, 0x8B, 0x09}, Bytes(20, 0)}), a, "", 23},
        {"no member is looked for after other bytes", Concat({ma, text, mc}), a, "", text.size() + mc.size()},
        {"more than a read block after the last member", Concat({ma, b}), a, "", b.size()},

        {"bad CRC in the first member", Concat({WithFlippedBit(ma, 8), mb}), a, "incorrect data check"},
        {"bad CRC in the second member", Concat({ma, WithFlippedBit(mb, 8), mc}), Concat({a, b}),
         "incorrect data check"},
        {"bad length", Concat({ma, WithFlippedBit(mb, 4)}), Concat({a, b}), "incorrect length check"},
        {"bad CRC and length: the CRC is checked first", Concat({ma, WithFlippedBit(WithFlippedBit(mb, 8), 4)}),
         Concat({a, b}), "incorrect data check"},
        {"damaged deflate data in the second member", Concat({ma, GzipHeader(), {0x07, 0, 0, 0}}), a, "data error"},
        {"first header's CRC does not match", MemberWithHeaderBitFlipped(a, allFields, 12), {}, "header crc mismatch"},
        {"second header's CRC does not match",
         Concat({ma, MemberWithHeaderBitFlipped(b, {.name = "b", .headerCrc = true}, 8)}), a, "header crc mismatch"},

        {"cut inside the first header, fixed part", {0x1F, 0x8B, 0x08, 0x00}, {}, cut},
        {"cut inside the first header, name", Prefix(GzipHeader(named), 14), {}, cut},
        {"cut inside the first member's trailer", Prefix(ma, ma.size() - 1), a, cut},
        {"cut after the second member's magic", Concat({ma, {0x1F, 0x8B, 0x08}}), a, cut},
        {"cut inside the second member's fixed header", Concat({ma, Prefix(GzipHeader(), 6)}), a, cut},
        {"cut inside the second member's extra field",
         Concat({ma, Prefix(GzipHeader({.extra = Bytes(100, 0x55)}), 50)}), a, cut},
        {"cut inside the second member's name", Concat({ma, Prefix(GzipHeader(named), 14)}), a, cut},
        {"cut inside the second member's header CRC", Concat({ma, Prefix(GzipHeader({.headerCrc = true}), 11)}), a,
         cut},
        {"cut after the second member's header", Concat({ma, GzipHeader()}), a, cut},
        {"cut inside the second member's deflate data", Concat({ma, GzipHeader(), halfB}),
         Concat({a, ReferenceInflate(halfB, b.size())}), cut},
        {"cut before the second member's trailer", Prefix(Concat({ma, mb}), ma.size() + mb.size() - 8), Concat({a, b}),
         cut},
        {"cut inside the second member's trailer", Prefix(Concat({ma, mb}), ma.size() + mb.size() - 3), Concat({a, b}),
         cut},
        {"cut inside the length after a bad CRC",
         Prefix(Concat({ma, WithFlippedBit(mb, 8)}), ma.size() + mb.size() - 3), Concat({a, b}),
         "incorrect data check"},
    };
}

// Every member is read in turn and its trailer checked. What comes before
// an error is all that was inflated before it, whatever the read sizes and
// however the source splits its data; the error then stays.
TEST(TZLibStream, ReadsEveryMemberAndChecksEachTrailer)
{
    // 16 + 15 tells zlib to expect a gzip wrapper with the largest window. The cases require the
    // stream to go on through every member that follows and to count what comes after the last.
    for (const auto& c : FileCases()) {
        // Also from a source that hands out a byte at a time.
        for (const std::size_t sourceMaxRead : {std::numeric_limits<std::size_t>::max(), std::size_t{1}}) {
            // 7 and 65537 are not powers of two, so reads end at odd places in the output. The
            // file's own length differs from case to case.
            for (const std::size_t readSize : {std::size_t{7}, std::size_t{4096}, std::size_t{65537}, c.file.size()}) {
                SCOPED_TRACE(std::string(c.name) + ", reads of " + std::to_string(readSize) +
                             ", source pieces of at most " + std::to_string(sourceMaxRead));
                TMemoryStream source(c.file, sourceMaxRead);
                // With sourceMaxRead 1, every source Read hands over one byte, so headers,
                // trailers and the bytes after the last member all arrive split.
                TZLibStream inflater(source, 16 + 15);
                const TInflateOutcome outcome = ReadUntilError(inflater, readSize);
                EXPECT_EQ(outcome.data.size(), c.expected.size());
                EXPECT_TRUE(outcome.data == c.expected);
                EXPECT_EQ(outcome.error, c.error);
                // A second ReadUntilError on the same inflater must end with the same error, or
                // with none at a clean end: reporting an error does not clear it.
                EXPECT_EQ(ReadUntilError(inflater, readSize).error, c.error) << "a later read";
                EXPECT_EQ(inflater.TrailingBytesIgnored(), c.trailing);
            }
        }
    }
}

// `keep` lists prefix lengths of the deflate data, and each is read at every size in readSizes.
struct TCutCase {
    const char* name;
    Bytes data;
    std::vector<std::size_t> keep;  // compressed bytes left after the cut
    std::vector<std::size_t> readSizes;
};

// A cut-short member delivers every byte zlib can decode from what is
// there, then fails. A long run makes zlib hold decoded output that it only
// hands over on a later call, after the input has run out.
TEST(TZLibStream, CutShortDataDeliversAllItCanThenFails)
{
    const Bytes random = RandomBytes(200000);
    const Bytes run(1 << 20, 'a');
    // Cut points are placed relative to these compressed sizes. For the run, the last two cuts
    // drop only the final one or two bytes.
    const std::size_t randomSize = RawDeflate(random).size();
    const std::size_t runSize = RawDeflate(run).size();
    const TCutCase cases[] = {
        {"incompressible", random, {0, 1, 100, randomSize / 2, randomSize - 1}, {7, 4096}},
        {"long run", run, {runSize / 2, runSize * 3 / 4, runSize - 2, runSize - 1}, {1, 7, 300, 4096}},
    };
    for (const auto& c : cases) {
        const Bytes deflated = RawDeflate(c.data);
        for (const std::size_t keep : c.keep) {
            const Bytes cut = Prefix(deflated, keep);
            // ReferenceInflate may give one byte more than the data, so its output is bounded by
            // what the cut input decodes to, not by that limit. The two asserts make sure each cut
            // loses some output and that what remains is a prefix of the data.
            const Bytes expected = ReferenceInflate(cut, c.data.size() + 1);
            ASSERT_LT(expected.size(), c.data.size());
            ASSERT_TRUE(std::equal(expected.begin(), expected.end(), c.data.begin()));
            for (const std::size_t readSize : c.readSizes) {
                SCOPED_TRACE(std::string(c.name) + ", keeping " + std::to_string(keep) + " bytes, reads of " +
                             std::to_string(readSize));
                TMemoryStream source(cut);
                TZLibStream inflater(source, -15);
                const TInflateOutcome outcome = ReadUntilError(inflater, readSize);
                EXPECT_EQ(outcome.data.size(), expected.size());
                EXPECT_TRUE(outcome.data == expected);
                // The full prefix comes first and the error after it, even when zlib holds output
                // back until the input has run out.
                EXPECT_EQ(outcome.error, "unexpected end of file");
            }
        }
    }
}

// What was inflated before the damage is delivered first.
TEST(TZLibStream, DamagedDataIsADataError)
{
    // Bytes follow deflate's layout, lowest bit first. 0x07 sets the final bit and block type 3,
    // which is reserved, and 0x06 is that type not final. 0x01 starts a final stored block of
    // length 5 whose check is 0, not 0xFFFA. The last case is a stored block of length 3 with
    // check 0xFFFC holding abc, then 0x07, so abc comes out before the error.
    const std::tuple<const char*, Bytes, Bytes> cases[] = {
        {"reserved block type, last block", {0x07, 0x00, 0x00, 0x00}, {}},
        {"reserved block type, not last", {0x06, 0x00, 0x00, 0x00}, {}},
        {"stored block with a wrong length check", {0x01, 0x05, 0x00, 0x00, 0x00, 'a', 'b', 'c', 'd', 'e'}, {}},
        {"reserved block type after a good block",
         {0x00, 0x03, 0x00, 0xFC, 0xFF, 'a', 'b', 'c', 0x07, 0x00},
         {'a', 'b', 'c'}},
    };
    for (const auto& [name, data, before] : cases) {
        // Reads of 1 and 2 bytes make abc arrive over several calls before the error is raised.
        for (const std::size_t readSize : {1, 2, 4096}) {
            SCOPED_TRACE(std::string(name) + ", reads of " + std::to_string(readSize));
            TMemoryStream source(data);
            TZLibStream inflater(source, -15);
            const TInflateOutcome outcome = ReadUntilError(inflater, readSize);
            EXPECT_EQ(outcome.data, before);
            EXPECT_EQ(outcome.error, "data error");
        }
    }
}

TEST(TZLibStream, ConstructionAndDictionaryErrors)
{
    TMemoryStream empty(Bytes{});
    // windowBits 3 is outside the range inflateInit2 accepts, so construction itself fails with
    // stream error.
    ExpectZLibError([&empty] { TZLibStream inflater(empty, 3); }, "stream error");

    // zlib-wrapped data that needs a preset dictionary: there is none to
    // give, and asking again would never make progress.
    const Bytes data = LogLines(2000);
    const std::string dictionary = "GET /page/ HTTP/1.1";
    // deflateInit writes the zlib wrapper with its default 15-bit window, and setting a dictionary
    // marks that header as needing one. deflateBound sizes the output so that a single Z_FINISH
    // completes, and total_out trims the buffer to what was written.
    z_stream z{};
    ASSERT_EQ(deflateInit(&z, Z_DEFAULT_COMPRESSION), Z_OK);
    deflateSetDictionary(&z, reinterpret_cast<const Bytef*>(dictionary.data()), static_cast<uInt>(dictionary.size()));
    Bytes compressed(deflateBound(&z, static_cast<uLong>(data.size())));
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = compressed.data();
    z.avail_out = static_cast<uInt>(compressed.size());
    ASSERT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    compressed.resize(z.total_out);
    deflateEnd(&z);

    TMemoryStream source(compressed);
    // 15, without the 16, makes the inflater expect the zlib wrapper this data has.
    TZLibStream inflater(source, 15);
    // Z_NEED_DICT passes ZLibCheck unchanged, yet the read still throws with this message.
    ExpectZLibError([&inflater] { ReadAll(inflater, 4096); }, "need dictionary");
}

TEST(TZLibStream, CannotSeekOrTellPosition)
{
    // Every positioning call throws the same EZLibError, whether it asks or moves, Size included.
    // Nothing has been read from the inflater before these calls.
    const std::pair<const char*, std::function<void(TZLibStream&)>> cases[] = {
        {"Position", [](TZLibStream& s) { s.Position(); }},
        {"SetPosition", [](TZLibStream& s) { s.SetPosition(0); }},
        {"Size", [](TZLibStream& s) { s.Size(); }},
        {"Seek", [](TZLibStream& s) { s.Seek(0, TSeekOrigin::Current); }},
    };
    TMemoryStream source(RawDeflate(LogLines(100)));
    TZLibStream inflater(source, -15);
    for (const auto& [name, action] : cases) {
        SCOPED_TRACE(name);
        ExpectZLibError([&, &action = action] { action(inflater); }, "Invalid ZStream operation!");
    }
}

TEST(TZLibStream, OthersMovingTheSourceDoNotDisturbIt)
{
    const Bytes first = RandomBytes(300000);
    const Bytes second = LogLines(100000);
    // The source holds raw deflate of `first`, its trailer, and then a whole gzip member of
    // `second`. Read with -15, the inflater must still deliver both.
    TMemoryStream source(Concat({RawDeflate(first), GzipTrailer(first), GzipMember(second)}));
    const Bytes data = Concat({first, second});
    TZLibStream inflater(source, -15);
    Bytes got;
    Bytes buffer(4096);
    // Between reads the source is moved to its start, with 3 bytes read, or to its end. The
    // inflater can only deliver `data` if it puts the source back at its own position each time.
    for (int i = 0;; ++i) {
        // Another reader of the same file in between.
        if (i % 2 == 0) {
            source.SetPosition(0);
            char peek[3];
            source.Read(peek, sizeof peek);
        } else {
            source.Seek(0, TSeekOrigin::End);
        }
        const std::size_t n = inflater.Read(buffer.data(), buffer.size());
        if (n == 0) {
            break;
        }
        got.insert(got.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
        // Stops the loop as soon as more than `data` has come out, so output repeated from a wrong
        // place ends the test instead of running on.
        ASSERT_LE(got.size(), data.size());
    }
    EXPECT_TRUE(got == data);
}

// The source position is kept in 64 bits: a file beyond 4 GiB comes back
// to the right place after others moved it.
TEST(TZLibStream, KeepsSourcePositionsBeyondFourGiB)
{
    const Bytes first = RandomBytes(200000);
    const Bytes second = LogLines(500);
    const Bytes file = Concat({GzipMember(first), GzipMember(second)});
    const Bytes data = Concat({first, second});
    TMemoryStream inner(file);
    // TOffsetStream subtracts 5 GiB from each seek made from the start and adds it to every
    // position it returns. The inflater therefore sees positions above 4 GiB for a file held in
    // memory.
    TOffsetStream source(inner);
    // Position 5 GiB from the start maps to the inner stream's byte 0, where the first member
    // begins.
    source.SetPosition(TOffsetStream::kOffset);
    TZLibStream inflater(source, 16 + 15);

    Bytes got;
    Bytes buffer(4096);
    for (;;) {
        // The source is moved back before every read. A position kept in 32 bits would turn 5 GiB
        // + p into 1 GiB + p, which the offset stream maps to p − 4 GiB, a seek before the start
        // that TMemoryStream refuses by throwing.
        source.SetPosition(TOffsetStream::kOffset);
        const std::size_t n = inflater.Read(buffer.data(), buffer.size());
        if (n == 0) {
            break;
        }
        got.insert(got.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
        ASSERT_LE(got.size(), data.size());
    }
    EXPECT_TRUE(got == data);
}

}  // namespace
}  // namespace velliqor::test
