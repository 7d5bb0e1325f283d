#pragma once
// The bits of a bzip2 stream: where its blocks and its end begin (48-bit
// magic numbers at any bit), and one block framed as a stream of its own,
// whose combined CRC is the block's, so that libbz2 decodes and checks it
// apart from the others. Bits count from the high bit of the first byte.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velliqor::bzip2 {

inline constexpr std::uint64_t kBlockMagic = 0x314159265359;
inline constexpr std::uint64_t kEndMagic = 0x177245385090;
inline constexpr unsigned kMagicBits = 48;
// The magic and the 32-bit CRC after it, of a block or of the stream.
inline constexpr unsigned kMarkBits = kMagicBits + 32;

// The level digit after "BZh", '1' to '9': the block size in 100 kB.
inline bool IsLevel(std::uint8_t byte) { return byte >= '1' && byte <= '9'; }

// `count` (at most 57) bits from bit `bit` on, as a number; every byte they
// touch must be there.
std::uint64_t ReadBits(const std::uint8_t* bytes, std::uint64_t bit, unsigned count);

// The first bit in [from, to - 48] where either magic begins, or `to` when
// none does: only magics wholly before bit `to` are found.
std::uint64_t FindMagic(const std::uint8_t* bytes, std::uint64_t from, std::uint64_t to);

// The stream's running CRC after one more block.
inline std::uint32_t CombineCrc(std::uint32_t combined, std::uint32_t block)
{
    return ((combined << 1) | (combined >> 31)) ^ block;
}

// Replaces `out` with a stream of level `level` ('1'..'9') holding the block
// of bits [from, to) (its magic first), ended by the end magic and `crc`,
// the block's own.
void FrameBlock(const std::uint8_t* bytes, std::uint64_t from, std::uint64_t to, char level, std::uint32_t crc,
                std::vector<char>& out);

}  // namespace velliqor::bzip2
