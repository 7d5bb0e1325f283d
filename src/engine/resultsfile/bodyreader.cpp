/*
 * Decodes the zstd stream into a fixed output buffer on demand. The readers call Refill when the
 * buffer runs dry, and ExpectEnd checks after the body that only the frame's end follows. read_
 * counts the compressed bytes taken from the stream.
 */
#include "bodyreader.h"

#include "streams/stream.h"

#include <new>

namespace velliqor::results {

TBodyReader::TBodyReader(TStream& file) : file_(file), context_(ZSTD_createDCtx(), ZSTD_freeDCtx)
{
    if (!context_) throw std::bad_alloc();
    // A frame that asks for a window beyond zstd's default limit is no
    // frame of ours.
    ZSTD_DCtx_setParameter(context_.get(), ZSTD_d_windowLogMax, 27);
}

void TBodyReader::ExpectEnd(bool newer)
{
    if (newer) {
        while (!frameEnded_) Refill(true);
        at_ = size_;
    }
    if (at_ != size_) Damaged("data after the end");
    while (!frameEnded_) {
        Refill(true);
        if (size_ != 0) Damaged("data after the end");
    }
    // Undecoded input, or any further byte from the stream, means bytes after the frame.
    if (inAt_ != inSize_ || file_.Read(input_.get(), 1) != 0) Damaged("data after the end");
}

void TBodyReader::Refill(bool endAllowed)
{
    at_ = size_ = 0;
    // A decode step may take input yet yield no output, such as header or checksum bytes, hence
    // the loop.
    while (size_ == 0) {
        if (frameEnded_) {
            if (endAllowed) return;
            CutShort();
        }
        if (inAt_ == inSize_) {
            inSize_ = file_.Read(input_.get(), kBufferSize);
            inAt_ = 0;
            // The stream ended before the frame did.
            if (inSize_ == 0) CutShort();
            read_.fetch_add(static_cast<std::int64_t>(inSize_), std::memory_order_relaxed);
        }
        ZSTD_inBuffer in{input_.get(), inSize_, inAt_};
        ZSTD_outBuffer out{output_.get(), kBufferSize, 0};
        const std::size_t left = ZSTD_decompressStream(context_.get(), &out, &in);
        if (ZSTD_isError(left)) Damaged(ZSTD_getErrorName(left));
        inAt_ = in.pos;
        size_ = out.pos;
        // Once the frame is whole and flushed, nothing more comes of it.
        if (left == 0) frameEnded_ = true;
    }
}

}  // namespace velliqor::results
