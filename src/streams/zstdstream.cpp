/*
 * Decodes zstd data for TDecodingStream with one decompression context held for the stream's life;
 * each Decode call feeds it one chunk and records whether a frame just closed.
 */
#include "zstdstream.h"

namespace velliqor {

TZstdStream::TZstdStream(TStream& source) : TDecodingStream(source), context_(ZSTD_createDCtx())
{
    if (!context_) throw EDecodeError("Allocation error : not enough memory");
}

TZstdStream::~TZstdStream() { ZSTD_freeDCtx(context_); }

TZstdStream::TStep TZstdStream::Decode(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out,
                                       std::size_t outSize, bool inputEnded)
{
    // Input ending right after a whole frame is a clean end: nothing read, nothing written.
    if (inputEnded && betweenFrames_) return {0, 0, true};
    ZSTD_inBuffer input{in, inSize, 0};
    ZSTD_outBuffer output{out, outSize, 0};
    const std::size_t code = ZSTD_decompressStream(context_, &output, &input);
    if (ZSTD_isError(code)) throw EDecodeError(ZSTD_getErrorName(code));
    // Zero: a frame has ended and all of it was delivered.
    betweenFrames_ = code == 0;
    return {input.pos, output.pos, false};
}

}  // namespace velliqor
