#pragma once
// Reads a zstd file: its frames one after the other (skippable frames
// skipped), each checked as zstd checks it.

#include "decodingstream.h"

#include <zstd.h>

namespace velliqor {

class TZstdStream final : public TDecodingStream {
public:
    explicit TZstdStream(TStream& source);
    ~TZstdStream() override;

private:
    TStep Decode(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t outSize,
                 bool inputEnded) override;

    ZSTD_DCtx* context_;
    // The last call ended a frame and delivered all of it.
    bool betweenFrames_ = false;
};

}  // namespace velliqor
