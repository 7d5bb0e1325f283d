// THostSearch::TAhead: the block search. A block starts at the 64-byte
// boundary at or before the place asked, and only its first step and those
// that reach the end of the bytes covered read masked, so the other steps'
// first load is aligned.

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

// Whether one of `fours` starts at `at` and ends by `end`, compared at once:
// the bytes past `end` read as zeros, which no text holds.
[[gnu::target("avx512bw"), gnu::always_inline]] inline bool
StartsAtOneOf(const std::vector<THostSearch::TFourTexts>& fours, const char* at, const char* end)
{
    const __m512i bytes =
        _mm512_maskz_loadu_epi8(FirstLanes(std::min<std::uint64_t>(16, static_cast<std::uint64_t>(end - at))), at);
    // The sixteen bytes in every lane.
    const __m512i window = _mm512_maskz_shuffle_i32x4(0xFFFF, bytes, bytes, 0);
    for (const THostSearch::TFourTexts& four : fours) {
        const __m512i differ =
            _mm512_and_si512(_mm512_xor_si512(window, _mm512_load_si512(four.Bytes)), _mm512_load_si512(four.Mask));
        // Two bits a text, for its two halves: both clear where it matches.
        const unsigned halves = _mm512_test_epi64_mask(differ, differ);
        if ((~(halves | halves >> 1) & four.InUse) != 0) return true;
    }
    return false;
}

void THostSearch::TAhead::TestBlock(const char* from)
{
    using TTester = std::uint64_t (*)(const std::vector<TByteGroup>&, const char*, std::size_t, const char*,
                                      const char*, std::uint64_t*);
    static constexpr TTester kTesters[] = {&TestBlockSteps<1>, &TestBlockSteps<2>, &TestBlockSteps<3>,
                                           &TestBlockSteps<4>};
    base_ = from - static_cast<std::ptrdiff_t>(reinterpret_cast<std::uintptr_t>(from) % 64);
    tested_ = from;
    const auto steps = std::min<std::size_t>(kSteps, static_cast<std::size_t>((end_ - base_ + 63) / 64));
    stop_ = std::min(base_ + 64 * static_cast<std::ptrdiff_t>(steps), end_);
    steps_ = kTesters[search_->byteGroups_.size() - 1](search_->byteGroups_, base_, steps, from, end_, lanes_);
}

[[gnu::target("avx512bw")]] const char* THostSearch::TAhead::FirstInBlock(const char* from, const char* end) const
{
    const auto offset = static_cast<std::size_t>(from - base_);
    std::size_t step = offset / 64;
    std::uint64_t lanes = lanes_[step] & ~FirstLanes(offset % 64);
    const bool atOnce = !search_->fourTexts_.empty();
    for (;;) {
        for (; lanes != 0; lanes &= lanes - 1) {
            const char* at = base_ + 64 * static_cast<std::ptrdiff_t>(step) + __builtin_ctzll(lanes);
            if (at >= end) return end;
            if (atOnce ? StartsAtOneOf(search_->fourTexts_, at, end) : search_->StartsAt(at, end)) return at;
        }
        const std::uint64_t later = step + 1 < kSteps ? steps_ & ~FirstLanes(step + 1) : 0;
        if (later == 0) break;
        step = static_cast<std::size_t>(__builtin_ctzll(later));
        lanes = lanes_[step];
    }
    return stop_ >= end ? end : nullptr;
}

const char* THostSearch::TAhead::FindTested(const char* from, const char* end)
{
    for (;;) {
        const bool tested = from >= tested_ && from < stop_;
        if (!tested) TestBlock(from);
        if (const char* found = FirstInBlock(from, end)) return found;
        // A block tested for this ask with nothing from `from` on: a stretch
        // without host texts, which Find's run-ups pass over faster.
        if (!tested) return search_->Find(stop_, end);
        from = stop_;
    }
}

#else

const char* THostSearch::TAhead::FindTested(const char* from, const char* end) { return search_->Find(from, end); }

#endif

}  // namespace velliqor
