#include "pipestream.h"

#include "filestream.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <system_error>

namespace velliqor {

namespace {

// Room for the longest gzip header extra field (64 KiB) with the fields
// before it.
constexpr std::size_t kHeadSize = 128 * 1024;

// How long a wait on a silent pipe lasts before it looks at the stop.
constexpr int kWaitMilliseconds = 50;

}  // namespace

TPipeStream::TPipeStream(int fd, const TWaitHook& whileSilent) : fd_(fd), head_(kHeadSize)
{
    const std::size_t got = ReadFromFd(head_.data(), head_.size(), whileSilent);
    head_.resize(got);
    endInHead_ = got < kHeadSize;
}

std::size_t TPipeStream::ReadFromFd(char* buffer, std::size_t count, const TWaitHook& whileSilent)
{
    std::size_t total = 0;
    while (total < count && !Cancelled()) {
        // read() alone would wait for the writer as long as it is silent.
        pollfd ready{fd_, POLLIN, 0};
        const int polled = ::poll(&ready, 1, kWaitMilliseconds);
        if (polled < 0 && errno == EINTR) continue;
        if (polled < 0) throw EFileError(std::generic_category().message(errno));
        if (polled == 0) {
            if (whileSilent && whileSilent()) Cancel();
            continue;
        }
        // Ready, at its end or failed: read() tells which without waiting.
        const ssize_t got = ::read(fd_, buffer + total, count - total);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            throw EFileError(std::generic_category().message(errno));
        }
        if (got == 0) break;
        total += static_cast<std::size_t>(got);
    }
    return total;
}

std::size_t TPipeStream::Read(void* buffer, std::size_t count)
{
    auto* out = static_cast<char*>(buffer);
    std::size_t done = 0;
    const auto headSize = static_cast<std::int64_t>(head_.size());
    if (position_ < headSize) {
        done = std::min(count, static_cast<std::size_t>(headSize - position_));
        std::memcpy(out, head_.data() + position_, done);
    }
    if (done < count && !endInHead_) done += ReadFromFd(out + done, count - done, {});
    position_ += static_cast<std::int64_t>(done);
    return done;
}

std::int64_t TPipeStream::Seek(std::int64_t offset, TSeekOrigin origin)
{
    const auto headSize = static_cast<std::int64_t>(head_.size());
    std::int64_t target = offset;
    if (origin == TSeekOrigin::Current) target += position_;
    if (origin == TSeekOrigin::End) {
        if (!endInHead_) return std::numeric_limits<std::int64_t>::max();
        target += headSize;
    }
    // Within the first block a seek only moves where the next read starts.
    if (target != position_ && (target < 0 || target > headSize || position_ > headSize)) {
        throw EFileError("Illegal seek");
    }
    position_ = target;
    return position_;
}

}  // namespace velliqor
