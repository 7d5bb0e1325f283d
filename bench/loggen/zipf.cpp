/*
 * Draws Zipf ranks by rejection-inversion. H is the unnormalised weight x^-exponent, HIntegral is
 * its antiderivative and HIntegralInverse inverts that. The constructor caches the integral bounds
 * and the shortcut width s_. Draw inverts a uniform point in that range, rounds it to a rank, then
 * accepts the rank or retries.
 */
#include "zipf.h"

#include <cmath>

namespace velliqor::loggen {

namespace {

// log1p(x) / x, accurate near 0.
double Helper1(double x)
{
    return std::fabs(x) > 1e-8 ? std::log1p(x) / x : 1.0 - x * (0.5 - x * (1.0 / 3.0 - 0.25 * x));
}

// expm1(x) / x, accurate near 0.
double Helper2(double x)
{
    return std::fabs(x) > 1e-8 ? std::expm1(x) / x : 1.0 + x * 0.5 * (1.0 + x * (1.0 / 3.0) * (1.0 + 0.25 * x));
}

}  // namespace

TZipf::TZipf(std::uint32_t n, double exponent) : n_(n < 1 ? 1 : n), exponent_(exponent)
{
    // Subtracting H(1) = 1 lowers this end so that rank 1 keeps its full weight.
    hIntegralX1_ = HIntegral(1.5) - 1.0;
    hIntegralN_ = HIntegral(static_cast<double>(n_) + 0.5);
    s_ = 2.0 - HIntegralInverse(HIntegral(2.5) - H(2.0));
}

double TZipf::H(double x) const { return std::exp(-exponent_ * std::log(x)); }

double TZipf::HIntegral(double x) const
{
    const double logX = std::log(x);
    // Equals (x^(1-exponent) - 1) / (1 - exponent), which becomes log x at exponent 1 without a
    // branch.
    return Helper2((1.0 - exponent_) * logX) * logX;
}

double TZipf::HIntegralInverse(double x) const
{
    double t = x * (1.0 - exponent_);
    if (t < -1.0) t = -1.0;  // rounding can push it just past the pole
    return std::exp(Helper1(t) * x);
}

std::uint32_t TZipf::Draw(TRandom& random) const
{
    for (;;) {
        const double u = hIntegralN_ + random.Unit() * (hIntegralX1_ - hIntegralN_);
        const double x = HIntegralInverse(u);
        double k = std::floor(x + 0.5);
        if (k < 1.0) k = 1.0;
        if (k > static_cast<double>(n_)) k = static_cast<double>(n_);
        // Accepted at once when k - x is at most s_; otherwise only if u lies at or above
        // HIntegral(k + 0.5) - H(k), else another draw.
        if (k - x <= s_ || u >= HIntegral(k + 0.5) - H(k)) return static_cast<std::uint32_t>(k);
    }
}

}  // namespace velliqor::loggen
