#include "zlibstream.h"

#include <algorithm>
#include <climits>
#include <string>

namespace velliqor {

namespace {

// zlib's own texts, kept here because zError() indexes a table without a
// range check and an unknown code would read past its end.
const char* ErrorText(int code)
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
        return nullptr;
    }
}

[[noreturn]] void InvalidOperation()
{
    throw EZLibError("Invalid ZStream operation!");
}

}  // namespace

int ZLibCheck(int code)
{
    if (code >= 0) {
        return code;
    }
    if (const char* text = ErrorText(code)) {
        throw EZLibError(text);
    }
    throw EZLibError("unknown zlib error " + std::to_string(code));
}

TZLibStream::TZLibStream(TStream& source, int windowBits)
    : source_(source)
    , sourcePosition_(source.Position())
{
    zstream_.next_in = input_.data();
    zstream_.avail_in = 0;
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
    const auto chunk = static_cast<uInt>(std::min<std::size_t>(remaining, UINT_MAX));
    zstream_.next_out = out;
    zstream_.avail_out = chunk;
    const int code = inflate(&zstream_, Z_NO_FLUSH);
    const std::size_t produced = chunk - zstream_.avail_out;
    out += produced;
    remaining -= produced;
    if (code == Z_NEED_DICT) {
        // No dictionary can be supplied; asking again would never progress.
        throw EZLibError("need dictionary");
    }
    return code;
}

std::size_t TZLibStream::Read(void* buffer, std::size_t count)
{
    auto* out = static_cast<Bytef*>(buffer);
    std::size_t remaining = count;

    // The source is shared; someone else may have moved it since.
    if (source_.Position() != sourcePosition_) {
        source_.SetPosition(sourcePosition_);
    }

    while (remaining > 0 && !ended_) {
        if (zstream_.avail_in == 0) {
            const std::size_t got = source_.Read(input_.data(), input_.size());
            zstream_.next_in = input_.data();
            zstream_.avail_in = static_cast<uInt>(got);
            if (got == 0) {
                // The data is cut short. zlib may still hold output decoded
                // from input it has already taken (the rest of a long match);
                // deliver that before reporting the end.
                const std::size_t before = remaining;
                const int code = InflateInto(out, remaining);
                if (code == Z_BUF_ERROR) {
                    break;
                }
                if (ZLibCheck(code) == Z_STREAM_END) {
                    ended_ = true;
                } else if (remaining == before) {
                    break;
                }
                continue;
            }
            sourcePosition_ = source_.Position();
        }

        if (ZLibCheck(InflateInto(out, remaining)) == Z_STREAM_END) {
            ended_ = true;
            // Give back what follows the deflate data (the gzip trailer) so
            // the source stands on it.
            if (zstream_.avail_in > 0) {
                sourcePosition_ =
                    source_.Seek(-static_cast<std::int64_t>(zstream_.avail_in), SeekOrigin::Current);
                zstream_.avail_in = 0;
            }
        }
    }
    return count - remaining;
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
