#include "engine/scan/linecount.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace velliqor {
namespace {

// The rule byte by byte: a line starts at a byte above 0x20 after a break.
std::int64_t PlainCount(const std::string& data, bool& betweenLines)
{
    std::int64_t lines = 0;
    for (const char c : data) {
        if (c == '\n' || c == '\r') {
            betweenLines = true;
        } else if (static_cast<unsigned char>(c) > 0x20 && betweenLines) {
            ++lines;
            betweenLines = false;
        }
    }
    return lines;
}

// Every length around the 64-byte blocks and every start within a vector,
// with bytes on both sides of 0x20 and of 0x80, so each tail and each block
// boundary of the vector paths is crossed; split in two, the count and the
// state carried between the parts must agree too.
TEST(CountLineStarts, AgreesWithAPlainCountAtEveryLengthAndAlignment)
{
    // Mixed bytes, and long runs of blanks that carry a break across blocks.
    const std::string mixed{'a', 'b', ' ', '\t', '\n', '\r', '\x01', '\x21', '\x7f', '\x80', '\xff', '\0'};
    const std::string sparse = std::string(60, ' ') + std::string{'\t', '\0', '\n', '\r', 'a'};
    std::mt19937 random(17);
    for (std::size_t length = 0; length <= 260; ++length) {
        for (std::size_t offset = 0; offset < 32; offset += 3) {
            const std::string& alphabet = random() % 2 == 0 ? mixed : sparse;
            std::string buffer(offset + length, 'x');
            for (std::size_t i = offset; i < buffer.size(); ++i) buffer[i] = alphabet[random() % alphabet.size()];
            const std::string data = buffer.substr(offset);
            const std::size_t split = random() % (length + 1);
            for (const bool startsBetween : {false, true}) {
                bool expectedState = startsBetween;
                const std::int64_t expected = PlainCount(data, expectedState);

                bool state = startsBetween;
                EXPECT_EQ(CountLineStarts(buffer.data() + offset, length, state), expected)
                    << "length " << length << " offset " << offset;
                EXPECT_EQ(state, expectedState) << "length " << length << " offset " << offset;

                bool splitState = startsBetween;
                const std::int64_t head = CountLineStarts(buffer.data() + offset, split, splitState);
                const std::int64_t tail = CountLineStarts(buffer.data() + offset + split, length - split, splitState);
                EXPECT_EQ(head + tail, expected) << "length " << length << " split at " << split;
                EXPECT_EQ(splitState, expectedState) << "length " << length << " split at " << split;
            }
        }
    }
}

}  // namespace
}  // namespace velliqor
