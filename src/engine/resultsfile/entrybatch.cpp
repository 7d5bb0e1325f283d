/*
 * Runs of all keys share runs_, which may reallocate as it grows. Seal points each key at its
 * slice only once the batch is full, and AddTo empties the batch for reuse but keeps its blocks.
 */
#include "entrybatch.h"

#include <span>

namespace velliqor::results {

TEntryBatch::TEntryBatch() { blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize)); }

void TEntryBatch::Seal()
{
    std::size_t at = 0;
    for (std::size_t k = 0; k < keys_.size(); ++k) {
        keys_[k].Runs = std::span<const TDayRun>(runs_).subspan(at, runCounts_[k]);
        at += runCounts_[k];
    }
}

void TEntryBatch::AddTo(TRanges& ranges)
{
    ranges.AddAllCounted(keys_, hashes_);
    keys_.clear();
    hashes_.clear();
    runCounts_.clear();
    runs_.clear();
    large_.clear();
    block_ = 0;
    used_ = 0;
    bytes_ = 0;
}

}  // namespace velliqor::results
