#pragma once
// The results file's body, decoded from the stream as it is read, and its
// numbers, each checked against the largest it may be before it is used.

#include "readerrors.h"
#include "resultsformat.h"

#include <zstd.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

namespace velliqor {

class TStream;

namespace results {

class TBodyReader {
public:
    explicit TBodyReader(TStream& file);

    std::uint8_t Byte()
    {
        if (at_ == size_) Refill();
        return static_cast<std::uint8_t>(output_[at_++]);
    }
    std::uint64_t Number()
    {
        std::uint64_t value = 0;
        for (unsigned shift = 0;; shift += 7) {
            const std::uint8_t byte = Byte();
            if (shift == 63 && byte > 1) Damaged("number out of range");
            value |= std::uint64_t{byte & 0x7Fu} << shift;
            if ((byte & 0x80) == 0) return value;
        }
    }
    // A number up to `limit`.
    std::uint64_t Number(std::uint64_t limit, const char* what)
    {
        const std::uint64_t value = Number();
        if (value > limit) Damaged(what);
        return value;
    }
    std::int64_t Signed() { return UnZigZag(Number()); }
    // `count` bytes into `out`, taken as they are decoded, so that a
    // length the data does not hold costs no more than the data.
    void Bytes(std::size_t count, std::string& out)
    {
        out.clear();
        AppendBytes(count, out);
    }
    // `count` bytes into `out`, which has room for them.
    void ReadBytes(char* out, std::size_t count)
    {
        TakeBytes(count, [&out](const char* part, std::size_t size) {
            std::memcpy(out, part, size);
            out += size;
        });
    }
    void AppendBytes(std::size_t count, std::string& out)
    {
        TakeBytes(count, [&out](const char* part, std::size_t size) { out.append(part, size); });
    }
    void Text(std::uint64_t limit, std::string& out) { Bytes(Number(limit, "length out of range"), out); }
    std::int64_t BytesRead() const { return read_.load(std::memory_order_relaxed); }
    // After the body's end: the frame ends there, and the file with it.
    // `newer`: a newer version may add data after the end, which is read
    // for the frame's checksum and left alone.
    void ExpectEnd(bool newer);

private:
    // take(bytes, size) for each piece of the next `count` bytes, as they
    // are decoded.
    template <class Take>
    void TakeBytes(std::size_t count, Take take)
    {
        while (count > 0) {
            if (at_ == size_) Refill();
            const std::size_t part = std::min(count, size_ - at_);
            take(output_.get() + at_, part);
            at_ += part;
            count -= part;
        }
    }
    void Refill(bool endAllowed = false);

    TStream& file_;
    std::unique_ptr<ZSTD_DCtx, std::size_t (*)(ZSTD_DCtx*)> context_;
    // On the heap: a load may run on a thread with a small stack.
    static constexpr std::size_t kBufferSize = 1 << 17;
    std::unique_ptr<char[]> input_ = std::make_unique_for_overwrite<char[]>(kBufferSize);
    std::size_t inAt_ = 0;
    std::size_t inSize_ = 0;
    // The file's bytes read so far, for the progress; the entries may be
    // parsed on a thread of their own while the table is told.
    std::atomic<std::int64_t> read_ = kHeaderSize;
    std::unique_ptr<char[]> output_ = std::make_unique_for_overwrite<char[]>(kBufferSize);
    std::size_t at_ = 0;
    std::size_t size_ = 0;
    bool frameEnded_ = false;
};

}  // namespace results
}  // namespace velliqor
