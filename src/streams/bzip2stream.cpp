#include "bzip2stream.h"

#include <algorithm>

namespace velliqor {

namespace {

// What libbz2's codes mean, in the words the xz reader uses for the same.
const char* ErrorText(int code)
{
    switch (code) {
    case BZ_MEM_ERROR:
        return "Cannot allocate memory";
    case BZ_DATA_ERROR:
        return "Data is corrupt";
    case BZ_DATA_ERROR_MAGIC:
        return "File format not recognized";
    case BZ_UNEXPECTED_EOF:
        return "unexpected end of file";
    case BZ_CONFIG_ERROR:
        return "The bzip2 library is not built for this system";
    default:
        // Calls out of order, bad parameters, a full output buffer: none
        // that this reader makes.
        return "Programming error";
    }
}

}  // namespace

TBzip2Stream::TBzip2Stream(TStream& source, bool afterStream)
    : TDecodingStream(source), streamsEnded_(afterStream ? 1 : 0)
{
    StartStream();
}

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
    streamIn_ = 0;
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
    streamIn_ += step.Consumed;
    if (code == BZ_STREAM_END) {
        BZ2_bzDecompressEnd(&stream_);
        inStream_ = false;
        ++streamsEnded_;
    } else if (code == BZ_DATA_ERROR_MAGIC && streamsEnded_ > 0) {
        // Trailing bytes that start no stream are ignored, as bzip2 does,
        // from the first one that the failed stream took in.
        step.Ended = true;
        step.Trailing = true;
        step.TrailingBefore = streamIn_ - step.Consumed;
    } else if (code != BZ_OK) {
        throw EDecodeError(ErrorText(code));
    }
    return step;
}

}  // namespace velliqor
