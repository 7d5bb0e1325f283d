/*
 * Builds compressed test inputs with zlib: repeatable random and log-like data, and raw deflate
 * streams. Gzip members are assembled from a hand-built header, raw deflate data and a trailer. A
 * reference inflate gives the output that a streaming reader can be compared with, and Prefix cuts
 * any input short for truncation tests.
 */
#pragma once
// Test data: raw deflate made with zlib, hand-built gzip members, and a
// reference inflate to compare against.

#include "teststreams.h"

#include <zlib.h>

#include <optional>
#include <random>
#include <stdexcept>
#include <string>

namespace velliqor::test {

inline Bytes RandomBytes(std::size_t size, unsigned seed = 1)
{
    // A fixed seed gives the same bytes on every run; each byte is the low eight bits of one draw.
    std::mt19937 generator(seed);
    Bytes data(size);
    for (auto& byte : data) {
        byte = static_cast<std::uint8_t>(generator());
    }
    return data;
}

// Log-like lines: compresses well but is not one long run.
inline Bytes LogLines(std::size_t size)
{
    Bytes data;
    for (unsigned i = 0; data.size() < size; ++i) {
        const std::string line =
            "10.0.0." + std::to_string(i % 251) + " - - [01/Jan/2024:00:00:" + std::to_string(i % 60) +
            "] \"GET /page/" + std::to_string(i * 7919 % 10007) + " HTTP/1.1\" 200 " + std::to_string(i % 5000) + "\n";
        data.insert(data.end(), line.begin(), line.end());
    }
    // Counters with different periods keep the lines varied, and this resize cuts the last line so
    // the data is exactly size bytes.
    data.resize(size);
    return data;
}

inline Bytes RawDeflate(const Bytes& data, int level = Z_DEFAULT_COMPRESSION)
{
    z_stream z{};
    // Window bits of -15 make zlib write raw deflate, with no zlib header or check value.
    if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw std::runtime_error("deflateInit2 failed");
    }
    // A buffer of deflateBound bytes lets a single Z_FINISH call finish, so any other result is an
    // error.
    Bytes out(deflateBound(&z, static_cast<uLong>(data.size())));
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int code = deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    if (code != Z_STREAM_END) {
        throw std::runtime_error("deflate did not finish");
    }
    return out;
}

// Everything zlib can inflate from `input` at once, with room to spare:
// the most a streaming reader could deliver from the same bytes.
inline Bytes ReferenceInflate(const Bytes& input, std::size_t room)
{
    z_stream z{};
    if (inflateInit2(&z, -15) != Z_OK) {
        throw std::runtime_error("inflateInit2 failed");
    }
    Bytes out(room);
    z.next_in = const_cast<Bytef*>(input.data());
    z.avail_in = static_cast<uInt>(input.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    // Inflating stops at the stream end or a data error. It also stops when no progress is
    // possible, because the input ran out or the room is full. The bytes written before the stop
    // are kept.
    while (inflate(&z, Z_NO_FLUSH) == Z_OK) {}
    out.resize(z.total_out);
    inflateEnd(&z);
    return out;
}

struct TGzipFields {
    std::uint8_t extraFlags = 0;  // FTEXT and reserved bits, carried but meaningless
    std::optional<Bytes> extra{};
    std::optional<std::string> name{};
    std::optional<std::string> comment{};
    bool headerCrc = false;
};

inline Bytes GzipHeader(const TGzipFields& fields = {})
{
    std::uint8_t flags = fields.extraFlags;
    flags |= fields.headerCrc ? 0x02 : 0;
    flags |= fields.extra ? 0x04 : 0;
    flags |= fields.name ? 0x08 : 0;
    flags |= fields.comment ? 0x10 : 0;
    // With no optional fields the header is these ten bytes: the magic, method 8, the flags, a
    // fixed time and two fixed bytes.
    Bytes header{0x1F, 0x8B, 8, flags, 0x12, 0x34, 0x56, 0x78, 0, 3};
    if (fields.extra) {
        // The length of the extra field comes first, as two little-endian bytes.
        header.push_back(static_cast<std::uint8_t>(fields.extra->size()));
        header.push_back(static_cast<std::uint8_t>(fields.extra->size() >> 8));
        header.insert(header.end(), fields.extra->begin(), fields.extra->end());
    }
    for (const auto* text : {&fields.name, &fields.comment}) {
        if (*text) {
            header.insert(header.end(), (*text)->begin(), (*text)->end());
            header.push_back(0);
        }
    }
    if (fields.headerCrc) {
        // The header check is the low 16 bits of the CRC-32 of all the header bytes before it.
        const uLong crc = crc32(0, header.data(), static_cast<uInt>(header.size()));
        header.push_back(static_cast<std::uint8_t>(crc));
        header.push_back(static_cast<std::uint8_t>(crc >> 8));
    }
    return header;
}

// CRC-32 and size of the uncompressed data, little-endian.
inline Bytes GzipTrailer(const Bytes& data)
{
    const uLong crc = crc32(0, data.data(), static_cast<uInt>(data.size()));
    // The cast keeps the size modulo 2^32; for empty data the trailer is eight zero bytes.
    const auto size = static_cast<std::uint32_t>(data.size());
    Bytes trailer;
    for (int shift = 0; shift < 32; shift += 8) {
        trailer.push_back(static_cast<std::uint8_t>(crc >> shift));
    }
    for (int shift = 0; shift < 32; shift += 8) {
        trailer.push_back(static_cast<std::uint8_t>(size >> shift));
    }
    return trailer;
}

inline Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// A whole member: header, deflate data, trailer.
inline Bytes GzipMember(const Bytes& data, const TGzipFields& fields = {})
{
    return Concat({GzipHeader(fields), RawDeflate(data), GzipTrailer(data)});
}

inline Bytes Prefix(const Bytes& bytes, std::size_t size)
{
    // size must not exceed bytes.size().
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
}

}  // namespace velliqor::test
