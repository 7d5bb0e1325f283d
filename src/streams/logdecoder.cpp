#include "logdecoder.h"

#include "bzip2stream.h"
#include "gzipheader.h"
#include "xzstream.h"
#include "zlibstream.h"
#include "zstdstream.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

namespace velliqor {

namespace {

enum class TFormat { Plain, Xz, Bzip2, Zstd };

bool StartsWith(const std::uint8_t* bytes, std::size_t size, const char* magic, std::size_t length)
{
    return size >= length && std::memcmp(bytes, magic, length) == 0;
}

// The formats other than gzip, by their magic numbers. A bzip2 file is also
// asked for its first block's (or, when empty, its end's) magic, since a
// text line may well begin with "BZh1".
TFormat FormatOf(const std::uint8_t* bytes, std::size_t size)
{
    if (StartsWith(bytes, size,
                   "\xFD"
                   "7zXZ\0",
                   6))
        return TFormat::Xz;
    if (StartsWith(bytes, size, "BZh", 3) && size >= 10 && bytes[3] >= '1' && bytes[3] <= '9' &&
        (std::memcmp(bytes + 4, "\x31\x41\x59\x26\x53\x59", 6) == 0 ||
         std::memcmp(bytes + 4, "\x17\x72\x45\x38\x50\x90", 6) == 0)) {
        return TFormat::Bzip2;
    }
    // A frame, or a skippable frame (magic 0x184D2A50 to 0x184D2A5F).
    if (StartsWith(bytes, size, "\x28\xB5\x2F\xFD", 4)) return TFormat::Zstd;
    if (size >= 4 && (bytes[0] & 0xF0) == 0x50 && std::memcmp(bytes + 1, "\x2A\x4D\x18", 3) == 0) {
        return TFormat::Zstd;
    }
    return TFormat::Plain;
}

}  // namespace

std::unique_ptr<TStream> OpenLogDecoder(TStream& file)
{
    if (IsGzipHeader(file)) return std::make_unique<TZLibStream>(file, -15);

    std::array<std::uint8_t, 10> first{};
    const std::size_t got = file.Read(first.data(), first.size());
    file.Seek(-static_cast<std::int64_t>(got), TSeekOrigin::Current);
    switch (FormatOf(first.data(), got)) {
    case TFormat::Xz:
        return std::make_unique<TXzStream>(file);
    case TFormat::Bzip2:
        return std::make_unique<TBzip2Stream>(file);
    case TFormat::Zstd:
        return std::make_unique<TZstdStream>(file);
    case TFormat::Plain:
        break;
    }
    return nullptr;
}

}  // namespace velliqor
