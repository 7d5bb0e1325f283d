#include "dayruns.h"

#include <malloc.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <new>

namespace velliqor {

std::uint32_t TDayRuns::SpellingOf(const TSpellingTable& table, std::uint32_t run)
{
    const auto at = std::lower_bound(table.begin(), table.end(), run,
                                     [](const auto& held, std::uint32_t number) { return held.first < number; });
    return at != table.end() && at->first == run ? at->second : kNone;
}

std::string_view TDayRuns::RunSpelling(std::uint32_t run, std::string_view entryPhrase, const TDayHitLog& added) const
{
    if ((runs_[run].Hits & kOtherSpelling) == 0) return entryPhrase;
    return SpellingText(SpellingOf(spellingOfRun_, run), added);
}

std::uint64_t TDayRuns::LoggedOf(std::uint32_t number, std::string_view entryPhrase, const TDayHitLog& added) const
{
    if (entryPhrase.size() > TDayHitLog::kMaskedLength) return std::uint64_t{number} + 1;
    return TDayHitLog::CaseDifference(SpellingText(number, added), entryPhrase);
}

std::uint32_t TDayRuns::SpellingOfLogged(std::uint64_t logged, std::string_view entryPhrase)
{
    if (entryPhrase.size() > TDayHitLog::kMaskedLength) return static_cast<std::uint32_t>(logged - 1);
    char* const at = madeSpellingBytes_.Room(entryPhrase.size());
    for (std::size_t i = 0; i < entryPhrase.size(); ++i)
        at[i] = static_cast<char>(entryPhrase[i] ^ ((logged >> i & 1) != 0 ? 0x20 : 0));
    madeSpellings_.emplace_back(at, entryPhrase.size());
    return static_cast<std::uint32_t>(madeSpellings_.size() - 1) | kMadeSpelling;
}

void TDayRuns::TRuns::Reserve(std::size_t capacity)
{
    void* const grown = std::realloc(data_, capacity * sizeof(TRun));
    if (grown == nullptr) throw std::bad_alloc();
    data_ = static_cast<TRun*>(grown);
    capacity_ = capacity;
}

void TDayRuns::Settle(THitLog& log, std::uint32_t entries, const TPhraseOf& phraseOf, const TDayHitLog& added)
{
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
        if (word == THitLog::kDayMark)
            ++i;
        else
            ++first[(word & ~THitLog::kOtherSpellingBit) + 1];
    }
    for (std::uint32_t e = 0; e < entries; ++e) first[e + 1] += first[e];
    std::vector<std::uint32_t> end(first.begin(), first.end() - 1);
    const auto newRuns = std::make_unique_for_overwrite<TNewRun[]>(log.Hits);
    std::size_t spelled = 0;
    std::uint16_t day = 0;
    std::uint16_t count = 1;  // the next hit's, which a run's count sets
    std::uint32_t freed = 0;  // blocks
    for (std::uint32_t i = 0; i < log.Count; ++i) {
        while (freed < i / THitLog::kBlockSize) log.Blocks[freed++].reset();
        const std::uint32_t word = log.Word(i);
        if (word == THitLog::kDayMark) {
            const std::uint32_t mark = log.Word(++i);
            if ((mark & THitLog::kRunBit) != 0)
                count = static_cast<std::uint16_t>(mark & ~THitLog::kRunBit);
            else
                day = static_cast<std::uint16_t>(mark);
            continue;
        }
        const bool other = (word & THitLog::kOtherSpellingBit) != 0;
        const std::uint32_t entry = word & ~THitLog::kOtherSpellingBit;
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
                    return LoggedOf(held.second, phrase, added) == logged;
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
    log = THitLog();
    starts_ = std::move(starts);
    spellingOfRun_ = std::move(spellingOfRun);
    // The log's blocks and its sorted copy went back to the heap, where
    // they would stay beside the next, larger runs: a merge of many results
    // files settles tables of tens of millions of runs.
    if (runs_.size() >= kTrimAt) ::malloc_trim(0);
}

TDayRuns::TWithin TDayRuns::Within(std::uint32_t entry, TDaySpan span, std::string_view entryPhrase,
                                   const TDayHitLog& added) const
{
    TWithin within;
    for (std::uint32_t i = starts_[entry]; i < starts_[entry + 1]; ++i) {
        if (!span.Holds(added.Days()[runs_[i].Day])) continue;
        if (within.Hits == 0) within.Spelling = RunSpelling(i, entryPhrase, added);
        within.Hits += runs_[i].Hits & kCountMask;
    }
    return within;
}

void TDayRuns::StartCopyOf(const TDayRuns& source)
{
    // The same numbers for the same spellings: runs copy as they are.
    madeSpellings_ = source.madeSpellings_;
}

void TDayRuns::CopyWithin(const TDayRuns& source, const TDayHitLog& sourceAdded, std::uint32_t entry, TDaySpan span,
                          std::string_view entryPhrase, std::string_view newPhrase, TDayHitLog& added)
{
    std::uint32_t entrySpelling = kNone;
    for (std::uint32_t i = source.starts_[entry]; i < source.starts_[entry + 1]; ++i) {
        TRun run = source.runs_[i];
        const TDay day = added.Days()[run.Day];
        if (!span.Holds(day)) continue;
        added.See(day);
        const std::string_view spelling = source.RunSpelling(i, entryPhrase, sourceAdded);
        const auto number = static_cast<std::uint32_t>(runs_.size());
        run.Hits &= kCountMask;
        if (spelling != newPhrase) {
            run.Hits |= kOtherSpelling;
            // The source entry's own spelling has no number there yet.
            if (spelling == entryPhrase && entrySpelling == kNone) entrySpelling = added.NewSpelling(spelling);
            const std::uint32_t spellingNumber =
                spelling == entryPhrase ? entrySpelling : SpellingOf(source.spellingOfRun_, i);
            spellingOfRun_.emplace_back(number, spellingNumber);
        }
        runs_.push_back(run);
    }
    starts_.push_back(static_cast<std::uint32_t>(runs_.size()));
}

std::vector<TDayHits> TDayRuns::DaysOf(std::uint32_t entry, const std::vector<TDay>& numberedDays) const
{
    // Runs of one day meet only when a day had more hits than a run holds,
    // or the files came out of order: mostly each day is one run, in order.
    std::vector<TDayHits> days;
    bool ordered = true;
    for (std::uint32_t i = starts_[entry]; i < starts_[entry + 1]; ++i) {
        const TDay day = numberedDays[runs_[i].Day];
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

}  // namespace velliqor
