/*
 * Looks up keys in a linear-probing hash index over the entries of TEntryBlocks, and rebuilds it.
 * SlotOf finds a key, or the empty slot where Put places it. Grow refills the slots from the kept
 * hashes and computes the hashes again from the entries only when they were dropped.
 */
#include "phraseindex.h"

#include "phrasekey.h"

namespace velliqor {

namespace {

bool SameKey(const TRange& entry, std::string_view phrase, std::int32_t position, std::int32_t engine)
{
    return entry.Position == position && entry.Engine == engine && SamePhrase(entry.Phrase, phrase);
}

}  // namespace

std::size_t TPhraseIndex::SlotOf(std::string_view phrase, std::int32_t position, std::int32_t engine,
                                 std::uint64_t hash, const TEntryBlocks& entries) const
{
    const std::size_t mask = slots_.size() - 1;
    // The loop ends because Full keeps at most 70 % of slots in use, so an empty slot is always
    // reached; masking works because slot counts are powers of two.
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::uint64_t held = slots_[slot];
        if (held == 0) return slot;
        // Comparing tags first avoids reading the phrase for most different keys.
        if (Tag(held) == Tag(hash) && SameKey(entries[NumberIn(held)], phrase, position, engine)) return slot;
    }
}

void TPhraseIndex::Grow(std::size_t made, const TEntryBlocks& entries)
{
    // Starts at 1024 and doubles, staying a power of two: for made = 716, 717 * 10 > 1024 * 7, so
    // 2048 slots are used.
    std::size_t slotCount = 1024;
    while (Full(made + 1, slotCount)) slotCount *= 2;
    // The kept hashes fall short of made only after Release or Clear, and then they are computed
    // again from the entries.
    if (hashes_.size() != made) {
        hashes_.clear();
        hashes_.reserve(made);
        for (std::size_t i = 0; i < made; ++i)
            hashes_.push_back(HashKey(entries[i].Phrase, entries[i].Position, entries[i].Engine));
    }
    slots_.assign(slotCount, 0);
    const std::size_t mask = slotCount - 1;
    for (std::size_t i = 0; i < made; ++i) {
        std::size_t slot = hashes_[i] & mask;
        while (slots_[slot] != 0) slot = (slot + 1) & mask;
        // Each entry is placed once, so no key comparison is needed; the + 1 keeps entry 0 apart
        // from an empty slot.
        slots_[slot] = Tag(hashes_[i]) | (i + 1);
    }
}

void TPhraseIndex::Release()
{
    // Swapping with an empty vector frees the memory, which clear(), as used by Clear, keeps.
    std::vector<std::uint64_t>().swap(slots_);
    std::vector<std::uint64_t>().swap(hashes_);
}

void TPhraseIndex::Clear()
{
    slots_.clear();
    hashes_.clear();
}

}  // namespace velliqor
