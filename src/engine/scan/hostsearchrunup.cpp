// THostSearch's passes over the bytes by vector steps, one per way: AVX2
// and AVX-512 by halves of bytes, and AVX-512 VBMI by bytes, with run-ups
// of four steps; Find chooses among them.

#include "hostsearch.h"
#include "hostsearchlanes.h"
#include "hostsearchmatch.h"

#include <cstddef>
#include <cstdint>

namespace velliqor {

const char* THostSearch::FirstMatchIn(const char* p, const char* end, std::uint64_t lanes) const
{
    for (; lanes != 0; lanes &= lanes - 1) {
        const char* at = p + __builtin_ctzll(lanes);
        for (const TNibbleGroup& group : nibbleGroups_) {
            unsigned bits = 0xFF;
            for (std::size_t k = 0; k < kFingerprint; ++k) {
                const auto byte = static_cast<unsigned char>(at[k]);
                bits &= static_cast<unsigned>(group.Low[k][byte & 15u] & group.High[k][byte >> 4]);
            }
            if (bits != 0 && BucketMatches(at, end, group.Texts, bits)) return at;
        }
    }
    return nullptr;
}

#if defined(__x86_64__)

// The vector loops only test; a lane that some bucket admits is looked at
// outside them (FirstMatchIn), so that no call stands in the loop and its
// tables stay in registers.

template <std::size_t Groups>
[[gnu::target("avx2")]] const char* THostSearch::FindAvx2(const char* p, const char* end) const
{
    constexpr std::ptrdiff_t kWidth = 32;
    constexpr auto kStep = kWidth + static_cast<std::ptrdiff_t>(kFingerprint) - 1;
    while (end - p >= kStep) {
        const __m256i nibble = _mm256_set1_epi8(0x0f);
        __m256i low[Groups][kFingerprint];
        __m256i high[Groups][kFingerprint];
        for (std::size_t g = 0; g < Groups; ++g) {
            for (std::size_t k = 0; k < kFingerprint; ++k) {
                low[g][k] = _mm256_broadcastsi128_si256(
                    _mm_load_si128(reinterpret_cast<const __m128i*>(nibbleGroups_[g].Low[k])));
                high[g][k] = _mm256_broadcastsi128_si256(
                    _mm_load_si128(reinterpret_cast<const __m128i*>(nibbleGroups_[g].High[k])));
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
                hi[k] = _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble);
            }
            for (std::size_t g = 0; g < Groups; ++g) {
                __m256i b = _mm256_set1_epi8(-1);
                for (std::size_t k = 0; k < kFingerprint; ++k) {
                    b = _mm256_and_si256(b, _mm256_and_si256(_mm256_shuffle_epi8(low[g][k], lo[k]),
                                                             _mm256_shuffle_epi8(high[g][k], hi[k])));
                }
                any = _mm256_or_si256(any, b);
            }
            lanes = ~static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(any, _mm256_setzero_si256())));
            if (lanes != 0) break;
        }
        if (lanes == 0) break;
        if (const char* hit = FirstMatchIn(p, end, lanes)) return hit;
        p += kWidth;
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
    constexpr auto kStep = kWidth + static_cast<std::ptrdiff_t>(kFingerprint) - 1;
    while (end - p >= kStep) {
        const __m512i nibble = _mm512_set1_epi8(0x0f);
        __m512i low[Groups][kFingerprint];
        __m512i high[Groups][kFingerprint];
        for (std::size_t g = 0; g < Groups; ++g) {
            for (std::size_t k = 0; k < kFingerprint; ++k) {
                low[g][k] = Broadcast512(_mm_load_si128(reinterpret_cast<const __m128i*>(nibbleGroups_[g].Low[k])));
                high[g][k] = Broadcast512(_mm_load_si128(reinterpret_cast<const __m128i*>(nibbleGroups_[g].High[k])));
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
            lanes = _mm512_test_epi8_mask(any, any);
            if (lanes != 0) break;
        }
        if (lanes == 0) break;
        if (const char* hit = FirstMatchIn(p, end, lanes)) return hit;
        p += kWidth;
    }
    // The rest is shorter than a step: the narrower level finishes it.
    return FindAvx2<Groups>(p, end);
}

// The 64 lanes from `p` on: the buckets that each lane's fingerprint is
// admitted to, group by group, and the lanes that any bucket admits. A
// step that ends the data (`Last`) reads only the `left` bytes that are
// there, the rest as zeros.
template <std::size_t Groups, bool Last>
[[gnu::target("avx512bw,avx512vbmi"), gnu::always_inline]] inline std::uint64_t
AdmittedLanes(const char* p, std::uint64_t left, const __m512i (&tables)[Groups][THostSearch::kFingerprint],
              __m512i (&bits)[Groups])
{
    __m512i v[THostSearch::kFingerprint];
    for (std::size_t k = 0; k < THostSearch::kFingerprint; ++k) {
        v[k] = Last ? _mm512_maskz_loadu_epi8(left > k ? FirstLanes(left - k) : 0, p + k) : _mm512_loadu_si512(p + k);
    }
    return LookUpGroups(v, tables, bits);
}

// The steps that the run-up tests at once, and those taken one by one
// before the first run-up (about two lines of a log).
constexpr std::size_t kRunUpSteps = 4;
constexpr std::size_t kFirstSteps = 8;

// The kRunUpSteps steps from `p` on, their lookups independent of each
// other: each step's buckets group by group, as AdmittedLanes gives them,
// and whether any lane of them is admitted, by one test (most of a log
// admits none, and the test shares its port with the lookups, which bound
// the speed).
template <std::size_t Groups>
[[gnu::target("avx512bw,avx512vbmi"), gnu::always_inline]] inline bool
RunUp(const char* p, const __m512i (&tables)[Groups][THostSearch::kFingerprint], __m512i (&bits)[kRunUpSteps][Groups])
{
    constexpr __mmask64 kAll = ~__mmask64{0};
    __m512i any = _mm512_setzero_si512();
    for (std::size_t step = 0; step < kRunUpSteps; ++step) {
        __m512i v[THostSearch::kFingerprint];
        for (std::size_t k = 0; k < THostSearch::kFingerprint; ++k) v[k] = _mm512_loadu_si512(p + 64 * step + k);
        for (std::size_t g = 0; g < Groups; ++g) {
            __m512i b = _mm512_maskz_permutexvar_epi8(kAll, v[0], tables[g][0]);
            for (std::size_t k = 1; k < THostSearch::kFingerprint; ++k) {
                b = _mm512_and_si512(b, _mm512_maskz_permutexvar_epi8(kAll, v[k], tables[g][k]));
            }
            bits[step][g] = b;
            any = _mm512_or_si512(any, b);
        }
    }
    return _mm512_test_epi8_mask(any, any) != 0;
}

// The admitted lanes of one step's buckets.
template <std::size_t Groups>
[[gnu::target("avx512bw,avx512vbmi"), gnu::always_inline]] inline std::uint64_t LanesOf(const __m512i (&bits)[Groups])
{
    __m512i any = bits[0];
    for (std::size_t g = 1; g < Groups; ++g) any = _mm512_or_si512(any, bits[g]);
    return _mm512_test_epi8_mask(any, any);
}

// The last step reads only up to `end`: its loads are masked (the bytes
// past the end read as zero) and only the lanes that start before the end
// count, so no separate narrower search is needed for the rest.
template <std::size_t Groups>
[[gnu::target("avx512bw,avx512vbmi")]] const char* THostSearch::FindVbmi(const char* p, const char* end) const
{
    constexpr std::ptrdiff_t kWidth = 64;
    constexpr auto kStep = kWidth + static_cast<std::ptrdiff_t>(kFingerprint) - 1;
    constexpr auto kRunUp = static_cast<std::ptrdiff_t>(kRunUpSteps) * kWidth;
    __m512i tables[Groups][kFingerprint];
    for (std::size_t g = 0; g < Groups; ++g) {
        for (std::size_t k = 0; k < kFingerprint; ++k) {
            tables[g][k] = _mm512_load_si512(byteGroups_[g].Bits[k]);
        }
    }
    __m512i runUp[kRunUpSteps][Groups];
    __m512i bits[Groups];
    for (;;) {
        std::uint64_t lanes = 0;
        const __m512i* stepBits = bits;
        // The first steps alone: where host texts are dense (a log of search
        // referrers, searched from the end of the last line that held one)
        // the next is often near, and a run-up would test past it first.
        for (std::size_t single = 0; single < kFirstSteps && end - p >= kStep; ++single, p += kWidth) {
            lanes = AdmittedLanes<Groups, false>(p, 0, tables, bits);
            if (lanes != 0) break;
        }
        // A run-up that finds a candidate hands on the first of its steps
        // that holds one, whose lookups it has made.
        for (; lanes == 0 && end - p >= kRunUp - kWidth + kStep; p += kRunUp) {
            if (!RunUp<Groups>(p, tables, runUp)) continue;
            for (std::size_t step = 0;; ++step, p += kWidth) {
                lanes = LanesOf<Groups>(runUp[step]);
                if (lanes != 0) {
                    stepBits = runUp[step];
                    break;
                }
            }
            break;
        }
        for (; lanes == 0 && end - p >= kStep; p += kWidth) {
            lanes = AdmittedLanes<Groups, false>(p, 0, tables, bits);
            if (lanes != 0) break;
        }
        const bool last = lanes == 0;
        if (last) {
            if (p >= end) return end;
            const auto left = static_cast<std::uint64_t>(end - p);
            lanes = AdmittedLanes<Groups, true>(p, left, tables, bits) & FirstLanes(left);
        }
        if (lanes != 0) {
            alignas(64) std::uint8_t admitted[Groups][kWidth];
            for (std::size_t g = 0; g < Groups; ++g) _mm512_store_si512(admitted[g], stepBits[g]);
            for (; lanes != 0; lanes &= lanes - 1) {
                const auto lane = static_cast<std::size_t>(__builtin_ctzll(lanes));
                for (std::size_t g = 0; g < Groups; ++g) {
                    const unsigned b = admitted[g][lane];
                    if (b != 0 && BucketMatches(p + lane, end, byteGroups_[g].Texts, b)) return p + lane;
                }
            }
        }
        if (last && end - p <= kWidth) return end;
        p += kWidth;
    }
}

// The passes for each count of groups that FindBy chooses among.
template const char* THostSearch::FindAvx2<1>(const char*, const char*) const;
template const char* THostSearch::FindAvx2<2>(const char*, const char*) const;
template const char* THostSearch::FindAvx2<3>(const char*, const char*) const;
template const char* THostSearch::FindAvx2<4>(const char*, const char*) const;
template const char* THostSearch::FindAvx512<1>(const char*, const char*) const;
template const char* THostSearch::FindAvx512<2>(const char*, const char*) const;
template const char* THostSearch::FindAvx512<3>(const char*, const char*) const;
template const char* THostSearch::FindAvx512<4>(const char*, const char*) const;
template const char* THostSearch::FindVbmi<1>(const char*, const char*) const;
template const char* THostSearch::FindVbmi<2>(const char*, const char*) const;
template const char* THostSearch::FindVbmi<3>(const char*, const char*) const;
template const char* THostSearch::FindVbmi<4>(const char*, const char*) const;

#endif

}  // namespace velliqor
