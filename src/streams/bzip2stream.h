#pragma once
// Reads a bzip2 file: its streams one after the other, each checked as
// bzip2 checks it; bytes after the last stream that start none are
// ignored, and counted.

#include "decodingstream.h"

#include <bzlib.h>

namespace velliqor {

class TBzip2Stream final : public TDecodingStream {
public:
    // `afterStream`: a stream came before the one `source` stands on, so
    // bytes there that start none are trailing bytes, not a damage.
    explicit TBzip2Stream(TStream& source, bool afterStream = false);
    ~TBzip2Stream() override;

private:
    TStep Decode(const std::uint8_t* in, std::size_t inSize, std::uint8_t* out, std::size_t outSize,
                 bool inputEnded) override;
    void StartStream();

    bz_stream stream_{};
    bool inStream_ = false;  // a stream has begun and not yet ended
    int streamsEnded_ = 0;
    std::uint64_t streamIn_ = 0;  // bytes the current stream has taken in
};

}  // namespace velliqor
