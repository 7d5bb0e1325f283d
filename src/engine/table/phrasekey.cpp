#include "phrasekey.h"

#include <algorithm>
#include <cstring>

namespace velliqor {

// Over the folded bytes, eight at a time, then the length, the position and
// the engine; equal keys hash equally. Both halves of the result are used:
// the low bits pick the slot, the high ones tag it.
std::uint64_t HashKey(std::string_view phrase, std::int32_t position, std::int32_t engine)
{
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    const auto mix = [](std::uint64_t h, std::uint64_t word) {
        h = (h ^ word) * kMultiplier;
        return h ^ (h >> 32);
    };
    const std::size_t size = phrase.size();
    std::uint64_t h = 0;
    std::uint64_t word;
    std::size_t at = 0;
    for (; at + 8 <= size; at += 8) {
        std::memcpy(&word, phrase.data() + at, 8);
        h = mix(h, FoldedWord(word));
    }
    if (at < size) {
        // The rest, zero-padded; a longer phrase lends the bytes before it,
        // shifted out.
        const std::size_t rest = size - at;
        if (size >= 8) {
            std::memcpy(&word, phrase.data() + size - 8, 8);
            word >>= 8 * (8 - rest);
        } else {
            word = 0;
            for (std::size_t i = 0; i < rest; ++i)
                word |= std::uint64_t{static_cast<unsigned char>(phrase[i])} << (8 * i);
        }
        h = mix(h, FoldedWord(word));
    }
    // The engine rides in the top byte, above the length of any phrase short
    // of 16 MiB, so it costs no extra round; a collision costs a compare.
    const std::uint64_t engineBits = std::uint64_t{static_cast<std::uint32_t>(engine)} << 56;
    h = mix(h, ((std::uint64_t{size} << 32) ^ engineBits) | static_cast<std::uint32_t>(position));
    // The final mix of MurmurHash3, so every input bit reaches both halves.
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 33);
}

bool IsSingleWord(std::string_view phrase)
{
    const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    const auto first = std::find_if_not(phrase.begin(), phrase.end(), isBlank);
    const auto last = std::find_if_not(phrase.rbegin(), phrase.rend(), isBlank).base();
    return first >= last || std::none_of(first, last, isBlank);
}

}  // namespace velliqor
