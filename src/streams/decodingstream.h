#pragma once
// A read-only stream that decodes a compressed file with its format's
// library, stream after stream (frame after frame), as the format's own tool
// reads it. The gzip reader is TZLibStream; this serves xz, bzip2 and zstd.

#include "inputbuffer.h"
#include "stream.h"
#include "streamerror.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace velliqor {

// Damaged or cut-short data; carries the library's own message, or
// "unexpected end of file".
class EDecodeError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

class TDecodingStream : public TStream {
public:
    TDecodingStream(const TDecodingStream&) = delete;
    TDecodingStream& operator=(const TDecodingStream&) = delete;

    // Fewer bytes than asked only once the data has ended, or an error
    // ends it: damaged data, or a file that ends inside a stream. The read
    // that meets the error delivers what was decoded before it; the next
    // raises EDecodeError, as every later one does.
    std::size_t Read(void* buffer, std::size_t count) final;
    // Raises EDecodeError("Invalid decoding stream operation!").
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) final;

    std::uint64_t TrailingBytesIgnored() const final { return trailing_; }

protected:
    // `source` stands on the first byte of the compressed data and must
    // outlive this stream.
    explicit TDecodingStream(TStream& source) : input_(source) {}

    struct TStep {
        std::size_t Consumed = 0;
        std::size_t Produced = 0;
        bool Ended = false;  // the data is complete: nothing more will come
        // With Ended: the data ended before `in`, and the bytes from there
        // to the end of the source start no stream; they are read, counted
        // and ignored, with `TrailingBefore` bytes of them that earlier calls
        // took in. Consumed is not looked at then.
        bool Trailing = false;
        std::uint64_t TrailingBefore = 0;
    };
    // One call of the library over the input at hand. `inputEnded`: the
    // source has ended, and `in` is empty. Raises EDecodeError on damaged
    // data; a call that ends neither the data nor produces anything once the
    // input has ended means the file was cut short.
    virtual TStep Decode(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t outSize,
                         bool inputEnded) = 0;

private:
    TInputBuffer input_;
    bool ended_ = false;
    std::uint64_t trailing_ = 0;
    std::string error_;  // once set, every later read raises it
};

}  // namespace velliqor
