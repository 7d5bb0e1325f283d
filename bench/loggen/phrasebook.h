#pragma once
// Phrase number i of a fixed set of distinct phrases, each one to five words
// of the vocabulary. Phrase i depends on i alone (not on the set's size or
// the seed), so a smaller set is a prefix of a larger one.

#include "textout.h"
#include "vocabulary.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velliqor::loggen {

// How a browser spelled a phrase in the address.
struct TQueryStyle {
    ECharset Charset = ECharset::Utf8;
    ELetterCase LetterCase = ELetterCase::Lower;
    bool PercentBlank = false;   // "%20" instead of '+' between words
    bool TrailingBlank = false;  // a blank left after the last word
};

class TPhraseBook {
public:
    static constexpr int kMaxWords = 5;
    // Longest escaped phrase WriteQueryValue can produce; the line maker
    // reserves room for it.
    static constexpr std::size_t kMaxEscapedLength = 512;

    TPhraseBook(const TVocabulary& vocabulary, std::uint32_t distinct);

    std::uint32_t Size() const { return static_cast<std::uint32_t>(phrases_.size()); }
    int WordCount(std::uint32_t phrase) const { return static_cast<int>(phrases_[phrase] & 7); }
    std::uint32_t WordAt(std::uint32_t phrase, int slot) const
    {
        return static_cast<std::uint32_t>((phrases_[phrase] >> (3 + 10 * slot)) & 1023);
    }
    // True when the phrase has a letter that UTF-8 and Latin-1 spell differently.
    bool IsAccented(std::uint32_t phrase) const;

    // The phrase as a search box holds it: UTF-8, lower case, single blanks.
    std::string Text(std::uint32_t phrase) const;
    // The phrase as it appears after "q=" in an address.
    void WriteQueryValue(TTextOut& out, std::uint32_t phrase, const TQueryStyle& style) const;
    // The first `bytes` characters of the escaped lower-case UTF-8 spelling,
    // cut only between escapes: what a suggestion box had when asked.
    void WritePrefix(TTextOut& out, std::uint32_t phrase, std::size_t bytes) const;

private:
    const TVocabulary& vocabulary_;
    std::vector<std::uint64_t> phrases_;  // word count in bits 0-2, then 10 bits per word
};

}  // namespace velliqor::loggen
