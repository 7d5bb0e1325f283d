/*
 * Buffers a source stream in 64 KiB blocks and tracks the source position itself, so others may
 * move a shared source between reads. Fill reads a block only once the previous one is used up.
 * The read, skip and zero-scan helpers loop over Fill and Consume, and PutBack reuses the room
 * reserved before each block.
 */
#include "inputbuffer.h"

#include "crc32.h"

#include <algorithm>
#include <cstring>

namespace velliqor {

TInputBuffer::TInputBuffer(TStream& source) : source_(source), sourcePosition_(source.Position()) {}

bool TInputBuffer::Fill()
{
    if (size_ > 0) {
        return true;
    }
    // Another user may have moved the shared source; set it back to where this buffer's data
    // continues.
    if (source_.Position() != sourcePosition_) {
        source_.SetPosition(sourcePosition_);
    }
    // This happens only when the buffer is empty, so the put-back room before the block is free
    // again.
    next_ = block_.data() + kPutBackRoom;
    size_ = source_.Read(next_, kBlockSize);
    sourcePosition_ += static_cast<std::int64_t>(size_);
    return size_ > 0;
}

void TInputBuffer::PutBack(const std::uint8_t* bytes, std::size_t count)
{
    // There is always room: a block starts after it, and it is taken back
    // only by what was consumed since.
    next_ -= count;
    size_ += count;
    // memmove lets the bytes put back overlap the buffer.
    std::memmove(next_, bytes, count);
}

void TInputBuffer::Restart(std::int64_t offset)
{
    source_.SetPosition(offset);
    sourcePosition_ = offset;
    next_ = block_.data() + kPutBackRoom;
    size_ = 0;
}

bool TInputBuffer::Read(std::uint8_t* bytes, std::size_t count)
{
    while (count > 0) {
        if (!Fill()) {
            return false;
        }
        const std::size_t n = std::min(count, size_);
        std::memcpy(bytes, next_, n);
        Consume(n);
        bytes += n;
        count -= n;
    }
    return true;
}

bool TInputBuffer::Skip(std::size_t count, std::uint32_t& crc)
{
    while (count > 0) {
        if (!Fill()) {
            return false;
        }
        const std::size_t n = std::min(count, size_);
        crc = Crc32(crc, next_, n);
        Consume(n);
        count -= n;
    }
    return true;
}

bool TInputBuffer::SkipThroughZero(std::uint32_t& crc)
{
    for (;;) {
        if (!Fill()) {
            return false;
        }
        const auto* zero = static_cast<const std::uint8_t*>(std::memchr(next_, 0, size_));
        // For buffered bytes "ab\0cd", n is 3: the zero itself is consumed and counted too.
        const std::size_t n = zero != nullptr ? static_cast<std::size_t>(zero - next_) + 1 : size_;
        crc = Crc32(crc, next_, n);
        Consume(n);
        if (zero != nullptr) {
            return true;
        }
    }
}

std::uint64_t TInputBuffer::SkipToEnd()
{
    std::uint64_t count = 0;
    while (Fill()) {
        count += size_;
        Consume(size_);
    }
    return count;
}

}  // namespace velliqor
