#pragma once
// A file in memory for the stream targets.

#include "fuzzcheck.h"
#include "streams/stream.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace velliqor::fuzz {

// Bytes in memory that read like a file: short only at the end. `maxRead`
// makes every read hand out at most that many bytes, as a pipe may.
class TBytesStream final : public TStream {
public:
    explicit TBytesStream(std::string_view bytes, std::size_t maxRead = SIZE_MAX) : bytes_(bytes), maxRead_(maxRead) {}

    std::size_t Read(void* buffer, std::size_t count) override
    {
        std::size_t n = position_ < bytes_.size() ? std::min({count, maxRead_, bytes_.size() - position_}) : 0;
        if (n > 0) std::memcpy(buffer, bytes_.data() + position_, n);
        position_ += n;
        return n;
    }
    bool SeeksAnywhere() const override { return true; }
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override
    {
        const std::int64_t base = origin == TSeekOrigin::Begin     ? 0
                                  : origin == TSeekOrigin::Current ? static_cast<std::int64_t>(position_)
                                                                   : static_cast<std::int64_t>(bytes_.size());
        FUZZ_CHECK(base + offset >= 0);
        position_ = static_cast<std::size_t>(base + offset);
        return base + offset;
    }

private:
    std::string_view bytes_;
    std::size_t maxRead_;
    std::size_t position_ = 0;
};

}  // namespace velliqor::fuzz
