#pragma once
// Ranks 1..n drawn with probability proportional to 1 / rank^exponent, in
// constant time and memory (rejection-inversion), so two million phrases
// cost no table.

#include "random.h"

#include <cstdint>

namespace velliqor::loggen {

class TZipf {
public:
    // n >= 1; exponent > 0.
    TZipf(std::uint32_t n, double exponent);

    std::uint32_t Draw(TRandom& random) const;
    std::uint32_t Size() const { return n_; }

private:
    double H(double x) const;
    double HIntegral(double x) const;
    double HIntegralInverse(double x) const;

    std::uint32_t n_;
    double exponent_;
    double hIntegralX1_;
    double hIntegralN_;
    double s_;
};

}  // namespace velliqor::loggen
