#include "hostsearch.h"

#include "simdlevel.h"
#include "textsearch.h"

#include <algorithm>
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

}  // namespace

THostSearch::THostSearch(std::vector<std::string> texts)
{
    for (std::string& text : texts) {
        if (std::find(texts_.begin(), texts_.end(), text) == texts_.end()) texts_.push_back(std::move(text));
    }
    if (texts_.size() < 2) return;

    // One bucket per distinct fingerprint, so that a bucket's bits admit
    // exactly its bytes; a text shorter than the fingerprint admits any
    // byte past its end.
    std::map<std::string, std::vector<std::uint16_t>> buckets;
    for (std::size_t i = 0; i < texts_.size(); ++i) {
        buckets[texts_[i].substr(0, kFingerprint)].push_back(static_cast<std::uint16_t>(i));
    }
    std::size_t bucket = 0;
    for (const auto& [fingerprint, members] : buckets) {
        if (bucket % kBuckets == 0) groups_.emplace_back();
        TGroup& group = groups_.back();
        const auto bit = static_cast<std::uint8_t>(1u << (bucket % kBuckets));
        for (std::size_t k = 0; k < kFingerprint; ++k) {
            for (std::size_t nibble = 0; nibble < 16; ++nibble) {
                const bool any = k >= fingerprint.size();
                const auto byte = any ? 0u : static_cast<unsigned char>(fingerprint[k]);
                if (any || (byte & 15u) == nibble) group.Low[k][nibble] |= bit;
                if (any || (byte >> 4) == nibble) group.High[k][nibble] |= bit;
            }
        }
        group.Texts[bucket % kBuckets] = members;
        ++bucket;
    }

    pairs_.assign(65536 / 64, 0);
    std::vector<std::vector<std::uint16_t>> byFirst(256);
    for (std::size_t i = 0; i < texts_.size(); ++i) {
        const std::string& text = texts_[i];
        const auto first = static_cast<unsigned char>(text[0]);
        byFirst[first].push_back(static_cast<std::uint16_t>(i));
        for (unsigned second = 0; second < 256; ++second) {
            if (text.size() > 1 && static_cast<unsigned char>(text[1]) != second) continue;
            const unsigned pair = first << 8 | second;
            pairs_[pair / 64] |= std::uint64_t{1} << (pair % 64);
        }
    }
    for (unsigned first = 0; first < 256; ++first) {
        firstBegin_[first] = static_cast<std::uint16_t>(byFirst_.size());
        byFirst_.insert(byFirst_.end(), byFirst[first].begin(), byFirst[first].end());
    }
    firstBegin_[256] = static_cast<std::uint16_t>(byFirst_.size());
}

bool THostSearch::Matches(const char* at, const char* end, std::uint16_t text) const
{
    const std::string& t = texts_[text];
    return static_cast<std::size_t>(end - at) >= t.size() && std::memcmp(at, t.data(), t.size()) == 0;
}

bool THostSearch::BucketMatches(const char* at, const char* end, std::size_t group, unsigned bits) const
{
    for (; bits != 0; bits &= bits - 1) {
        for (const std::uint16_t text : groups_[group].Texts[static_cast<std::size_t>(__builtin_ctz(bits))]) {
            if (Matches(at, end, text)) return true;
        }
    }
    return false;
}

const char* THostSearch::FindScalar(const char* p, const char* end) const
{
    for (; p < end; ++p) {
        const auto first = static_cast<unsigned char>(p[0]);
        if (p + 1 < end) {
            const unsigned pair = first << 8 | static_cast<unsigned char>(p[1]);
            if ((pairs_[pair / 64] >> (pair % 64) & 1) == 0) continue;
        }
        for (std::size_t i = firstBegin_[first]; i < firstBegin_[first + 1]; ++i) {
            if (Matches(p, end, byFirst_[i])) return p;
        }
    }
    return end;
}

#if defined(__x86_64__)

template <std::size_t Groups>
[[gnu::target("avx2")]] const char* THostSearch::FindAvx2(const char* p, const char* end) const
{
    constexpr std::ptrdiff_t kWidth = 32;
    const __m256i nibble = _mm256_set1_epi8(0x0f);
    __m256i low[Groups][kFingerprint];
    __m256i high[Groups][kFingerprint];
    for (std::size_t g = 0; g < Groups; ++g) {
        for (std::size_t k = 0; k < kFingerprint; ++k) {
            low[g][k] =
                _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(groups_[g].Low[k])));
            high[g][k] =
                _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(groups_[g].High[k])));
        }
    }
    for (; end - p >= kWidth + static_cast<std::ptrdiff_t>(kFingerprint) - 1; p += kWidth) {
        __m256i lo[kFingerprint];
        __m256i hi[kFingerprint];
        for (std::size_t k = 0; k < kFingerprint; ++k) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + k));
            lo[k] = _mm256_and_si256(v, nibble);
            hi[k] = _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble);
        }
        __m256i buckets[Groups];
        __m256i any = _mm256_setzero_si256();
        for (std::size_t g = 0; g < Groups; ++g) {
            __m256i b = _mm256_set1_epi8(-1);
            for (std::size_t k = 0; k < kFingerprint; ++k) {
                b = _mm256_and_si256(
                    b, _mm256_and_si256(_mm256_shuffle_epi8(low[g][k], lo[k]), _mm256_shuffle_epi8(high[g][k], hi[k])));
            }
            buckets[g] = b;
            any = _mm256_or_si256(any, b);
        }
        auto lanes = ~static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(any, _mm256_setzero_si256())));
        if (lanes == 0) continue;
        alignas(32) std::uint8_t bits[Groups][kWidth];
        for (std::size_t g = 0; g < Groups; ++g) _mm256_store_si256(reinterpret_cast<__m256i*>(bits[g]), buckets[g]);
        for (; lanes != 0; lanes &= lanes - 1) {
            const auto lane = static_cast<std::size_t>(__builtin_ctz(lanes));
            for (std::size_t g = 0; g < Groups; ++g) {
                if (bits[g][lane] != 0 && BucketMatches(p + lane, end, g, bits[g][lane])) return p + lane;
            }
        }
    }
    return FindScalar(p, end);
}

// A 16-byte table in every lane. (The unmasked broadcast leaves GCC 12
// warning of an undefined source.)
[[gnu::target("avx512bw")]] inline __m512i Broadcast512(__m128i table)
{
    return _mm512_maskz_broadcast_i32x4(0xFFFF, table);
}

template <std::size_t Groups>
[[gnu::target("avx512bw")]] const char* THostSearch::FindAvx512(const char* p, const char* end) const
{
    constexpr std::ptrdiff_t kWidth = 64;
    const __m512i nibble = _mm512_set1_epi8(0x0f);
    __m512i low[Groups][kFingerprint];
    __m512i high[Groups][kFingerprint];
    for (std::size_t g = 0; g < Groups; ++g) {
        for (std::size_t k = 0; k < kFingerprint; ++k) {
            low[g][k] = Broadcast512(_mm_load_si128(reinterpret_cast<const __m128i*>(groups_[g].Low[k])));
            high[g][k] = Broadcast512(_mm_load_si128(reinterpret_cast<const __m128i*>(groups_[g].High[k])));
        }
    }
    for (; end - p >= kWidth + static_cast<std::ptrdiff_t>(kFingerprint) - 1; p += kWidth) {
        __m512i lo[kFingerprint];
        __m512i hi[kFingerprint];
        for (std::size_t k = 0; k < kFingerprint; ++k) {
            const __m512i v = _mm512_loadu_si512(p + k);
            lo[k] = _mm512_and_si512(v, nibble);
            hi[k] = _mm512_and_si512(_mm512_srli_epi16(v, 4), nibble);
        }
        __m512i buckets[Groups];
        __m512i any = _mm512_setzero_si512();
        for (std::size_t g = 0; g < Groups; ++g) {
            __m512i b = _mm512_set1_epi8(-1);
            for (std::size_t k = 0; k < kFingerprint; ++k) {
                b = _mm512_and_si512(
                    b, _mm512_and_si512(_mm512_shuffle_epi8(low[g][k], lo[k]), _mm512_shuffle_epi8(high[g][k], hi[k])));
            }
            buckets[g] = b;
            any = _mm512_or_si512(any, b);
        }
        std::uint64_t lanes = _mm512_test_epi8_mask(any, any);
        if (lanes == 0) continue;
        alignas(64) std::uint8_t bits[Groups][kWidth];
        for (std::size_t g = 0; g < Groups; ++g) _mm512_store_si512(bits[g], buckets[g]);
        for (; lanes != 0; lanes &= lanes - 1) {
            const auto lane = static_cast<std::size_t>(__builtin_ctzll(lanes));
            for (std::size_t g = 0; g < Groups; ++g) {
                if (bits[g][lane] != 0 && BucketMatches(p + lane, end, g, bits[g][lane])) return p + lane;
            }
        }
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
        return FindAvx2<4>(p, end);
    }
}

#endif

const char* THostSearch::Find(const char* from, const char* end) const
{
    if (texts_.size() == 1) return FindText(from, end, texts_[0]);
    if (texts_.empty() || from >= end) return end;
#if defined(__x86_64__)
    static const TSimdLevel level = ActiveSimdLevel();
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
