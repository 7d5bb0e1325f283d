#include "xzstream.h"

#include <algorithm>
#include <thread>

namespace velliqor {

namespace {

// liblzma has no message function; these are its own descriptions of the
// codes.
const char* ErrorText(lzma_ret code)
{
    switch (code) {
    case LZMA_MEM_ERROR:
        return "Cannot allocate memory";
    case LZMA_MEMLIMIT_ERROR:
        return "Memory usage limit was reached";
    case LZMA_FORMAT_ERROR:
        return "File format not recognized";
    case LZMA_OPTIONS_ERROR:
        return "Invalid or unsupported options";
    case LZMA_DATA_ERROR:
        return "Data is corrupt";
    case LZMA_BUF_ERROR:
        return "No progress is possible";
    case LZMA_UNSUPPORTED_CHECK:
        return "Cannot calculate the integrity check";
    default:
        return "Programming error";
    }
}

// Enough for any file the xz tool writes (its highest preset needs 65 MiB);
// a hostile header cannot make the decoder claim gigabytes.
constexpr std::uint64_t kMemoryLimit = 256ull << 20;

}  // namespace

TXzStream::TXzStream(TStream& source) : TDecodingStream(source)
{
    // Files of several blocks (those that xz writes with threads) decode on
    // every core; a file of one block decodes on the calling thread alone,
    // as the single-threaded decoder would. No timeout: a call returns once
    // it has taken all the input or filled the output, as before. Each
    // thread holds a whole block and its dictionary (32 MiB at xz's default
    // level); liblzma runs fewer threads where more would pass the limit.
    lzma_mt options{};
    options.flags = LZMA_CONCATENATED;
    options.threads = std::max(1u, std::jthread::hardware_concurrency());
    options.memlimit_threading = kMemoryLimit;
    options.memlimit_stop = kMemoryLimit;
    const lzma_ret code = lzma_stream_decoder_mt(&stream_, &options);
    if (code != LZMA_OK) throw EDecodeError(ErrorText(code));
}

TXzStream::~TXzStream() { lzma_end(&stream_); }

TXzStream::TStep TXzStream::Decode(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t outSize,
                                   bool inputEnded)
{
    stream_.next_in = in;
    stream_.avail_in = inSize;
    stream_.next_out = out;
    stream_.avail_out = outSize;
    // Only the end of the input tells a finished stream from one that
    // another stream follows.
    const lzma_ret code = lzma_code(&stream_, inputEnded ? LZMA_FINISH : LZMA_RUN);
    const TStep step{inSize - stream_.avail_in, outSize - stream_.avail_out, code == LZMA_STREAM_END};
    // A cut-short file makes no progress at its end: that is the caller's
    // "unexpected end of file", not a damage.
    if (code != LZMA_OK && code != LZMA_STREAM_END && !(code == LZMA_BUF_ERROR && inputEnded)) {
        throw EDecodeError(ErrorText(code));
    }
    return step;
}

}  // namespace velliqor
