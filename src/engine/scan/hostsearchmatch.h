/*
 * Tests whether a THostSearch text starts at a place: Matches compares one text by words,
 * BucketMatches tries the texts of each admitted bucket, and StartsAt filters through the
 * byte-group tables first.
 */
#pragma once
// THostSearch's full compare of a place that the tables let through, inline
// in every search that makes it: the passes over the bytes, the block
// search and the first places.

#include "hostsearch.h"
#include "hostsearchlanes.h"

#include <cstring>

namespace velliqor {

inline bool THostSearch::Matches(const char* at, const char* end, std::uint16_t text) const
{
    const std::string& t = texts_[text];
    const auto left = static_cast<std::size_t>(end - at);
    if (left < t.size()) return false;
    // Too few bytes are left to read a whole word.
    if (left < 8) return std::memcmp(at, t.data(), t.size()) == 0;
    const TWords& words = words_[text];
    // HeadMask keeps only the text's own bytes, so a 5-byte text ignores the three bytes after it.
    if (((LittleEndianWord(at) ^ words.Head) & words.HeadMask) != 0) return false;
    if (t.size() <= 8) return true;
    // The tail word overlaps the head: for a 12-byte text, the head covers bytes 0–7 and the tail
    // bytes 4–11.
    if (t.size() <= 16) return LittleEndianWord(at + t.size() - 8) == words.Tail;
    return std::memcmp(at + 8, t.data() + 8, t.size() - 8) == 0;
}

inline bool THostSearch::BucketMatches(const char* at, const char* end, const TBucketTexts& texts, unsigned bits) const
{
    for (; bits != 0; bits &= bits - 1) {
        for (const std::uint16_t text : texts[static_cast<std::size_t>(__builtin_ctz(bits))]) {
            if (Matches(at, end, text)) return true;
        }
    }
    return false;
}

inline bool THostSearch::StartsAt(const char* at, const char* end) const
{
    // Reading the fingerprint would go past end, so the texts sharing this first byte are compared
    // directly.
    if (end - at < static_cast<std::ptrdiff_t>(kFingerprint)) {
        const auto first = static_cast<unsigned char>(*at);
        for (std::size_t i = firstBegin_[first]; i < firstBegin_[first + 1]; ++i) {
            if (Matches(at, end, byFirst_[i])) return true;
        }
        return false;
    }
    for (const TByteGroup& group : byteGroups_) {
        unsigned bits = 0xFF;
        // Bytes are folded to their low six bits, so an admitted bucket still needs the full
        // compare.
        for (std::size_t k = 0; k < kFingerprint; ++k) bits &= group.Bits[k][static_cast<unsigned char>(at[k]) & 63u];
        if (bits != 0 && BucketMatches(at, end, group.Texts, bits)) return true;
    }
    return false;
}

}  // namespace velliqor
