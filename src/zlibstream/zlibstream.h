#pragma once
// A read-only stream that inflates raw deflate data read from a source stream.

#include "stream.h"

#include <zlib.h>

#include <array>
#include <stdexcept>

namespace velliqor {

class EZLibError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Returns `code` when it is zero or positive; raises EZLibError with zlib's
// text for a negative code.
int ZLibCheck(int code);

class TZLibStream final : public TStream {
public:
    // `source` stands on the first byte of the deflate data and must outlive
    // this stream; `windowBits` goes to inflateInit2 unchanged (-15: raw deflate).
    TZLibStream(TStream& source, int windowBits);
    ~TZLibStream() override;
    TZLibStream(const TZLibStream&) = delete;
    TZLibStream& operator=(const TZLibStream&) = delete;

    std::size_t Read(void* buffer, std::size_t count) override;
    // Both raise EZLibError("Invalid ZStream operation!").
    std::size_t Write(const void* buffer, std::size_t count) override;
    std::int64_t Seek(std::int64_t offset, SeekOrigin origin) override;

private:
    static constexpr std::size_t kInputSize = 65536;

    // One inflate call into at most `remaining` bytes at `out`; advances both
    // by what was produced and returns zlib's code.
    int InflateInto(Bytef*& out, std::size_t& remaining);

    TStream& source_;
    std::int64_t sourcePosition_;
    z_stream zstream_{};
    std::array<Bytef, kInputSize> input_;
    // Set once the deflate data has ended; later reads deliver nothing.
    bool ended_ = false;
};

}  // namespace velliqor
