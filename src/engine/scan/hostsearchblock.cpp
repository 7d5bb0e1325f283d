// The block search's test of a block, a vector step at a time: the
// candidates that TAhead answers its asks from. A block starts at the
// 64-byte boundary at or before the place asked, and only its first step
// and those that reach the end of the bytes covered read masked, so the
// other steps' first load is aligned.

#include "hostsearch.h"
#include "hostsearchlanes.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace velliqor {

#if defined(__x86_64__)

// The bytes from `p` on that lie in [from, end), a bit each.
inline std::uint64_t BytesWithin(const char* p, const char* from, const char* end)
{
    const auto low = static_cast<std::uint64_t>(std::clamp<std::ptrdiff_t>(from - p, 0, 64));
    const auto high = static_cast<std::uint64_t>(std::clamp<std::ptrdiff_t>(end - p, 0, 64));
    return FirstLanes(high) & ~FirstLanes(low);
}

// The lanes from `p` on that some bucket admits. `Masked` reads only the
// bytes in [from, end), the others as zeros: the lanes before `from` are
// never asked about.
template <std::size_t Groups, bool Masked>
[[gnu::target("avx512bw,avx512vbmi"), gnu::always_inline]] inline std::uint64_t
BlockStep(const char* p, const char* from, const char* end, const __m512i (&tables)[Groups][THostSearch::kFingerprint])
{
    __m512i v[THostSearch::kFingerprint];
    for (std::size_t k = 0; k < THostSearch::kFingerprint; ++k) {
        v[k] = Masked ? _mm512_maskz_loadu_epi8(BytesWithin(p + k, from, end), p + k) : _mm512_loadu_si512(p + k);
    }
    __m512i bits[Groups];
    return LookUpGroups(v, tables, bits);
}

// The candidates of `steps` steps from `base` into `lanes`, reading no byte
// before `from` or at or past `end` (the lanes before `from` mean nothing);
// returns the steps that hold one.
template <std::size_t Groups>
[[gnu::target("avx512bw,avx512vbmi")]] std::uint64_t
TestBlockSteps(const std::vector<THostSearch::TByteGroup>& groups, const char* base, std::size_t steps,
               const char* from, const char* end, std::uint64_t* lanes)
{
    __m512i tables[Groups][THostSearch::kFingerprint];
    for (std::size_t g = 0; g < Groups; ++g) {
        for (std::size_t k = 0; k < THostSearch::kFingerprint; ++k) tables[g][k] = _mm512_load_si512(groups[g].Bits[k]);
    }
    // The steps whose loads end before `end`; those after read masked.
    constexpr auto kRead = static_cast<std::ptrdiff_t>(64 + THostSearch::kFingerprint - 1);
    const std::size_t whole = end - base >= kRead ? static_cast<std::size_t>((end - base - kRead) / 64 + 1) : 0;
    // The bytes a few steps on are fetched into the cache meanwhile: the
    // lookups would wait for them, four loads to a step.
    constexpr std::size_t kFetchAhead = 8;
    lanes[0] = BlockStep<Groups, true>(base, from, end, tables);
    std::size_t step = 1;
    for (; step < std::min(steps, whole); ++step) {
        const char* p = base + 64 * step;
        if (step + kFetchAhead < whole) _mm_prefetch(p + 64 * kFetchAhead, _MM_HINT_T0);
        lanes[step] = BlockStep<Groups, false>(p, from, end, tables);
    }
    for (; step < steps; ++step) lanes[step] = BlockStep<Groups, true>(base + 64 * step, from, end, tables);
    // Which steps hold a candidate, eight at a time.
    for (; step % 8 != 0; ++step) lanes[step] = 0;
    std::uint64_t held = 0;
    for (std::size_t at = 0; at < step; at += 8) {
        const __m512i eight = _mm512_loadu_si512(lanes + at);
        held |= std::uint64_t{_mm512_test_epi64_mask(eight, eight)} << at;
    }
    return held;
}

// For each count of groups that TAhead::TestBlock chooses among.
template std::uint64_t TestBlockSteps<1>(const std::vector<THostSearch::TByteGroup>&, const char*, std::size_t,
                                         const char*, const char*, std::uint64_t*);
template std::uint64_t TestBlockSteps<2>(const std::vector<THostSearch::TByteGroup>&, const char*, std::size_t,
                                         const char*, const char*, std::uint64_t*);
template std::uint64_t TestBlockSteps<3>(const std::vector<THostSearch::TByteGroup>&, const char*, std::size_t,
                                         const char*, const char*, std::uint64_t*);
template std::uint64_t TestBlockSteps<4>(const std::vector<THostSearch::TByteGroup>&, const char*, std::size_t,
                                         const char*, const char*, std::uint64_t*);

#endif

}  // namespace velliqor
