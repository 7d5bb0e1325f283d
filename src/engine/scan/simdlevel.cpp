/*
 * Maps each level to its name and back, finds the best level the processor supports, and picks the
 * level in use once: a name from the environment can lower that level but never raise it.
 * ActiveSimdLevel keeps its first answer in a function-local static, so a later change to the
 * variable has no effect.
 */
#include "simdlevel.h"

#include <algorithm>
#include <cstdlib>

namespace velliqor {

const char* SimdLevelName(TSimdLevel level)
{
    switch (level) {
    case TSimdLevel::Scalar:
        return "scalar";
    case TSimdLevel::Sse2:
        return "sse2";
    case TSimdLevel::Avx2:
        return "avx2";
    case TSimdLevel::Avx512:
        return "avx512";
    }
    // Reached only for a value outside the four named levels.
    return "";
}

std::optional<TSimdLevel> SimdLevelNamed(std::string_view name)
{
    for (const TSimdLevel level : {TSimdLevel::Scalar, TSimdLevel::Sse2, TSimdLevel::Avx2, TSimdLevel::Avx512}) {
        // Names must match exactly, so "AVX2" names no level.
        if (name == SimdLevelName(level)) return level;
    }
    return std::nullopt;
}

TSimdLevel CpuSimdLevel()
{
#if defined(__x86_64__)
    __builtin_cpu_init();
    // The line counter's AVX2 path counts with POPCNT too.
    const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
    // AVX-512 is chosen only where the AVX2 checks pass too, which keeps the rising order.
    if (avx2 && __builtin_cpu_supports("avx512bw")) return TSimdLevel::Avx512;
    return avx2 ? TSimdLevel::Avx2 : TSimdLevel::Sse2;
#else
    return TSimdLevel::Scalar;
#endif
}

TSimdLevel ChooseSimdLevel(const char* request, TSimdLevel best)
{
    const std::optional<TSimdLevel> named = request ? SimdLevelNamed(request) : std::nullopt;
    // std::min uses the enum's order, so "avx512" on an AVX2-only machine gives Avx2.
    return named ? std::min(*named, best) : best;
}

TSimdLevel ActiveSimdLevel()
{
    static const TSimdLevel level = ChooseSimdLevel(std::getenv("VELLIQOR_SIMD"), CpuSimdLevel());
    return level;
}

}  // namespace velliqor
