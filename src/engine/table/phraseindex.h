#pragma once
// The index of a phrase table's keys: open addressing on the folded key,
// entry number + 1 in the low half of a slot (0 = empty), the hash's high
// half as a tag in the high half. Each entry's hash is kept beside, so that
// growing the index reads no phrase.

#include "entryblocks.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace velliqor {

class TPhraseIndex {
public:
    // The part of a hash that a slot keeps.
    static std::uint64_t Tag(std::uint64_t hash) { return hash & 0xFFFFFFFF00000000ull; }
    // The number of the entry that a slot which is not empty names.
    static std::size_t NumberIn(std::uint64_t held) { return (held & 0xFFFFFFFFu) - 1; }

    // Where the look-up of `hash` starts; nullptr while there is no index.
    const std::uint64_t* FirstSlot(std::uint64_t hash) const
    {
        if (slots_.empty()) return nullptr;
        return &slots_[hash & (slots_.size() - 1)];
    }
    // What a slot holds; 0: empty.
    std::uint64_t Held(std::size_t slot) const { return slots_[slot]; }
    // The slot that holds the key, or the empty one where it goes; the
    // entries are those the slots name.
    std::size_t SlotOf(std::string_view phrase, std::int32_t position, std::int32_t engine, std::uint64_t hash,
                       const TEntryBlocks& entries) const;
    // The entry made `number`th, whose key hashes to `hash`, into the empty
    // `slot`.
    void Put(std::size_t slot, std::uint64_t hash, std::size_t number)
    {
        hashes_.push_back(hash);
        slots_[slot] = Tag(hash) | (number + 1);
    }
    // Grows the index, where needed, so that an entry more than the `made`
    // of `entries` fits.
    void MakeRoomForOneMore(std::size_t made, const TEntryBlocks& entries)
    {
        if (Full(made + 1, slots_.size())) Grow(made, entries);
    }
    // Drops the slots and the hashes with their memory, since a finished
    // load adds no more; the next MakeRoomForOneMore builds them again.
    void Release();
    void Clear();

private:
    // At most 70 % of the slots in use: the index of a large table is the
    // biggest thing a load holds besides the entries, and a probe that runs
    // on mostly stays within one cache line of eight slots.
    static bool Full(std::size_t entries, std::size_t slotCount) { return entries * 10 > slotCount * 7; }
    void Grow(std::size_t made, const TEntryBlocks& entries);

    std::vector<std::uint64_t> slots_;
    std::vector<std::uint64_t> hashes_;  // by entry
};

}  // namespace velliqor
