// CRC-32 by carry-less multiplication against zlib's own.

#include "streams/crc32.h"

#include "deflatefixtures.h"

#include <gtest/gtest.h>

namespace velliqor::test {
namespace {

// crc32_z takes a size_t length, so the reference never narrows a size.
std::uint32_t ZLibCrc(std::uint32_t crc, const std::uint8_t* data, std::size_t size)
{
    return static_cast<std::uint32_t>(crc32_z(crc, data, size));
}

// Every length around the 16- and 64-byte steps, from every alignment,
// continuing a CRC already under way.
TEST(Crc32, MatchesZLibForEveryLengthAndAlignment)
{
    // Sixteen spare bytes let every offset from 0 to 15 read up to 1024 bytes inside the buffer.
    const Bytes data = RandomBytes(1024 + 16);
    for (std::size_t offset = 0; offset < 16; ++offset) {
        for (std::size_t size = 0; size <= 1024; ++size) {
            // The nonzero start, which is the check value proven below, tests continuing a CRC as
            // well as starting one.
            for (const std::uint32_t start : {0u, 0xCBF43926u}) {
                ASSERT_EQ(Crc32(start, data.data() + offset, size), ZLibCrc(start, data.data() + offset, size))
                    << "offset " << offset << ", size " << size << ", start " << start;
            }
        }
    }
}

TEST(Crc32, MatchesZLibOverLargeDataInPieces)
{
    const Bytes data = RandomBytes(3 << 20, 7);
    const std::uint32_t whole = ZLibCrc(0, data.data(), data.size());
    EXPECT_EQ(Crc32(0, data.data(), data.size()), whole);
    // Pieces of 63, 4096 and 65537 bytes put the joins at many alignments, and each chained result
    // must equal the whole.
    for (const std::size_t piece : {std::size_t{63}, std::size_t{4096}, std::size_t{65537}}) {
        std::uint32_t crc = 0;
        for (std::size_t at = 0; at < data.size(); at += piece) {
            crc = Crc32(crc, data.data() + at, std::min(piece, data.size() - at));
        }
        EXPECT_EQ(crc, whole) << "pieces of " << piece;
    }
    const Bytes check{'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    // The nine digits give the standard CRC-32 check value.
    EXPECT_EQ(Crc32(0, check.data(), check.size()), 0xCBF43926u);
}

}  // namespace
}  // namespace velliqor::test
