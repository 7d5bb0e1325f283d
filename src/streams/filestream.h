#pragma once
// A read-only file opened through POSIX with 64-bit positions.

#include "stream.h"
#include "streamerror.h"

#include <string>

namespace velliqor {

// A file that cannot be opened or read: the system's reason.
class EFileError : public EStreamError {
public:
    using EStreamError::EStreamError;
};

class TFileStream final : public TStream {
public:
    // Opens `fileName` for reading; throws EFileError when it cannot be
    // opened or is not a regular file (a directory or a FIFO would
    // read as nothing or block forever). A file whose size reads 0 but
    // that holds data (those of /proc) is read to its end all the same.
    explicit TFileStream(const std::string& fileName);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    std::size_t Read(void* buffer, std::size_t count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
    bool SeeksAnywhere() const override { return true; }

    // Reads up to `count` bytes at `offset` without moving the position;
    // several threads may call it at once. Fewer than asked: the file ends.
    std::size_t ReadAt(std::int64_t offset, void* buffer, std::size_t count) const;

    const std::string& FileName() const { return fileName_; }

private:
    template <class ReadSome>
    std::size_t ReadFully(void* buffer, std::size_t count, ReadSome readSome) const;

    std::string fileName_;
    int fd_ = -1;
};

// The size of a file from its directory entry, without opening it; -1 when
// there is no such file.
std::int64_t FileSizeOf(const std::string& fileName);

}  // namespace velliqor
