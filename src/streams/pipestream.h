#pragma once
// Standard input (or any descriptor that may be a pipe) as a stream. A pipe
// cannot seek, but telling the format by the first bytes needs to look and
// go back: the first block is kept, and the stream can seek within it.
// A pipe may stay silent as long as its writer likes: every wait for data
// wakes about every 50 ms, so that a load can give it up.

#include "stream.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace velliqor {

class TPipeStream final : public TStream {
public:
    // Asked on the constructing thread about every 50 ms while the pipe is
    // silent during the read of the first block; true gives that read up.
    using TWaitHook = std::function<bool()>;

    // Reads the first block of `fd` (not owned) at once. Throws EFileError
    // when it cannot be read.
    explicit TPipeStream(int fd, const TWaitHook& whileSilent = {});

    std::size_t Read(void* buffer, std::size_t count) override;
    // Within the first block only, and to the current position. The end is
    // known once the data has ended in the first block; until then it is
    // taken as the largest position there is.
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;

    // From any thread: the data ends where it is, so that a read waiting on
    // a silent pipe returns within 50 ms, and every read after returns what
    // is left of the first block at most.
    void Cancel() { cancelled_.store(true, std::memory_order_relaxed); }
    // Cancel was called, or the wait hook gave up the first block.
    bool Cancelled() const { return cancelled_.load(std::memory_order_relaxed); }

private:
    std::size_t ReadFromFd(char* buffer, std::size_t count, const TWaitHook& whileSilent);

    int fd_;
    std::vector<char> head_;  // the first block
    bool endInHead_ = false;  // the data ended within the first block
    std::int64_t position_ = 0;
    std::atomic<bool> cancelled_ = false;
};

}  // namespace velliqor
