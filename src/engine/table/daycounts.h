#pragma once
// The hits of each entry of a phrase table by day, kept compactly: one run
// per entry and day, so a popular phrase costs one run a day and a rare one
// a run per hit. A run is 4 bytes once settled: the days a load saw are
// numbered, and a run names its day by that number.
//
// While a load adds, each hit only goes to the end of a log (TDayHitLog).
// Settle groups the log by entry into the runs (TDayRuns), so that the hits
// of any span of days, and the spelling the first of them had, can be read
// per entry. A log that grows past a bound is to be settled on the way
// (WantsSettling), so it never holds more than a share of the runs;
// SettleAhead does that on a thread of its own while the load adds on.

#include "base/sidetask.h"
#include "dayhitlog.h"
#include "dayruns.h"
#include "days.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace velliqor {

class TDayCounts {
public:
    // The different days kept: a settled run names its day in 16 bits.
    static constexpr std::size_t kMaxDays = TDayHitLog::kMaxDays;

    // `foldAt`: the hits the log holds at least before it is settled on the
    // way; it holds up to a quarter as many hits as there are runs when more.
    explicit TDayCounts(std::uint32_t foldAt = kDefaultFoldAt) : foldAt_(foldAt), nextFold_(foldAt) {}

    // One hit of entry `entry` (numbered from 0 in the order made) on `day`,
    // spelled `spelling`, where the entry itself is spelled `entryPhrase`:
    // the same bytes but for the case of ASCII letters. Throws ETooManyDays
    // for a day beyond the kMaxDays different days, and counts nothing.
    // Inline: the table calls it for every hit.
    void Add(std::uint32_t entry, TDay day, std::string_view spelling, std::string_view entryPhrase)
    {
        added_.Add(entry, day, spelling, entryPhrase);
    }
    // `hits` hits at once, as Add of each in turn would count them, all
    // spelled `spelling`: a run of a table kept elsewhere. Costs no more
    // than one hit.
    void AddRun(std::uint32_t entry, TDay day, std::int64_t hits, std::string_view spelling,
                std::string_view entryPhrase)
    {
        added_.AddRun(entry, day, hits, spelling, entryPhrase);
    }
    // The hits and runs of hits added since the last Settle.
    std::uint32_t Unsettled() const { return added_.Log().Hits + settlingHits_; }
    // The log has grown to where it should be settled before the next Add.
    bool WantsSettling() const { return added_.Log().Hits >= nextFold_; }
    // How an entry, by number, is spelled.
    using TPhraseOf = TDayRuns::TPhraseOf;
    // Groups the hits added since the last call into runs by entry;
    // `entries`: the table's entry count.
    void Settle(std::uint32_t entries, const TPhraseOf& phraseOf);
    // Settle, on a thread of its own, of the hits added so far, while more
    // are added; it waits for the one before. Runs are read after Settle.
    // `phraseOf` is called on that thread, so it must not read what the
    // adding thread changes.
    void SettleAhead(std::uint32_t entries, TPhraseOf phraseOf);
    // No run waits for Settle, which has seen all `entries`.
    bool Settled(std::uint32_t entries) const
    {
        return !settling_.Pending() && added_.Log().Hits == 0 && runs_.Entries() == std::size_t{entries};
    }
    void Clear();

    // What an entry holds on the days of a span: its hits, and the spelling
    // of the first of them as added (empty when it has none there).
    using TWithin = TDayRuns::TWithin;
    // Needs Settle. `entryPhrase` is how the entry is spelled.
    TWithin Within(std::uint32_t entry, TDaySpan span, std::string_view entryPhrase) const
    {
        return runs_.Within(entry, span, entryPhrase, added_);
    }
    // Empties this object to take entries copied from `source` (CopyWithin).
    void StartCopyOf(const TDayCounts& source);
    // Appends the next entry: the runs that `source` holds for its `entry`
    // on the days of `span`, the new entry spelled `newPhrase` (the first
    // of them, TWithin::Spelling). The spellings stay `source`'s bytes.
    void CopyWithin(const TDayCounts& source, std::uint32_t entry, TDaySpan span, std::string_view entryPhrase,
                    std::string_view newPhrase)
    {
        runs_.CopyWithin(source.runs_, source.added_, entry, span, entryPhrase, newPhrase, added_);
    }

    // The entry's hits by day, oldest first, each day once. Needs Settle.
    std::vector<TDayHits> DaysOf(std::uint32_t entry) const { return runs_.DaysOf(entry, added_.Days()); }
    // The first and last day of any run; nothing before the first dated hit.
    std::optional<TDaySpan> Seen() const { return added_.Seen(); }
    // fn(day) for each run of a settled entry, in the order added; a day
    // may come more than once.
    template <class Fn>
    void ForEachDay(std::uint32_t entry, Fn fn) const
    {
        runs_.ForEachDay(entry, added_.Days(), fn);
    }
    // The days that runs name, by their numbers.
    const std::vector<TDay>& NumberedDays() const { return added_.Days(); }
    // fn(day's number, hits, spelling) for each run of a settled entry, in
    // the order added; `entryPhrase` is how the entry is spelled.
    template <class Fn>
    void ForEachRun(std::uint32_t entry, std::string_view entryPhrase, Fn fn) const
    {
        runs_.ForEachRun(entry, entryPhrase, added_, fn);
    }
    // fn(day, hits) for each run of a settled entry, as ForEachDay.
    template <class Fn>
    void ForEachDayHits(std::uint32_t entry, Fn fn) const
    {
        runs_.ForEachDayHits(entry, added_.Days(), fn);
    }

private:
    static constexpr std::uint32_t kDefaultFoldAt = 1u << 20;

    // Waits for SettleAhead's thread; its error is raised here.
    void FinishSettling();
    // After the settle under way, the log as it stands into settlingLog_,
    // a new one begun; false when nothing waits to be settled for `entries`.
    bool TakeLogToSettle(std::uint32_t entries);
    // Settles settlingLog_ into the runs, emptying it.
    void SettleLog(std::uint32_t entries, const TPhraseOf& phraseOf)
    {
        runs_.Settle(settlingLog_, entries, phraseOf, added_);
    }

    // The hits as they come, and the days and spellings they are numbered by.
    TDayHitLog added_;
    // The log wants settling when it reaches nextFold_ hits.
    std::uint32_t foldAt_;
    std::uint32_t nextFold_;

    // Settled: each entry's runs.
    TDayRuns runs_;

    // SettleAhead's thread, last so that it ends before what it settles
    // goes; while it runs, it alone touches the settled runs, with the
    // spellings they made, and settlingLog_.
    THitLog settlingLog_;
    std::uint32_t settlingHits_ = 0;
    TSideTask settling_;
};

}  // namespace velliqor
