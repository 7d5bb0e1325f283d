#pragma once
// The phrase table: one counted entry for every distinct (phrase, position,
// engine) key, read in key order (phrase with ASCII case folded, then
// position, then the engine's row). A load with one engine row gives every
// entry the same engine, so its keys are the (phrase, position) pairs.
//
// Loading makes one hash look-up per Add; BuildOrder then sorts the keys (or
// merges the entries added since into the order), so a load of N lines with
// D distinct keys costs N look-ups plus one D log D sort.
//
// Threads: one thread at a time writes (Add, AddAll, BuildOrder,
// StoreMaxima, Clear). Once BuildOrder has run, any number of threads may
// read (Count, Get, Find, the entries) while none writes; nothing const
// changes the table.

#include "daycounts.h"
#include "entryblocks.h"
#include "phraseindex.h"
#include "phrasekey.h"
#include "phrasestore.h"
#include "range.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velliqor {

// A search phrase and the offset of its results page, as a line holds them:
// the key the table counts.
struct TReferrer {
    std::string_view Phrase;
    std::int32_t Position = -1;
    std::int32_t Engine = -1;  // the row of the engine table that read it; -1: none
    TDay Day = kNoDay;         // the line's day; kNoDay: it had none
};

// What the entries keep of an engine row: its name, the charset that shows
// its phrases where they are not UTF-8, and its host text, which tells rows
// of one name from other sites apart when tables are merged (see
// TSearchEngine; empty: not known, as in a results file of version 1).
struct TEngineLabel {
    std::string Name;
    std::string Charset;
    std::string Host;
};

// Hits of one entry on one day that came one after another, spelled as
// the first of them: how a results file keeps an entry's hits by day.
struct TDayRun {
    TDay Day = kNoDay;
    std::int64_t Hits = 0;
    std::string_view Spelling;
};

// A key with many hits, as a table kept elsewhere holds it: those of
// `Runs` on their days, in order, each run spelled as its own first hit,
// and the rest on no day. `Phrase` is the spelling of the first hit, which
// an entry made for it takes; every run's spelling is the phrase's but for
// the case of ASCII letters, and the runs' hits add up to at most `Hits`.
struct TCountedKey {
    std::string_view Phrase;
    std::int32_t Position = -1;
    std::int32_t Engine = -1;
    std::int64_t Hits = 0;
    std::span<const TDayRun> Runs;
};

class TRanges {
public:
    TRanges() = default;
    virtual ~TRanges() = default;
    // Entries point back at their table, so it never moves.
    TRanges(const TRanges&) = delete;
    TRanges& operator=(const TRanges&) = delete;

    std::int32_t Count() const { return static_cast<std::int32_t>(count_); }
    // The entry at `index` in key order; throws std::out_of_range outside
    // 0..Count-1, and std::logic_error when entries were added since the
    // last BuildOrder.
    TRange& Get(std::int32_t index);
    const TRange& Get(std::int32_t index) const;
    // Binary search for the key: true and its index when found, else false and
    // the index at which it would be inserted. Needs BuildOrder, as Get does.
    bool Find(std::string_view phrase, std::int32_t position, std::int32_t& index, std::int32_t engine = -1) const;
    // Counts one hit for the key on `day`, making the entry when it is new.
    // A day beyond the TDayCounts::kMaxDays different days that a table
    // keeps throws ETooManyDays, and the hit is not counted.
    void Add(std::string_view phrase, std::int32_t position, std::int32_t engine = -1, TDay day = kNoDay);
    // Add for each key in turn. The keys' places in the index are fetched
    // from memory a few keys ahead, so a large table's cache misses overlap.
    void AddAll(std::span<const TReferrer> keys);
    // Counts a key's hits at once, as that many calls of Add would (see
    // TCountedKey). Throws std::invalid_argument when the runs do not fit,
    // and ETooManyDays as Add does, after part of the runs: the table is
    // then to be cleared.
    void AddCounted(const TCountedKey& key);
    // AddCounted for each key in turn, fetching their memory ahead as AddAll
    // does.
    void AddAllCounted(std::span<const TCountedKey> keys);
    // The same, with each key's HashKey made beforehand, on another thread
    // say.
    void AddAllCounted(std::span<const TCountedKey> keys, std::span<const std::uint64_t> hashes);
    // Puts the entries added since the last call into key order, which Get
    // and Find read, and their hits by day where the day readers below read
    // them.
    void BuildOrder();
    // Destroys all entries; MaxHits, MaxPosition and the engine names keep
    // their values.
    void Clear();

    // Hits added without a day: counted in their entries, on no day.
    std::int64_t HitsWithoutDay() const { return hitsWithoutDay_; }
    // The first and last day of any hit; nothing when no hit had a day.
    std::optional<TDaySpan> DaysSeen() const { return days_.Seen(); }
    // The entry's hits by day, oldest first; the days of the hits without
    // one are not among them. Needs BuildOrder.
    std::vector<TDayHits> DaysOf(const TRange& entry) const;
    // fn(day) for each run of hits on one day of the entry at `index` in key
    // order; a day may come more than once. Needs BuildOrder.
    template <class Fn>
    void ForEachHitDay(std::int32_t index, Fn fn) const
    {
        ThrowUnlessDaysSettled();
        days_.ForEachDay(order_[static_cast<std::size_t>(index)], fn);
    }
    // fn(day, hits) for each run of hits on one day of `entry`, an entry of
    // this table; a day may come more than once. Needs BuildOrder.
    template <class Fn>
    void ForEachDayHits(const TRange& entry, Fn fn) const
    {
        ThrowUnlessDaysSettled();
        days_.ForEachDayHits(NumberOf(entry), fn);
    }

    // The entry made `number`th, from 0: the entries in the order their
    // keys first came. Throws std::out_of_range outside 0..Count-1.
    const TRange& GetMade(std::int32_t number) const;
    // The days that ForEachDayRun names by number.
    const std::vector<TDay>& NumberedDays() const { return days_.NumberedDays(); }
    // fn(day's number, hits, spelling) for each run of hits on one day of the
    // entry made `number`th, in the order they came. Needs BuildOrder.
    template <class Fn>
    void ForEachDayRun(std::int32_t number, Fn fn) const
    {
        ThrowUnlessDaysSettled();
        const auto entry = static_cast<std::uint32_t>(number);
        days_.ForEachRun(entry, GetMade(number).Phrase, fn);
    }

    // Clears this table and fills it with what a load of only the lines of
    // `whole` dated in `span` would hold: the entries with hits on those
    // days, with those hits, spelled as the first of them was, and their
    // maxima; the engines are whole's. The phrases stay whole's bytes, so
    // `whole` must outlive this table's entries and not be cleared or added
    // to meanwhile. Needs BuildOrder on `whole`. With `keyIndices` (indices
    // of `whole` in key order, rising), only those entries are looked at.
    void FillFromDays(const TRanges& whole, TDaySpan span);
    void FillFromDays(const TRanges& whole, TDaySpan span, std::span<const std::int32_t> keyIndices);

    // The engine rows that the entries' Engine numbers index, as the load
    // that filled the table had them (a later change of the rows leaves a
    // loaded table as it was read). severalInUse: the load tried more than
    // one row, so the engine sets entries apart and is shown.
    void SetEngines(std::vector<TEngineLabel> engines, bool severalInUse);
    // The row's name and fallback charset; empty for -1 and a row beyond
    // the rows.
    std::string_view EngineName(std::int32_t engine) const;
    std::string_view EngineCharset(std::int32_t engine) const;
    const std::vector<TEngineLabel>& Engines() const { return engines_; }
    bool SeveralEngines() const { return severalEngines_; }

    // The largest hits and the largest positive position over all entries
    // with a phrase into MaxHits and MaxPosition, as the score needs them:
    // called at the end of a completed load. An entry of an empty phrase (an
    // engine's click without one) takes no part.
    void StoreMaxima();

    // Written only by StoreMaxima; read by the score.
    std::int32_t MaxHits = 0;
    std::int32_t MaxPosition = 0;

private:
    void ThrowUnlessOrdered() const;
    void ThrowUnlessDaysSettled() const;
    // Before a key is looked up: the day log settled when due, and the
    // index grown so that a new entry would fit.
    void MakeRoomForOneMore();
    void AddHashed(std::string_view phrase, std::int32_t position, std::int32_t engine, TDay day, std::uint64_t hash);
    void AddCountedHashed(const TCountedKey& key, std::uint64_t hash);
    template <class Keys, class HashOf, class AddOne>
    void AddAhead(const Keys& keys, HashOf hashOf, AddOne addOne);
    TRange& NewEntry();
    void SettleDays();
    // Settles the days on a thread of their own while adding goes on.
    void SettleDaysAhead();
    void CopyEntryWithin(const TRanges& whole, std::uint32_t number, TDaySpan span);
    // The number of an entry of this table, in the order made.
    std::uint32_t NumberOf(const TRange& entry) const { return entries_.NumberOf(entry); }

    TRange& Entry(std::size_t number) { return entries_[number]; }
    const TRange& Entry(std::size_t number) const { return entries_[number]; }

    // Entries in the order they were made, and their phrases' bytes.
    TEntryBlocks entries_{this};
    std::size_t count_ = 0;
    TPhraseStore phrases_;

    // The keys' index, dropped when the order is built, since a finished
    // load adds no more; the next Add builds it again.
    TPhraseIndex index_;
    std::vector<std::uint32_t> order_;  // entry numbers in key order

    std::vector<TEngineLabel> engines_;
    bool severalEngines_ = false;

    TDayCounts days_;  // by entry number
    std::int64_t hitsWithoutDay_ = 0;
};

}  // namespace velliqor
