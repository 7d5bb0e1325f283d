// Positions beyond 2 GiB need a 64-bit off_t on every platform.
#define _FILE_OFFSET_BITS 64

#include "filestream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <system_error>

namespace velliqor {

static_assert(sizeof(off_t) >= sizeof(std::int64_t), "64-bit file positions are required");

namespace {

std::string ErrorText(int error)
{
    // Thread-safe unlike strerror(); same text.
    return std::generic_category().message(error);
}

[[noreturn]] void Fail(const std::string& reason) { throw EFileError(reason); }

}  // namespace

// Repeats `readSome(out, n, done)` until `count` bytes are in or the file
// ends. A failed read throws: a short count would read as the end of the
// file, and the data would be silently cut instead of the failure seen.
template <class ReadSome>
std::size_t TFileStream::ReadFully(void* buffer, std::size_t count, ReadSome readSome) const
{
    auto* out = static_cast<char*>(buffer);
    std::size_t total = 0;
    while (total < count) {
        const ssize_t got = readSome(out + total, std::min<std::size_t>(count - total, SSIZE_MAX), total);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            Fail(ErrorText(errno));
        }
        if (got == 0) {
            break;
        }
        total += static_cast<std::size_t>(got);
    }
    return total;
}

TFileStream::TFileStream(const std::string& fileName) : fileName_(fileName)
{
    // O_NONBLOCK so that opening a FIFO without a writer returns at once
    // instead of waiting; it is refused below anyway.
    fd_ = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) {
        Fail(ErrorText(errno));
    }

    std::string reason;
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        reason = ErrorText(errno);
    } else if (S_ISDIR(info.st_mode)) {
        reason = ErrorText(EISDIR);
    } else if (S_ISFIFO(info.st_mode)) {
        // Such as /dev/stdin in a pipeline, or a process substitution.
        reason = "Not a regular file; to read a pipe, name it as - and redirect it to standard input";
    } else if (!S_ISREG(info.st_mode)) {
        reason = "Not a regular file";
    } else {
        const int flags = ::fcntl(fd_, F_GETFL);
        if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) {
            reason = ErrorText(errno);
        }
    }
    if (!reason.empty()) {
        ::close(fd_);
        fd_ = -1;
        Fail(reason);
    }
}

TFileStream::~TFileStream()
{
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

std::size_t TFileStream::Read(void* buffer, std::size_t count)
{
    return ReadFully(buffer, count, [this](char* out, std::size_t n, std::size_t) { return ::read(fd_, out, n); });
}

std::size_t TFileStream::ReadAt(std::int64_t offset, void* buffer, std::size_t count) const
{
    return ReadFully(buffer, count, [this, offset](char* out, std::size_t n, std::size_t done) {
        return ::pread(fd_, out, n, static_cast<off_t>(offset) + static_cast<off_t>(done));
    });
}

std::int64_t TFileStream::Seek(std::int64_t offset, TSeekOrigin origin)
{
    int whence = SEEK_SET;
    switch (origin) {
    case TSeekOrigin::Begin:
        whence = SEEK_SET;
        break;
    case TSeekOrigin::Current:
        whence = SEEK_CUR;
        break;
    case TSeekOrigin::End: {
        // From the size the file reports: the files of /proc report 0 and
        // refuse SEEK_END, yet read like any other, from start to end.
        struct stat info {};
        if (::fstat(fd_, &info) != 0) {
            Fail(ErrorText(errno));
        }
        offset += static_cast<std::int64_t>(info.st_size);
        break;
    }
    }
    const off_t position = ::lseek(fd_, static_cast<off_t>(offset), whence);
    if (position < 0) {
        Fail(ErrorText(errno));
    }
    return static_cast<std::int64_t>(position);
}

std::int64_t FileSizeOf(const std::string& fileName)
{
    struct stat info {};
    if (::stat(fileName.c_str(), &info) != 0) {
        return -1;
    }
    return static_cast<std::int64_t>(info.st_size);
}

}  // namespace velliqor
