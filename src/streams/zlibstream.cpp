#include "zlibstream.h"

#include "crc32.h"
#include "gzipheader.h"

#include <algorithm>
#include <array>
#include <climits>

namespace velliqor {

namespace {

// zlib's own texts, kept here because zError() indexes a table without a
// range check and an unknown code would read past its end.
std::string ErrorText(int code)
{
    switch (code) {
    case Z_ERRNO:
        return "file error";
    case Z_STREAM_ERROR:
        return "stream error";
    case Z_DATA_ERROR:
        return "data error";
    case Z_MEM_ERROR:
        return "insufficient memory";
    case Z_BUF_ERROR:
        return "buffer error";
    case Z_VERSION_ERROR:
        return "incompatible version";
    default:
        return "unknown zlib error " + std::to_string(code);
    }
}

std::uint32_t LittleEndian32(const std::uint8_t* bytes)
{
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

[[noreturn]] void InvalidOperation()
{
    throw EZLibError("Invalid ZStream operation!");
}

}  // namespace

int ZLibCheck(int code)
{
    if (code < 0) {
        throw EZLibError(ErrorText(code));
    }
    return code;
}

TZLibStream::TZLibStream(TStream& source, int windowBits)
    : input_(source)
    , gzipMembers_(windowBits < 0)
{
    // A failing inflateInit2 frees what it allocated, and the destructor
    // does not run, so nothing is left to end.
    ZLibCheck(inflateInit2(&zstream_, windowBits));
}

TZLibStream::~TZLibStream()
{
    inflateEnd(&zstream_);
}

int TZLibStream::InflateInto(Bytef*& out, std::size_t& remaining)
{
    // avail_out is an uInt; larger requests are served in several calls.
    const auto room = static_cast<uInt>(std::min<std::size_t>(remaining, UINT_MAX));
    zstream_.next_in = const_cast<Bytef*>(input_.Data());
    zstream_.avail_in = static_cast<uInt>(input_.Size());
    zstream_.next_out = out;
    zstream_.avail_out = room;
    const int code = inflate(&zstream_, Z_NO_FLUSH);
    input_.Consume(input_.Size() - zstream_.avail_in);
    const uInt produced = room - zstream_.avail_out;
    // While the bytes are still in the cache.
    crc_ = Crc32(crc_, out, produced);
    out += produced;
    remaining -= produced;
    return code;
}

std::size_t TZLibStream::Read(void* buffer, std::size_t count)
{
    auto* out = static_cast<Bytef*>(buffer);
    std::size_t remaining = count;
    while (remaining > 0 && !ended_ && error_.empty()) {
        // At the end of the source zlib may still hold output decoded from
        // input it has already taken (the rest of a long match): it comes
        // out before the end is noticed.
        input_.Fill();
        const int code = InflateInto(out, remaining);
        if (code == Z_STREAM_END) {
            EndMember();
        } else if (code == Z_BUF_ERROR) {
            // No progress with room to spare: the input has run out.
            error_ = "unexpected end of file";
        } else if (code == Z_NEED_DICT) {
            // No dictionary can be supplied; asking again would never progress.
            error_ = "need dictionary";
        } else if (code < 0) {
            error_ = ErrorText(code);
        }
    }
    if (!error_.empty() && remaining == count && count > 0) {
        throw EZLibError(error_);
    }
    return count - remaining;
}

void TZLibStream::EndMember()
{
    if (!gzipMembers_) {
        ended_ = true;
        return;
    }
    // Each field is checked as soon as it is in: a wrong CRC is reported
    // even when the file ends inside the length after it.
    std::array<std::uint8_t, 4> field;
    if (!input_.Read(field.data(), field.size())) {
        error_ = "unexpected end of file";
    } else if (LittleEndian32(field.data()) != crc_) {
        error_ = "incorrect data check";
    } else if (!input_.Read(field.data(), field.size())) {
        error_ = "unexpected end of file";
    } else if (LittleEndian32(field.data()) != static_cast<std::uint32_t>(zstream_.total_out)) {
        error_ = "incorrect length check";
    } else {
        StartNextMember();
    }
}

void TZLibStream::StartNextMember()
{
    std::array<std::uint8_t, kGzipFixedHeaderSize> header;
    const std::size_t magic = 3;
    if (!input_.Read(header.data(), magic) || !IsGzipMemberStart(header.data())) {
        ended_ = true;
        return;
    }
    if (!input_.Read(header.data() + magic, header.size() - magic) || !SkipGzipHeaderFields(header[3], input_)) {
        error_ = "unexpected end of file";
        return;
    }
    // inflateReset keeps raw mode: every member's header is read here, by
    // the same rules as the first one's.
    ZLibCheck(inflateReset(&zstream_));
    crc_ = 0;
}

std::size_t TZLibStream::Write(const void*, std::size_t)
{
    InvalidOperation();
}

std::int64_t TZLibStream::Seek(std::int64_t, SeekOrigin)
{
    InvalidOperation();
}

}  // namespace velliqor
