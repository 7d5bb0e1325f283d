/*
 * Counts search lines and packs each phrase, charset flag and offset into one 64-bit key, so hits_
 * has one entry per distinct key; MaxHits gives 0 when nothing was counted.
 */
#include "tally.h"

#include <algorithm>

namespace velliqor::loggen {

void TKeyTally::Search(std::uint32_t phrase, bool latin1Key, std::int32_t position)
{
    ++searchLines_;
    // Offset -1 becomes 0 in the low 23 bits, the Latin-1 flag sits at bit 23 and the phrase above
    // it. For example, phrase 5 in Latin-1 at offset 9 gives (5 << 24) | (1 << 23) | 10.
    const std::uint64_t key = (static_cast<std::uint64_t>(phrase) << 24) |
                              (static_cast<std::uint64_t>(latin1Key) << 23) | static_cast<std::uint64_t>(position + 1);
    ++hits_[key];
    if (phrase >= phraseSeen_.size()) phraseSeen_.resize(phrase + 1u, false);
    phraseSeen_[phrase] = true;
    maxPosition_ = std::max(maxPosition_, position);
}

std::size_t TKeyTally::DistinctPhrases() const
{
    return static_cast<std::size_t>(std::count(phraseSeen_.begin(), phraseSeen_.end(), true));
}

std::uint32_t TKeyTally::MaxHits() const
{
    std::uint32_t best = 0;
    for (const auto& [key, hits] : hits_) best = std::max(best, hits);
    return best;
}

void TKeyTally::Print(std::ostream& out) const
{
    out << "search lines:              " << searchLines_ << '\n'
        << "host text, no phrase:      " << hostWithoutPhrase_ << '\n'
        << "distinct phrases used:     " << DistinctPhrases() << '\n'
        << "distinct (phrase, offset): " << DistinctKeys() << '\n'
        << "most hits of one key:      " << MaxHits() << '\n'
        << "largest offset:            " << maxPosition_ << '\n';
}

}  // namespace velliqor::loggen
