#pragma once
// Reads a bzip2 file on several cores: the blocks of each stream are found
// by their magic numbers, framed each as a stream of its own and decoded by
// libbz2 on worker threads, and delivered in order; each block's CRC and
// each stream's combined CRC are checked. Anything else (damage, a cut, a
// magic number inside a block's data, bytes after the last stream) sends
// the reading back to the start of the stream it lies in, where the one-core
// reader takes over, skips what was delivered and meets it exactly as it
// always did.
//
// Memory: at most twice as many blocks as threads (and as many stream ends
// again) are under way, and one more being read, each block held compressed
// (up to about 2 MiB, by the format) and decoded (about the block size, 100
// to 900 kB, for text; long runs of one byte make it up to about 46 MB),
// with libbz2's state (about 4 MB) on each busy thread. A block's buffers
// serve the blocks after it.

#include "base/orderedmap.h"
#include "bzip2stream.h"
#include "decodingstream.h"
#include "stream.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace velliqor {

class TParallelBzip2Stream final : public TStream {
public:
    // `source` must seek anywhere (SeeksAnywhere), stand on the first byte of
    // a bzip2 stream and outlive this stream.
    TParallelBzip2Stream(TStream& source, unsigned threads);
    ~TParallelBzip2Stream() override;
    TParallelBzip2Stream(const TParallelBzip2Stream&) = delete;
    TParallelBzip2Stream& operator=(const TParallelBzip2Stream&) = delete;

    // As TDecodingStream's: short only at the end, an error raised by the
    // read after the bytes before it.
    std::size_t Read(void* buffer, std::size_t count) override;
    // Raises EDecodeError("Invalid decoding stream operation!").
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;

    std::uint64_t TrailingBytesIgnored() const override;

private:
    struct TJob {
        std::vector<char> Input;  // the block as a stream of its own
        std::vector<char> Output;
        bool Decoded = false;  // ended cleanly, every CRC matching
    };
    enum class TKind { Block, StreamEnd, Unsure, End };
    // A block's job is handed in to the decoders as its entry is made, and
    // taken from them in the same order.
    struct TEntry {
        TKind Kind;
        std::int64_t StreamStart;  // where the stream it belongs to begins
        std::uint32_t Crc = 0;     // a block's, or the stream's combined one
    };

    static void Decode(TJob& job);

    // Cuts the next block or stream end out of the input, or finds the
    // input ends or cannot be read ahead here.
    void ScanNext();
    // Reads until bit `bit` of the file (counted from its start, as `bit_`)
    // is buffered, as far as the file goes; false if it ends first.
    bool HaveBits(std::uint64_t bit);
    // The block from bit_ up to bit `next`, handed in to the decoders.
    void PushBlock(std::uint32_t crc, std::uint64_t next);
    void Push(TEntry entry);
    void Refill();
    // The one-core reader from the start of the stream the front entry
    // belongs to, past what this stream delivered of it.
    void FallBack(std::int64_t streamStart);
    std::size_t ReadFallBack(std::uint8_t* out, std::size_t count);

    TStream& source_;
    const std::int64_t firstStream_;
    const std::size_t window_;

    // The scanning, on the reading thread: bytes of the source from `base_`
    // on, and where the next cut begins.
    std::vector<std::uint8_t> buffer_;
    std::int64_t base_;
    bool sourceEnded_ = false;
    bool scanDone_ = false;
    bool atStreamStart_ = true;
    std::uint64_t bit_;  // in the file, not from base_
    std::int64_t streamStart_;
    char level_ = '9';
    std::size_t blocksAhead_ = 0;  // block jobs in entries_

    // Delivering, in order.
    std::deque<TEntry> entries_;
    const TJob* current_ = nullptr;  // valid until the next job is taken
    std::size_t currentUsed_ = 0;
    std::uint32_t combined_ = 0;
    std::uint64_t deliveredOfStream_ = 0;
    bool ended_ = false;

    std::unique_ptr<TBzip2Stream> fallBack_;
    std::uint64_t toSkip_ = 0;  // fallBack_'s output already delivered

    // The blocks decoded on the worker threads; none once fallen back.
    std::unique_ptr<TOrderedMap<TJob>> decoders_;
};

}  // namespace velliqor
