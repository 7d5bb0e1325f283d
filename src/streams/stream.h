#pragma once
// The byte-stream interface that the loader reads through: a plain file,
// standard input and every decoding reader look the same to it.

#include <cstddef>
#include <cstdint>

namespace velliqor {

enum class TSeekOrigin { Begin, Current, End };

class TStream {
public:
    virtual ~TStream() = default;

    // Stores up to `count` bytes into `buffer`; fewer than asked means the
    // data has ended.
    virtual std::size_t Read(void* buffer, std::size_t count) = 0;
    // Returns the new position.
    virtual std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) = 0;

    // Bytes that a decoding stream passed over after the end of its data:
    // what follows the last compressed stream and starts no other. Known
    // once a Read has given nothing; always 0 for a plain stream.
    virtual std::uint64_t TrailingBytesIgnored() const { return 0; }

    // Seek reaches any position, not only some (a pipe goes back within its
    // first block alone).
    virtual bool SeeksAnywhere() const { return false; }

    // Position and size derive from Seek, so a stream that cannot seek
    // cannot tell them either.
    std::int64_t Position() { return Seek(0, TSeekOrigin::Current); }
    void SetPosition(std::int64_t position) { Seek(position, TSeekOrigin::Begin); }
    std::int64_t Size()
    {
        const std::int64_t here = Position();
        const std::int64_t size = Seek(0, TSeekOrigin::End);
        Seek(here, TSeekOrigin::Begin);
        return size;
    }
};

}  // namespace velliqor
