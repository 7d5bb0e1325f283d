#pragma once
// The settled hits of a phrase table's entries by day: one run per entry
// and day, so a popular phrase costs one run a day and a rare one a run per
// hit. A run is 4 bytes: it names its day by the number that the hit log
// gave it (TDayHitLog).
//
// Settle groups a hit log by entry (a counting sort), still in load order,
// and joins each entry's hits of one day that follow one another into a
// run, spelled as its first hit was, so that the hits of any span of days,
// and the spelling the first of them had, can be read per entry: the first
// hit of a span always begins a run. A load of only that span's lines would
// have shown the entry in that spelling: a table keeps its key's first
// spelling.

#include "dayhitlog.h"
#include "days.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace velliqor {

struct TDayHits {
    TDay Day = 0;
    std::int64_t Hits = 0;
    bool operator==(const TDayHits&) const = default;
};

class TDayRuns {
public:
    // How an entry, by number, is spelled.
    using TPhraseOf = std::function<std::string_view(std::uint32_t)>;
    // Groups the hits of `log` into runs by entry, emptying it; `entries`:
    // the table's entry count; `added`: the log's days and spellings.
    void Settle(THitLog& log, std::uint32_t entries, const TPhraseOf& phraseOf, const TDayHitLog& added);
    // The runs, and the entries that have theirs.
    std::size_t Size() const { return runs_.size(); }
    std::size_t Entries() const { return starts_.size() - 1; }

    // What an entry holds on the days of a span: its hits, and the spelling
    // of the first of them as added (empty when it has none there).
    struct TWithin {
        std::int64_t Hits = 0;
        std::string_view Spelling;
    };
    // `entryPhrase` is how the entry is spelled; `added` numbered the days
    // and spellings of these runs.
    TWithin Within(std::uint32_t entry, TDaySpan span, std::string_view entryPhrase, const TDayHitLog& added) const;
    // Empty runs take the spellings that `source` made, by the same numbers.
    void StartCopyOf(const TDayRuns& source);
    // Appends the next entry: the runs that `source` holds for its `entry`
    // on the days of `span`, the new entry spelled `newPhrase` (the first
    // of them, TWithin::Spelling). `added` numbers these runs' days and
    // spellings, as StartCopyOf of `sourceAdded` left them. The spellings
    // stay `source`'s bytes.
    void CopyWithin(const TDayRuns& source, const TDayHitLog& sourceAdded, std::uint32_t entry, TDaySpan span,
                    std::string_view entryPhrase, std::string_view newPhrase, TDayHitLog& added);

    // The entry's hits by day, oldest first, each day once; `numberedDays`:
    // the days by number (TDayHitLog::Days).
    std::vector<TDayHits> DaysOf(std::uint32_t entry, const std::vector<TDay>& numberedDays) const;
    // fn(day) for each run of an entry, in the order added; a day may come
    // more than once.
    template <class Fn>
    void ForEachDay(std::uint32_t entry, const std::vector<TDay>& numberedDays, Fn fn) const
    {
        for (std::uint32_t i = starts_[entry]; i < starts_[entry + 1]; ++i) fn(numberedDays[runs_[i].Day]);
    }
    // fn(day's number, hits, spelling) for each run of an entry, in the
    // order added; `entryPhrase` is how the entry is spelled.
    template <class Fn>
    void ForEachRun(std::uint32_t entry, std::string_view entryPhrase, const TDayHitLog& added, Fn fn) const
    {
        for (std::uint32_t i = starts_[entry]; i < starts_[entry + 1]; ++i)
            fn(std::uint32_t{runs_[i].Day}, std::int64_t{runs_[i].Hits & kCountMask},
               RunSpelling(i, entryPhrase, added));
    }
    // fn(day, hits) for each run of an entry, as ForEachDay.
    template <class Fn>
    void ForEachDayHits(std::uint32_t entry, const std::vector<TDay>& numberedDays, Fn fn) const
    {
        for (std::uint32_t i = starts_[entry]; i < starts_[entry + 1]; ++i)
            fn(numberedDays[runs_[i].Day], static_cast<std::int64_t>(runs_[i].Hits & kCountMask));
    }

private:
    // Runs from which a settle gives the memory it freed back to the system.
    static constexpr std::size_t kTrimAt = std::size_t{1} << 22;
    // Hits of a run in the low 15 bits (a longer run goes on in another);
    // the top bit: spelled otherwise than its entry, the spelling's number
    // in the run's side table.
    static constexpr std::uint16_t kOtherSpelling = 0x8000;
    static constexpr std::uint16_t kCountMask = THitLog::kMostInRun;
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    // A spelling's number with this bit names one that Settle made; else
    // one of the hit log's.
    static constexpr std::uint32_t kMadeSpelling = 0x80000000u;

    struct TRun {
        std::uint16_t Day;  // its number in the hit log's days
        std::uint16_t Hits;
    };
    // The settled runs, in one block of the C heap: Settle grows it where
    // it stands (a large block is remapped, not copied) and moves the runs
    // up inside it, so that the runs are never held twice.
    class TRuns {
    public:
        TRuns() = default;
        TRuns(TRuns&& other) noexcept
            : data_(std::exchange(other.data_, nullptr)),
              size_(std::exchange(other.size_, 0)),
              capacity_(std::exchange(other.capacity_, 0))
        {
        }
        TRuns& operator=(TRuns&& other) noexcept
        {
            std::swap(data_, other.data_);
            std::swap(size_, other.size_);
            std::swap(capacity_, other.capacity_);
            return *this;
        }
        ~TRuns() { std::free(data_); }
        std::size_t size() const { return size_; }
        TRun& operator[](std::size_t i) { return data_[i]; }
        const TRun& operator[](std::size_t i) const { return data_[i]; }
        TRun* data() { return data_; }
        void push_back(TRun run)
        {
            if (size_ == capacity_) Reserve(std::max<std::size_t>(16, capacity_ * 2));
            data_[size_++] = run;
        }
        // Grows to `size` runs; those added are unset.
        void Grow(std::size_t size)
        {
            if (size > capacity_) Reserve(size);
            size_ = size;
        }

    private:
        void Reserve(std::size_t capacity);
        TRun* data_ = nullptr;
        std::size_t size_ = 0;
        std::size_t capacity_ = 0;
    };
    // Run number, spelling number; sorted by run.
    using TSpellingTable = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

    static std::uint32_t SpellingOf(const TSpellingTable& table, std::uint32_t run);
    std::string_view RunSpelling(std::uint32_t run, std::string_view entryPhrase, const TDayHitLog& added) const;
    std::string_view SpellingText(std::uint32_t number, const TDayHitLog& added) const
    {
        return (number & kMadeSpelling) != 0 ? madeSpellings_[number & ~kMadeSpelling] : added.Spelling(number);
    }
    // What the hit log gave for the spelling of this number.
    std::uint64_t LoggedOf(std::uint32_t number, std::string_view entryPhrase, const TDayHitLog& added) const;
    // The spelling that the hit log gave `logged`, by a new number.
    std::uint32_t SpellingOfLogged(std::uint64_t logged, std::string_view entryPhrase);

    // Entry i's runs are runs_[starts_[i] .. starts_[i + 1]).
    std::vector<std::uint32_t> starts_{0};
    TRuns runs_;
    TSpellingTable spellingOfRun_;
    // The spellings that Settle made, apart from the hit log's, since a
    // settle on a thread of its own makes them while hits are added.
    std::vector<std::string_view> madeSpellings_;
    TSpellingBytes madeSpellingBytes_;
};

}  // namespace velliqor
