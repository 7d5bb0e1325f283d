/*
 * Keeps fixed-size blocks of entries and, beside them, a list of the blocks sorted by address.
 * From that list NumberOf finds an entry's number from its reference by binary search. Make calls
 * AddBlock when a new block is needed.
 */
#include "entryblocks.h"

#include <algorithm>
#include <stdexcept>

namespace velliqor {

void TEntryBlocks::AddBlock()
{
    const TRange* first = blocks_.emplace_back(std::make_unique<TRange[]>(kBlockSize)).get();
    const auto place = std::lower_bound(blocksByAddress_.begin(), blocksByAddress_.end(), first,
                                        [](const auto& held, const TRange* at) { return held.first < at; });
    // Inserted in address order, not making order, since NumberOf's search needs it.
    blocksByAddress_.insert(place, {first, blocks_.size() - 1});
}

std::uint32_t TEntryBlocks::NumberOf(const TRange& entry) const
{
    // The block that starts last at or before the entry holds it.
    const auto after = std::upper_bound(blocksByAddress_.begin(), blocksByAddress_.end(), &entry,
                                        [](const TRange* at, const auto& held) { return at < held.first; });
    // An address before every block, or an entry whose Owner is another table, is rejected.
    if (after == blocksByAddress_.begin() || entry.Owner != owner_)
        throw std::invalid_argument("Not an entry of this table");
    const auto& [first, block] = *(after - 1);
    // For example, entry 5 of block 2 gives 2 * 4096 + 5 = 8197.
    return static_cast<std::uint32_t>(block * kBlockSize + static_cast<std::size_t>(&entry - first));
}

std::vector<const TRange*> TEntryBlocks::Blocks() const
{
    std::vector<const TRange*> blocks;
    for (const std::unique_ptr<TRange[]>& block : blocks_) blocks.push_back(block.get());
    return blocks;
}

void TEntryBlocks::Clear()
{
    blocks_.clear();
    blocksByAddress_.clear();
}

}  // namespace velliqor
