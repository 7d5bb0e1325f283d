// The xz, bzip2 and zstd readers against their own tools' output: several
// streams or frames, an empty one, a damaged and a cut-short file, read
// whole and in odd sizes; and the choice of reader by the first bytes.

#include "streams/decodingstream.h"
#include "streams/logdecoder.h"
#include "streams/zlibstream.h"
#include "support/testfiles.h"
#include "teststreams.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace velliqor {
namespace {

using test::Bytes;
using test::operator+;
using test::Text;
using test::TMemoryStream;

struct TTool {
    const char* name;
    const char* command;  // compresses standard input to standard output
};

// xz in blocks: written on two threads in blocks of 16 KiB, so that the
// reader decodes several at once.
const TTool kTools[] = {{"xz", "xz -c"},
                        {"bzip2", "bzip2 -c"},
                        {"zstd", "zstd -q -c"},
                        {"gzip", "gzip -c"},
                        {"xz in blocks", "xz -c -T2 --block-size=16KiB"}};

Bytes Compressed(const TTool& tool, const std::string& text)
{
    const std::string packed = test::CompressedBy(tool.command, text);
    return Bytes(packed.begin(), packed.end());
}

struct TOutcome {
    std::string data;
    std::string error;       // empty when the data ended normally
    std::uint64_t trailing;  // bytes ignored after the data
};

// Reads the file through the reader its first bytes choose, `readSize`
// bytes at a time (cycling through odd sizes when 0).
TOutcome ReadAll(const Bytes& file, std::size_t readSize)
{
    TMemoryStream source(file);
    TOutcome outcome{};
    try {
        std::unique_ptr<TStream> decoder = OpenLogDecoder(source);
        if (!decoder) {
            outcome.error = "read as plain";
            return outcome;
        }
        const std::size_t odd[] = {1, 7, 300, 4096, 65537};
        char buffer[70000];
        for (int i = 0;; ++i) {
            const std::size_t want = readSize ? readSize : odd[i % 5];
            const std::size_t got = decoder->Read(buffer, want);
            outcome.data.append(buffer, got);
            // The gzip reader tells of a damage at the read after the bytes
            // before it: read on until nothing comes.
            if (got == 0) break;
        }
        outcome.trailing = decoder->TrailingBytesIgnored();
    } catch (const EDecodeError& e) {
        outcome.error = e.what();
    } catch (const EZLibError& e) {
        outcome.error = e.what();
    }
    return outcome;
}

TEST(Decoders, ReadEveryStreamTheirToolsWrite)
{
    const std::string a = Text(5000, "alpha", 1000);
    const std::string b = Text(300, "bravo", 1000);
    for (const TTool& tool : kTools) {
        const struct {
            const char* name;
            Bytes file;
            std::string expected;
        } cases[] = {
            {"one stream", Compressed(tool, a), a},
            {"two streams", Compressed(tool, a) + Compressed(tool, b), a + b},
            {"an empty stream between two", Compressed(tool, b) + Compressed(tool, "") + Compressed(tool, a), b + a},
            {"an empty stream alone", Compressed(tool, ""), ""},
        };
        for (const auto& c : cases) {
            for (const std::size_t readSize : {std::size_t{0}, std::size_t{65536}}) {
                const TOutcome outcome = ReadAll(c.file, readSize);
                EXPECT_EQ(outcome.error, "") << tool.name << ", " << c.name << ", reads of " << readSize;
                EXPECT_TRUE(outcome.data == c.expected)
                    << tool.name << ", " << c.name << ", reads of " << readSize << ": " << outcome.data.size()
                    << " bytes, not " << c.expected.size();
            }
        }
    }
}

// A damaged or cut-short file ends with an error carrying the library's own
// message; what a cut-short file gave before it is the start of the data.
TEST(Decoders, RefuseDamagedAndCutShortFiles)
{
    const std::string text = Text(20000, "charlie", 1000);
    const struct {
        const char* tool;
        const char* damageMessage;
    } messages[] = {{"xz", "Data is corrupt"},
                    {"bzip2", "Data is corrupt"},
                    {"zstd", ""},
                    {"gzip", ""},
                    {"xz in blocks", "Data is corrupt"}};
    for (const TTool& tool : kTools) {
        SCOPED_TRACE(tool.name);
        const Bytes whole = Compressed(tool, text) + Compressed(tool, text);
        const std::size_t second = whole.size() / 2;

        for (const std::size_t keep : {second + 6, second + second / 2, whole.size() - 1}) {
            const TOutcome cut = ReadAll(Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(keep)), 0);
            EXPECT_EQ(cut.error, "unexpected end of file") << "cut at " << keep << " of " << whole.size();
            EXPECT_EQ(cut.data, (text + text).substr(0, cut.data.size())) << "cut at " << keep;
        }

        Bytes damaged = whole;
        for (std::size_t i = second / 2; i < second / 2 + 64; ++i) damaged[i] ^= 0x55;
        const TOutcome bad = ReadAll(damaged, 0);
        EXPECT_NE(bad.error, "") << "damage not seen";
        EXPECT_NE(bad.error, "unexpected end of file");
        for (const auto& m : messages) {
            if (std::string(m.tool) == tool.name && *m.damageMessage) {
                EXPECT_EQ(bad.error, m.damageMessage);
            }
        }
        // The checks come at the end of a block or frame, so what came
        // before the error need not be true data; it never runs past it.
        EXPECT_LT(bad.data.size(), 2 * text.size());
    }
}

// Text after the last stream: gzip and bzip2 read past it, as their tools
// do, and count it; xz and zstd refuse it, as theirs do.
TEST(Decoders, TextAfterTheLastStreamIsCountedOrRefused)
{
    const std::string text = Text(300, "delta", 1000);
    const std::string tail = "10.0.0.1 - - \"GET / HTTP/1.1\" 200\n";
    const std::string longTail(200000, 'x');
    for (const TTool& tool : kTools) {
        SCOPED_TRACE(tool.name);
        const bool counts = std::string(tool.name) == "gzip" || std::string(tool.name) == "bzip2";
        for (const std::string& after : {tail, longTail, std::string("z")}) {
            const TOutcome outcome = ReadAll(Compressed(tool, text) + Bytes(after.begin(), after.end()), 0);
            if (counts) {
                EXPECT_EQ(outcome.error, "");
                EXPECT_TRUE(outcome.data == text);
                EXPECT_EQ(outcome.trailing, after.size());
            } else {
                EXPECT_NE(outcome.error, "");
            }
        }
        const TOutcome clean = ReadAll(Compressed(tool, text), 4096);
        EXPECT_EQ(clean.error, "");
        EXPECT_EQ(clean.trailing, 0u);
    }
}

TEST(Decoders, TheFirstBytesChooseTheReader)
{
    const struct {
        const char* name;
        Bytes file;
        bool plain;
    } cases[] = {
        {"text", Bytes{'1', '0', '.', '0', ' ', '-', '\n'}, true},
        {"text starting like bzip2", Bytes{'B', 'Z', 'h', '9', ' ', 'i', 's', ' ', 'a', ' ', 'w', 'o', 'r', 'd', '\n'},
         true},
        {"an empty file", Bytes{}, true},
        {"gzip", Compressed(kTools[3], "x\n"), false},
        {"xz", Compressed(kTools[0], "x\n"), false},
        {"bzip2", Compressed(kTools[1], "x\n"), false},
        {"empty bzip2", Compressed(kTools[1], ""), false},
        {"zstd", Compressed(kTools[2], "x\n"), false},
        {"zstd behind a skippable frame",
         Bytes{0x5A, 0x2A, 0x4D, 0x18, 2, 0, 0, 0, 'h', 'i'} + Compressed(kTools[2], "x\n"), false},
    };
    for (const auto& c : cases) {
        TMemoryStream source(c.file);
        const std::unique_ptr<TStream> decoder = OpenLogDecoder(source);
        EXPECT_EQ(decoder == nullptr, c.plain) << c.name;
        EXPECT_EQ(source.Position(), 0) << c.name << ": a file is read from its start";
        if (!c.plain && std::string(c.name) != "empty bzip2") {
            char buffer[16];
            EXPECT_EQ(std::string(buffer, decoder->Read(buffer, sizeof buffer)), "x\n") << c.name;
        }
    }
}

// A file that is all the first bytes of a magic number is a compressed file
// cut short, not a log of a few bytes; one byte more that breaks the magic
// makes it text again.
TEST(Decoders, AFileCutInsideAMagicNumberIsCutShort)
{
    const auto bytes = [](std::string_view text) { return Bytes(text.begin(), text.end()); };
    const struct {
        const char* name;
        Bytes file;
        bool cut;
    } cases[] = {
        {"gzip, 1 byte", {0x1F}, true},
        {"gzip, 2 bytes", {0x1F, 0x8B}, true},
        {"gzip, its whole magic", {0x1F, 0x8B, 0x08}, true},
        {"xz, 1 byte", {0xFD}, true},
        {"xz, 5 bytes", {0xFD, '7', 'z', 'X', 'Z'}, true},
        {"bzip2, 1 byte", bytes("B"), true},
        {"bzip2, 3 bytes", bytes("BZh"), true},
        {"bzip2, with its level", bytes("BZh9"), true},
        {"bzip2, 9 bytes", bytes("BZh91AY&S"), true},
        {"bzip2, empty stream's end cut", bytes("BZh9\x17\x72\x45"), true},
        {"zstd, 3 bytes", {0x28, 0xB5, 0x2F}, true},
        {"gzip's first byte and text", {0x1F, '\n'}, false},
        {"xz's first bytes and text", {0xFD, '7', 'z', '\n'}, false},
        {"BZ and text", bytes("BZ\n"), false},
        {"BZh and no level", bytes("BZhx"), false},
        {"bzip2's first 9 bytes but one", bytes("BZh91AY&T"), false},
        {"a letter that may start a skippable frame", bytes("P"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TMemoryStream source(c.file);
        std::string error;
        try {
            const std::unique_ptr<TStream> decoder = OpenLogDecoder(source);
            // The whole gzip magic makes a gzip reader, which finds the
            // header cut.
            if (decoder) {
                char buffer[16];
                decoder->Read(buffer, sizeof buffer);
            }
        } catch (const EStreamError& e) {
            error = e.what();
        }
        EXPECT_EQ(error, c.cut ? "unexpected end of file" : "");
    }
}

}  // namespace
}  // namespace velliqor
