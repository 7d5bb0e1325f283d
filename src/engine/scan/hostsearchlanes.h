#pragma once
// What the parts of THostSearch share: a text's bytes read as words, how
// many groups of buckets the vector searches hold in registers, the lookup
// of 64 lanes in the groups' tables by bytes, which the run-up search and
// the block search each take a step at a time, and the test of a block.

#include "hostsearch.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace velliqor {

// Eight bytes as a little-endian word.
inline std::uint64_t LittleEndianWord(const char* at)
{
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
    return word;
}

// Beyond this many groups the tables no longer fit the registers; such a
// table of hosts is searched byte by byte.
inline constexpr std::size_t kMaxVectorGroups = 4;

#if defined(__x86_64__)

// The first `n` lanes (all for 64 or more).
inline std::uint64_t FirstLanes(std::uint64_t n) { return n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1; }

// The buckets that each of 64 lanes' fingerprint (`v`, a byte of it per
// load) is admitted to, group by group, and the lanes that any admits.
template <std::size_t Groups>
[[gnu::target("avx512bw,avx512vbmi"), gnu::always_inline]] inline std::uint64_t
LookUpGroups(const __m512i (&v)[THostSearch::kFingerprint], const __m512i (&tables)[Groups][THostSearch::kFingerprint],
             __m512i (&bits)[Groups])
{
    // (The unmasked lookup leaves GCC 12 warning of an undefined source.)
    constexpr __mmask64 kAll = ~__mmask64{0};
    __m512i any = _mm512_setzero_si512();
    for (std::size_t g = 0; g < Groups; ++g) {
        __m512i b = _mm512_maskz_permutexvar_epi8(kAll, v[0], tables[g][0]);
        for (std::size_t k = 1; k < THostSearch::kFingerprint; ++k) {
            b = _mm512_and_si512(b, _mm512_maskz_permutexvar_epi8(kAll, v[k], tables[g][k]));
        }
        bits[g] = b;
        any = _mm512_or_si512(any, b);
    }
    return _mm512_test_epi8_mask(any, any);
}

// The candidates of a block's steps for TAhead (hostsearchblock.cpp), one
// for each count of groups up to kMaxVectorGroups.
template <std::size_t Groups>
[[gnu::target("avx512bw,avx512vbmi")]] std::uint64_t
TestBlockSteps(const std::vector<THostSearch::TByteGroup>& groups, const char* base, std::size_t steps,
               const char* from, const char* end, std::uint64_t* lanes);

#endif

}  // namespace velliqor
