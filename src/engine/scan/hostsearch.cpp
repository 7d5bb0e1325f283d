// THostSearch's asks: Find, with the way chosen once for the processor and
// the plain pass, TAhead's answers from a block's candidates and
// TFirstPlaces' pass, in one unit so that a line's asks inline the search
// they make. The vector passes and the test of a block, which they reach
// through tables of functions, are units of their own, as is the build of
// the tables.

#include "hostsearch.h"
#include "hostsearchlanes.h"
#include "hostsearchmatch.h"
#include "simdlevel.h"
#include "textsearch.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace velliqor {

THostSearch::TMethod THostSearch::BestMethod()
{
    const TSimdLevel level = ActiveSimdLevel();
#if defined(__x86_64__)
    if (level == TSimdLevel::Avx512) {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx512vbmi") ? TMethod::Avx512Vbmi : TMethod::Avx512;
    }
#endif
    // SSE2 has no byte shuffle over a register's width; the pair bitmap does as well.
    return level == TSimdLevel::Avx2 ? TMethod::Avx2 : TMethod::Scalar;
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

const char* THostSearch::Find(const char* from, const char* end) const
{
    static const TMethod best = BestMethod();
    return FindBy(best, from, end);
}

const char* THostSearch::TFirstPlaces::Scan(std::uint16_t text)
{
    if (text >= kKept) return FindText(from_, end_, search_.texts_[text]);
    while ((found_ >> text & 1) == 0) {
        if (scanned_ == end_) return end_;
        const char* at = scanned_ == from_ ? from_
                         : ahead_          ? ahead_->Find(scanned_, end_)
                                           : search_.Find(scanned_, end_);
        if (at == end_) {
            scanned_ = end_;
            return end_;
        }
        // Every text that starts here: a later row may ask for another.
        const auto first = static_cast<unsigned char>(*at);
        for (std::size_t i = search_.firstBegin_[first]; i < search_.firstBegin_[first + 1]; ++i) {
            const std::uint16_t other = search_.byFirst_[i];
            if (other < kKept && (found_ >> other & 1) == 0 && search_.Matches(at, end_, other)) {
                first_[other] = at;
                found_ |= std::uint64_t{1} << other;
            }
        }
        scanned_ = at + 1;
    }
    return first_[text];
}

const char* THostSearch::FindBy([[maybe_unused]] TMethod method, const char* from, const char* end) const
{
    if (texts_.size() == 1) return FindText(from, end, texts_[0]);
    // A row's host and the site's: two texts cost less in one plain pass.
    if (texts_.size() == 2) return from < end ? FindEitherText(from, end, texts_[0], texts_[1]) : end;
    if (texts_.empty() || from >= end) return end;
#if defined(__x86_64__)
    using TFinder = const char* (THostSearch::*)(const char*, const char*) const;
    if (method == TMethod::Avx512Vbmi && byteGroups_.size() <= kMaxVectorGroups) {
        static constexpr TFinder kVbmi[] = {&THostSearch::FindVbmi<1>, &THostSearch::FindVbmi<2>,
                                            &THostSearch::FindVbmi<3>, &THostSearch::FindVbmi<4>};
        return (this->*kVbmi[byteGroups_.size() - 1])(from, end);
    }
    if (method >= TMethod::Avx2 && nibbleGroups_.size() <= kMaxVectorGroups) {
        static constexpr TFinder kAvx2[] = {&THostSearch::FindAvx2<1>, &THostSearch::FindAvx2<2>,
                                            &THostSearch::FindAvx2<3>, &THostSearch::FindAvx2<4>};
        static constexpr TFinder kAvx512[] = {&THostSearch::FindAvx512<1>, &THostSearch::FindAvx512<2>,
                                              &THostSearch::FindAvx512<3>, &THostSearch::FindAvx512<4>};
        return (this->*(method >= TMethod::Avx512 ? kAvx512 : kAvx2)[nibbleGroups_.size() - 1])(from, end);
    }
#endif
    return FindScalar(from, end);
}

}  // namespace velliqor
