#include "linecount.h"

#include "simdlevel.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace velliqor {

namespace {

// The masks of one 64-byte block, bit i for byte i.
struct TBlockMasks {
    std::uint64_t text;    // bytes above 0x20
    std::uint64_t breaks;  // CR and LF
};

#if defined(__x86_64__)

inline TBlockMasks MasksSse2(const char* p)
{
    std::uint64_t text = 0;
    std::uint64_t breaks = 0;
    for (int i = 0; i < 4; ++i) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        const __m128i isText = _mm_cmpeq_epi8(_mm_max_epu8(v, _mm_set1_epi8(0x21)), v);
        const __m128i isBreak =
            _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\n')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\r')));
        text |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(isText))) << (16 * i);
        breaks |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(isBreak))) << (16 * i);
    }
    return {text, breaks};
}

[[gnu::target("avx2")]] inline TBlockMasks MasksAvx2(const char* p)
{
    std::uint64_t text = 0;
    std::uint64_t breaks = 0;
    for (int i = 0; i < 2; ++i) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * i));
        const __m256i isText = _mm256_cmpeq_epi8(_mm256_max_epu8(v, _mm256_set1_epi8(0x21)), v);
        const __m256i isBreak =
            _mm256_or_si256(_mm256_cmpeq_epi8(v, _mm256_set1_epi8('\n')), _mm256_cmpeq_epi8(v, _mm256_set1_epi8('\r')));
        text |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(isText))) << (32 * i);
        breaks |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(isBreak))) << (32 * i);
    }
    return {text, breaks};
}

// One compare a mask, with no vector to narrow.
[[gnu::target("avx512bw")]] inline TBlockMasks MasksAvx512(const char* p)
{
    const __m512i v = _mm512_loadu_si512(p);
    return {_mm512_cmpgt_epu8_mask(v, _mm512_set1_epi8(0x20)),
            _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('\n')) | _mm512_cmpeq_epi8_mask(v, _mm512_set1_epi8('\r'))};
}

#endif

// A line starts at a text byte whose preceding run of other bytes holds a
// break. Adding the break bits to the run bits carries a one through each
// run that holds a break into the text byte after it; the carry out of the
// block says the trailing run holds one.
inline std::uint64_t LineStarts(const TBlockMasks& masks, bool& carry)
{
    const std::uint64_t runs = ~masks.text;
#if defined(__x86_64__)
    // One add with carry in and out: the carry is the only chain from one
    // block to the next.
    unsigned long long sum;
    carry = _addcarry_u64(carry, runs, masks.breaks, &sum) != 0;
#else
    std::uint64_t sum;
    const bool carried = __builtin_add_overflow(runs, masks.breaks, &sum);
    const bool carriedIn = __builtin_add_overflow(sum, static_cast<std::uint64_t>(carry), &sum);
    carry = carried || carriedIn;
#endif
    return sum & masks.text;
}

// Instantiated inside the per-CPU functions below, which inline it whole.
template <TBlockMasks (*MasksOf)(const char*)>
inline std::int64_t CountBlocks(const char* data, std::size_t size, bool& carryOut)
{
    // A local copy: through the reference, which may alias the data, the
    // carry would go through memory at every block.
    bool carry = carryOut;
    std::int64_t lines = 0;
    std::size_t at = 0;
    for (; size - at >= 64; at += 64) lines += __builtin_popcountll(LineStarts(MasksOf(data + at), carry));
    if (at < size) {
        // The tail, padded with a text byte whose start bit tells whether the
        // data ends between lines.
        const std::size_t rest = size - at;
        char block[64];
        std::memcpy(block, data + at, rest);
        std::memset(block + rest, 'x', 64 - rest);
        const std::uint64_t starts = LineStarts(MasksOf(block), carry);
        lines += __builtin_popcountll(starts & ((std::uint64_t{1} << rest) - 1));
        carry = (starts >> rest) & 1;
    }
    carryOut = carry;
    return lines;
}

#if defined(__x86_64__)

[[gnu::target("avx512bw,popcnt"), gnu::flatten]] std::int64_t CountAvx512(const char* data, std::size_t size,
                                                                          bool& carry)
{
    return CountBlocks<MasksAvx512>(data, size, carry);
}

[[gnu::target("avx2,popcnt"), gnu::flatten]] std::int64_t CountAvx2(const char* data, std::size_t size, bool& carry)
{
    return CountBlocks<MasksAvx2>(data, size, carry);
}

[[gnu::flatten]] std::int64_t CountSse2(const char* data, std::size_t size, bool& carry)
{
    return CountBlocks<MasksSse2>(data, size, carry);
}

#endif

inline TBlockMasks MasksScalar(const char* p)
{
    TBlockMasks masks{0, 0};
    for (int i = 0; i < 64; ++i) {
        const unsigned char c = static_cast<unsigned char>(p[i]);
        masks.text |= static_cast<std::uint64_t>(c > 0x20) << i;
        masks.breaks |= static_cast<std::uint64_t>(c == '\n' || c == '\r') << i;
    }
    return masks;
}

[[gnu::flatten]] std::int64_t CountScalar(const char* data, std::size_t size, bool& carry)
{
    return CountBlocks<MasksScalar>(data, size, carry);
}

using Counter = std::int64_t (*)(const char*, std::size_t, bool&);

Counter CounterFor([[maybe_unused]] TSimdLevel level)
{
#if defined(__x86_64__)
    if (level == TSimdLevel::Avx512) return CountAvx512;
    if (level == TSimdLevel::Avx2) return CountAvx2;
    if (level == TSimdLevel::Sse2) return CountSse2;
#endif
    return CountScalar;
}

// Chosen once, so a count costs one indirect call and no test.
const Counter countLineStarts = CounterFor(ActiveSimdLevel());

}  // namespace

std::int64_t CountLineStarts(const char* data, std::size_t size, bool& betweenLines)
{
    return countLineStarts(data, size, betweenLines);
}

}  // namespace velliqor
