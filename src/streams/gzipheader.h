#pragma once
// The gzip member header: how a member starts, and how the header with its
// optional fields is read off the inflater's input, for the first member of
// a file and for those after it alike.

#include "inputbuffer.h"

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

enum class TGzipHeader {
    Read,        // the input stands on the member's deflate data
    NotAMember,  // the first bytes start no member (they are used up)
    Cut,         // the data ends inside the header
    BadCrc,      // the header's own CRC-16 does not match it
};

// Reads a member header off the front of `input`: the fixed header, then
// the optional fields that its flags announce, in the order they are
// stored (extra field, name, comment, header CRC). The text flag and the
// reserved bits carry nothing to read. Reads forward only, so a source that
// cannot go back (a pipe) serves as well as a file, whatever the fields'
// lengths.
TGzipHeader ReadGzipMemberHeader(TInputBuffer& input);

}  // namespace velliqor
