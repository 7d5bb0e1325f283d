#pragma once
// The pieces of the results file's layout that its writer and its reader
// share (docs/results-file.md): the header, the body's numbers and its end.

#include "engine/referrers/enginerow.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace velliqor::results {

// The magic, the version written and the oldest version that can read the
// file, each a 32-bit little-endian number.
inline constexpr std::size_t kHeaderSize = 16;
// The oldest version that can read what is written: the host texts stand
// among the engine rows, where a reader of version 1 would misread them.
inline constexpr std::uint32_t kReadableFromVersion = 2;
// The version that added each engine row's host text, after its charset.
inline constexpr std::uint32_t kHostTextVersion = 2;
// What the body ends in, after the last entry.
inline constexpr std::string_view kBodyEnd{"\0END", 4};
// A longer phrase is no part of a sound file: a line is cut at 16 MiB.
inline constexpr std::uint64_t kMaxPhraseSize = std::uint64_t{64} << 20;
// A log's name is a path that opened, which Linux takes up to 4,096 bytes.
inline constexpr std::uint64_t kMaxLogNameSize = 4096;
// The logs of one file, and the bytes of their names all told: a log a
// day for thousands of years, or an hourly one for a century, and what
// the reader then holds stays well under a few hundred megabytes.
inline constexpr std::uint64_t kMaxLogs = std::uint64_t{1} << 20;
inline constexpr std::uint64_t kMaxLogNameBytes = std::uint64_t{64} << 20;
// Engine rows are few, and their names and charsets short.
inline constexpr std::uint64_t kMaxEngineRows = 1024;
inline constexpr std::uint64_t kMaxEngineTextSize = 1024;

// Whether an engine table could hold a row of this name and charset.
inline bool IsEngineLabel(std::string_view name, std::string_view charset)
{
    return EngineNameFault(name).empty() && IsCharsetName(charset);
}
// Whether an engine table could hold a row of this host text; empty: none
// known.
inline bool IsEngineHostText(std::string_view host) { return host.empty() || HostTextFault(host).empty(); }

// Unsigned LEB128: seven bits a byte, the low ones first, the top bit set
// on every byte but the last. At most 10 bytes.
inline std::size_t PutVarint(char* out, std::uint64_t value)
{
    std::size_t size = 0;
    while (value >= 0x80) {
        out[size++] = static_cast<char>(value | 0x80);
        value >>= 7;
    }
    out[size++] = static_cast<char>(value);
    return size;
}

// Signed numbers: 0, -1, 1, -2, ... as 0, 1, 2, 3, ...
inline std::uint64_t ZigZag(std::int64_t value)
{
    return (static_cast<std::uint64_t>(value) << 1) ^ static_cast<std::uint64_t>(value >> 63);
}
inline std::int64_t UnZigZag(std::uint64_t value)
{
    return static_cast<std::int64_t>(value >> 1) ^ -static_cast<std::int64_t>(value & 1);
}

}  // namespace velliqor::results
