#pragma once
// Which vector instructions the line counter and the byte searches use: the
// best the processor offers, or a lower level that the environment variable
// VELLIQOR_SIMD names ("avx512", "avx2", "sse2" or "scalar"), so that every path can
// be tested on one machine.

#include <optional>
#include <string_view>

namespace velliqor {

// In rising order: a level includes the ones before it.
enum class TSimdLevel { Scalar, Sse2, Avx2, Avx512 };

const char* SimdLevelName(TSimdLevel level);

// The level a name stands for, if any.
std::optional<TSimdLevel> SimdLevelNamed(std::string_view name);

// The best level this processor offers (Scalar off x86-64).
TSimdLevel CpuSimdLevel();

// The level named by `request`, but never above `best`; `best` when the
// request is missing (null) or names no level.
TSimdLevel ChooseSimdLevel(const char* request, TSimdLevel best);

// The level in use, chosen once from VELLIQOR_SIMD and the processor.
TSimdLevel ActiveSimdLevel();

}  // namespace velliqor
