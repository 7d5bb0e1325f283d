/*
 * Records each table entry's hits per day as runs, first in a block log in arrival order, then
 * grouped by entry into flat arrays. Add extends the entry's open run when day and spelling match,
 * or else logs a new run. Settle writes back the open runs and rebuilds starts_, runs_ and the
 * run-to-spelling table from the settled runs, followed by the log. Within, DaysOf and CopyWithin
 * read only the grouped arrays, so they need Settle first. Days and spellings are small numbers
 * into days_ and spellings_, which StartCopyOf shares with a copy.
 */
#include "daycounts.h"

#include "ranges.h"

#include <algorithm>
#include <map>

namespace velliqor {

// Each distinct day gets a 16-bit number in the order first seen, or nullopt once kMaxDays days
// are known; a known day keeps its number even then. The first and last day widen only with new
// days, and the day last asked for is kept with its number.
std::optional<std::uint16_t> TDayCounts::NewDayNumber(TDay day)
{
    auto found = dayNumbers_.find(day);
    if (found == dayNumbers_.end()) {
        if (days_.size() >= kMaxDays) return std::nullopt;
        found = dayNumbers_.emplace(day, static_cast<std::uint16_t>(days_.size())).first;
        days_.push_back(day);
        if (first_ == kNoDay || day < first_) first_ = day;
        if (last_ == kNoDay || day > last_) last_ = day;
    }
    lastDay_ = day;
    lastDayNumber_ = found->second;
    return lastDayNumber_;
}

std::uint32_t TDayCounts::SpellingNumber(std::string_view spelling, bool keepCopy)
{
    // A spelling met before keeps its number. With keepCopy the bytes go to ownSpellings_, whose
    // nodes never move, so the kept view stays valid; without it the view points at the caller's
    // bytes.
    if (const auto found = spellingNumbers_.find(spelling); found != spellingNumbers_.end()) return found->second;
    const std::string_view kept = keepCopy ? std::string_view(ownSpellings_.emplace_back(spelling)) : spelling;
    const auto number = static_cast<std::uint32_t>(spellings_.size());
    spellings_.push_back(kept);
    spellingNumbers_.emplace(kept, number);
    return number;
}

std::uint32_t TDayCounts::SpellingOf(const TSpellingTable& table, std::uint32_t run)
{
    // The table is sorted by run number, so a binary search finds the run's spelling number, or
    // kNone when the run has none.
    const auto at = std::lower_bound(table.begin(), table.end(), run,
                                     [](const auto& held, std::uint32_t number) { return held.first < number; });
    return at != table.end() && at->first == run ? at->second : kNone;
}

std::string_view TDayCounts::RunSpelling(std::uint32_t run, std::string_view entryPhrase) const
{
    // Without the flag the run is spelled as its entry, and the side table has no row for it.
    if ((runs_[run].Hits & kOtherSpelling) == 0) return entryPhrase;
    return spellings_[SpellingOf(spellingOfRun_, run)];
}

bool TDayCounts::Add(std::uint32_t entry, TDay day, std::string_view spelling, std::string_view entryPhrase)
{
    const std::optional<std::uint16_t> dayNumber = DayNumber(day);
    if (!dayNumber) return false;
    // Growing by at least half keeps resizes few when entries arrive one by one.
    if (entry >= open_.size()) open_.resize(std::max<std::size_t>(entry + 1, open_.size() * 3 / 2));
    TOpenRun& open = open_[entry];
    const bool own = spelling == entryPhrase;
    if (open.Run != kNone) {
        TRun& run = open.Counted;
        // A hit joins the open run only on the same day, while the 31-bit count has room, and with
        // the same spelling: the entry's own, or the same other spelling compared by bytes.
        if (run.Day == *dayNumber && (run.Hits & kCountMask) < kCountMask &&
            ((run.Hits & kOtherSpelling) != 0 ? !own && spellings_[open.Spelling] == spelling : own)) {
            ++run.Hits;
            return true;
        }
        // The open run is done, so its count goes back to its place in the log before a new run
        // opens.
        LogRun(open.Run).Run = run;
    }
    // A phrase mostly keeps its spelling from day to day: the number of the
    // last run's spelling spares a look-up.
    const std::uint32_t lastSpelling =
        open.Run != kNone && (open.Counted.Hits & kOtherSpelling) != 0 ? open.Spelling : kNone;
    // Runs are numbered in 32 bits, as entries are.
    if (logCount_ == kNone || runs_.size() + logCount_ >= kNone) throw ETooManyPhrases();
    // A block is added only when the last one is full: run 16384 starts the second block.
    if (logCount_ == logBlocks_.size() * kLogBlockSize)
        logBlocks_.push_back(std::make_unique<TLogRun[]>(kLogBlockSize));
    open = {logCount_, {*dayNumber, 1}, kNone};
    if (!own) {
        open.Counted.Hits |= kOtherSpelling;
        // The previous run's spelling number is reused when the bytes match; otherwise the
        // spelling is found or stored with its bytes copied.
        open.Spelling = lastSpelling != kNone && spellings_[lastSpelling] == spelling ? lastSpelling
                                                                                      : SpellingNumber(spelling, true);
        // logSpellings_ has one row per flagged run, in log order, and Settle pairs them by
        // counting.
        logSpellings_.emplace_back(logCount_, open.Spelling);
    }
    LogRun(logCount_++) = {entry, open.Counted};
    return true;
}

void TDayCounts::Settle(std::uint32_t entries)
{
    // starts_ begins as {0}, so with nothing settled this is 0.
    const auto settledEntries = static_cast<std::uint32_t>(starts_.size() - 1);
    // With nothing logged and no new entries, the grouped arrays already stand.
    if (logCount_ == 0 && settledEntries == entries) return;
    for (const TOpenRun& open : open_) {
        // Open runs hold their latest counts only in open_, so they are written to the log before
        // it is read.
        if (open.Run != kNone) LogRun(open.Run).Run = open.Counted;
    }
    std::vector<TOpenRun>().swap(open_);
    // New starts: each entry's settled runs, then its logged ones.
    std::vector<std::uint32_t> starts(static_cast<std::size_t>(entries) + 1, 0);
    // At first starts holds counts: entry e's run count goes to place e + 1.
    for (std::uint32_t e = 0; e < settledEntries; ++e) starts[e + 1] = starts_[e + 1] - starts_[e];
    for (std::uint32_t i = 0; i < logCount_; ++i) ++starts[LogRun(i).Entry + 1];
    // Prefix sums turn the counts into starts; for counts 2 and 1, starts becomes 0, 2, 3.
    for (std::uint32_t e = 0; e < entries; ++e) starts[e + 1] += starts[e];

    std::vector<TRun> runs(starts[entries]);
    TSpellingTable spellingOfRun;
    spellingOfRun.reserve(spellingOfRun_.size() + logSpellings_.size());
    // `starts` serves as each entry's next free place, and is shifted back
    // once all are placed.
    for (std::uint32_t e = 0; e < settledEntries; ++e) {
        for (std::uint32_t i = starts_[e]; i < starts_[e + 1]; ++i) {
            if ((runs_[i].Hits & kOtherSpelling) != 0)
                spellingOfRun.emplace_back(starts[e], SpellingOf(spellingOfRun_, i));
            runs[starts[e]++] = runs_[i];
        }
    }
    std::vector<TRun>().swap(runs_);
    TSpellingTable().swap(spellingOfRun_);
    // The log in order, so each entry's runs stay in the order they began;
    // each block goes once read, so the log and the result never stand
    // whole side by side.
    std::size_t spelled = 0;
    for (std::uint32_t i = 0; i < logCount_; ++i) {
        const TLogRun& logged = LogRun(i);
        if ((logged.Run.Hits & kOtherSpelling) != 0)
            spellingOfRun.emplace_back(starts[logged.Entry], logSpellings_[spelled++].second);
        runs[starts[logged.Entry]++] = logged.Run;
        // Once the last run of a block is placed, that block is freed.
        if ((i + 1) % kLogBlockSize == 0) logBlocks_[i / kLogBlockSize].reset();
    }
    // After placing, starts[e] is where entry e + 1 begins. Moving every value one place up and
    // putting 0 first restores the starts.
    std::copy_backward(starts.begin(), starts.end() - 1, starts.end());
    starts[0] = 0;
    // Log runs of an early entry get numbers below the settled runs of later entries, so the table
    // is sorted again for SpellingOf's search.
    std::sort(spellingOfRun.begin(), spellingOfRun.end());
    // This also drops the last block when it was only partly filled.
    logBlocks_.clear();
    logCount_ = 0;
    TSpellingTable().swap(logSpellings_);
    starts_ = std::move(starts);
    runs_ = std::move(runs);
    spellingOfRun_ = std::move(spellingOfRun);
}

void TDayCounts::Clear() { *this = TDayCounts(); }

TDayCounts::TWithin TDayCounts::Within(std::uint32_t entry, TDayRange range, std::string_view entryPhrase) const
{
    TWithin within;
    // Runs outside the range are skipped. The spelling comes from the first run in range, in the
    // order the runs began.
    for (std::uint32_t i = starts_[entry]; i < starts_[entry + 1]; ++i) {
        if (!range.Holds(days_[runs_[i].Day])) continue;
        if (within.Hits == 0) within.Spelling = RunSpelling(i, entryPhrase);
        within.Hits += runs_[i].Hits & kCountMask;
    }
    return within;
}

void TDayCounts::StartCopyOf(const TDayCounts& source)
{
    // Clear leaves starts_ as {0}, where the first copied entry begins.
    Clear();
    // The same numbers for the same days and spellings: runs copy as they are.
    days_ = source.days_;
    spellings_ = source.spellings_;
}

void TDayCounts::CopyWithin(const TDayCounts& source, std::uint32_t entry, TDayRange range,
                            std::string_view entryPhrase, std::string_view newPhrase)
{
    for (std::uint32_t i = source.starts_[entry]; i < source.starts_[entry + 1]; ++i) {
        TRun run = source.runs_[i];
        // days_ equals the source's since StartCopyOf, so the run's day number reads the same
        // here.
        const TDay day = days_[run.Day];
        if (!range.Holds(day)) continue;
        if (first_ == kNoDay || day < first_) first_ = day;
        if (last_ == kNoDay || day > last_) last_ = day;
        const std::string_view spelling = source.RunSpelling(i, entryPhrase);
        const auto number = static_cast<std::uint32_t>(runs_.size());
        // The flag is set again only when the spelling differs from the new entry's phrase.
        run.Hits &= kCountMask;
        if (spelling != newPhrase) {
            run.Hits |= kOtherSpelling;
            // The source entry's own spelling has no number there yet.
            const std::uint32_t spellingNumber =
                spelling == entryPhrase ? SpellingNumber(spelling, false) : SpellingOf(source.spellingOfRun_, i);
            spellingOfRun_.emplace_back(number, spellingNumber);
        }
        runs_.push_back(run);
    }
    // Closing the range makes this the next entry; an entry with no run in range still gets an
    // empty one.
    starts_.push_back(static_cast<std::uint32_t>(runs_.size()));
}

std::vector<TDayHits> TDayCounts::DaysOf(std::uint32_t entry) const
{
    // Runs of one day meet only when their spellings differ, a day had more
    // hits than a run holds, or the files came out of order: mostly each day
    // is one run, in order.
    std::vector<TDayHits> days;
    bool ordered = true;
    for (std::uint32_t i = starts_[entry]; i < starts_[entry + 1]; ++i) {
        const TDay day = days_[runs_[i].Day];
        const std::int64_t hits = runs_[i].Hits & kCountMask;
        // Adjacent runs of the same day merge; ordered stays true only while the days strictly
        // rise.
        if (!days.empty() && days.back().Day == day) {
            days.back().Hits += hits;
            continue;
        }
        ordered = ordered && (days.empty() || days.back().Day < day);
        days.push_back({day, hits});
    }
    if (ordered) return days;
    // When out of order, a map sums each day once and gives the days oldest first.
    std::map<TDay, std::int64_t> byDay;
    for (const TDayHits& day : days) byDay[day.Day] += day.Hits;
    days.clear();
    for (const auto& [day, hits] : byDay) days.push_back({day, hits});
    return days;
}

std::optional<TDayRange> TDayCounts::Seen() const
{
    // With first_ unset, no day was ever seen.
    if (first_ == kNoDay) return std::nullopt;
    return TDayRange{first_, last_};
}

}  // namespace velliqor
