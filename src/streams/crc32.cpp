/*
 * Continues a gzip CRC-32 over the given bytes using ISA-L.
 */
#include "crc32.h"

#include <isa-l/crc.h>

namespace velliqor {

std::uint32_t Crc32(std::uint32_t crc, const std::uint8_t* data, std::size_t size)
{
    return crc32_gzip_refl(crc, data, size);
}

}  // namespace velliqor
