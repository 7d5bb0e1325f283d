#pragma once
// The hits of each entry of a phrase table by day, kept compactly: one run
// per entry and day, so a popular phrase costs one run a day and a rare one
// a run per hit. A run is 4 bytes once settled: the days a load saw are
// numbered, and a run names its day by that number.
//
// While a load adds, each hit only goes to the end of a log: its entry, its
// day's number and, when spelled otherwise than its entry, which of its
// letters differ in case (the spelling's number for a long phrase). Settle
// groups the log by entry (a counting sort), still in load order, and joins
// each entry's hits of one day that follow one another into a run, spelled
// as its first hit was, so that the hits of any span of days, and the
// spelling the first of them had, can be read per entry: the first hit of a
// span always begins a run. A load of only that span's lines would have
// shown the entry in that spelling: a table keeps its key's first spelling.
// A log that grows past a bound is to be settled on the way (WantsSettling),
// so it never holds more than a share of the runs; SettleAhead does that on
// a thread of its own while the load adds on.

#include "days.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace velliqor {

struct TDayHits {
    TDay Day = 0;
    std::int64_t Hits = 0;
    bool operator==(const TDayHits&) const = default;
};

// A hit on a day beyond the different days that a table keeps by number.
class ETooManyDays : public std::length_error {
public:
    ETooManyDays() : std::length_error("More than 65,535 different days") {}
};

class TDayCounts {
public:
    // The different days kept: a settled run names its day in 16 bits.
    static constexpr std::size_t kMaxDays = 0xFFFF;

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
        LogHit(entry, DayNumber(day), LoggedSpelling(spelling, entryPhrase));
        log_.Entries = std::max(log_.Entries, entry + 1);
    }
    // `hits` hits at once, as Add of each in turn would count them, all
    // spelled `spelling`: a run of a table kept elsewhere. Costs no more
    // than one hit.
    void AddRun(std::uint32_t entry, TDay day, std::int64_t hits, std::string_view spelling,
                std::string_view entryPhrase);
    // The hits and runs of hits added since the last Settle.
    std::uint32_t Unsettled() const { return log_.Hits + settlingHits_; }
    // The log has grown to where it should be settled before the next Add.
    bool WantsSettling() const { return log_.Hits >= nextFold_; }
    // How an entry, by number, is spelled.
    using TPhraseOf = std::function<std::string_view(std::uint32_t)>;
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
        return !settling_.joinable() && log_.Hits == 0 && starts_.size() == std::size_t{entries} + 1;
    }
    void Clear();

    // What an entry holds on the days of a span: its hits, and the spelling
    // of the first of them as added (empty when it has none there).
    struct TWithin {
        std::int64_t Hits = 0;
        std::string_view Spelling;
    };
    // Needs Settle. `entryPhrase` is how the entry is spelled.
    TWithin Within(std::uint32_t entry, TDaySpan span, std::string_view entryPhrase) const;
    // Empties this object to take entries copied from `source` (CopyWithin).
    void StartCopyOf(const TDayCounts& source);
    // Appends the next entry: the runs that `source` holds for its `entry`
    // on the days of `span`, the new entry spelled `newPhrase` (the first
    // of them, TWithin::Spelling). The spellings stay `source`'s bytes.
    void CopyWithin(const TDayCounts& source, std::uint32_t entry, TDaySpan span, std::string_view entryPhrase,
                    std::string_view newPhrase);

    // The entry's hits by day, oldest first, each day once. Needs Settle.
    std::vector<TDayHits> DaysOf(std::uint32_t entry) const;
    // The first and last day of any run; nothing before the first dated hit.
    std::optional<TDaySpan> Seen() const;
    // fn(day) for each run of a settled entry, in the order added; a day
    // may come more than once.
    template <class Fn>
    void ForEachDay(std::uint32_t entry, Fn fn) const
    {
        for (std::uint32_t i = starts_[entry]; i < starts_[entry + 1]; ++i) fn(days_[runs_[i].Day]);
    }
    // The days that runs name, by their numbers.
    const std::vector<TDay>& NumberedDays() const { return days_; }
    // fn(day's number, hits, spelling) for each run of a settled entry, in
    // the order added; `entryPhrase` is how the entry is spelled.
    template <class Fn>
    void ForEachRun(std::uint32_t entry, std::string_view entryPhrase, Fn fn) const
    {
        for (std::uint32_t i = starts_[entry]; i < starts_[entry + 1]; ++i)
            fn(std::uint32_t{runs_[i].Day}, std::int64_t{runs_[i].Hits & kCountMask}, RunSpelling(i, entryPhrase));
    }
    // fn(day, hits) for each run of a settled entry, as ForEachDay.
    template <class Fn>
    void ForEachDayHits(std::uint32_t entry, Fn fn) const
    {
        for (std::uint32_t i = starts_[entry]; i < starts_[entry + 1]; ++i)
            fn(days_[runs_[i].Day], static_cast<std::int64_t>(runs_[i].Hits & kCountMask));
    }

private:
    static constexpr std::uint32_t kDefaultFoldAt = 1u << 20;
    // Runs from which a settle gives the memory it freed back to the system.
    static constexpr std::size_t kTrimAt = std::size_t{1} << 22;
    // Hits of a run in the low 15 bits (a longer run goes on in another);
    // the top bit: spelled otherwise than its entry, the spelling's number
    // in the run's side table.
    static constexpr std::uint16_t kOtherSpelling = 0x8000;
    static constexpr std::uint16_t kCountMask = 0x7FFF;
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    // A spelling's number with this bit names one that Settle made.
    static constexpr std::uint32_t kMadeSpelling = 0x80000000u;

    struct TRun {
        std::uint16_t Day;  // its number in days_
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
    // The log is a row of 32-bit words: a hit is its entry's number, with
    // the top bit set when spelled otherwise (the spelling is then the next
    // one in log_.Spellings); a day begins with kDayMark and the day's
    // number. Lines come in time order, so a day mark is rare: 4 bytes a hit.
    // kDayMark and kRunBit with a count make the next hit that many (up to
    // kCountMask), for AddRun.
    // An entry's number stays below 2^31 - 1, as the table's count does.
    static constexpr std::uint32_t kOtherSpellingBit = 0x80000000u;
    static constexpr std::uint32_t kDayMark = 0xFFFFFFFFu;
    static constexpr std::uint32_t kRunBit = 0x80000000u;
    // Run number, spelling number; sorted by run.
    using TSpellingTable = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    // Hits added and not yet settled.
    struct TLog {
        // In blocks that Settle frees as it goes.
        std::vector<std::unique_ptr<std::uint32_t[]>> Blocks;
        std::uint32_t Count = 0;               // words
        std::uint32_t Hits = 0;                // hits and runs of hits
        std::uint32_t Entries = 0;             // past the highest entry in the log
        std::vector<std::uint64_t> Spellings;  // LoggedSpelling of each hit spelled otherwise
        std::uint32_t Word(std::uint32_t number) const
        {
            return Blocks[number / kLogBlockSize][number % kLogBlockSize];
        }
    };
    // Bytes of spellings kept here, in blocks that never move.
    class TSpellingBytes {
    public:
        // Room for `size` bytes.
        char* Room(std::size_t size);

    private:
        static constexpr std::size_t kBlockSize = 16 * 1024;
        std::vector<std::unique_ptr<char[]>> blocks_;
        std::size_t room_ = 0;  // free bytes at the end of the last block
    };

    static std::uint32_t SpellingOf(const TSpellingTable& table, std::uint32_t run);
    std::string_view RunSpelling(std::uint32_t run, std::string_view entryPhrase) const;
    std::string_view SpellingText(std::uint32_t number) const
    {
        return (number & kMadeSpelling) != 0 ? madeSpellings_[number & ~kMadeSpelling] : spellings_[number];
    }
    // The day's number, made when new; ETooManyDays beyond kMaxDays.
    std::uint32_t DayNumber(TDay day)
    {
        // Lines come mostly in time order: most hits fall on the day before.
        return day == lastDay_ ? lastDayNumber_ : NewDayNumber(day);
    }
    std::uint32_t NewDayNumber(TDay day);
    // A number for these bytes, which must outlive this object.
    std::uint32_t NewSpelling(std::string_view kept);
    // The number of a long phrase's spelling, made when new.
    std::uint32_t LongSpellingNumber(std::string_view spelling);
    // A spelling other than its entry's, as the log holds it: a bit for each
    // byte whose case differs, for a phrase of up to kMaskedLength bytes;
    // else the spelling's number.
    static constexpr std::size_t kMaskedLength = 64;
    static std::uint64_t CaseDifference(std::string_view spelling, std::string_view entryPhrase);
    std::uint64_t LoggedSpelling(std::string_view spelling, std::string_view entryPhrase)
    {
        // Nothing to look up while the load goes on, where it would cost a
        // cache miss a hit: the spelling is told by the bytes at hand.
        if (spelling.size() <= kMaskedLength) return CaseDifference(spelling, entryPhrase);
        return LoggedLongSpelling(spelling, entryPhrase);
    }
    std::uint64_t LoggedLongSpelling(std::string_view spelling, std::string_view entryPhrase);
    // What LoggedSpelling gave for the spelling of this number.
    std::uint64_t LoggedOf(std::uint32_t number, std::string_view entryPhrase) const;
    // The spelling that LoggedSpelling gave `logged`, by a new number.
    std::uint32_t SpellingOfLogged(std::uint64_t logged, std::string_view entryPhrase);
    void AppendToLog(std::uint32_t word)
    {
        if (log_.Count == log_.Blocks.size() * kLogBlockSize) StartLogBlock();
        log_.Blocks[log_.Count / kLogBlockSize][log_.Count % kLogBlockSize] = word;
        ++log_.Count;
    }
    void StartLogBlock();
    // Waits for SettleAhead's thread; its error is raised here.
    void FinishSettling();
    // After the settle under way, the log as it stands into settlingLog_,
    // a new one begun; false when nothing waits to be settled for `entries`.
    bool TakeLogToSettle(std::uint32_t entries);
    // Settles settlingLog_ into the runs, emptying it.
    void SettleLog(std::uint32_t entries, const TPhraseOf& phraseOf);
    // A hit of `entry` on the day numbered `dayNumber`, spelled as
    // LoggedSpelling gave `logged`, into the log.
    void LogHit(std::uint32_t entry, std::uint32_t dayNumber, std::uint64_t logged)
    {
        if (dayNumber != loggedDay_) {
            AppendToLog(kDayMark);
            AppendToLog(dayNumber);
            loggedDay_ = dayNumber;
        }
        if (logged != 0) log_.Spellings.push_back(logged);
        AppendToLog(logged != 0 ? entry | kOtherSpellingBit : entry);
        ++log_.Hits;
    }

    // The days seen, by number, and back; the last one asked for first.
    std::vector<TDay> days_;
    std::unordered_map<TDay, std::uint16_t> dayNumbers_;
    TDay lastDay_ = kNoDay;
    std::uint32_t lastDayNumber_ = 0;
    TDay first_ = kNoDay;
    TDay last_ = kNoDay;

    // The log wants settling when it reaches nextFold_ hits.
    static constexpr std::uint32_t kLogBlockSize = 32768;
    TLog log_;
    std::uint32_t loggedDay_ = kNone;  // the day of the last hit logged
    std::uint32_t foldAt_;
    std::uint32_t nextFold_;
    // The runs there will be once the last log taken is settled, at most:
    // the adding thread's bound while a settle changes them.
    std::size_t runsAhead_ = 0;

    // Settled: entry i's runs are runs_[starts_[i] .. starts_[i + 1]).
    std::vector<std::uint32_t> starts_{0};
    TRuns runs_;
    TSpellingTable spellingOfRun_;

    // Spellings other than their entries', by number, each made once per
    // entry: those met by Add (long phrases') or copied, and those that
    // Settle made (kMadeSpelling), apart, since SettleAhead makes them while
    // Add goes on. The bytes of the copied ones stay their source's.
    std::vector<std::string_view> spellings_;
    TSpellingBytes spellingBytes_;
    std::vector<std::string_view> madeSpellings_;
    TSpellingBytes madeSpellingBytes_;
    // The long phrases' spellings by their bytes, which LoggedSpelling
    // cannot tell by case.
    std::unordered_map<std::string_view, std::uint32_t> longSpellings_;

    // SettleAhead's thread, last so that it ends before what it settles
    // goes; while it runs, it alone touches the settled runs and made
    // spellings, and settlingLog_.
    TLog settlingLog_;
    std::uint32_t settlingHits_ = 0;
    std::exception_ptr settleFailed_;
    std::jthread settling_;
};

// Inline: Add calls it for every hit.
inline std::uint64_t TDayCounts::CaseDifference(std::string_view spelling, std::string_view entryPhrase)
{
    // Eight bytes at a time: a byte that differs sets its top bit, which
    // the multiplication gathers into the word's eight bits, byte i's to bit
    // i. Whole words only: a word put together from fewer bytes would be
    // read back before the bytes reached it.
    const auto gather = [](std::uint64_t x) {
        constexpr std::uint64_t kLow = 0x7F7F7F7F7F7F7F7Full;
        const std::uint64_t differs = ((((x & kLow) + kLow) | x) & ~kLow) >> 7;
        return (differs * 0x0102040810204080ull) >> 56;
    };
    const auto wordAt = [](std::string_view text, std::size_t at) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + at, sizeof word);
        return word;
    };
    const std::size_t size = spelling.size();
    std::uint64_t mask = 0;
    std::size_t at = 0;
    for (; at + 8 <= size; at += 8) mask |= gather(wordAt(spelling, at) ^ wordAt(entryPhrase, at)) << at;
    if (at == size) return mask;
    std::uint64_t rest = 0;
    if (size >= 8) {
        // The last eight bytes, those already seen shifted out.
        rest = (wordAt(spelling, size - 8) ^ wordAt(entryPhrase, size - 8)) >> (8 * (at + 8 - size));
    } else {
        for (std::size_t i = 0; i < size; ++i)
            rest |= std::uint64_t{static_cast<unsigned char>(spelling[i] ^ entryPhrase[i])} << (8 * i);
    }
    return mask | gather(rest) << at;
}

}  // namespace velliqor
