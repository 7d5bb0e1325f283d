#include "parallelbzip2stream.h"

#include "bzip2blocks.h"

#include <bzlib.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace velliqor {

namespace {

// What the scan reads from the file at a time.
constexpr std::size_t kReadSize = 256 * 1024;

// No block of a stream of this level is longer, compressed: up to 20 bits
// for each of its symbols, and its tables. A longer stretch without a magic
// number is damage, met by the one-core reader.
std::uint64_t LongestBlockBits(char level)
{
    return static_cast<std::uint64_t>(level - '0') * 100000 * 21 + (std::uint64_t{64} << 13);
}

}  // namespace

TParallelBzip2Stream::TParallelBzip2Stream(TStream& source, unsigned threads)
    : source_(source),
      firstStream_(source.Position()),
      window_(2 * std::max(threads, 1u)),
      base_(firstStream_),
      bit_(static_cast<std::uint64_t>(firstStream_) * 8),
      streamStart_(firstStream_),
      // The window's blocks, and the one being read.
      decoders_(std::make_unique<TOrderedMap<TJob>>(
          threads, THandOffQueue<TJob>::TOptions{.Capacity = window_ + 1, .HandedIn = true},
          [](std::size_t, TJob& job, TNoThreadState&) {
              Decode(job);
              return false;
          }))
{
}

TParallelBzip2Stream::~TParallelBzip2Stream() = default;

void TParallelBzip2Stream::Decode(TJob& job)
{
    // The job's slot held an earlier block's.
    job.Decoded = false;
    bz_stream stream{};
    if (BZ2_bzDecompressInit(&stream, 0, 0) != BZ_OK) return;
    stream.next_in = job.Input.data();
    stream.avail_in = static_cast<unsigned>(job.Input.size());
    // A block of text decodes to about the level's block size; runs make
    // it larger.
    job.Output.resize(static_cast<std::size_t>(job.Input[3] - '0') * 100000 + 4096);
    std::size_t produced = 0;
    int code = BZ_OK;
    for (;;) {
        if (produced == job.Output.size()) job.Output.resize(job.Output.size() * 2);
        stream.next_out = job.Output.data() + produced;
        stream.avail_out = static_cast<unsigned>(job.Output.size() - produced);
        code = BZ2_bzDecompress(&stream);
        produced = job.Output.size() - stream.avail_out;
        // Input used up and room left: the block did not end where its cut did.
        if (code != BZ_OK || (stream.avail_in == 0 && stream.avail_out > 0)) break;
    }
    job.Decoded = code == BZ_STREAM_END && stream.avail_in == 0;
    job.Output.resize(produced);
    BZ2_bzDecompressEnd(&stream);
}

bool TParallelBzip2Stream::HaveBits(std::uint64_t bit)
{
    const std::uint64_t need = (bit + 7) / 8;
    auto have = [this] { return static_cast<std::uint64_t>(base_) + buffer_.size(); };
    while (have() < need && !sourceEnded_) {
        // What lies before the cut under way is no longer needed.
        const auto drop = static_cast<std::size_t>(bit_ / 8 - static_cast<std::uint64_t>(base_));
        buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(drop));
        base_ += static_cast<std::int64_t>(drop);
        const std::size_t size = buffer_.size();
        source_.SetPosition(static_cast<std::int64_t>(have()));
        buffer_.resize(size + kReadSize);
        const std::size_t got = source_.Read(buffer_.data() + size, kReadSize);
        buffer_.resize(size + got);
        sourceEnded_ = got < kReadSize;
    }
    return have() >= need;
}

void TParallelBzip2Stream::PushBlock(std::uint32_t crc, std::uint64_t next)
{
    const std::uint64_t baseBit = static_cast<std::uint64_t>(base_) * 8;
    decoders_->HandIn(
        [&](TJob& job) { bzip2::FrameBlock(buffer_.data(), bit_ - baseBit, next - baseBit, level_, crc, job.Input); });
    ++blocksAhead_;
    entries_.push_back({TKind::Block, streamStart_, crc});
}

void TParallelBzip2Stream::Push(TEntry entry)
{
    if (entry.Kind != TKind::StreamEnd) scanDone_ = true;
    entries_.push_back(entry);
}

void TParallelBzip2Stream::ScanNext()
{
    const auto bits = [this](std::uint64_t bit, unsigned count) {
        return bzip2::ReadBits(buffer_.data(), bit - static_cast<std::uint64_t>(base_) * 8, count);
    };
    if (atStreamStart_) {
        streamStart_ = static_cast<std::int64_t>(bit_ / 8);
        if (!HaveBits(bit_ + 8) && streamStart_ != firstStream_) return Push({TKind::End, streamStart_});
        // The header, "BZh" and the level, then a block's or the end's magic.
        if (!HaveBits(bit_ + 32 + bzip2::kMagicBits) || bits(bit_, 24) != 0x425A68 ||
            !bzip2::IsLevel(bits(bit_ + 24, 8) & 0xFF)) {
            return Push({TKind::Unsure, streamStart_});
        }
        level_ = static_cast<char>(bits(bit_ + 24, 8));
        bit_ += 32;
        atStreamStart_ = false;
    }
    if (!HaveBits(bit_ + bzip2::kMarkBits)) return Push({TKind::Unsure, streamStart_});
    const std::uint64_t magic = bits(bit_, bzip2::kMagicBits);
    const auto crc = static_cast<std::uint32_t>(bits(bit_ + bzip2::kMagicBits, 32));
    if (magic == bzip2::kEndMagic) {
        Push({TKind::StreamEnd, streamStart_, crc});
        // The next stream begins at the next whole byte.
        bit_ = (bit_ + bzip2::kMarkBits + 7) / 8 * 8;
        atStreamStart_ = true;
        return;
    }
    if (magic != bzip2::kBlockMagic) return Push({TKind::Unsure, streamStart_});

    // The block runs to the next magic number.
    std::uint64_t from = bit_ + bzip2::kMarkBits;
    std::uint64_t next = 0;
    for (;;) {
        const std::uint64_t baseBit = static_cast<std::uint64_t>(base_) * 8;
        const std::uint64_t end = baseBit + buffer_.size() * 8;
        next = bzip2::FindMagic(buffer_.data(), from - baseBit, end - baseBit) + baseBit;
        if (next < end) break;
        if (sourceEnded_ || end - bit_ > LongestBlockBits(level_)) return Push({TKind::Unsure, streamStart_});
        from = std::max(from, end - bzip2::kMagicBits + 1);
        HaveBits(end + kReadSize * 8);
    }
    PushBlock(crc, next);
    bit_ = next;
}

void TParallelBzip2Stream::Refill()
{
    // Stream ends count too: a file of empty streams has no block to stop
    // the scan, which would otherwise hold an entry for each of them. A file
    // of one block a stream still keeps the window full of blocks.
    while (!scanDone_ && blocksAhead_ < window_ && entries_.size() < 2 * window_ + 1) ScanNext();
}

void TParallelBzip2Stream::FallBack(std::int64_t streamStart)
{
    // The one-core reader needs none of them.
    decoders_.reset();
    entries_.clear();
    current_ = nullptr;
    scanDone_ = true;
    buffer_ = {};
    source_.SetPosition(streamStart);
    fallBack_ = std::make_unique<TBzip2Stream>(source_, streamStart != firstStream_);
    toSkip_ = deliveredOfStream_;
}

std::size_t TParallelBzip2Stream::ReadFallBack(std::uint8_t* out, std::size_t count)
{
    std::array<std::uint8_t, 65536> scratch;
    while (toSkip_ > 0) {
        const std::size_t got = fallBack_->Read(scratch.data(), std::min<std::uint64_t>(toSkip_, scratch.size()));
        if (got == 0) return 0;
        toSkip_ -= got;
    }
    return fallBack_->Read(out, count);
}

std::size_t TParallelBzip2Stream::Read(void* buffer, std::size_t count)
{
    auto* const out = static_cast<std::uint8_t*>(buffer);
    if (fallBack_) return ReadFallBack(out, count);
    std::size_t done = 0;
    while (done < count) {
        if (current_ && currentUsed_ < current_->Output.size()) {
            const std::size_t n = std::min(count - done, current_->Output.size() - currentUsed_);
            std::memcpy(out + done, current_->Output.data() + currentUsed_, n);
            currentUsed_ += n;
            done += n;
            continue;
        }
        current_ = nullptr;
        if (ended_) break;
        Refill();
        TEntry& entry = entries_.front();
        bool sure = entry.Kind != TKind::Unsure;
        if (entry.Kind == TKind::Block) {
            const TJob& job = *decoders_->Take();
            sure = job.Decoded;
            if (sure) {
                combined_ = bzip2::CombineCrc(combined_, entry.Crc);
                deliveredOfStream_ += job.Output.size();
                current_ = &job;
                currentUsed_ = 0;
                --blocksAhead_;
            }
        } else if (entry.Kind == TKind::StreamEnd) {
            sure = combined_ == entry.Crc;
            if (sure) {
                combined_ = 0;
                deliveredOfStream_ = 0;
            }
        } else if (entry.Kind == TKind::End) {
            ended_ = true;
        }
        if (!sure) {
            FallBack(entry.StreamStart);
            // What came before is delivered first; an error at once comes
            // with the next read.
            try {
                done += ReadFallBack(out + done, count - done);
            } catch (const EDecodeError&) {
                if (done == 0) throw;
            }
            return done;
        }
        entries_.pop_front();
    }
    return done;
}

std::int64_t TParallelBzip2Stream::Seek(std::int64_t, TSeekOrigin)
{
    throw EDecodeError("Invalid decoding stream operation!");
}

std::uint64_t TParallelBzip2Stream::TrailingBytesIgnored() const
{
    return fallBack_ ? fallBack_->TrailingBytesIgnored() : 0;
}

}  // namespace velliqor
