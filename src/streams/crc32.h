#pragma once
// CRC-32 as gzip trailers hold it (zlib's crc32()), computed by ISA-L's
// folding code: checking every inflated byte with zlib's would slow the
// inflating down by a tenth.

#include <cstddef>
#include <cstdint>

namespace velliqor {

// Extends `crc` (0 before the first byte) over `size` bytes at `data`.
std::uint32_t Crc32(std::uint32_t crc, const std::uint8_t* data, std::size_t size);

}  // namespace velliqor
