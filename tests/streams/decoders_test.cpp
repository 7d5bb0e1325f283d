// The xz, bzip2 and zstd readers against their own tools' output: several
// streams or frames, an empty one, a damaged and a cut-short file, read
// whole and in odd sizes; and the choice of reader by the first bytes.

#include "engine/testfiles.h"
#include "streams/decodingstream.h"
#include "streams/logdecoder.h"
#include "streams/zlibstream.h"
#include "teststreams.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace velliqor {
namespace {

using test::Bytes;
using test::TMemoryStream;

struct TTool {
    const char* name;
    const char* command;  // compresses standard input to standard output
};

const TTool kTools[] = {{"xz", "xz -c"}, {"bzip2", "bzip2 -c"}, {"zstd", "zstd -q -c"}, {"gzip", "gzip -c"}};

Bytes Compressed(const TTool& tool, const std::string& text)
{
    const std::string packed = test::CompressedBy(tool.command, text);
    return Bytes(packed.begin(), packed.end());
}

Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::string Text(int lines, const std::string& word)
{
    std::string text;
    for (int i = 0; i < lines; ++i) text += word + " line " + std::to_string(i * 7919 % 1000) + "\n";
    return text;
}

struct TOutcome {
    std::string data;
    std::string error;  // empty when the data ended normally
};

// Reads the file through the reader its first bytes choose, `readSize`
// bytes at a time (cycling through odd sizes when 0).
TOutcome ReadAll(const Bytes& file, std::size_t readSize)
{
    TMemoryStream source(file);
    TOutcome outcome;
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
    } catch (const EDecodeError& e) {
        outcome.error = e.what();
    } catch (const EZLibError& e) {
        outcome.error = e.what();
    }
    return outcome;
}

TEST(Decoders, ReadEveryStreamTheirToolsWrite)
{
    const std::string a = Text(5000, "alpha");
    const std::string b = Text(300, "bravo");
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
    const std::string text = Text(20000, "charlie");
    const struct {
        const char* tool;
        const char* damageMessage;
    } messages[] = {{"xz", "Data is corrupt"}, {"bzip2", "DATA_ERROR"}, {"zstd", ""}, {"gzip", ""}};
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
        {"three bytes of the xz magic", Bytes{0xFD, '7', 'z'}, true},
        {"an empty file", Bytes{}, true},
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
        if (c.plain) {
            EXPECT_EQ(source.Position(), 0) << c.name << ": a plain file is read from its start";
        }
        if (!c.plain && std::string(c.name) != "empty bzip2") {
            char buffer[16];
            EXPECT_EQ(std::string(buffer, decoder->Read(buffer, sizeof buffer)), "x\n") << c.name;
        }
    }
}

}  // namespace
}  // namespace velliqor
