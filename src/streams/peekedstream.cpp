/*
 * Serves the bytes read ahead at construction before anything more from the wrapped stream; Seek
 * goes straight to that stream and does not rewind the head.
 */
#include "peekedstream.h"

#include <algorithm>
#include <cstring>

namespace velliqor {

TPeekedStream::TPeekedStream(std::unique_ptr<TStream> stream, std::size_t count)
    : stream_(std::move(stream)), head_(count, '\0')
{
    // A short read shrinks the head to what the stream held.
    head_.resize(stream_->Read(head_.data(), head_.size()));
}

std::size_t TPeekedStream::Read(void* buffer, std::size_t count)
{
    const std::size_t fromHead = std::min(count, head_.size() - headRead_);
    std::memcpy(buffer, head_.data() + headRead_, fromHead);
    headRead_ += fromHead;
    // Only a request past the head's end reaches the wrapped stream.
    if (fromHead == count) return count;
    return fromHead + stream_->Read(static_cast<char*>(buffer) + fromHead, count - fromHead);
}

std::int64_t TPeekedStream::Seek(std::int64_t offset, TSeekOrigin origin) { return stream_->Seek(offset, origin); }

}  // namespace velliqor
