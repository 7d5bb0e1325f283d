#pragma once
// The hits of each entry of a phrase table by day, kept compactly: one run
// per entry and day (and spelling), so a popular phrase costs one run a day
// and a rare one a run per hit.
//
// While a load adds, runs go to a log in the order they begin, and a hit on
// the same day as its entry's last run (spelled as that run) only counts.
// Settle then groups the runs by entry, still in load order, so that the
// hits of any span of days, and the spelling the first of them had, can be
// read per entry. A load of only that span's lines would have shown the
// entry in that spelling: a table keeps its key's first spelling.

#include "days.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

namespace velliqor {

struct TDayHits {
    TDay Day = 0;
    std::int64_t Hits = 0;
    bool operator==(const TDayHits&) const = default;
};

class TDayCounts {
public:
    // One hit of entry `entry` (numbered from 0 in the order made) on `day`,
    // spelled `spelling`, where the entry itself is spelled `entryPhrase`.
    void Add(std::uint32_t entry, TDay day, std::string_view spelling, std::string_view entryPhrase);
    // Groups the runs added since the last call by entry; `entries`: the
    // table's entry count.
    void Settle(std::uint32_t entries);
    // No run waits for Settle, which has seen all `entries`.
    bool Settled(std::uint32_t entries) const { return logCount_ == 0 && starts_.size() == std::size_t{entries} + 1; }
    void Clear();

    // What an entry holds on the days of a span: its hits, and the spelling
    // of the first of them as added (empty when it has none there).
    struct TWithin {
        std::int64_t Hits = 0;
        std::string_view Spelling;
    };
    // Needs Settle. `entryPhrase` is how the entry is spelled.
    TWithin Within(std::uint32_t entry, TDayRange range, std::string_view entryPhrase) const;
    // Appends the next entry of this (settled) object: the runs that `source`
    // holds for its `entry` on the days of `range`, the new entry spelled as
    // the first of them (TWithin::Spelling). Its spellings stay `source`'s.
    void CopyWithin(const TDayCounts& source, std::uint32_t entry, TDayRange range, std::string_view entryPhrase,
                    std::string_view newPhrase);

    // The entry's hits by day, oldest first, each day once. Needs Settle.
    std::vector<TDayHits> DaysOf(std::uint32_t entry) const;
    // The first and last day of any run; nothing before the first dated hit.
    std::optional<TDayRange> Seen() const;
    // fn(day) for each run of a settled entry, in the order added; a day
    // may come more than once.
    template <class Fn>
    void ForEachDay(std::uint32_t entry, Fn fn) const
    {
        for (std::uint32_t i = starts_[entry]; i < starts_[entry + 1]; ++i) fn(runs_[i].Day);
    }

private:
    // Hits of a run in the low 31 bits; the top bit: spelled otherwise than
    // its entry, the spelling in the run's side table.
    static constexpr std::uint32_t kOtherSpelling = 0x80000000u;
    static constexpr std::uint32_t kCountMask = 0x7FFFFFFFu;
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    struct TLogRun {
        std::uint32_t Entry;
        TDay Day;
        std::uint32_t Hits;
    };
    struct TRun {
        TDay Day;
        std::uint32_t Hits;
    };
    using TSpellings = std::vector<std::pair<std::uint32_t, std::string_view>>;  // run number, spelling; sorted

    static std::string_view SpellingOf(const TSpellings& spellings, std::uint32_t run);
    std::string_view RunSpelling(std::uint32_t run, std::string_view entryPhrase) const;
    TLogRun& LogRun(std::uint32_t number) { return logBlocks_[number / kLogBlockSize][number % kLogBlockSize]; }
    void Saw(TDay day);

    // The log, in blocks that Settle frees as it goes.
    static constexpr std::uint32_t kLogBlockSize = 16384;
    std::vector<std::unique_ptr<TLogRun[]>> logBlocks_;
    std::uint32_t logCount_ = 0;
    std::vector<std::uint32_t> lastRun_;  // by entry: its last run in the log, or kNone
    TSpellings logSpellings_;

    // Settled: entry i's runs are runs_[starts_[i] .. starts_[i + 1]).
    std::vector<std::uint32_t> starts_{0};
    std::vector<TRun> runs_;
    TSpellings spellings_;

    // The bytes of the other spellings that this object's own adds met; a
    // node never moves, so views of them hold.
    std::unordered_set<std::string> ownSpellings_;
    TDay first_ = kNoDay;
    TDay last_ = kNoDay;
};

}  // namespace velliqor
