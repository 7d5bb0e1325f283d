/*
 * Finds the first place in a byte range where any of a set of host texts occurs. With two or more
 * distinct texts, the constructor groups the texts into buckets by their first kFingerprint bytes.
 * Each group of up to kBuckets buckets gets per-position nibble tables whose bits say which
 * buckets a byte admits, and a pair bitmap with a by-first-byte list of texts serves the
 * byte-by-byte search. Find picks an AVX-512, AVX2 or scalar loop. The vector loops only flag
 * candidate positions; FirstMatchIn checks them again through the same tables and compares the
 * texts in full.
 */
#include "hostsearch.h"

#include "simdlevel.h"
#include "textsearch.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <map>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace velliqor {

namespace {

// Beyond this many groups the tables no longer fit the registers; such a
// table of hosts is searched byte by byte.
constexpr std::size_t kMaxVectorGroups = 4;

// The texts that one bit stands for, and the halves of each fingerprint
// byte that the bit admits (one bit per value of the half).
struct TBucket {
    // Bit n of Low[k] admits bytes at position k whose low four bits are n; High does the same for
    // the high four bits.
    std::uint16_t Low[THostSearch::kFingerprint] = {};
    std::uint16_t High[THostSearch::kFingerprint] = {};
    std::vector<std::uint16_t> Texts;

    // How many byte strings of fingerprint length the bucket lets through.
    double Admitted() const
    {
        double product = 1;
        for (std::size_t k = 0; k < THostSearch::kFingerprint; ++k) {
            // The two halves are admitted independently, so the product counts every mix of them,
            // including mixes that no text has.
            product *= std::popcount(Low[k]) * std::popcount(High[k]);
        }
        return product;
    }
    TBucket MergedWith(const TBucket& other) const
    {
        TBucket merged = *this;
        for (std::size_t k = 0; k < THostSearch::kFingerprint; ++k) {
            merged.Low[k] |= other.Low[k];
            merged.High[k] |= other.High[k];
        }
        merged.Texts.insert(merged.Texts.end(), other.Texts.begin(), other.Texts.end());
        return merged;
    }
};

// One bucket per distinct fingerprint, which admits exactly its bytes (a
// text shorter than the fingerprint admits any byte past its end). Then,
// since each group of eight buckets costs a step its table lookups, up to
// two fingerprints share a bucket: the buckets that together let the
// fewest other strings through are merged first.
std::vector<TBucket> Buckets(const std::vector<std::string>& texts)
{
    std::map<std::string, TBucket> byFingerprint;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const std::string fingerprint = texts[i].substr(0, THostSearch::kFingerprint);
        TBucket& bucket = byFingerprint[fingerprint];
        bucket.Texts.push_back(static_cast<std::uint16_t>(i));
        for (std::size_t k = 0; k < THostSearch::kFingerprint; ++k) {
            const bool any = k >= fingerprint.size();
            const auto byte = any ? 0u : static_cast<unsigned char>(fingerprint[k]);
            // Byte 0x6D sets bit 13 in Low and bit 6 in High.
            bucket.Low[k] = static_cast<std::uint16_t>(any ? 0xFFFFu : 1u << (byte & 15u));
            bucket.High[k] = static_cast<std::uint16_t>(any ? 0xFFFFu : 1u << (byte >> 4));
        }
    }
    std::vector<TBucket> buckets;
    for (auto& [fingerprint, bucket] : byFingerprint) buckets.push_back(std::move(bucket));

    // Half the bucket count is rounded up to whole groups of kBuckets. With 20 buckets and groups
    // of eight, (20 + 15) / 16 is 2, so 16 buckets remain.
    const std::size_t target =
        THostSearch::kBuckets * ((buckets.size() + 2 * THostSearch::kBuckets - 1) / (2 * THostSearch::kBuckets));
    while (buckets.size() > target) {
        std::size_t bestA = 0;
        std::size_t bestB = 1;
        double bestCost = -1;
        // Each round tests every pair and merges the one that adds the fewest admitted strings; on
        // a tie the first pair found stays.
        for (std::size_t a = 0; a < buckets.size(); ++a) {
            for (std::size_t b = a + 1; b < buckets.size(); ++b) {
                const double cost =
                    buckets[a].MergedWith(buckets[b]).Admitted() - buckets[a].Admitted() - buckets[b].Admitted();
                if (bestCost < 0 || cost < bestCost) {
                    bestCost = cost;
                    bestA = a;
                    bestB = b;
                }
            }
        }
        buckets[bestA] = buckets[bestA].MergedWith(buckets[bestB]);
        buckets.erase(buckets.begin() + static_cast<std::ptrdiff_t>(bestB));
    }
    return buckets;
}

}  // namespace

THostSearch::THostSearch(std::vector<std::string> texts)
{
    for (std::string& text : texts) {
        // Duplicates are dropped and the first of each is kept; this order gives the text numbers
        // that buckets and lists hold.
        if (std::find(texts_.begin(), texts_.end(), text) == texts_.end()) texts_.push_back(std::move(text));
    }
    // Find sends a single text straight to FindText and finds nothing with none, so neither case
    // needs tables.
    if (texts_.size() < 2) return;

    std::vector<TBucket> buckets = Buckets(texts_);
    for (std::size_t b = 0; b < buckets.size(); ++b) {
        if (b % kBuckets == 0) groups_.emplace_back();
        TGroup& group = groups_.back();
        // Bucket b is bit b % kBuckets of group b / kBuckets.
        const auto bit = static_cast<std::uint8_t>(1u << (b % kBuckets));
        for (std::size_t k = 0; k < kFingerprint; ++k) {
            for (unsigned nibble = 0; nibble < 16; ++nibble) {
                if (buckets[b].Low[k] >> nibble & 1) group.Low[k][nibble] |= bit;
                if (buckets[b].High[k] >> nibble & 1) group.High[k][nibble] |= bit;
            }
        }
        group.Texts[b % kBuckets] = std::move(buckets[b].Texts);
    }

    // There is one bit for each pair of first two bytes: 65536 bits in 1024 words.
    pairs_.assign(65536 / 64, 0);
    std::vector<std::vector<std::uint16_t>> byFirst(256);
    for (std::size_t i = 0; i < texts_.size(); ++i) {
        const std::string& text = texts_[i];
        const auto first = static_cast<unsigned char>(text[0]);
        byFirst[first].push_back(static_cast<std::uint16_t>(i));
        for (unsigned second = 0; second < 256; ++second) {
            // A one-byte text sets its pair with every second byte, since whatever follows it
            // still matches.
            if (text.size() > 1 && static_cast<unsigned char>(text[1]) != second) continue;
            const unsigned pair = first << 8 | second;
            pairs_[pair / 64] |= std::uint64_t{1} << (pair % 64);
        }
    }
    for (unsigned first = 0; first < 256; ++first) {
        // firstBegin_[b] up to firstBegin_[b + 1] spans the texts that start with byte b, in text
        // order.
        firstBegin_[first] = static_cast<std::uint16_t>(byFirst_.size());
        byFirst_.insert(byFirst_.end(), byFirst[first].begin(), byFirst[first].end());
    }
    firstBegin_[256] = static_cast<std::uint16_t>(byFirst_.size());
}

bool THostSearch::Matches(const char* at, const char* end, std::uint16_t text) const
{
    const std::string& t = texts_[text];
    // A text that would run past end never matches.
    return static_cast<std::size_t>(end - at) >= t.size() && std::memcmp(at, t.data(), t.size()) == 0;
}

bool THostSearch::BucketMatches(const char* at, const char* end, std::size_t group, unsigned bits) const
{
    for (; bits != 0; bits &= bits - 1) {
        // Each set bit names a bucket, and all its texts are compared in full.
        for (const std::uint16_t text : groups_[group].Texts[static_cast<std::size_t>(__builtin_ctz(bits))]) {
            if (Matches(at, end, text)) return true;
        }
    }
    return false;
}

const char* THostSearch::FirstMatchIn(const char* p, const char* end, std::uint64_t lanes) const
{
    for (; lanes != 0; lanes &= lanes - 1) {
        // Lane i stands for the position p + i.
        const char* at = p + __builtin_ctzll(lanes);
        for (std::size_t g = 0; g < groups_.size(); ++g) {
            // All eight bucket bits start set, and only those admitting every fingerprint byte
            // stay.
            unsigned bits = 0xFF;
            for (std::size_t k = 0; k < kFingerprint; ++k) {
                const auto byte = static_cast<unsigned char>(at[k]);
                bits &= static_cast<unsigned>(groups_[g].Low[k][byte & 15u] & groups_[g].High[k][byte >> 4]);
            }
            if (bits != 0 && BucketMatches(at, end, g, bits)) return at;
        }
    }
    return nullptr;
}

const char* THostSearch::FindScalar(const char* p, const char* end) const
{
    for (; p < end; ++p) {
        const auto first = static_cast<unsigned char>(p[0]);
        if (p + 1 < end) {
            const unsigned pair = first << 8 | static_cast<unsigned char>(p[1]);
            // Most positions fail the pair bitmap before any text is compared. The last byte has
            // no pair and goes straight to its list.
            if ((pairs_[pair / 64] >> (pair % 64) & 1) == 0) continue;
        }
        for (std::size_t i = firstBegin_[first]; i < firstBegin_[first + 1]; ++i) {
            if (Matches(p, end, byFirst_[i])) return p;
        }
    }
    return end;
}

#if defined(__x86_64__)

// The vector loops only test; a lane that some bucket admits is looked at
// outside them (FirstMatchIn), so that no call stands in the loop and its
// tables stay in registers.

template <std::size_t Groups>
[[gnu::target("avx2")]] const char* THostSearch::FindAvx2(const char* p, const char* end) const
{
    constexpr std::ptrdiff_t kWidth = 32;
    // A step reads kFingerprint overlapping loads, the last ending kWidth + kFingerprint - 2 bytes
    // past p, so kStep keeps each load inside the range.
    constexpr auto kStep = kWidth + static_cast<std::ptrdiff_t>(kFingerprint) - 1;
    while (end - p >= kStep) {
        const __m256i nibble = _mm256_set1_epi8(0x0f);
        __m256i low[Groups][kFingerprint];
        __m256i high[Groups][kFingerprint];
        // The tables are loaded into registers once per outer round, outside the inner loop.
        for (std::size_t g = 0; g < Groups; ++g) {
            for (std::size_t k = 0; k < kFingerprint; ++k) {
                low[g][k] =
                    _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(groups_[g].Low[k])));
                high[g][k] =
                    _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(groups_[g].High[k])));
            }
        }
        std::uint64_t lanes = 0;
        for (; end - p >= kStep; p += kWidth) {
            __m256i any = _mm256_setzero_si256();
            __m256i lo[kFingerprint];
            __m256i hi[kFingerprint];
            for (std::size_t k = 0; k < kFingerprint; ++k) {
                const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + k));
                lo[k] = _mm256_and_si256(v, nibble);
                // The shift works on 16-bit lanes, so bits of the next byte come down too; the
                // mask keeps only each byte's own high half.
                hi[k] = _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble);
            }
            for (std::size_t g = 0; g < Groups; ++g) {
                __m256i b = _mm256_set1_epi8(-1);
                for (std::size_t k = 0; k < kFingerprint; ++k) {
                    // The shuffle looks up each byte's nibble in the 16-byte table of its 128-bit
                    // lane; the table is broadcast to both lanes so every byte sees it.
                    b = _mm256_and_si256(b, _mm256_and_si256(_mm256_shuffle_epi8(low[g][k], lo[k]),
                                                             _mm256_shuffle_epi8(high[g][k], hi[k])));
                }
                any = _mm256_or_si256(any, b);
            }
            // A lane is a candidate when any group left a bit set for it.
            lanes = ~static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(any, _mm256_setzero_si256())));
            if (lanes != 0) break;
        }
        // No candidate means the whole steps ran out, and the rest goes to FindScalar.
        if (lanes == 0) break;
        if (const char* hit = FirstMatchIn(p, end, lanes)) return hit;
        // No text matched in this block, so the search goes on one width further.
        p += kWidth;
    }
    return FindScalar(p, end);
}

// A 16-byte table in every lane. (The unmasked broadcast leaves GCC 12
// warning of an undefined source.)
[[gnu::target("avx512bw")]] inline __m512i Broadcast512(__m128i table)
{
    // Mask 0xFFFF keeps all sixteen 32-bit elements, which equals a plain broadcast.
    return _mm512_maskz_broadcast_i32x4(0xFFFF, table);
}

template <std::size_t Groups>
[[gnu::target("avx512bw")]] const char* THostSearch::FindAvx512(const char* p, const char* end) const
{
    constexpr std::ptrdiff_t kWidth = 64;
    constexpr auto kStep = kWidth + static_cast<std::ptrdiff_t>(kFingerprint) - 1;
    while (end - p >= kStep) {
        const __m512i nibble = _mm512_set1_epi8(0x0f);
        __m512i low[Groups][kFingerprint];
        __m512i high[Groups][kFingerprint];
        for (std::size_t g = 0; g < Groups; ++g) {
            for (std::size_t k = 0; k < kFingerprint; ++k) {
                low[g][k] = Broadcast512(_mm_load_si128(reinterpret_cast<const __m128i*>(groups_[g].Low[k])));
                high[g][k] = Broadcast512(_mm_load_si128(reinterpret_cast<const __m128i*>(groups_[g].High[k])));
            }
        }
        std::uint64_t lanes = 0;
        for (; end - p >= kStep; p += kWidth) {
            __m512i any = _mm512_setzero_si512();
            __m512i lo[kFingerprint];
            __m512i hi[kFingerprint];
            for (std::size_t k = 0; k < kFingerprint; ++k) {
                const __m512i v = _mm512_loadu_si512(p + k);
                lo[k] = _mm512_and_si512(v, nibble);
                hi[k] = _mm512_and_si512(_mm512_srli_epi16(v, 4), nibble);
            }
            for (std::size_t g = 0; g < Groups; ++g) {
                __m512i b = _mm512_set1_epi8(-1);
                for (std::size_t k = 0; k < kFingerprint; ++k) {
                    b = _mm512_and_si512(b, _mm512_and_si512(_mm512_shuffle_epi8(low[g][k], lo[k]),
                                                             _mm512_shuffle_epi8(high[g][k], hi[k])));
                }
                any = _mm512_or_si512(any, b);
            }
            // One mask bit is set for each byte of any that is nonzero.
            lanes = _mm512_test_epi8_mask(any, any);
            if (lanes != 0) break;
        }
        if (lanes == 0) break;
        if (const char* hit = FirstMatchIn(p, end, lanes)) return hit;
        p += kWidth;
    }
    // The rest is shorter than a step: the narrower level finishes it.
    switch (groups_.size()) {
    case 1:
        return FindAvx2<1>(p, end);
    case 2:
        return FindAvx2<2>(p, end);
    case 3:
        return FindAvx2<3>(p, end);
    default:
        // Find calls this only with at most four groups, so the default stands for four.
        return FindAvx2<4>(p, end);
    }
}

#endif

const char* THostSearch::Find(const char* from, const char* end) const
{
    // A single text needs no tables and is searched directly, before the empty-range check.
    if (texts_.size() == 1) return FindText(from, end, texts_[0]);
    if (texts_.empty() || from >= end) return end;
#if defined(__x86_64__)
    // The level is read once, on the first call.
    static const TSimdLevel level = ActiveSimdLevel();
    // With more than four groups, or below AVX2, the scalar loop runs.
    if (groups_.size() <= kMaxVectorGroups && level >= TSimdLevel::Avx2) {
        const bool wide = level == TSimdLevel::Avx512;
        switch (groups_.size()) {
        case 1:
            return wide ? FindAvx512<1>(from, end) : FindAvx2<1>(from, end);
        case 2:
            return wide ? FindAvx512<2>(from, end) : FindAvx2<2>(from, end);
        case 3:
            return wide ? FindAvx512<3>(from, end) : FindAvx2<3>(from, end);
        default:
            return wide ? FindAvx512<4>(from, end) : FindAvx2<4>(from, end);
        }
    }
#endif
    return FindScalar(from, end);
}

}  // namespace velliqor
