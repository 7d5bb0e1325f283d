#pragma once
// What a correct reader should find in a generated log: the search lines,
// the distinct (phrase, position) keys and the most hits of one key. Kept
// only on request, since it costs a hash map entry per key.

#include <cstdint>
#include <ostream>
#include <unordered_map>
#include <vector>

namespace velliqor::loggen {

class TKeyTally {
public:
    // One search line: phrase number, whether it was spelled in Latin-1 (a
    // different key when the phrase has accented letters), offset or -1.
    void Search(std::uint32_t phrase, bool latin1Key, std::int32_t position);
    // A line holding the engine's host text but no phrase.
    void HostWithoutPhrase() { ++hostWithoutPhrase_; }

    std::int64_t SearchLines() const { return searchLines_; }
    std::size_t DistinctKeys() const { return hits_.size(); }
    std::size_t DistinctPhrases() const;
    std::uint32_t MaxHits() const;
    std::int32_t MaxPosition() const { return maxPosition_; }

    void Print(std::ostream& out) const;

private:
    std::unordered_map<std::uint64_t, std::uint32_t> hits_;
    std::vector<bool> phraseSeen_;
    std::int64_t searchLines_ = 0;
    std::int64_t hostWithoutPhrase_ = 0;
    std::int32_t maxPosition_ = -1;
};

}  // namespace velliqor::loggen
