/*
 * Checks how a requested SIMD level is chosen against the best level available. Also checks that
 * the level the engine runs at is the one the VELLIQOR_SIMD environment variable names.
 */
#include "engine/scan/simdlevel.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace velliqor {
namespace {

TEST(SimdLevel, RequestIsCappedAtTheBestLevelAndIgnoredWhenItNamesNone)
{
    struct TCase {
        const char* request;
        TSimdLevel best;
        TSimdLevel chosen;
    };
    // Each row is request, best, chosen. A lower known name wins ("sse2" on Avx2 gives Sse2), a
    // higher one is held to the best ("avx2" on Sse2 gives Sse2), and a null, empty or unknown
    // name such as "sse" leaves the best.
    const TCase cases[] = {
        {nullptr, TSimdLevel::Avx2, TSimdLevel::Avx2},    {"sse2", TSimdLevel::Avx2, TSimdLevel::Sse2},
        {"scalar", TSimdLevel::Avx2, TSimdLevel::Scalar}, {"avx2", TSimdLevel::Avx2, TSimdLevel::Avx2},
        {"avx2", TSimdLevel::Sse2, TSimdLevel::Sse2},     {"sse2", TSimdLevel::Scalar, TSimdLevel::Scalar},
        {"", TSimdLevel::Avx2, TSimdLevel::Avx2},         {"AVX2", TSimdLevel::Sse2, TSimdLevel::Sse2},
        {"sse", TSimdLevel::Avx2, TSimdLevel::Avx2},      {"avx512", TSimdLevel::Avx2, TSimdLevel::Avx2},
        {"avx2", TSimdLevel::Avx512, TSimdLevel::Avx2},   {nullptr, TSimdLevel::Avx512, TSimdLevel::Avx512},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(ChooseSimdLevel(c.request, c.best), c.chosen)
            << (c.request ? c.request : "(none)") << " on " << SimdLevelName(c.best);
    }
}

// The test command runs the engine's tests once per level through
// VELLIQOR_SIMD: this proves that each run took the path it names.
TEST(SimdLevel, ActiveLevelIsTheOneTheEnvironmentNames)
{
    const char* request = std::getenv("VELLIQOR_SIMD");
    // No request, or an empty one, must leave the processor's own level in force.
    if (!request || !*request) {
        EXPECT_EQ(ActiveSimdLevel(), CpuSimdLevel());
        return;
    }
    const std::optional<TSimdLevel> named = SimdLevelNamed(request);
    ASSERT_TRUE(named) << "VELLIQOR_SIMD=" << request << " names no level";
    // Levels compare by their enum order, so a level above the processor's is skipped rather than
    // failed.
    if (*named > CpuSimdLevel()) GTEST_SKIP() << "this processor lacks " << request;
    EXPECT_STREQ(SimdLevelName(ActiveSimdLevel()), request);
}

}  // namespace
}  // namespace velliqor
