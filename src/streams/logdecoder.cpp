#include "logdecoder.h"

#include "bzip2blocks.h"
#include "bzip2stream.h"
#include "gzipheader.h"
#include "parallelbzip2stream.h"
#include "streamerror.h"
#include "xzstream.h"
#include "zlibstream.h"
#include "zstdstream.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <thread>

namespace velliqor {

namespace {

enum class TFormat { Plain, Gzip, Xz, Bzip2, Zstd, Cut };

bool StartsWith(const std::uint8_t* bytes, std::size_t size, std::string_view magic)
{
    return size >= magic.size() && std::memcmp(bytes, magic.data(), magic.size()) == 0;
}

// The whole of a short file is the start of `magic`.
bool IsCutInside(const std::uint8_t* bytes, std::size_t size, std::string_view magic)
{
    return size > 0 && size < magic.size() && std::memcmp(bytes, magic.data(), size) == 0;
}

constexpr std::string_view kXzMagic("\xFD"
                                    "7zXZ\0",
                                    6);
constexpr std::string_view kZstdMagic("\x28\xB5\x2F\xFD");
// The first block's magic, or the end's when the stream is empty.
constexpr std::string_view kBzip2Block("\x31\x41\x59\x26\x53\x59");
constexpr std::string_view kBzip2End("\x17\x72\x45\x38\x50\x90");
constexpr std::size_t kBzip2MagicSize = 4 + kBzip2Block.size();

// The whole of a short file is the start of a bzip2 stream's magic: "BZh",
// a level digit, then a block's or the end's magic.
bool IsBzip2Cut(const std::uint8_t* bytes, std::size_t size)
{
    if (size == 0 || size >= kBzip2MagicSize) return false;
    if (std::memcmp(bytes, "BZh", std::min<std::size_t>(size, 3)) != 0) return false;
    if (size <= 3) return true;
    if (!bzip2::IsLevel(bytes[3])) return false;
    const std::size_t rest = size - 4;
    return std::memcmp(bytes + 4, kBzip2Block.data(), rest) == 0 || std::memcmp(bytes + 4, kBzip2End.data(), rest) == 0;
}

// By the magic numbers. A bzip2 file is also asked for its first block's
// (or, when empty, its end's) magic, since a text line may well begin with
// "BZh1". `size` is less than asked for only where the file ends.
TFormat FormatOf(const std::uint8_t* bytes, std::size_t size, bool fileEnded)
{
    if (size >= 3 && IsGzipMemberStart(bytes)) return TFormat::Gzip;
    if (StartsWith(bytes, size, kXzMagic)) return TFormat::Xz;
    if (size >= kBzip2MagicSize && StartsWith(bytes, size, "BZh") && bzip2::IsLevel(bytes[3]) &&
        (std::memcmp(bytes + 4, kBzip2Block.data(), kBzip2Block.size()) == 0 ||
         std::memcmp(bytes + 4, kBzip2End.data(), kBzip2End.size()) == 0)) {
        return TFormat::Bzip2;
    }
    // A frame, or a skippable frame (magic 0x184D2A50 to 0x184D2A5F).
    if (StartsWith(bytes, size, kZstdMagic)) return TFormat::Zstd;
    if (size >= 4 && (bytes[0] & 0xF0) == 0x50 && std::memcmp(bytes + 1, "\x2A\x4D\x18", 3) == 0) {
        return TFormat::Zstd;
    }
    if (!fileEnded) return TFormat::Plain;
    // A skippable frame's magic is left out: its first byte may be any of
    // sixteen printable characters, and a file of one is more likely text.
    if (IsCutInside(bytes, size, "\x1F\x8B\x08") || IsCutInside(bytes, size, kXzMagic) ||
        IsCutInside(bytes, size, kZstdMagic) || IsBzip2Cut(bytes, size)) {
        return TFormat::Cut;
    }
    return TFormat::Plain;
}

}  // namespace

std::unique_ptr<TStream> OpenLogDecoder(TStream& file)
{
    std::array<std::uint8_t, kBzip2MagicSize> first{};
    const std::size_t got = file.Read(first.data(), first.size());
    file.Seek(-static_cast<std::int64_t>(got), TSeekOrigin::Current);
    switch (FormatOf(first.data(), got, got < first.size())) {
    case TFormat::Gzip:
        return std::make_unique<TZLibStream>(file, 16 + 15);
    case TFormat::Xz:
        return std::make_unique<TXzStream>(file);
    case TFormat::Bzip2:
        // Blocks on every core where the reader can go back to a stream's
        // start when something is amiss; else, and on one core, in turn.
        if (const unsigned cores = std::jthread::hardware_concurrency(); cores > 1 && file.SeeksAnywhere()) {
            return std::make_unique<TParallelBzip2Stream>(file, cores);
        }
        return std::make_unique<TBzip2Stream>(file);
    case TFormat::Zstd:
        return std::make_unique<TZstdStream>(file);
    case TFormat::Cut:
        throw EStreamError("unexpected end of file");
    case TFormat::Plain:
        break;
    }
    return nullptr;
}

}  // namespace velliqor
