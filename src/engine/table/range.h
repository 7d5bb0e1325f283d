#pragma once
// One entry of the phrase table (TRanges): a key and its hits.

#include <cstdint>
#include <stdexcept>
#include <string_view>

namespace velliqor {

class TRanges;

struct TRange {
    std::string_view Phrase;     // as first passed to Add; the bytes are the table's
    std::int32_t Position = -1;  // -1: the address carried no usable offset
    std::int32_t Hits = 0;       // Add calls for this key (saturates at INT32_MAX)
    std::int32_t Engine = -1;    // the engine row that read it (TRanges::EngineName); -1: none
    bool SingleWord = false;     // no blank or control byte inside the phrase
    TRanges* Owner = nullptr;    // the table holding the entry; the score reads its maxima

    double ComputeScore() const;
    // An engine's clicks that gave no phrase, kept as an entry of an empty
    // phrase (no phrase is empty).
    bool WithoutPhrase() const { return Phrase.empty(); }
};

// A large table holds tens of millions of entries: the engine number lives in
// what was padding.
static_assert(sizeof(void*) != 8 || sizeof(TRange) == 40);

// The table cannot take another entry: its count is a 32-bit number.
class ETooManyPhrases : public std::length_error {
public:
    ETooManyPhrases() : std::length_error("Too many phrases") {}
};

}  // namespace velliqor
