#include "daycounts.h"

#include "ranges.h"

#include <malloc.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <new>
#include <span>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace velliqor {

std::uint32_t TDayCounts::NewDayNumber(TDay day)
{
    auto found = dayNumbers_.find(day);
    if (found == dayNumbers_.end()) {
        if (days_.size() >= kMaxDays) throw ETooManyDays();
        found = dayNumbers_.emplace(day, static_cast<std::uint16_t>(days_.size())).first;
        days_.push_back(day);
        if (first_ == kNoDay || day < first_) first_ = day;
        if (last_ == kNoDay || day > last_) last_ = day;
    }
    lastDay_ = day;
    lastDayNumber_ = found->second;
    return lastDayNumber_;
}

std::uint32_t TDayCounts::NewSpelling(std::string_view kept)
{
    spellings_.push_back(kept);
    return static_cast<std::uint32_t>(spellings_.size() - 1);
}

char* TDayCounts::TSpellingBytes::Room(std::size_t size)
{
    if (size > kBlockSize / 4) return blocks_.emplace_back(std::make_unique<char[]>(size)).get();
    if (size > room_) {
        // A long one got a block of its own: the last block is a full one.
        blocks_.push_back(std::make_unique<char[]>(kBlockSize));
        room_ = kBlockSize;
    }
    char* const at = blocks_.back().get() + (kBlockSize - room_);
    room_ -= size;
    return at;
}

std::uint32_t TDayCounts::LongSpellingNumber(std::string_view spelling)
{
    if (const auto found = longSpellings_.find(spelling); found != longSpellings_.end()) return found->second;
    char* const at = spellingBytes_.Room(spelling.size());
    std::memcpy(at, spelling.data(), spelling.size());
    const std::string_view kept(at, spelling.size());
    const std::uint32_t number = NewSpelling(kept);
    longSpellings_.emplace(kept, number);
    return number;
}

std::uint32_t TDayCounts::SpellingOf(const TSpellingTable& table, std::uint32_t run)
{
    const auto at = std::lower_bound(table.begin(), table.end(), run,
                                     [](const auto& held, std::uint32_t number) { return held.first < number; });
    return at != table.end() && at->first == run ? at->second : kNone;
}

std::string_view TDayCounts::RunSpelling(std::uint32_t run, std::string_view entryPhrase) const
{
    if ((runs_[run].Hits & kOtherSpelling) == 0) return entryPhrase;
    return SpellingText(SpellingOf(spellingOfRun_, run));
}

std::uint64_t TDayCounts::LoggedLongSpelling(std::string_view spelling, std::string_view entryPhrase)
{
    if (spelling == entryPhrase) return 0;
    return std::uint64_t{LongSpellingNumber(spelling)} + 1;
}

std::uint64_t TDayCounts::LoggedOf(std::uint32_t number, std::string_view entryPhrase) const
{
    if (entryPhrase.size() > kMaskedLength) return std::uint64_t{number} + 1;
    return CaseDifference(SpellingText(number), entryPhrase);
}

std::uint32_t TDayCounts::SpellingOfLogged(std::uint64_t logged, std::string_view entryPhrase)
{
    if (entryPhrase.size() > kMaskedLength) return static_cast<std::uint32_t>(logged - 1);
    char* const at = madeSpellingBytes_.Room(entryPhrase.size());
    for (std::size_t i = 0; i < entryPhrase.size(); ++i)
        at[i] = static_cast<char>(entryPhrase[i] ^ ((logged >> i & 1) != 0 ? 0x20 : 0));
    madeSpellings_.emplace_back(at, entryPhrase.size());
    return static_cast<std::uint32_t>(madeSpellings_.size() - 1) | kMadeSpelling;
}

void TDayCounts::AddRun(std::uint32_t entry, TDay day, std::int64_t hits, std::string_view spelling,
                        std::string_view entryPhrase)
{
    const std::uint32_t dayNumber = DayNumber(day);
    const std::uint64_t logged = LoggedSpelling(spelling, entryPhrase);
    // A run that outgrows a settled run's count goes on in pieces, as a load
    // of its hits would have made them.
    for (std::int64_t left = hits; left > 0;) {
        const auto count = static_cast<std::uint32_t>(std::min<std::int64_t>(left, kCountMask));
        left -= count;
        if (count > 1) {
            AppendToLog(kDayMark);
            AppendToLog(kRunBit | count);
        }
        LogHit(entry, dayNumber, logged);
    }
    log_.Entries = std::max(log_.Entries, entry + 1);
}

void TDayCounts::TRuns::Reserve(std::size_t capacity)
{
    void* const grown = std::realloc(data_, capacity * sizeof(TRun));
    if (grown == nullptr) throw std::bad_alloc();
    data_ = static_cast<TRun*>(grown);
    capacity_ = capacity;
}

void TDayCounts::StartLogBlock()
{
    // Each hit is one run at most, and runs are numbered in 32 bits, as
    // entries are: checked a block ahead.
    if (runsAhead_ + log_.Hits + kLogBlockSize >= kNone) throw ETooManyPhrases();
    log_.Blocks.push_back(std::make_unique_for_overwrite<std::uint32_t[]>(kLogBlockSize));
}

void TDayCounts::FinishSettling()
{
    if (!settling_.joinable()) return;
    settling_.join();
    settlingHits_ = 0;
    if (settleFailed_) std::rethrow_exception(std::exchange(settleFailed_, nullptr));
}

bool TDayCounts::TakeLogToSettle(std::uint32_t entries)
{
    FinishSettling();
    if (entries + std::size_t{1} < starts_.size() || entries < log_.Entries)
        throw std::invalid_argument("Fewer entries than the day counts hold");
    if (log_.Hits == 0 && starts_.size() == std::size_t{entries} + 1) return false;
    settlingLog_ = std::exchange(log_, TLog());
    // The next hit begins with its day, in the log that follows.
    loggedDay_ = kNone;
    // The most runs there may be once it is settled. Up to a quarter as
    // many hits as runs before the next settle: the log with its sorted
    // copy, at 20 bytes a hit, stays within the size of the runs, which a
    // merge of many results files, each a day's runs, makes large; settling
    // on the way then moves each run about five times all told.
    runsAhead_ = runs_.size() + settlingLog_.Hits;
    nextFold_ = std::max<std::uint32_t>(foldAt_, static_cast<std::uint32_t>(runsAhead_ / 4));
    return true;
}

void TDayCounts::Settle(std::uint32_t entries, const TPhraseOf& phraseOf)
{
    if (TakeLogToSettle(entries)) SettleLog(entries, phraseOf);
}

void TDayCounts::SettleAhead(std::uint32_t entries, TPhraseOf phraseOf)
{
    if (!TakeLogToSettle(entries)) return;
    if (std::thread::hardware_concurrency() >= 2) {
        settlingHits_ = settlingLog_.Hits;
        try {
            settling_ = std::jthread([this, entries, phraseOf] {
                try {
                    SettleLog(entries, phraseOf);
                } catch (...) {
                    settleFailed_ = std::current_exception();
                }
            });
            return;
        } catch (const std::system_error&) {
            // No thread to be had: settled here, now.
            settlingHits_ = 0;
        }
    }
    SettleLog(entries, phraseOf);
}

void TDayCounts::SettleLog(std::uint32_t entries, const TPhraseOf& phraseOf)
{
    TLog& log = settlingLog_;
    const auto settledEntries = static_cast<std::uint32_t>(starts_.size() - 1);
    // The log by entry, each entry's hits in the order added: a counting
    // sort, each block freed once read, so the log and its sorted copy never
    // stand whole side by side. A hit on the day of the entry's hit placed
    // before it joins that one's run, which keeps the first hit's spelling:
    // the first hit of any span of days is always the first of its run.
    struct TNewRun {
        // 0: the entry's own spelling; else the place from 1 in
        // log.Spellings of LoggedSpelling's value, carried here so that the
        // runs are read in order. 8 bytes a run.
        std::uint32_t Spelling;
        std::uint16_t Day;
        std::uint16_t Hits;
    };
    std::vector<std::uint32_t> first(std::size_t{entries} + 1, 0);
    for (std::uint32_t i = 0; i < log.Count; ++i) {
        const std::uint32_t word = log.Word(i);
        if (word == kDayMark)
            ++i;
        else
            ++first[(word & ~kOtherSpellingBit) + 1];
    }
    for (std::uint32_t e = 0; e < entries; ++e) first[e + 1] += first[e];
    std::vector<std::uint32_t> end(first.begin(), first.end() - 1);
    const auto newRuns = std::make_unique_for_overwrite<TNewRun[]>(log.Hits);
    std::size_t spelled = 0;
    std::uint16_t day = 0;
    std::uint16_t count = 1;  // the next hit's, which a run's count sets
    std::uint32_t freed = 0;  // blocks
    for (std::uint32_t i = 0; i < log.Count; ++i) {
        while (freed < i / kLogBlockSize) log.Blocks[freed++].reset();
        const std::uint32_t word = log.Word(i);
        if (word == kDayMark) {
            const std::uint32_t mark = log.Word(++i);
            if ((mark & kRunBit) != 0)
                count = static_cast<std::uint16_t>(mark & ~kRunBit);
            else
                day = static_cast<std::uint16_t>(mark);
            continue;
        }
        const bool other = (word & kOtherSpellingBit) != 0;
        const std::uint32_t entry = word & ~kOtherSpellingBit;
        const std::uint32_t spelling = other ? static_cast<std::uint32_t>(++spelled) : 0;
        std::uint32_t& at = end[entry];
        if (at != first[entry] && newRuns[at - 1].Day == day && newRuns[at - 1].Hits + count <= kCountMask)
            newRuns[at - 1].Hits = static_cast<std::uint16_t>(newRuns[at - 1].Hits + count);
        else
            newRuns[at++] = {spelling, day, count};
        count = 1;
    }
    log.Blocks.clear();

    // An entry's first new run goes on with its last settled one when it
    // has the day and room for its hits.
    const auto joinsSettled = [&](std::uint32_t e) {
        if (e >= settledEntries || starts_[e] == starts_[e + 1] || end[e] == first[e]) return false;
        const TRun& last = runs_[starts_[e + 1] - 1];
        const TNewRun& next = newRuns[first[e]];
        return last.Day == next.Day && (last.Hits & kCountMask) + next.Hits <= kCountMask;
    };
    std::vector<std::uint32_t> starts(std::size_t{entries} + 1, 0);
    for (std::uint32_t e = 0; e < entries; ++e) {
        const std::uint32_t settled = e < settledEntries ? starts_[e + 1] - starts_[e] : 0;
        starts[e + 1] = starts[e] + settled + (end[e] - first[e]) - (joinsSettled(e) ? 1 : 0);
    }

    // Each entry's runs move up to their new place, from the last entry
    // back, so that none is overwritten before it moved: an entry's runs
    // never start lower than they did.
    const std::size_t settledRuns = runs_.size();
    runs_.Grow(starts[entries]);
    // Made from the last run back, and turned round at the end.
    TSpellingTable spellingOfRun;
    TSpellingTable entrySpellings;
    auto settledSpelling = spellingOfRun_.cend();
    // An entry's spellings as logged, by number: most entries have one or two.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> numbers;
    for (std::uint32_t e = entries; e-- > 0;) {
        const auto from = static_cast<std::uint32_t>(e < settledEntries ? starts_[e] : settledRuns);
        const auto to = static_cast<std::uint32_t>(e < settledEntries ? starts_[e + 1] : settledRuns);
        const bool joins = joinsSettled(e);
        // The entry's settled spellings: [settledSpelling, entrySettledTo).
        const auto entrySettledTo = settledSpelling;
        while (settledSpelling != spellingOfRun_.cbegin() && std::prev(settledSpelling)->first >= from)
            --settledSpelling;
        const std::uint32_t moved = starts[e] - from;
        std::copy_backward(runs_.data() + from, runs_.data() + to, runs_.data() + (starts[e] + (to - from)));
        entrySpellings.clear();
        for (auto held = settledSpelling; held != entrySettledTo; ++held)
            entrySpellings.emplace_back(held->first + moved, held->second);
        std::uint32_t at = starts[e] + (to - from);
        std::uint32_t next = first[e];
        if (joins) runs_[at - 1].Hits = static_cast<std::uint16_t>(runs_[at - 1].Hits + newRuns[next++].Hits);
        numbers.clear();
        for (; next < end[e]; ++next, ++at) {
            const TNewRun& run = newRuns[next];
            const std::uint64_t logged = run.Spelling == 0 ? 0 : log.Spellings[run.Spelling - 1];
            if (logged == 0) {
                runs_[at] = {run.Day, run.Hits};
                continue;
            }
            auto known =
                std::find_if(numbers.begin(), numbers.end(), [&](const auto& held) { return held.first == logged; });
            if (known == numbers.end()) {
                // The entry may have had the spelling before: one number for it.
                const std::string_view phrase = phraseOf(e);
                const auto settled = std::find_if(settledSpelling, entrySettledTo, [&](const auto& held) {
                    return LoggedOf(held.second, phrase) == logged;
                });
                const std::uint32_t number =
                    settled != entrySettledTo ? settled->second : SpellingOfLogged(logged, phrase);
                known = numbers.insert(numbers.end(), {logged, number});
            }
            entrySpellings.emplace_back(at, known->second);
            runs_[at] = {run.Day, static_cast<std::uint16_t>(kOtherSpelling | run.Hits)};
        }
        spellingOfRun.insert(spellingOfRun.end(), entrySpellings.rbegin(), entrySpellings.rend());
    }
    std::reverse(spellingOfRun.begin(), spellingOfRun.end());
    log = TLog();
    starts_ = std::move(starts);
    spellingOfRun_ = std::move(spellingOfRun);
    // The log's blocks and its sorted copy went back to the heap, where
    // they would stay beside the next, larger runs: a merge of many results
    // files settles tables of tens of millions of runs.
    if (runs_.size() >= kTrimAt) ::malloc_trim(0);
}

void TDayCounts::Clear()
{
    // What was under way is dropped with its error, if any.
    if (settling_.joinable()) settling_.join();
    *this = TDayCounts(foldAt_);
}

TDayCounts::TWithin TDayCounts::Within(std::uint32_t entry, TDaySpan span, std::string_view entryPhrase) const
{
    TWithin within;
    for (std::uint32_t i = starts_[entry]; i < starts_[entry + 1]; ++i) {
        if (!span.Holds(days_[runs_[i].Day])) continue;
        if (within.Hits == 0) within.Spelling = RunSpelling(i, entryPhrase);
        within.Hits += runs_[i].Hits & kCountMask;
    }
    return within;
}

void TDayCounts::StartCopyOf(const TDayCounts& source)
{
    Clear();
    // The same numbers for the same days and spellings: runs copy as they are.
    days_ = source.days_;
    spellings_ = source.spellings_;
    madeSpellings_ = source.madeSpellings_;
}

void TDayCounts::CopyWithin(const TDayCounts& source, std::uint32_t entry, TDaySpan span, std::string_view entryPhrase,
                            std::string_view newPhrase)
{
    std::uint32_t entrySpelling = kNone;
    for (std::uint32_t i = source.starts_[entry]; i < source.starts_[entry + 1]; ++i) {
        TRun run = source.runs_[i];
        const TDay day = days_[run.Day];
        if (!span.Holds(day)) continue;
        if (first_ == kNoDay || day < first_) first_ = day;
        if (last_ == kNoDay || day > last_) last_ = day;
        const std::string_view spelling = source.RunSpelling(i, entryPhrase);
        const auto number = static_cast<std::uint32_t>(runs_.size());
        run.Hits &= kCountMask;
        if (spelling != newPhrase) {
            run.Hits |= kOtherSpelling;
            // The source entry's own spelling has no number there yet.
            if (spelling == entryPhrase && entrySpelling == kNone) entrySpelling = NewSpelling(spelling);
            const std::uint32_t spellingNumber =
                spelling == entryPhrase ? entrySpelling : SpellingOf(source.spellingOfRun_, i);
            spellingOfRun_.emplace_back(number, spellingNumber);
        }
        runs_.push_back(run);
    }
    starts_.push_back(static_cast<std::uint32_t>(runs_.size()));
}

std::vector<TDayHits> TDayCounts::DaysOf(std::uint32_t entry) const
{
    // Runs of one day meet only when a day had more hits than a run holds,
    // or the files came out of order: mostly each day is one run, in order.
    std::vector<TDayHits> days;
    bool ordered = true;
    for (std::uint32_t i = starts_[entry]; i < starts_[entry + 1]; ++i) {
        const TDay day = days_[runs_[i].Day];
        const std::int64_t hits = runs_[i].Hits & kCountMask;
        if (!days.empty() && days.back().Day == day) {
            days.back().Hits += hits;
            continue;
        }
        ordered = ordered && (days.empty() || days.back().Day < day);
        days.push_back({day, hits});
    }
    if (ordered) return days;
    std::map<TDay, std::int64_t> byDay;
    for (const TDayHits& day : days) byDay[day.Day] += day.Hits;
    days.clear();
    for (const auto& [day, hits] : byDay) days.push_back({day, hits});
    return days;
}

std::optional<TDaySpan> TDayCounts::Seen() const
{
    if (first_ == kNoDay) return std::nullopt;
    return TDaySpan{first_, last_};
}

}  // namespace velliqor
