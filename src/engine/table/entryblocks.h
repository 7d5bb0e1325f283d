#pragma once
// The entries of a phrase table in the order they were made, in fixed
// blocks: they never move (references hold until Clear), and growing never
// copies the table.

#include "range.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace velliqor {

class TEntryBlocks {
public:
    static constexpr std::size_t kBlockSize = 4096;

    // `owner`: the table that the entries name as theirs.
    explicit TEntryBlocks(TRanges* owner) : owner_(owner) {}

    TRange& operator[](std::size_t number) { return blocks_[number / kBlockSize][number % kBlockSize]; }
    const TRange& operator[](std::size_t number) const { return blocks_[number / kBlockSize][number % kBlockSize]; }
    // The entry made `number`th, the first not made yet, its block made when
    // it is the first of one.
    TRange& Make(std::size_t number)
    {
        if (number == blocks_.size() * kBlockSize) AddBlock();
        TRange& entry = (*this)[number];
        entry.Owner = owner_;
        return entry;
    }
    // The number of an entry of these blocks; throws std::invalid_argument
    // for any other.
    std::uint32_t NumberOf(const TRange& entry) const;
    // The blocks as they stand: the entries made so far stay where these
    // point, whatever blocks are made later.
    std::vector<const TRange*> Blocks() const;
    void Clear();

private:
    void AddBlock();

    TRanges* owner_;
    std::vector<std::unique_ptr<TRange[]>> blocks_;
    std::vector<std::pair<const TRange*, std::size_t>> blocksByAddress_;  // first entry, block number; sorted
};

}  // namespace velliqor
