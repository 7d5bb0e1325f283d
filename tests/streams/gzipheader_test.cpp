// Recognising a gzip member header and skipping its optional fields.

#include "streams/gzipheader.h"

#include "deflatefixtures.h"
#include "inflateoutcome.h"
#include "streams/filestream.h"
#include "streams/zlibstream.h"

#include <gtest/gtest.h>

namespace velliqor::test {
namespace {

struct TNotGzipCase {
    const char* name;
    Bytes data;
    std::int64_t start;
    bool readsNothing;
};

TEST(IsGzipHeader, RejectsWithoutMovingTheStream)
{
    const Bytes text{'G', 'E', 'T', ' ', '/', 'i', 'n', 'd', 'e', 'x', '.', 'h', 't', 'm', 'l'};
    const TNotGzipCase cases[] = {
        {"empty", {}, 0, true},
        {"one byte", {0x1F}, 0, true},
        {"two bytes", {0x1F, 0x8B}, 0, true},
        {"three bytes", {0x1F, 0x8B, 0x08}, 0, true},
        {"first byte wrong", {0x1E, 0x8B, 0x08, 0, 0, 0, 0, 0, 0, 3, 1, 2}, 0, false},
        {"second byte wrong", {0x1F, 0x8C, 0x08, 0, 0, 0, 0, 0, 0, 3, 1, 2}, 0, false},
        {"method not deflate", {0x1F, 0x8B, 0x07, 0, 0, 0, 0, 0, 0, 3, 1, 2}, 0, false},
        {"five bytes, wrong method", {0x1F, 0x8B, 0x09, 0, 0}, 0, false},
        {"plain text", text, 0, false},
        {"plain text, from the middle", text, 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TMemoryStream stream(c.data);
        stream.SetPosition(c.start);
        EXPECT_FALSE(IsGzipHeader(stream));
        EXPECT_EQ(stream.Position(), c.start);
        if (c.readsNothing) {
            EXPECT_EQ(stream.Reads(), 0);
        }
    }
}

TEST(IsGzipHeader, BareFourByteHeaderIsAFileCutShort)
{
    TMemoryStream stream({0x1F, 0x8B, 0x08, 0x00});
    ASSERT_TRUE(IsGzipHeader(stream));
    TZLibStream inflater(stream, -15);
    const TInflateOutcome outcome = ReadUntilError(inflater, 16);
    EXPECT_TRUE(outcome.data.empty());
    EXPECT_EQ(outcome.error, "unexpected end of file");
}

struct TFieldsCase {
    const char* name;
    TGzipFields fields;
};

TEST(IsGzipHeader, SkipsOptionalFieldsExactly)
{
    const Bytes payload = LogLines(3000);
    const Bytes deflated = RawDeflate(payload);
    // The extra body holds zeros and a byte that looks like a flag so that
    // only its length can be what skips it.
    const Bytes extraBody{0x41, 0x70, 0x00, 0x08, 0x00, 0x1F};
    const TFieldsCase cases[] = {
        {"no optional fields", {}},
        {"extra field", {.extra = extraBody}},
        {"empty extra field", {.extra = Bytes{}}},
        {"longest extra field", {.extra = RandomBytes(65535)}},
        {"name", {.name = "access.log"}},
        {"empty name", {.name = ""}},
        {"name filling one read block", {.name = std::string(255, 'n')}},
        {"name one past a read block", {.name = std::string(256, 'n')}},
        {"long name", {.name = std::string(1000, 'n')}},
        {"comment", {.comment = "rotated nightly"}},
        {"header crc", {.headerCrc = true}},
        {"all fields", {.extra = extraBody, .name = "access.log", .comment = "rotated nightly", .headerCrc = true}},
        {"text and reserved bits", {.extraFlags = 0x01 | 0x20 | 0x40 | 0x80, .name = "x"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes header = GzipHeader(c.fields);
        TMemoryStream stream(Concat({header, deflated, GzipTrailer(payload)}));
        ASSERT_TRUE(IsGzipHeader(stream));
        EXPECT_EQ(stream.Position(), static_cast<std::int64_t>(header.size()));
        TZLibStream inflater(stream, -15);
        EXPECT_EQ(ReadAll(inflater, 4096), payload);
    }
}

struct TTruncatedCase {
    const char* name;
    Bytes data;
};

// Each file ends inside its optional fields. The answer is still "gzip",
// reading stops at the end of the file, and the inflater finds the member
// cut short.
Bytes HeaderCutAfter(const TGzipFields& fields, std::size_t keep)
{
    Bytes header = GzipHeader(fields);
    header.resize(keep);
    return header;
}

std::vector<TTruncatedCase> TruncatedCases()
{
    const TGzipFields extra{.extra = Bytes(100, 0x55)};
    const TGzipFields named{.name = "access.log"};
    const TGzipFields commented{.comment = "rotated nightly"};
    const TGzipFields all{.extra = Bytes(4, 1), .name = "a", .comment = "b", .headerCrc = true};
    return {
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
}

TEST(IsGzipHeader, StopsAtTheEndOfATruncatedHeader)
{
    for (const auto& c : TruncatedCases()) {
        SCOPED_TRACE(c.name);
        TMemoryStream stream(c.data);
        ASSERT_TRUE(IsGzipHeader(stream));
        EXPECT_GE(stream.Position(), static_cast<std::int64_t>(c.data.size()));
        TZLibStream inflater(stream, -15);
        const TInflateOutcome outcome = ReadUntilError(inflater, 64);
        EXPECT_TRUE(outcome.data.empty());
        EXPECT_EQ(outcome.error, "unexpected end of file");
    }
}

TEST(IsGzipHeader, StopsAtTheEndOfATruncatedHeaderInAFile)
{
    const TTempDir dir;
    for (const auto& c : TruncatedCases()) {
        SCOPED_TRACE(c.name);
        TFileStream file(dir.Write("cut.gz", c.data));
        ASSERT_TRUE(IsGzipHeader(file));
        EXPECT_GE(file.Position(), static_cast<std::int64_t>(c.data.size()));
        TZLibStream inflater(file, -15);
        const TInflateOutcome outcome = ReadUntilError(inflater, 64);
        EXPECT_TRUE(outcome.data.empty());
        EXPECT_EQ(outcome.error, "unexpected end of file");
    }
}

}  // namespace
}  // namespace velliqor::test
