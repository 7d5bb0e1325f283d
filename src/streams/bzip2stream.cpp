#include "bzip2stream.h"

#include <algorithm>

namespace velliqor {

namespace {

// libbz2's own names for its codes, as BZ2_bzerror gives them.
const char* ErrorText(int code)
{
    switch (code) {
    case BZ_SEQUENCE_ERROR:
        return "SEQUENCE_ERROR";
    case BZ_PARAM_ERROR:
        return "PARAM_ERROR";
    case BZ_MEM_ERROR:
        return "MEM_ERROR";
    case BZ_DATA_ERROR:
        return "DATA_ERROR";
    case BZ_DATA_ERROR_MAGIC:
        return "DATA_ERROR_MAGIC";
    case BZ_IO_ERROR:
        return "IO_ERROR";
    case BZ_UNEXPECTED_EOF:
        return "UNEXPECTED_EOF";
    case BZ_OUTBUFF_FULL:
        return "OUTBUFF_FULL";
    default:
        return "CONFIG_ERROR";
    }
}

}  // namespace

TBzip2Stream::TBzip2Stream(TStream& source) : TDecodingStream(source) { StartStream(); }

TBzip2Stream::~TBzip2Stream()
{
    if (inStream_) BZ2_bzDecompressEnd(&stream_);
}

void TBzip2Stream::StartStream()
{
    stream_ = bz_stream{};
    const int code = BZ2_bzDecompressInit(&stream_, 0, 0);
    if (code != BZ_OK) throw EDecodeError(ErrorText(code));
    inStream_ = true;
}

TBzip2Stream::TStep TBzip2Stream::Decode(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out,
                                         std::size_t outSize, bool inputEnded)
{
    if (!inStream_) {
        // Between streams: the end of the file ends the data cleanly.
        if (inputEnded) return {0, 0, true};
        StartStream();
    }
    // libbz2 counts in unsigned ints; the caller's buffers may be larger.
    constexpr std::size_t kMost = 1u << 30;
    stream_.next_in = const_cast<char*>(reinterpret_cast<const char*>(in));
    stream_.avail_in = static_cast<unsigned>(std::min(inSize, kMost));
    stream_.next_out = reinterpret_cast<char*>(out);
    stream_.avail_out = static_cast<unsigned>(std::min(outSize, kMost));
    const unsigned availIn = stream_.avail_in;
    const unsigned availOut = stream_.avail_out;
    const int code = BZ2_bzDecompress(&stream_);
    TStep step{availIn - stream_.avail_in, availOut - stream_.avail_out, false};
    if (code == BZ_STREAM_END) {
        BZ2_bzDecompressEnd(&stream_);
        inStream_ = false;
        ++streamsEnded_;
    } else if (code == BZ_DATA_ERROR_MAGIC && streamsEnded_ > 0) {
        // Trailing bytes that start no stream are ignored, as bzip2 does.
        step.Ended = true;
    } else if (code != BZ_OK) {
        throw EDecodeError(ErrorText(code));
    }
    return step;
}

}  // namespace velliqor
