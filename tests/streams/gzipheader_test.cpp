// Reading a gzip member header off the inflater's input: its optional
// fields, its own CRC-16, and where it is cut short or is no header at all.

#include "streams/gzipheader.h"

#include "deflatefixtures.h"
#include "streams/filestream.h"

#include <gtest/gtest.h>

namespace velliqor::test {
namespace {

// Wraps `source` in a TInputBuffer that lives only for this call. After one header read, it stores
// the buffer's Offset() in `end`, which the tests compare with the header's length or with the
// whole input's length.
TGzipHeader ReadHeader(TStream& source, std::int64_t& end)
{
    TInputBuffer input(source);
    const TGzipHeader result = ReadGzipMemberHeader(input);
    end = input.Offset();
    return result;
}

// Anything that does not begin with 1F 8B 08 is NotAMember, even a one- or two-byte start of those
// three bytes. Once all three are there, a short header is Cut instead, as 1F 8B 08 alone is in
// the cut-header test.
TEST(ReadGzipMemberHeader, NoMemberStartIsNoHeader)
{
    const struct {
        const char* name;
        Bytes data;
    } cases[] = {
        {"empty", {}},
        {"one byte", {0x1F}},
        {"two bytes", {0x1F, 0x8B}},
        {"first byte wrong", {0x1E, 0x8B, 0x08, 0, 0, 0, 0, 0, 0, 3, 1, 2}},
        {"second byte wrong", {0x1F, 0x8C, 0x08, 0, 0, 0, 0, 0, 0, 3, 1, 2}},
        {"method not deflate", {0x1F, 0x8B, 0x07, 0, 0, 0, 0, 0, 0, 3, 1, 2}},
        {"plain text", {'G', 'E', 'T', ' ', '/', 'i', 'n', 'd', 'e', 'x', '.', 'h', 't', 'm', 'l'}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TMemoryStream stream(c.data);
        std::int64_t end = 0;
        // Only the result is checked: how far a non-member was read is left open, so `end` is not
        // compared here.
        EXPECT_EQ(ReadHeader(stream, end), TGzipHeader::NotAMember);
    }
}

// Each header is followed by deflate data, so a reader that took too many or too few bytes shows
// in `end` rather than being hidden by the input running out. 65535 bytes is the longest extra
// field its 16-bit length can state.
TEST(ReadGzipMemberHeader, ReadsOptionalFieldsExactly)
{
    // The extra body holds zeros and a byte that looks like a flag so that
    // only its length can be what passes over it.
    const Bytes extraBody{0x41, 0x70, 0x00, 0x08, 0x00, 0x1F};
    const struct {
        const char* name;
        TGzipFields fields;
    } cases[] = {
        {"no optional fields", {}},
        {"extra field", {.extra = extraBody}},
        {"empty extra field", {.extra = Bytes{}}},
        {"longest extra field", {.extra = RandomBytes(65535)}},
        {"name", {.name = "access.log"}},
        {"empty name", {.name = ""}},
        {"name longer than a read block", {.name = std::string(70000, 'n')}},
        {"comment", {.comment = "rotated nightly"}},
        {"header crc", {.headerCrc = true}},
        {"all fields", {.extra = extraBody, .name = "access.log", .comment = "rotated nightly", .headerCrc = true}},
        {"all fields, longer than a read block",
         {.extra = RandomBytes(65535), .name = std::string(70000, 'n'), .comment = "c", .headerCrc = true}},
        {"text and reserved bits", {.extraFlags = 0x01 | 0x20 | 0x40 | 0x80, .name = "x", .headerCrc = true}},
    };
    const Bytes deflated = RawDeflate(LogLines(3000));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes header = GzipHeader(c.fields);
        TMemoryStream stream(Concat({header, deflated}));
        std::int64_t end = 0;
        EXPECT_EQ(ReadHeader(stream, end), TGzipHeader::Read);
        // For the name case the header is the 10 fixed bytes, the 10 bytes of access.log and its
        // terminating zero, so `end` must be 21.
        EXPECT_EQ(end, static_cast<std::int64_t>(header.size()));
    }
}

// The header's CRC-16 covers every byte before it, the fixed part included:
// a change anywhere is seen, as is a damaged CRC itself.
TEST(ReadGzipMemberHeader, ChecksTheHeaderCrc)
{
    // The header is laid out as 10 fixed bytes, then the 2-byte extra length and 3-byte body at 10
    // to 14, access.log and its zero at 15 to 25, nightly and its zero at 26 to 33, and the CRC-16
    // at 34 and 35. Offset 5 falls in the time at 4 to 7 and offset 9 is the system byte.
    const TGzipFields all{.extra = Bytes{1, 2, 3}, .name = "access.log", .comment = "nightly", .headerCrc = true};
    const Bytes header = GzipHeader(all);
    const struct {
        const char* name;
        std::size_t at;
    } cases[] = {
        {"time", 5},  {"system", 9},   {"extra field", 13},
        {"name", 16}, {"comment", 27}, {"the CRC itself", header.size() - 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes damaged = header;
        // Only the lowest bit of one byte changes, and at these offsets no length or terminating
        // zero is touched. The header still parses to its end, and the stored CRC-16 alone tells
        // the change.
        damaged[c.at] ^= 0x01;
        TMemoryStream stream(damaged);
        std::int64_t end = 0;
        EXPECT_EQ(ReadHeader(stream, end), TGzipHeader::BadCrc);
    }
    TMemoryStream intact(header);
    std::int64_t end = 0;
    // The same header unchanged reads as Read, so each BadCrc above comes from its flipped bit
    // alone.
    EXPECT_EQ(ReadHeader(intact, end), TGzipHeader::Read);
}

// Each file ends inside the header. The reading stops at the end of the
// file rather than waiting for bytes that never come.
Bytes HeaderCutAfter(const TGzipFields& fields, std::size_t keep)
{
    // Keeps the first `keep` bytes of the full header. Every call here keeps fewer than it has; a
    // larger `keep` would pad with zeros rather than cut.
    Bytes header = GzipHeader(fields);
    header.resize(keep);
    return header;
}

// With a 100-byte extra field, keeping 10 bytes ends after the fixed part, 11 ends inside the
// 2-byte length, and 15 ends after 3 body bytes. In `all`, the fixed part, the length and 4 body
// bytes fill 16 bytes, so 17 keeps only the name's a without its zero.
TEST(ReadGzipMemberHeader, ACutHeaderEndsWithTheData)
{
    const TGzipFields extra{.extra = Bytes(100, 0x55)};
    const TGzipFields named{.name = "access.log"};
    const TGzipFields commented{.comment = "rotated nightly"};
    const TGzipFields all{.extra = Bytes(4, 1), .name = "a", .comment = "b", .headerCrc = true};
    const struct {
        const char* name;
        Bytes data;
    } cases[] = {
        {"the magic number alone", {0x1F, 0x8B, 0x08}},
        {"fixed header cut, extra flag", {0x1F, 0x8B, 0x08, 0x04}},
        {"fixed header cut, name flag", {0x1F, 0x8B, 0x08, 0x08, 0, 0}},
        {"no extra length", HeaderCutAfter(extra, 10)},
        {"inside the extra length", HeaderCutAfter(extra, 11)},
        {"inside the extra body", HeaderCutAfter(extra, 15)},
        {"no name", HeaderCutAfter(named, 10)},
        {"inside the name", HeaderCutAfter(named, 14)},
        {"inside the comment", HeaderCutAfter(commented, 20)},
        {"inside the header crc", HeaderCutAfter(all, GzipHeader(all).size() - 1)},
        {"inside the name, after the extra field", HeaderCutAfter(all, 17)},
    };
    const TTempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TMemoryStream memory(c.data);
        // Both sources hold the same bytes and each is read once from its start. The file is
        // rewritten under the same name for every case.
        TFileStream file(dir.Write("cut.gz", c.data));
        for (TStream* source : {static_cast<TStream*>(&memory), static_cast<TStream*>(&file)}) {
            std::int64_t end = 0;
            EXPECT_EQ(ReadHeader(*source, end), TGzipHeader::Cut);
            // `end` equal to the data's size means every byte present was taken before Cut was
            // reported.
            EXPECT_EQ(end, static_cast<std::int64_t>(c.data.size()));
        }
    }
}

}  // namespace
}  // namespace velliqor::test
