#pragma once
// The key of a phrase table's entry, (phrase, position, engine), as the
// table files and orders it: phrases compared with ASCII letters folded to
// upper case, and hashed over the folded bytes, eight at a time.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace velliqor {

// An ASCII lower-case letter made upper case; every other byte as it is.
constexpr unsigned char FoldAsciiByte(unsigned char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 0x20) : c;
}

// Eight bytes with every ASCII lower-case letter made upper case: a byte
// below 0x80 whose low seven bits lie in 'a'..'z' loses its 0x20 bit. No
// addition carries into the next byte.
inline std::uint64_t FoldedWord(std::uint64_t bytes)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    const std::uint64_t low = bytes & (kOnes * 0x7F);
    const std::uint64_t fromA = low + kOnes * (0x80 - 'a');
    const std::uint64_t pastZ = low + kOnes * (0x7F - 'z');
    const std::uint64_t lower = fromA & ~pastZ & ~bytes & (kOnes * 0x80);
    return bytes ^ (lower >> 2);
}

// Ordinal comparison with ASCII letters folded to upper case; every other byte
// compares by its unsigned value; a prefix sorts first. Inline, as the two
// below: the index compares a key for every hit, and Find at every step.
inline int ComparePhrases(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = FoldAsciiByte(static_cast<unsigned char>(a[i]));
        const unsigned char y = FoldAsciiByte(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}
// ComparePhrases(a, b) == 0, mostly without folding: the folding keeps the
// length, and a phrase seen again is mostly spelled the same.
inline bool SamePhrase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && (a == b || ComparePhrases(a, b) == 0);
}
// The key order: the phrase as above, then the smaller position first, then
// the engine's row.
inline int CompareKeys(std::string_view phraseA, std::int32_t positionA, std::string_view phraseB,
                       std::int32_t positionB, std::int32_t engineA = -1, std::int32_t engineB = -1)
{
    if (const int c = ComparePhrases(phraseA, phraseB); c != 0) return c;
    if (positionA != positionB) return positionA < positionB ? -1 : 1;
    if (engineA == engineB) return 0;
    return engineA < engineB ? -1 : 1;
}
// What the table files a key under: equal keys, as SamePhrase tells
// phrases, hash equally.
std::uint64_t HashKey(std::string_view phrase, std::int32_t position, std::int32_t engine);
// True when no byte of 0x20 or less stands between the phrase's trimmed ends.
bool IsSingleWord(std::string_view phrase);

}  // namespace velliqor
