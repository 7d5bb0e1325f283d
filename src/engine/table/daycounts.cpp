#include "daycounts.h"

#include <algorithm>
#include <stdexcept>
#include <thread>

namespace velliqor {

void TDayCounts::FinishSettling()
{
    if (!settling_.Pending()) return;
    // Only this thread counts them.
    settlingHits_ = 0;
    settling_.Wait();
}

bool TDayCounts::TakeLogToSettle(std::uint32_t entries)
{
    FinishSettling();
    if (entries < runs_.Entries() || entries < added_.Log().Entries)
        throw std::invalid_argument("Fewer entries than the day counts hold");
    if (added_.Log().Hits == 0 && runs_.Entries() == std::size_t{entries}) return false;
    // The most runs there may be once it is settled. Up to a quarter as
    // many hits as runs before the next settle: the log with its sorted
    // copy, at 20 bytes a hit, stays within the size of the runs, which a
    // merge of many results files, each a day's runs, makes large; settling
    // on the way then moves each run about five times all told.
    const std::size_t runsAhead = runs_.Size() + added_.Log().Hits;
    settlingLog_ = added_.TakeLog(runsAhead);
    nextFold_ = std::max<std::uint32_t>(foldAt_, static_cast<std::uint32_t>(runsAhead / 4));
    return true;
}

void TDayCounts::Settle(std::uint32_t entries, const TPhraseOf& phraseOf)
{
    if (TakeLogToSettle(entries)) SettleLog(entries, phraseOf);
}

void TDayCounts::SettleAhead(std::uint32_t entries, TPhraseOf phraseOf)
{
    if (!TakeLogToSettle(entries)) return;
    if (std::jthread::hardware_concurrency() >= 2) {
        settlingHits_ = settlingLog_.Hits;
        if (settling_.TryStart([this, entries, phraseOf] { SettleLog(entries, phraseOf); })) return;
        // No thread to be had: settled here, now.
        settlingHits_ = 0;
    }
    SettleLog(entries, phraseOf);
}

void TDayCounts::Clear()
{
    // What was under way is dropped with its error, if any.
    settling_.Join();
    *this = TDayCounts(foldAt_);
}

void TDayCounts::StartCopyOf(const TDayCounts& source)
{
    Clear();
    // The same numbers for the same days and spellings: runs copy as they are.
    added_.StartCopyOf(source.added_);
    runs_.StartCopyOf(source.runs_);
}

}  // namespace velliqor
