#include "keyorder.h"

#include "parallelsort.h"
#include "phrasekey.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace velliqor {

namespace {

// Eight folded bytes from `offset` on, big-endian, zero-padded: where two
// of these differ (the earlier ones being equal) they order their phrases as
// ComparePhrases does.
std::uint64_t OrderPrefix(std::string_view phrase, std::size_t offset)
{
    if (offset + 8 > phrase.size()) {
        std::uint64_t prefix = 0;
        for (std::size_t i = offset; i < offset + 8; ++i) {
            prefix <<= 8;
            if (i < phrase.size()) prefix |= FoldAsciiByte(static_cast<unsigned char>(phrase[i]));
        }
        return prefix;
    }
    std::uint64_t bytes;
    std::memcpy(&bytes, phrase.data() + offset, 8);
    return __builtin_bswap64(FoldedWord(bytes));
}

}  // namespace

// Entries made since the order was last built are sorted on their own and merged into
// the existing order, so alternating Add and BuildOrder stays cheap. Sorting the
// phrases' first sixteen folded bytes with the entry numbers settles most
// comparisons without touching the phrases.
void OrderNewEntries(const TEntryBlocks& entries, std::size_t made, std::vector<std::uint32_t>& order)
{
    const std::size_t ordered = order.size();
    struct TKey {
        std::uint64_t head;  // folded bytes 0 to 7
        std::uint64_t next;  // folded bytes 8 to 15
        const char* text;    // the whole phrase, for the longer ones
        std::uint32_t length;
        std::int32_t position;
        std::int32_t engine;
        std::uint32_t entry;
    };
    // A phrase of up to sixteen bytes is whole in its key: equal prefixes
    // then mean one is the other's start. Longer ones go on eight folded
    // bytes at a time; most such ties are one phrase at two positions.
    const auto before = [](const TKey& a, const TKey& b) {
        if (a.head != b.head) return a.head < b.head;
        if (a.next != b.next) return a.next < b.next;
        if (a.length > 16 && b.length > 16) {
            const std::string_view x(a.text, a.length);
            const std::string_view y(b.text, b.length);
            const std::size_t common = std::min(a.length, b.length);
            for (std::size_t offset = 16; offset < common; offset += 8) {
                const std::uint64_t wordX = OrderPrefix(x, offset);
                const std::uint64_t wordY = OrderPrefix(y, offset);
                if (wordX != wordY) return wordX < wordY;
            }
        }
        if (a.length != b.length) return a.length < b.length;
        if (a.position != b.position) return a.position < b.position;
        return a.engine < b.engine;
    };
    const auto keyOf = [&entries](std::uint32_t entry) {
        const TRange& range = entries[entry];
        return TKey{OrderPrefix(range.Phrase, 0),
                    OrderPrefix(range.Phrase, 8),
                    range.Phrase.data(),
                    static_cast<std::uint32_t>(range.Phrase.size()),
                    range.Position,
                    range.Engine,
                    entry};
    };
    std::vector<TKey> keys;
    keys.reserve(made);
    for (const std::uint32_t entry : order) keys.push_back(keyOf(entry));
    for (std::size_t i = ordered; i < made; ++i) keys.push_back(keyOf(static_cast<std::uint32_t>(i)));
    if (ordered == 0) {
        // The whole table, as at the end of a load.
        order.reserve(made);
        SortAndHandOn(keys.begin(), keys.end(), before, [&order](const TKey& key) { order.push_back(key.entry); });
        return;
    }
    const auto middle = keys.begin() + static_cast<std::ptrdiff_t>(ordered);
    std::sort(middle, keys.end(), before);
    std::inplace_merge(keys.begin(), middle, keys.end(), before);
    order.resize(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) order[i] = keys[i].entry;
}

}  // namespace velliqor
