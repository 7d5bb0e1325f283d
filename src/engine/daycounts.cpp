#include "daycounts.h"

#include "ranges.h"

#include <algorithm>
#include <map>

namespace velliqor {

void TDayCounts::Saw(TDay day)
{
    if (first_ == kNoDay || day < first_) first_ = day;
    if (last_ == kNoDay || day > last_) last_ = day;
}

std::string_view TDayCounts::SpellingOf(const TSpellings& spellings, std::uint32_t run)
{
    const auto at = std::lower_bound(spellings.begin(), spellings.end(), run,
                                     [](const auto& held, std::uint32_t number) { return held.first < number; });
    return at != spellings.end() && at->first == run ? at->second : std::string_view();
}

std::string_view TDayCounts::RunSpelling(std::uint32_t run, std::string_view entryPhrase) const
{
    return (runs_[run].Hits & kOtherSpelling) != 0 ? SpellingOf(spellings_, run) : entryPhrase;
}

void TDayCounts::Add(std::uint32_t entry, TDay day, std::string_view spelling, std::string_view entryPhrase)
{
    Saw(day);
    if (entry >= lastRun_.size()) lastRun_.resize(std::max<std::size_t>(entry + 1, lastRun_.size() * 2), kNone);
    const bool own = spelling == entryPhrase;
    if (const std::uint32_t last = lastRun_[entry]; last != kNone) {
        TLogRun& run = LogRun(last);
        const bool sameSpelling =
            (run.Hits & kOtherSpelling) != 0 ? !own && SpellingOf(logSpellings_, last) == spelling : own;
        if (run.Day == day && sameSpelling && (run.Hits & kCountMask) < kCountMask) {
            ++run.Hits;
            return;
        }
    }
    // Runs are numbered in 32 bits, as entries are.
    if (logCount_ == kNone || runs_.size() + logCount_ >= kNone) throw ETooManyPhrases();
    if (logCount_ == logBlocks_.size() * kLogBlockSize)
        logBlocks_.push_back(std::make_unique<TLogRun[]>(kLogBlockSize));
    std::uint32_t hits = 1;
    if (!own) {
        hits |= kOtherSpelling;
        logSpellings_.emplace_back(logCount_, *ownSpellings_.emplace(spelling).first);
    }
    LogRun(logCount_) = {entry, day, hits};
    lastRun_[entry] = logCount_++;
}

void TDayCounts::Settle(std::uint32_t entries)
{
    const std::uint32_t settledEntries = static_cast<std::uint32_t>(starts_.size() - 1);
    if (logCount_ == 0 && settledEntries == entries) return;
    // New starts: each entry's settled runs, then its logged ones.
    std::vector<std::uint32_t> starts(static_cast<std::size_t>(entries) + 1, 0);
    for (std::uint32_t e = 0; e < settledEntries; ++e) starts[e + 1] = starts_[e + 1] - starts_[e];
    for (std::uint32_t i = 0; i < logCount_; ++i) ++starts[LogRun(i).Entry + 1];
    for (std::uint32_t e = 0; e < entries; ++e) starts[e + 1] += starts[e];

    std::vector<TRun> runs(starts[entries]);
    TSpellings spellings;
    std::vector<std::uint32_t> next(starts.begin(), starts.end() - 1);
    for (std::uint32_t e = 0; e < settledEntries; ++e) {
        for (std::uint32_t i = starts_[e]; i < starts_[e + 1]; ++i) {
            if ((runs_[i].Hits & kOtherSpelling) != 0) spellings.emplace_back(next[e], SpellingOf(spellings_, i));
            runs[next[e]++] = runs_[i];
        }
    }
    std::vector<TRun>().swap(runs_);
    // The log in order, so each entry's runs stay in the order they began;
    // each block goes once read, so the log and the result never stand
    // whole side by side.
    std::size_t spelled = 0;
    for (std::uint32_t i = 0; i < logCount_; ++i) {
        const TLogRun& run = LogRun(i);
        if ((run.Hits & kOtherSpelling) != 0) spellings.emplace_back(next[run.Entry], logSpellings_[spelled++].second);
        runs[next[run.Entry]++] = {run.Day, run.Hits};
        if ((i + 1) % kLogBlockSize == 0) logBlocks_[i / kLogBlockSize].reset();
    }
    std::sort(spellings.begin(), spellings.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    logBlocks_.clear();
    logCount_ = 0;
    TSpellings().swap(logSpellings_);
    std::vector<std::uint32_t>().swap(lastRun_);
    starts_ = std::move(starts);
    runs_ = std::move(runs);
    spellings_ = std::move(spellings);
}

void TDayCounts::Clear()
{
    logBlocks_.clear();
    logCount_ = 0;
    std::vector<std::uint32_t>().swap(lastRun_);
    TSpellings().swap(logSpellings_);
    starts_.assign(1, 0);
    std::vector<TRun>().swap(runs_);
    TSpellings().swap(spellings_);
    ownSpellings_.clear();
    first_ = last_ = kNoDay;
}

TDayCounts::TWithin TDayCounts::Within(std::uint32_t entry, TDayRange range, std::string_view entryPhrase) const
{
    TWithin within;
    for (std::uint32_t i = starts_[entry]; i < starts_[entry + 1]; ++i) {
        if (!range.Holds(runs_[i].Day)) continue;
        if (within.Hits == 0) within.Spelling = RunSpelling(i, entryPhrase);
        within.Hits += runs_[i].Hits & kCountMask;
    }
    return within;
}

void TDayCounts::CopyWithin(const TDayCounts& source, std::uint32_t entry, TDayRange range,
                            std::string_view entryPhrase, std::string_view newPhrase)
{
    for (std::uint32_t i = source.starts_[entry]; i < source.starts_[entry + 1]; ++i) {
        const TRun& run = source.runs_[i];
        if (!range.Holds(run.Day)) continue;
        const std::string_view spelling = source.RunSpelling(i, entryPhrase);
        const auto number = static_cast<std::uint32_t>(runs_.size());
        std::uint32_t hits = run.Hits & kCountMask;
        if (spelling != newPhrase) {
            hits |= kOtherSpelling;
            spellings_.emplace_back(number, spelling);
        }
        runs_.push_back({run.Day, hits});
        Saw(run.Day);
    }
    starts_.push_back(static_cast<std::uint32_t>(runs_.size()));
}

std::vector<TDayHits> TDayCounts::DaysOf(std::uint32_t entry) const
{
    // Runs of one day meet only when their spellings differ or the files
    // came out of order: mostly each day is one run, in order.
    std::vector<TDayHits> days;
    bool ordered = true;
    for (std::uint32_t i = starts_[entry]; i < starts_[entry + 1]; ++i) {
        const TRun& run = runs_[i];
        if (!days.empty() && days.back().Day == run.Day) {
            days.back().Hits += run.Hits & kCountMask;
            continue;
        }
        ordered = ordered && (days.empty() || days.back().Day < run.Day);
        days.push_back({run.Day, run.Hits & kCountMask});
    }
    if (ordered) return days;
    std::map<TDay, std::int64_t> byDay;
    for (const TDayHits& day : days) byDay[day.Day] += day.Hits;
    days.clear();
    for (const auto& [day, hits] : byDay) days.push_back({day, hits});
    return days;
}

std::optional<TDayRange> TDayCounts::Seen() const
{
    if (first_ == kNoDay) return std::nullopt;
    return TDayRange{first_, last_};
}

}  // namespace velliqor
