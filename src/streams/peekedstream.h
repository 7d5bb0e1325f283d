#pragma once
// A stream that cannot go back, a decoder's output, whose first bytes were
// looked at to tell what it holds: they are read again before the rest.

#include "stream.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace velliqor {

class TPeekedStream final : public TStream {
public:
    // Reads up to `count` bytes of `stream` ahead; throws what its Read does.
    TPeekedStream(std::unique_ptr<TStream> stream, std::size_t count);

    // The bytes read ahead: fewer than asked only where the data ended.
    std::string_view Head() const { return head_; }

    // The head first, then the rest of the stream.
    std::size_t Read(void* buffer, std::size_t count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
    std::uint64_t TrailingBytesIgnored() const override { return stream_->TrailingBytesIgnored(); }

private:
    std::unique_ptr<TStream> stream_;
    std::string head_;
    std::size_t headRead_ = 0;
};

}  // namespace velliqor
