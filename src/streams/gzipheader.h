#pragma once
// The gzip member header: how a member starts and how its optional fields
// are skipped, for the first member of a file (read from the stream) and
// for the members after it (read from the inflater's input buffer) alike.

#include "stream.h"

#include <cstddef>
#include <cstdint>

namespace velliqor {

// Magic number, method, flags, time, extra flags, system.
constexpr std::size_t kGzipFixedHeaderSize = 10;

// True when `bytes` (three of them) open a member: the magic number and the
// deflate method.
constexpr bool IsGzipMemberStart(const std::uint8_t* bytes)
{
    return bytes[0] == 0x1F && bytes[1] == 0x8B && bytes[2] == 8;
}

// Skips the optional fields that `flags` (the fixed header's fourth byte)
// announces, in the order they are stored: extra field, name, comment,
// header CRC (skipped, not verified). The text flag and the reserved bits
// carry nothing to skip. `input` offers Read(bytes, count), Skip(count) and
// SkipThroughZero(), each false when the data ends first. Returns false
// when the data ends inside the fields.
template <typename Input>
bool SkipGzipHeaderFields(std::uint8_t flags, Input& input)
{
    constexpr std::uint8_t kHeaderCrc = 0x02;
    constexpr std::uint8_t kExtra = 0x04;
    constexpr std::uint8_t kName = 0x08;
    constexpr std::uint8_t kComment = 0x10;
    if (flags & kExtra) {
        std::uint8_t length[2];
        if (!input.Read(length, 2) || !input.Skip(std::size_t{length[0]} | std::size_t{length[1]} << 8)) {
            return false;
        }
    }
    if ((flags & kName) && !input.SkipThroughZero()) {
        return false;
    }
    if ((flags & kComment) && !input.SkipThroughZero()) {
        return false;
    }
    return !(flags & kHeaderCrc) || input.Skip(2);
}

// True when the stream starts with a gzip member header; the header, with
// its optional fields, is then consumed and the stream stands on the first
// byte of the deflate data, or at or past its end when the file ends inside
// the header. False leaves the position where it was.
bool IsGzipHeader(TStream& stream);

}  // namespace velliqor
