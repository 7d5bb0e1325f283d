#include "textsearch.h"

#include "simdlevel.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace velliqor {

namespace {

const char* ScalarLineBreak(const char* p, const char* end)
{
    for (; p != end; ++p) {
        if (*p == '\n' || *p == '\r') return p;
    }
    return end;
}

const char* ScalarLastLineBreak(const char* begin, const char* p)
{
    while (p != begin) {
        --p;
        if (*p == '\n' || *p == '\r') return p;
    }
    return nullptr;
}

bool IsTextOrBreak(char c) { return static_cast<unsigned char>(c) > 0x20 || c == '\n' || c == '\r'; }

// Eight bytes at a time: the high bit of each byte of the result is set
// where the byte is above 0x20, LF or CR, and nowhere else (no carry crosses
// a byte). Blank runs only come from damaged logs, so one portable step is
// enough at every SIMD level.
std::uint64_t TextOrBreakBits(const char* at)
{
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
    constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
    std::uint64_t w;
    std::memcpy(&w, at, sizeof w);
    const std::uint64_t above = ((w & kLow7) + 0x5F5F5F5F5F5F5F5FULL) | w;
    const auto zeroBytes = [](std::uint64_t x) { return ~(((x & kLow7) + kLow7) | x); };
    const std::uint64_t lf = zeroBytes(w ^ 0x0A0A0A0A0A0A0A0AULL);
    const std::uint64_t cr = zeroBytes(w ^ 0x0D0D0D0D0D0D0D0DULL);
    return (above | lf | cr) & kHigh;
}

// Needles of two bytes or more, from p on; `lastStart` is the last place
// a match can begin.
const char* ScalarText(const char* p, const char* lastStart, const char* end, std::string_view needle)
{
    for (; p <= lastStart; ++p) {
        if (*p == needle[0] && std::memcmp(p + 1, needle.data() + 1, needle.size() - 1) == 0) return p;
    }
    return end;
}

const char* TextScalar(const char* begin, const char* end, std::string_view needle)
{
    return ScalarText(begin, end - needle.size(), end, needle);
}

std::uint64_t WordAt(const char* at)
{
    std::uint64_t word;
    std::memcpy(&word, at, sizeof word);
    return word;
}

// Compared in place, eight bytes at a time: a host is some dozen bytes, and
// a call to memcmp for each candidate cost more than the compare.
inline bool WholeAt(const char* at, const char* end, std::string_view needle)
{
    const std::size_t n = needle.size();
    if (static_cast<std::size_t>(end - at) < n) return false;
    if (n < 8) {
        for (std::size_t i = 0; i < n; ++i) {
            if (at[i] != needle[i]) return false;
        }
        return true;
    }
    for (std::size_t i = 0; i + 8 < n; i += 8) {
        if (WordAt(at + i) != WordAt(needle.data() + i)) return false;
    }
    return WordAt(at + n - 8) == WordAt(needle.data() + n - 8);
}

bool EndsPath(char c) { return c == '?' || c == '"' || c == '#' || static_cast<unsigned char>(c) <= 0x20; }

// The first byte of [p, end) that ends an address's path or begins its
// query: '?', '"', '#', a blank or a control byte; `end` when none does.
const char* PathEnd(const char* p, const char* end)
{
#if defined(__SSE2__)
    // Thirty-two at a time where the baseline has the steps: this is asked
    // at every place of the site's host in the log, and most paths end
    // within one such step, so its loop is left as foreseen.
    const auto ends = [](const char* at) {
        const __m128i blank = _mm_set1_epi8(0x20);
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('?')), _mm_cmpeq_epi8(v, _mm_set1_epi8('"'))),
            _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('#')), _mm_cmpeq_epi8(_mm_max_epu8(v, blank), blank)))));
    };
    for (; end - p >= 32; p += 32) {
        if (const unsigned mask = ends(p) | ends(p + 16) << 16) return p + std::countr_zero(mask);
    }
    if (end - p >= 16) {
        if (const unsigned mask = ends(p)) return p + std::countr_zero(mask);
        p += 16;
    }
#endif
    while (p < end && !EndsPath(*p)) ++p;
    return p;
}

}  // namespace

bool QueryAfterHost(const char* p, const char* end)
{
    if (p < end && *p == ':') {
        ++p;
        while (p < end && *p >= '0' && *p <= '9') ++p;
    }
    if (p < end && *p == '/') p = PathEnd(p, end);
    return p < end && *p == '?';
}

namespace {

// Two needles and what FindEitherText asks of a place. B is not empty; an
// empty A is none, and B is searched alone.
struct TEither {
    const char* Begin;
    std::string_view A;
    std::string_view B;
    std::size_t Lag;  // the shorter needle's length less one (B's alone: at most 7)
    const TPlaceFilter& Filter;

    bool At(const char* at, const char* end) const
    {
        if (!A.empty() && WholeAt(at, end, A)) return true;
        if (!WholeAt(at, end, B) || (Filter.QueryAfter && !QueryAfterHost(at + B.size(), end))) return false;
        return !Filter.Accepts || Filter.Accepts(Filter.Context, Begin, at, end);
    }
};

const char* EitherScalar(const char* p, const char* end, const TEither& either)
{
    for (; p < end; ++p) {
        if (either.At(p, end)) return p;
    }
    return end;
}

// The first candidate of `mask` (lanes from `at`) that the search stops at.
// Called, not inlined: its compares would take the registers of the step
// loop, which then kept its bounds on the stack.
[[gnu::noinline]] const char* FirstOfEither(std::uint64_t mask, const char* at, const char* end, const TEither& either)
{
    for (; mask != 0; mask &= mask - 1) {
        const char* candidate = at + __builtin_ctzll(mask);
        if (either.At(candidate, end)) return candidate;
    }
    return nullptr;
}

// The bytes that a step compares, each needle's first and its byte at Lag,
// as values of the search's own, which stay in registers across the
// filter's calls: those could change the needles for all the compiler
// knows. Without A, B's stand in for it.
struct TNeedleBytes {
    explicit TNeedleBytes(const TEither& either) : Lag(either.Lag), BFirst(either.B[0]), BAtLag(either.B[Lag])
    {
        AFirst = either.A.empty() ? BFirst : either.A[0];
        AAtLag = either.A.empty() ? BAtLag : either.A[Lag];
    }
    std::size_t Lag;
    char BFirst;
    char BAtLag;
    char AFirst;
    char AAtLag;
};

// Either of two needles, a step of `Width` lanes at a time: a lane is a
// candidate where one needle's first byte and its byte at `lag` (the
// shorter's last) both match, so the two needles share the step's two
// loads; the last step overlaps and shorter scans go to `Narrower`.
template <std::ptrdiff_t Width, std::uint64_t (*CandidateMask)(const char*, const TNeedleBytes&),
          const char* (*Narrower)(const char*, const char*, const TEither&)>
inline const char* EitherWide(const char* begin, const char* end, const TEither& either)
{
    const TNeedleBytes bytes(either);
    const std::ptrdiff_t span = Width + static_cast<std::ptrdiff_t>(bytes.Lag);
    if (end - begin < span) return Narrower(begin, end, either);
    const char* p = begin;
    for (; end - p >= span; p += Width) {
        const std::uint64_t mask = CandidateMask(p, bytes);
        if (mask == 0) continue;
        if (const char* hit = FirstOfEither(mask, p, end, either)) return hit;
    }
    // What is left is too short for the shorter needle, or some of it lies
    // in the tail step, whose lanes past it start too late for that needle.
    if (end - p <= static_cast<std::ptrdiff_t>(bytes.Lag)) return end;
    const char* const tail = end - span;
    const char* hit = FirstOfEither(CandidateMask(tail, bytes) >> (p - tail), p, end, either);
    return hit ? hit : end;
}

// The lanes of a 64-byte step of a search for either needle where only the
// second's places that a query follows count: each needle's candidates.
struct TStepLanes {
    std::uint64_t A = 0;
    std::uint64_t B = 0;
};

// And where a '?' stands in a step, and where a '?' or '"' does.
struct TStepStops {
    std::uint64_t Query = 0;
    std::uint64_t Stop = 0;
};

// EitherWide for a filter with QueryAfter. The second needle is a site's
// host, which most of a log's referrers name without a query: a candidate
// of it is looked at closer only when the first '?' or '"' from it on is a
// '?', as it is where the host begins an address with a query (neither a
// host, a port nor a path holds one). That is told for all of a step's
// candidates at once: the borrow of Stop - B runs from each candidate up to
// its first stop, on into the next step's stops where the path runs past
// the step, so no candidate waits for a later step. Only the steps that
// hold a candidate find stops at all: most hold none.
template <bool HasA, TStepLanes (*StepLanes)(const char*, const TNeedleBytes&), TStepStops (*StepStops)(const char*),
          const char* (*Narrower)(const char*, const char*, const TEither&)>
inline const char* EitherQueryWide(const char* begin, const char* end, const TEither& either)
{
    const TNeedleBytes bytes(either);
    const std::ptrdiff_t step = 64 + static_cast<std::ptrdiff_t>(bytes.Lag);
    // A step reads the next one's stops too.
    const std::ptrdiff_t span = std::max<std::ptrdiff_t>(step, 128);
    if (end - begin < span) return Narrower(begin, end, either);
    const char* p = begin;
    for (const char* const last = end - span; p <= last; p += 64) {
        TStepLanes lanes = StepLanes(p, bytes);
        if constexpr (!HasA) lanes.A = 0;
        if (lanes.B != 0) [[unlikely]] {
            const TStepStops stops = StepStops(p);
            const TStepStops next = StepStops(p + 64);
            const std::uint64_t borrow = lanes.B > stops.Stop;
            const std::uint64_t here = stops.Stop & ~(stops.Stop - lanes.B) & stops.Query;
            const std::uint64_t there = next.Stop & ~(next.Stop - borrow) & next.Query;
            // A path that runs past the next step too is looked at whole.
            const std::uint64_t pastBoth = borrow > next.Stop;
            if ((here | there | pastBoth) != 0) {
                if (const char* hit = FirstOfEither(lanes.A | lanes.B, p, end, either)) return hit;
                continue;
            }
        }
        // The first needle's candidates, compared here without the call's cost.
        for (std::uint64_t mask = lanes.A; mask != 0; mask &= mask - 1) {
            const char* candidate = p + __builtin_ctzll(mask);
            if (WholeAt(candidate, end, either.A)) return candidate;
        }
    }
    // The last bytes, a step at a time, every candidate looked at.
    for (; end - p >= step; p += 64) {
        const TStepLanes lanes = StepLanes(p, bytes);
        if (const char* hit = FirstOfEither((HasA ? lanes.A : 0) | lanes.B, p, end, either)) return hit;
    }
    if (end - p <= static_cast<std::ptrdiff_t>(bytes.Lag)) return end;
    const char* const tail = end - step;
    const TStepLanes lanes = StepLanes(tail, bytes);
    const char* hit = FirstOfEither(((HasA ? lanes.A : 0) | lanes.B) >> (p - tail), p, end, either);
    return hit ? hit : end;
}

#if defined(__x86_64__)

// Lines run to a few hundred bytes: each step tests 64 bytes at once and
// looks closer only at the step that holds a break. Candidates for a needle
// are the places where both its first and its last byte match; only those
// are compared in full.

const char* LineBreakSse2(const char* p, const char* end)
{
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i cr = _mm_set1_epi8('\r');
    const auto breaks = [&](const char* at) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        return _mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, cr));
    };
    for (; end - p >= 64; p += 64) {
        const __m128i any =
            _mm_or_si128(_mm_or_si128(breaks(p), breaks(p + 16)), _mm_or_si128(breaks(p + 32), breaks(p + 48)));
        if (_mm_movemask_epi8(any) != 0) break;
    }
    for (; end - p >= 16; p += 16) {
        if (const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(breaks(p)))) {
            return p + __builtin_ctz(mask);
        }
    }
    return ScalarLineBreak(p, end);
}

// Whether the bytes between a candidate's first and last match the needle's.
// The needles are a few bytes long: a loop costs less than a call.
inline bool MiddleMatches(const char* candidate, std::string_view needle)
{
    for (std::size_t i = 1; i + 1 < needle.size(); ++i) {
        if (candidate[i] != needle[i]) return false;
    }
    return true;
}

// The first candidate of `mask` (lanes from `at`) whose middle bytes match too.
inline const char* FirstMatch(std::uint64_t mask, const char* at, std::string_view needle)
{
    for (; mask != 0; mask &= mask - 1) {
        const char* candidate = at + __builtin_ctzll(mask);
        if (MiddleMatches(candidate, needle)) return candidate;
    }
    return nullptr;
}

inline std::uint64_t EitherMaskSse2(const char* at, const TNeedleBytes& either)
{
    const std::size_t lag = either.Lag;
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i later = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + lag));
    const __m128i ofA = _mm_and_si128(_mm_cmpeq_epi8(first, _mm_set1_epi8(either.AFirst)),
                                      _mm_cmpeq_epi8(later, _mm_set1_epi8(either.AAtLag)));
    const __m128i ofB = _mm_and_si128(_mm_cmpeq_epi8(first, _mm_set1_epi8(either.BFirst)),
                                      _mm_cmpeq_epi8(later, _mm_set1_epi8(either.BAtLag)));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(ofA, ofB)));
}

const char* EitherSse2(const char* begin, const char* end, const TEither& either)
{
    return EitherWide<16, EitherMaskSse2, EitherScalar>(begin, end, either);
}

const char* TextSse2(const char* p, const char* end, std::string_view needle)
{
    const std::size_t n = needle.size();
    const char* const lastStart = end - n;
    const __m128i first = _mm_set1_epi8(needle[0]);
    const __m128i last = _mm_set1_epi8(needle[n - 1]);
    for (; lastStart - p >= 15; p += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 1));
        const auto mask =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
        if (const char* hit = FirstMatch(mask, p, needle)) return hit;
    }
    return ScalarText(p, lastStart, end, needle);
}

// Short scans end with one more full-width step that overlaps the last
// one, its already-tested lanes shifted out, rather than a byte loop.

[[gnu::target("avx2")]] inline unsigned BreakMaskAvx2(const char* at)
{
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    return static_cast<unsigned>(_mm256_movemask_epi8(
        _mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('\n')), _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\r')))));
}

[[gnu::target("avx2")]] const char* LineBreakAvx2(const char* begin, const char* end)
{
    if (end - begin < 32) return LineBreakSse2(begin, end);
    const char* p = begin;
    for (; end - p >= 64; p += 64) {
        const unsigned low = BreakMaskAvx2(p);
        const unsigned high = BreakMaskAvx2(p + 32);
        if ((low | high) != 0) return p + (low != 0 ? __builtin_ctz(low) : 32 + __builtin_ctz(high));
    }
    if (end - p >= 32) {
        if (const unsigned mask = BreakMaskAvx2(p)) return p + __builtin_ctz(mask);
        p += 32;
    }
    if (p == end) return end;
    const char* const last = end - 32;
    const unsigned mask = BreakMaskAvx2(last) >> (p - last);
    return mask != 0 ? p + __builtin_ctz(mask) : end;
}

[[gnu::target("avx2")]] const char* LastLineBreakAvx2(const char* begin, const char* end)
{
    const char* p = end;
    for (; p - begin >= 32; p -= 32) {
        if (const unsigned mask = BreakMaskAvx2(p - 32)) return p - 1 - __builtin_clz(mask);
    }
    return ScalarLastLineBreak(begin, p);
}

// A wide level's text search: steps of `Width` lanes whose candidates
// (first and last byte matching) `CandidateMask` finds, the last step
// overlapping, and scans shorter than a step left to the `Narrower` level.
// Instantiated inside the per-CPU functions below, which inline it whole.
template <std::ptrdiff_t Width, std::uint64_t (*CandidateMask)(const char*, std::size_t, char, char),
          const char* (*Narrower)(const char*, const char*, std::string_view)>
inline const char* TextWide(const char* begin, const char* end, std::string_view needle)
{
    const std::size_t n = needle.size();
    const char* const lastStart = end - n;
    if (lastStart - begin < Width - 1) return Narrower(begin, end, needle);
    const char first = needle[0];
    const char last = needle[n - 1];
    const char* p = begin;
    for (; lastStart - p >= Width - 1; p += Width) {
        if (const char* hit = FirstMatch(CandidateMask(p, n, first, last), p, needle)) return hit;
    }
    if (p > lastStart) return end;
    const char* const tail = lastStart - (Width - 1);
    const char* hit = FirstMatch(CandidateMask(tail, n, first, last) >> (p - tail), p, needle);
    return hit ? hit : end;
}

[[gnu::target("avx2")]] inline std::uint64_t CandidateMaskAvx2(const char* at, std::size_t n, char first, char last)
{
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + n - 1));
    return static_cast<unsigned>(_mm256_movemask_epi8(
        _mm256_and_si256(_mm256_cmpeq_epi8(a, _mm256_set1_epi8(first)), _mm256_cmpeq_epi8(b, _mm256_set1_epi8(last)))));
}

[[gnu::target("avx2"), gnu::flatten]] const char* TextAvx2(const char* begin, const char* end, std::string_view needle)
{
    return TextWide<32, CandidateMaskAvx2, TextSse2>(begin, end, needle);
}

[[gnu::target("avx2")]] inline std::uint64_t EitherMaskAvx2(const char* at, const TNeedleBytes& either)
{
    const std::size_t lag = either.Lag;
    const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i later = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + lag));
    const __m256i ofA = _mm256_and_si256(_mm256_cmpeq_epi8(first, _mm256_set1_epi8(either.AFirst)),
                                         _mm256_cmpeq_epi8(later, _mm256_set1_epi8(either.AAtLag)));
    const __m256i ofB = _mm256_and_si256(_mm256_cmpeq_epi8(first, _mm256_set1_epi8(either.BFirst)),
                                         _mm256_cmpeq_epi8(later, _mm256_set1_epi8(either.BAtLag)));
    return static_cast<unsigned>(_mm256_movemask_epi8(_mm256_or_si256(ofA, ofB)));
}

// A half's lanes, set where `lanesSet` is, in the place of the half.
[[gnu::target("avx2")]] inline std::uint64_t HalfBits(__m256i lanesSet, int half)
{
    return std::uint64_t{static_cast<unsigned>(_mm256_movemask_epi8(lanesSet))} << (32 * half);
}

[[gnu::target("avx2")]] inline TStepLanes StepLanesAvx2(const char* at, const TNeedleBytes& either)
{
    TStepLanes lanes;
    for (int half = 0; half < 2; ++half) {
        const char* from = at + 32 * half;
        const __m256i first = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
        const __m256i later = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + either.Lag));
        lanes.A |= HalfBits(_mm256_and_si256(_mm256_cmpeq_epi8(first, _mm256_set1_epi8(either.AFirst)),
                                             _mm256_cmpeq_epi8(later, _mm256_set1_epi8(either.AAtLag))),
                            half);
        lanes.B |= HalfBits(_mm256_and_si256(_mm256_cmpeq_epi8(first, _mm256_set1_epi8(either.BFirst)),
                                             _mm256_cmpeq_epi8(later, _mm256_set1_epi8(either.BAtLag))),
                            half);
    }
    return lanes;
}

[[gnu::target("avx2")]] inline TStepStops StepStopsAvx2(const char* at)
{
    TStepStops stops;
    for (int half = 0; half < 2; ++half) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + 32 * half));
        const __m256i query = _mm256_cmpeq_epi8(v, _mm256_set1_epi8('?'));
        stops.Query |= HalfBits(query, half);
        stops.Stop |= HalfBits(_mm256_or_si256(query, _mm256_cmpeq_epi8(v, _mm256_set1_epi8('"'))), half);
    }
    return stops;
}

[[gnu::target("avx2"), gnu::flatten]] const char* EitherAvx2(const char* begin, const char* end, const TEither& either)
{
    if (either.Filter.QueryAfter) {
        return either.A.empty() ? EitherQueryWide<false, StepLanesAvx2, StepStopsAvx2, EitherSse2>(begin, end, either)
                                : EitherQueryWide<true, StepLanesAvx2, StepStopsAvx2, EitherSse2>(begin, end, either);
    }
    return EitherWide<32, EitherMaskAvx2, EitherSse2>(begin, end, either);
}

// The AVX-512 steps compare into masks of all 64 lanes at once.

[[gnu::target("avx512bw")]] inline std::uint64_t BreakMaskAvx512(const char* at)
{
    const __m512i v = _mm512_loadu_si512(at);
    return _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('\n')) | _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('\r'));
}

[[gnu::target("avx512bw")]] const char* LineBreakAvx512(const char* begin, const char* end)
{
    if (end - begin < 64) return LineBreakAvx2(begin, end);
    const char* p = begin;
    for (; end - p >= 64; p += 64) {
        if (const std::uint64_t mask = BreakMaskAvx512(p)) return p + __builtin_ctzll(mask);
    }
    if (p == end) return end;
    const char* const last = end - 64;
    const std::uint64_t mask = BreakMaskAvx512(last) >> (p - last);
    return mask != 0 ? p + __builtin_ctzll(mask) : end;
}

[[gnu::target("avx512bw")]] const char* LastLineBreakAvx512(const char* begin, const char* end)
{
    const char* p = end;
    for (; p - begin >= 64; p -= 64) {
        if (const std::uint64_t mask = BreakMaskAvx512(p - 64)) return p - 1 - __builtin_clzll(mask);
    }
    return LastLineBreakAvx2(begin, p);
}

[[gnu::target("avx512bw")]] inline std::uint64_t CandidateMaskAvx512(const char* at, std::size_t n, char first,
                                                                     char last)
{
    return _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(at), _mm512_set1_epi8(first)) &
           _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(at + n - 1), _mm512_set1_epi8(last));
}

[[gnu::target("avx512bw"), gnu::flatten]] const char* TextAvx512(const char* begin, const char* end,
                                                                 std::string_view needle)
{
    return TextWide<64, CandidateMaskAvx512, TextAvx2>(begin, end, needle);
}

[[gnu::target("avx512bw")]] inline std::uint64_t EitherMaskAvx512(const char* at, const TNeedleBytes& either)
{
    const std::size_t lag = either.Lag;
    const __m512i first = _mm512_loadu_si512(at);
    const __m512i later = _mm512_loadu_si512(at + lag);
    return (_mm512_cmpeq_epi8_mask(first, _mm512_set1_epi8(either.AFirst)) &
            _mm512_cmpeq_epi8_mask(later, _mm512_set1_epi8(either.AAtLag))) |
           (_mm512_cmpeq_epi8_mask(first, _mm512_set1_epi8(either.BFirst)) &
            _mm512_cmpeq_epi8_mask(later, _mm512_set1_epi8(either.BAtLag)));
}

[[gnu::target("avx512bw")]] inline TStepLanes StepLanesAvx512(const char* at, const TNeedleBytes& either)
{
    const __m512i first = _mm512_loadu_si512(at);
    const __m512i later = _mm512_loadu_si512(at + either.Lag);
    return {_mm512_cmpeq_epi8_mask(first, _mm512_set1_epi8(either.AFirst)) &
                _mm512_cmpeq_epi8_mask(later, _mm512_set1_epi8(either.AAtLag)),
            _mm512_cmpeq_epi8_mask(first, _mm512_set1_epi8(either.BFirst)) &
                _mm512_cmpeq_epi8_mask(later, _mm512_set1_epi8(either.BAtLag))};
}

[[gnu::target("avx512bw")]] inline TStepStops StepStopsAvx512(const char* at)
{
    const __m512i v = _mm512_loadu_si512(at);
    const std::uint64_t query = _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('?'));
    return {query, query | _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('"'))};
}

[[gnu::target("avx512bw"), gnu::flatten]] const char* EitherAvx512(const char* begin, const char* end,
                                                                   const TEither& either)
{
    if (either.Filter.QueryAfter) {
        return either.A.empty()
                   ? EitherQueryWide<false, StepLanesAvx512, StepStopsAvx512, EitherAvx2>(begin, end, either)
                   : EitherQueryWide<true, StepLanesAvx512, StepStopsAvx512, EitherAvx2>(begin, end, either);
    }
    return EitherWide<64, EitherMaskAvx512, EitherAvx2>(begin, end, either);
}

#endif

// The searches of one level. `text` takes needles of two bytes or more and
// data no shorter than the needle.
struct TSearches {
    const char* (*lineBreak)(const char* begin, const char* end);
    const char* (*lastLineBreak)(const char* begin, const char* end);
    const char* (*text)(const char* begin, const char* end, std::string_view needle);
    const char* (*either)(const char* begin, const char* end, const TEither& either);
};

TSearches SearchesFor([[maybe_unused]] TSimdLevel level)
{
#if defined(__x86_64__)
    if (level == TSimdLevel::Avx512) return {LineBreakAvx512, LastLineBreakAvx512, TextAvx512, EitherAvx512};
    if (level == TSimdLevel::Avx2) return {LineBreakAvx2, LastLineBreakAvx2, TextAvx2, EitherAvx2};
    if (level == TSimdLevel::Sse2) return {LineBreakSse2, ScalarLastLineBreak, TextSse2, EitherSse2};
#endif
    return {ScalarLineBreak, ScalarLastLineBreak, TextScalar, EitherScalar};
}

// Chosen once, so a search costs one indirect call and no test.
const TSearches searches = SearchesFor(ActiveSimdLevel());

}  // namespace

const char* FindLineBreak(const char* begin, const char* end) { return searches.lineBreak(begin, end); }

const char* FindLastLineBreak(const char* begin, const char* end) { return searches.lastLineBreak(begin, end); }

const char* FindText(const char* begin, const char* end, std::string_view needle)
{
    const std::size_t n = needle.size();
    if (static_cast<std::size_t>(end - begin) < n) return end;
    if (n <= 1) {
        if (n == 0) return begin;
        const void* hit = std::memchr(begin, needle[0], static_cast<std::size_t>(end - begin));
        return hit ? static_cast<const char*>(hit) : end;
    }
    return searches.text(begin, end, needle);
}

const char* FindEitherText(const char* begin, const char* end, std::string_view a, std::string_view b,
                           const TPlaceFilter& filter)
{
    if (a.empty() || b.empty()) return begin;
    return searches.either(begin, end, TEither{begin, a, b, std::min(a.size(), b.size()) - 1, filter});
}

const char* FindHostWithQuery(const char* begin, const char* end, std::string_view host, const TPlaceFilter& filter)
{
    if (host.empty()) return begin;
    // Eight bytes apart at most, as a row's text and a host are compared.
    const std::size_t lag = std::min<std::size_t>(host.size(), 8) - 1;
    TPlaceFilter withQuery = filter;
    withQuery.QueryAfter = true;
    return searches.either(begin, end, TEither{begin, {}, host, lag, withQuery});
}

const char* FindTextOrBreak(const char* begin, const char* end)
{
    const char* p = begin;
    for (; end - p >= 8; p += 8) {
        if (const std::uint64_t bits = TextOrBreakBits(p)) return p + __builtin_ctzll(bits) / 8;
    }
    for (; p != end; ++p) {
        if (IsTextOrBreak(*p)) return p;
    }
    return end;
}

const char* FindLastTextOrBreak(const char* begin, const char* end)
{
    const char* p = end;
    for (; p - begin >= 8; p -= 8) {
        if (const std::uint64_t bits = TextOrBreakBits(p - 8)) return p - 8 + (63 - __builtin_clzll(bits)) / 8;
    }
    while (p != begin) {
        if (IsTextOrBreak(*--p)) return p;
    }
    return nullptr;
}

}  // namespace velliqor
