#pragma once
// Standard input (or any descriptor that may be a pipe) as a stream. A pipe
// cannot seek, but telling the format by the first bytes needs to look and
// go back: the first block is kept, and the stream can seek within it.

#include "stream.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velliqor {

class TPipeStream final : public TStream {
public:
    // Reads the first block of `fd` (not owned) at once. Throws EFileError
    // when it cannot be read.
    explicit TPipeStream(int fd);

    std::size_t Read(void* buffer, std::size_t count) override;
    // Raises EFileError: the stream is for reading.
    std::size_t Write(const void* buffer, std::size_t count) override;
    // Within the first block only, and to the current position. The end is
    // known once the data has ended in the first block; until then it is
    // taken as the largest position there is.
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;

private:
    std::size_t ReadFromFd(char* buffer, std::size_t count);

    int fd_;
    std::vector<char> head_;  // the first block
    bool endInHead_ = false;  // the data ended within the first block
    std::int64_t position_ = 0;
};

}  // namespace velliqor
