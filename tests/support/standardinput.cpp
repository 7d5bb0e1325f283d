/*
 * Builds a pipe whose writer thread sends the data and then keeps its end open until released or
 * until ten seconds pass, and swaps standard input for another descriptor while an object lives.
 * The writer's flags are shared with the caller's thread under mutex_.
 */
#include "standardinput.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <system_error>

namespace velliqor::test {

THeldPipe::THeldPipe(std::string data) : data_(std::move(data))
{
    if (::pipe(fds_) != 0) throw std::system_error(errno, std::generic_category(), "pipe");
    writer_ = std::thread([this] {
        for (std::size_t done = 0; done < data_.size();) {
            const ssize_t n = ::write(fds_[1], data_.data() + done, data_.size() - done);
            // On a failed write the thread stops sending and goes straight to the wait.
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        std::unique_lock lock(mutex_);
        written_ = true;
        // The wait ends on Release or after ten seconds, so a reader that never stops on silence
        // still ends when the write end closes.
        released_.wait_for(lock, std::chrono::seconds(10), [this] { return release_; });
        ::close(fds_[1]);
        closed_ = true;
    });
}

THeldPipe::~THeldPipe()
{
    // Release comes before join, or the destructor would wait out the full ten seconds.
    Release();
    writer_.join();
    ::close(fds_[0]);
}

void THeldPipe::Release()
{
    {
        std::lock_guard lock(mutex_);
        release_ = true;
    }
    released_.notify_all();
}

bool THeldPipe::WriterClosed() const
{
    std::lock_guard lock(mutex_);
    return closed_;
}

bool THeldPipe::Drained() const
{
    // The writer first: an empty pipe seen before its last write would be
    // only a pause between its writes.
    bool allWritten;
    {
        std::lock_guard lock(mutex_);
        allWritten = written_;
    }
    int queued = 0;
    // FIONREAD reports the bytes still queued in the pipe; zero, once everything has been written,
    // means the reader has taken it all.
    if (::ioctl(fds_[0], FIONREAD, &queued) != 0) throw std::system_error(errno, std::generic_category(), "FIONREAD");
    return allWritten && queued == 0;
}

// saved_ keeps the original standard input so that the destructor can put it back with dup2.
TStandardInputFrom::TStandardInputFrom(int fd) : saved_(::dup(STDIN_FILENO))
{
    if (saved_ < 0 || ::dup2(fd, STDIN_FILENO) != STDIN_FILENO)
        throw std::system_error(errno, std::generic_category(), "standard input");
}

TStandardInputFrom::~TStandardInputFrom()
{
    ::dup2(saved_, STDIN_FILENO);
    ::close(saved_);
}

}  // namespace velliqor::test
