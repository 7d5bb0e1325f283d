#include "crc32.h"

#include <zlib.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace velliqor {

namespace {

#if defined(__x86_64__)

// The constants are powers of x modulo the gzip polynomial, bit-reflected:
// x^(512+32) and x^(512-32) fold across four lanes of 128 bits, x^(128+32)
// and x^(128-32) across one, x^64 takes 64 bits to 32; then the reflected
// polynomial and its Barrett quotient x^64 / P.
constexpr long long kFourLanesLow = 0x154442bd4;
constexpr long long kFourLanesHigh = 0x1c6e41596;
constexpr long long kOneLaneLow = 0x1751997d0;
constexpr long long kOneLaneHigh = 0x0ccaa009e;
constexpr long long kTo32 = 0x163cd6124;
constexpr long long kPolynomial = 0x1db710641;
constexpr long long kBarrett = 0x1f7011641;

[[gnu::target("pclmul,sse4.1")]] inline __m128i Load(const std::uint8_t* at)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// Carries `lane` forward by the distance that `k` stands for and adds `next`.
[[gnu::target("pclmul,sse4.1")]] inline __m128i Fold(__m128i lane, __m128i k, __m128i next)
{
    return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(lane, k, 0x00), _mm_clmulepi64_si128(lane, k, 0x11)),
                         next);
}

// The CRC register (the CRC inverted) over `size` bytes, a multiple of 16
// and at least 64.
[[gnu::target("pclmul,sse4.1")]] std::uint32_t FoldedRegister(std::uint32_t reg, const std::uint8_t* p,
                                                              std::size_t size)
{
    __m128i a = _mm_xor_si128(Load(p), _mm_cvtsi32_si128(static_cast<int>(reg)));
    __m128i b = Load(p + 16);
    __m128i c = Load(p + 32);
    __m128i d = Load(p + 48);
    p += 64;
    size -= 64;

    const __m128i fourLanes = _mm_set_epi64x(kFourLanesHigh, kFourLanesLow);
    for (; size >= 64; p += 64, size -= 64) {
        a = Fold(a, fourLanes, Load(p));
        b = Fold(b, fourLanes, Load(p + 16));
        c = Fold(c, fourLanes, Load(p + 32));
        d = Fold(d, fourLanes, Load(p + 48));
    }

    const __m128i oneLane = _mm_set_epi64x(kOneLaneHigh, kOneLaneLow);
    a = Fold(a, oneLane, b);
    a = Fold(a, oneLane, c);
    a = Fold(a, oneLane, d);
    for (; size >= 16; p += 16, size -= 16) {
        a = Fold(a, oneLane, Load(p));
    }

    // 128 bits to 64, then to 32 and a remainder by Barrett reduction.
    const __m128i low32 = _mm_setr_epi32(-1, 0, -1, 0);
    a = _mm_xor_si128(_mm_srli_si128(a, 8), _mm_clmulepi64_si128(a, oneLane, 0x10));
    a = _mm_xor_si128(_mm_srli_si128(a, 4),
                      _mm_clmulepi64_si128(_mm_and_si128(a, low32), _mm_set_epi64x(0, kTo32), 0x00));
    const __m128i barrett = _mm_set_epi64x(kBarrett, kPolynomial);
    __m128i q = _mm_clmulepi64_si128(_mm_and_si128(a, low32), barrett, 0x10);
    q = _mm_clmulepi64_si128(_mm_and_si128(q, low32), barrett, 0x00);
    return static_cast<std::uint32_t>(_mm_extract_epi32(_mm_xor_si128(a, q), 1));
}

bool CpuHasCarrylessMultiply()
{
    __builtin_cpu_init();
    return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
}

const bool hasCarrylessMultiply = CpuHasCarrylessMultiply();

#endif

}  // namespace

std::uint32_t Crc32(std::uint32_t crc, const std::uint8_t* data, std::size_t size)
{
#if defined(__x86_64__)
    if (hasCarrylessMultiply && size >= 64) {
        const std::size_t bulk = size & ~std::size_t{15};
        crc = ~FoldedRegister(~crc, data, bulk);
        data += bulk;
        size -= bulk;
    }
#endif
    // zlib's table-driven CRC for the rest; it reads a null pointer as a
    // request for the initial value, so no bytes are no call.
    return size == 0 ? crc : static_cast<std::uint32_t>(crc32_z(crc, data, size));
}

}  // namespace velliqor
