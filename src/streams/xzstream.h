#pragma once
// Reads an xz file: every stream of it, with its padding, checked as xz
// checks it; the blocks of a file written in several decode on every core.

#include "decodingstream.h"

#include <lzma.h>

namespace velliqor {

class TXzStream final : public TDecodingStream {
public:
    explicit TXzStream(TStream& source);
    ~TXzStream() override;

private:
    TStep Decode(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t outSize,
                 bool inputEnded) override;

    lzma_stream stream_ = LZMA_STREAM_INIT;
};

}  // namespace velliqor
