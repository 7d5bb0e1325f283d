/*
 * Parses one gzip member header from the input buffer in stored field order. It reports whether
 * the header was read, absent, cut short, or failed its own CRC. Each optional field is consumed
 * while a running CRC-32 is extended over it, so the header CRC can be checked at the end.
 */
#include "gzipheader.h"

#include "crc32.h"

#include <array>

namespace velliqor {

TGzipHeader ReadGzipMemberHeader(TInputBuffer& input)
{
    constexpr std::uint8_t kHeaderCrc = 0x02;
    constexpr std::uint8_t kExtra = 0x04;
    constexpr std::uint8_t kName = 0x08;
    constexpr std::uint8_t kComment = 0x10;
    constexpr std::size_t kMagic = 3;

    std::array<std::uint8_t, kGzipFixedHeaderSize> fixed;
    if (!input.Read(fixed.data(), kMagic) || !IsGzipMemberStart(fixed.data())) {
        return TGzipHeader::NotAMember;
    }
    if (!input.Read(fixed.data() + kMagic, fixed.size() - kMagic)) {
        return TGzipHeader::Cut;
    }
    // Kept over every byte before it, whether the header carries one or not:
    // headers are small, and a hostile long name costs no more than its reading.
    std::uint32_t crc = Crc32(0, fixed.data(), fixed.size());
    const std::uint8_t flags = fixed[3];
    if (flags & kExtra) {
        std::array<std::uint8_t, 2> length;
        if (!input.Read(length.data(), length.size())) {
            return TGzipHeader::Cut;
        }
        crc = Crc32(crc, length.data(), length.size());
        // The length is two bytes, little-endian: bytes 0x10 and 0x01 make 272 bytes to skip.
        if (!input.Skip(std::size_t{length[0]} | std::size_t{length[1]} << 8, crc)) {
            return TGzipHeader::Cut;
        }
    }
    // The name and the comment each run through their zero terminator, which is counted into the
    // CRC.
    if ((flags & kName) && !input.SkipThroughZero(crc)) {
        return TGzipHeader::Cut;
    }
    if ((flags & kComment) && !input.SkipThroughZero(crc)) {
        return TGzipHeader::Cut;
    }
    if (flags & kHeaderCrc) {
        std::array<std::uint8_t, 2> stored;
        if (!input.Read(stored.data(), stored.size())) {
            return TGzipHeader::Cut;
        }
        // The stored CRC-16 is the low half of the CRC-32 over every header byte before it, stored
        // little-endian.
        if ((std::uint32_t{stored[0]} | std::uint32_t{stored[1]} << 8) != (crc & 0xFFFF)) {
            return TGzipHeader::BadCrc;
        }
    }
    return TGzipHeader::Read;
}

}  // namespace velliqor
