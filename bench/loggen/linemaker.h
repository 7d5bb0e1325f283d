#pragma once
// Makes the lines of a synthetic access log in the Combined Log Format, one
// after another, from a seed: the same shape and seed give the same bytes.

#include "clock.h"
#include "phrasebook.h"
#include "random.h"
#include "referrers.h"
#include "vocabulary.h"
#include "zipf.h"

#include <cstddef>
#include <cstdint>

namespace velliqor::loggen {

class TKeyTally;

struct TLogShape {
    double SearchPercent = 10.0;    // lines whose referrer is a results page with a phrase
    std::uint32_t Phrases = 50000;  // distinct phrases to draw from
    double ZipfExponent = 0.9;      // popularity skew of the phrases
    std::uint64_t Seed = 1;
    // The clock moves on by 0 to twice this between lines (uniform).
    std::uint64_t MeanStepMilliseconds = 8;
};

class TLineMaker {
public:
    // No line is longer, '\n' included.
    static constexpr std::size_t kMaxLineLength = 4096;

    explicit TLineMaker(const TLogShape& shape);
    TLineMaker(const TLineMaker&) = delete;
    TLineMaker& operator=(const TLineMaker&) = delete;

    // Writes the next line, ending in '\n', at `out`, which has room for
    // kMaxLineLength bytes; returns its length.
    std::size_t Make(char* out);

    // Told about every line with the engine's host text from now on; may be null.
    void SetTally(TKeyTally* tally) { tally_ = tally; }

    const TPhraseBook& Phrases() const { return phrases_; }

private:
    std::int32_t DrawStart();
    TQueryStyle DrawStyle(std::uint32_t phrase);

    TVocabulary vocabulary_;
    TPhraseBook phrases_;
    TReferrers referrers_;
    TZipf popularity_;
    TRandom random_;
    TLogClock clock_;
    std::uint32_t searchPerMillion_;
    std::uint32_t stepSpan_;  // steps of the clock are drawn below this
    TKeyTally* tally_ = nullptr;
};

}  // namespace velliqor::loggen
