#pragma once
// The inflater's input: a source stream read in large blocks and handed out
// in any sizes, to zlib and to the gzip member header parser alike. Nothing
// read is ever given back to the source.

#include "stream.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace velliqor {

class TInputBuffer {
public:
    // `source` stands on the first byte to hand out and must outlive this
    // buffer.
    explicit TInputBuffer(TStream& source);
    TInputBuffer(const TInputBuffer&) = delete;
    TInputBuffer& operator=(const TInputBuffer&) = delete;

    // The bytes read and not yet used.
    const std::uint8_t* Data() const { return next_; }
    std::size_t Size() const { return size_; }
    void Consume(std::size_t count)
    {
        next_ += count;
        size_ -= count;
    }

    // Reads the next block once the last one is used up; false when the
    // source has ended.
    bool Fill();

    // Where Data() lies in the source.
    std::int64_t Offset() const { return sourcePosition_ - static_cast<std::int64_t>(size_); }
    // Hands out again, first, up to kPutBackRoom bytes that were used: the
    // bytes that a decoder took in ahead of what it needed.
    void PutBack(const std::uint8_t* bytes, std::size_t count);
    // Starts over at `offset` of the source (which must be able to seek
    // there), with nothing buffered.
    void Restart(std::int64_t offset);

    static constexpr std::size_t kPutBackRoom = 16;

    // Each takes bytes off the front, reading blocks as needed; false when
    // the source ends first (all it had is used then). The skips extend
    // `crc` over the bytes they pass, for a header that carries its own.
    bool Read(std::uint8_t* bytes, std::size_t count);
    bool Skip(std::size_t count, std::uint32_t& crc);
    bool SkipThroughZero(std::uint32_t& crc);
    // Uses up the rest of the source; returns how many bytes that was.
    std::uint64_t SkipToEnd();

private:
    static constexpr std::size_t kBlockSize = 65536;

    TStream& source_;
    // The source may be shared: others may move it between our reads.
    std::int64_t sourcePosition_;
    // A block is read in after room for bytes put back.
    std::array<std::uint8_t, kPutBackRoom + kBlockSize> block_;
    std::uint8_t* next_ = block_.data() + kPutBackRoom;
    std::size_t size_ = 0;
};

}  // namespace velliqor
