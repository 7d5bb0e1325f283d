#pragma once
// Entries of a results file, read in batches that the table takes at once,
// fetching each key's memory ahead. Their bytes stay where they were first
// read to until the batch is added, so the keys are made as they are
// parsed.

#include "bodyreader.h"
#include "engine/table/ranges.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace velliqor::results {

class TEntryBatch {
public:
    static constexpr std::size_t kKeys = 4096;
    // A file's first batches are smaller, so that the table starts adding
    // soon after the file is opened, not a whole batch of parsing later.
    static constexpr std::size_t kFirstKeys = 512;

    TEntryBatch();

    bool Full(std::size_t keys) const { return keys_.size() >= keys || Filled(); }
    // Its bytes or its runs fill it, whatever its keys.
    bool Filled() const { return bytes_ >= kBytes || runs_.size() >= kRuns; }
    // `size` bytes of the body, kept until the batch is added.
    std::string_view Read(TBodyReader& body, std::size_t size)
    {
        if (size > kBlockSize) {
            // Read as it comes: a length that the data does not hold costs
            // no more than the data.
            bytes_ += size;
            std::string& whole = large_.emplace_back();
            body.AppendBytes(size, whole);
            return whole;
        }
        char* const at = Room(size);
        body.ReadBytes(at, size);
        return {at, size};
    }
    // A copy of `bytes`, kept until the batch is added.
    std::string_view Keep(std::string_view bytes)
    {
        char* const at = Room(bytes.size());
        std::memcpy(at, bytes.data(), bytes.size());
        return {at, bytes.size()};
    }
    // Hashed here, on the parsing thread, with the phrase at hand: on the
    // adding thread the hash costs as much, and that thread has more to do.
    void StartKey(std::string_view phrase, std::int32_t position, std::int32_t engine, std::int64_t hits)
    {
        keys_.push_back({phrase, position, engine, hits, {}});
        hashes_.push_back(HashKey(phrase, position, engine));
        runCounts_.push_back(0);
    }
    // A run of the key last started.
    void AddRun(TDay day, std::int64_t hits, std::string_view spelling)
    {
        runs_.push_back({day, hits, spelling});
        ++runCounts_.back();
    }
    // The hits of the key last started, once its runs are read.
    void SetHits(std::int64_t hits) { keys_.back().Hits = hits; }
    // Full: the runs stand still now, and each key gets its own.
    void Seal();
    // Adds the sealed keys to the table and empties the batch.
    void AddTo(TRanges& ranges);

private:
    // Room for `size` bytes until the batch is added: in the blocks, or a
    // string of its own when larger than a block.
    char* Room(std::size_t size)
    {
        bytes_ += size;
        if (size > kBlockSize) return large_.emplace_back(size, '\0').data();
        if (size > kBlockSize - used_) {
            if (++block_ == blocks_.size()) blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize));
            used_ = 0;
        }
        char* const at = blocks_[block_].get() + used_;
        used_ += size;
        return at;
    }

    static constexpr std::size_t kBytes = 4 << 20;
    // Runs, 32 bytes each: a batch holds up to 8 MiB of them.
    static constexpr std::size_t kRuns = 1 << 18;
    static constexpr std::size_t kBlockSize = 1 << 20;
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t block_ = 0;  // the one being filled
    std::size_t used_ = 0;   // of that block
    std::deque<std::string> large_;
    std::size_t bytes_ = 0;
    std::vector<TCountedKey> keys_;
    std::vector<std::uint64_t> hashes_;
    std::vector<std::uint32_t> runCounts_;
    std::vector<TDayRun> runs_;
};

}  // namespace velliqor::results
