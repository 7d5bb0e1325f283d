#include "gzipheader.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace velliqor {

namespace {

constexpr std::uint8_t kFlagHeaderCrc = 0x02;
constexpr std::uint8_t kFlagExtra = 0x04;
constexpr std::uint8_t kFlagName = 0x08;
constexpr std::uint8_t kFlagComment = 0x10;

// Consumes a zero-terminated field, terminator included. Reads in blocks
// rather than byte by byte and gives back what follows the terminator. A
// file that ends inside the field leaves the stream at its end.
void SkipZeroTerminated(TStream& stream)
{
    std::array<std::uint8_t, 256> block;
    for (;;) {
        const std::size_t got = stream.Read(block.data(), block.size());
        if (got == 0) {
            return;
        }
        const auto end = block.begin() + static_cast<std::ptrdiff_t>(got);
        const auto zero = std::find(block.begin(), end, std::uint8_t{0});
        if (zero != end) {
            const auto after = static_cast<std::int64_t>(end - zero - 1);
            if (after > 0) {
                stream.Seek(-after, SeekOrigin::Current);
            }
            return;
        }
    }
}

}  // namespace

bool IsGzipHeader(TStream& stream)
{
    if (stream.Size() < 4) {
        return false;
    }

    // A file shorter than the fixed header is judged with the missing bytes
    // as zero.
    std::array<std::uint8_t, 10> header{};
    const std::size_t n = stream.Read(header.data(), header.size());
    if (header[0] != 0x1F || header[1] != 0x8B || header[2] != 8) {
        stream.Seek(-static_cast<std::int64_t>(n), SeekOrigin::Current);
        return false;
    }

    // Optional fields in the order they are stored. The text flag and the
    // reserved bits carry nothing to skip.
    const std::uint8_t flags = header[3];
    if (flags & kFlagExtra) {
        std::array<std::uint8_t, 2> length{};
        stream.Read(length.data(), length.size());
        const std::int64_t extraLength = length[0] | (length[1] << 8);
        stream.Seek(extraLength, SeekOrigin::Current);
    }
    if (flags & kFlagName) {
        SkipZeroTerminated(stream);
    }
    if (flags & kFlagComment) {
        SkipZeroTerminated(stream);
    }
    if (flags & kFlagHeaderCrc) {
        std::array<std::uint8_t, 2> crc{};
        stream.Read(crc.data(), crc.size());
    }
    return true;
}

}  // namespace velliqor
