/*
 * Counts hits per distinct (phrase, position, engine) key and serves the entries in key order
 * afterwards. Every add path hashes the key, makes room in the index and the day log, then either
 * bumps the entry in the slot it finds or makes a new entry whose phrase is copied into the store.
 * BuildOrder drops the index, settles the day log and merges the new entry numbers into the key
 * order. Get, Find and the day readers check first that the order and the days cover every entry.
 * StoreMaxima fills the maxima that ComputeScore reads through each entry's Owner.
 */
#include "ranges.h"

#include "base/sidetask.h"
#include "keyorder.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <thread>
#include <utility>

namespace velliqor {

// Three cases, each ending in a log. With Position <= 0 the score is log(Hits). With one hit or
// none it is Position * MaxHits. Otherwise all four values are multiplied: with Hits 2, Position
// 3, MaxPosition 10 and MaxHits 5 that is 300, and log(300) is about 5.70. A product of 0 or below
// is returned as it is. Owner is read only when Position > 0.
double TRange::ComputeScore() const
{
    double value;
    if (Position <= 0) {
        value = static_cast<double>(Hits);
    } else if (Hits <= 1) {
        value = static_cast<double>(Position) * static_cast<double>(Owner->MaxHits);
    } else {
        value = static_cast<double>(Hits) * static_cast<double>(Position) * static_cast<double>(Owner->MaxPosition) *
                static_cast<double>(Owner->MaxHits);
    }
    return value > 0 ? std::log(value) : value;
}

// Goes through the const overload, so both overloads share one set of checks.
TRange& TRanges::Get(std::int32_t index) { return const_cast<TRange&>(std::as_const(*this).Get(index)); }

const TRange& TRanges::Get(std::int32_t index) const
{
    if (index < 0 || index >= Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    ThrowUnlessOrdered();
    // order_ maps an index in key order to an entry number in the order the entries were made.
    return Entry(order_[static_cast<std::size_t>(index)]);
}

// order_ holds one number per entry only once BuildOrder has covered every entry, so a size below
// count_ means entries were added since.
void TRanges::ThrowUnlessOrdered() const
{
    // A reader that found the order stale would have to build it, and
    // readers may run on several threads at once.
    if (order_.size() != count_) throw std::logic_error("The phrase table was read before BuildOrder");
}

void TRanges::ThrowUnlessDaysSettled() const
{
    ThrowUnlessOrdered();
    // The day log must cover all count_ entries, not just the ones that are ordered.
    if (!days_.Settled(static_cast<std::uint32_t>(count_)))
        throw std::logic_error("The phrase table's days were read before BuildOrder");
}

bool TRanges::Find(std::string_view phrase, std::int32_t position, std::int32_t& index, std::int32_t engine) const
{
    ThrowUnlessOrdered();
    // Signed 64-bit bounds let high start at -1 on an empty table, and low + high cannot overflow.
    std::int64_t low = 0;
    std::int64_t high = static_cast<std::int64_t>(order_.size()) - 1;
    while (low <= high) {
        const std::int64_t mid = (low + high) / 2;
        const TRange& entry = Entry(order_[static_cast<std::size_t>(mid)]);
        // The stored entry is the left operand, so c < 0 means it sorts before the sought key. An
        // engine of -1 matches only entries whose Engine is also -1.
        const int c = CompareKeys(entry.Phrase, entry.Position, phrase, position, entry.Engine, engine);
        if (c < 0) {
            low = mid + 1;
        } else if (c > 0) {
            high = mid - 1;
        } else {
            index = static_cast<std::int32_t>(mid);
            return true;
        }
    }
    // On a miss, low is the insertion point. For example, with keys A and C, looking for B: mid 0
    // (A) sets low to 1, then mid 1 (C) sets high to 0, so the index is 1.
    index = static_cast<std::int32_t>(low);
    return false;
}

void TRanges::Add(std::string_view phrase, std::int32_t position, std::int32_t engine, TDay day)
{
    AddHashed(phrase, position, engine, day, HashKey(phrase, position, engine));
}

// Each key's memory is fetched in three steps, each a few keys ahead of
// the one that needs it: its index slot, the entry the slot names, the
// entry's phrase bytes. A hint only: the index may grow in between.
template <class Keys, class HashOf, class AddOne>
void TRanges::AddAhead(const Keys& keys, HashOf hashOf, AddOne addOne)
{
    // Key k has its slot fetched at iteration k, its entry at k+12 and its phrase at k+20, and it
    // is added at k+24. The ring of 32 hashes outlasts that 24-iteration lag, because hashes[k %
    // 32] is only overwritten at k+32.
    constexpr std::size_t kSlotAhead = 24, kEntryAhead = 12, kPhraseAhead = 4;
    std::uint64_t hashes[32];
    const auto firstSlot = [&](std::size_t i) { return index_.FirstSlot(hashes[i % 32]); };
    const auto heldEntry = [&](std::size_t i) -> const TRange* {
        const std::uint64_t* slot = firstSlot(i);
        // Only the tag is checked, so the fetched entry may belong to another key. A slot holding
        // 0 is empty.
        if (!slot || *slot == 0 || TPhraseIndex::Tag(*slot) != TPhraseIndex::Tag(hashes[i % 32])) return nullptr;
        return &Entry(TPhraseIndex::NumberIn(*slot));
    };
    const std::size_t n = keys.size();
    // The loop runs kSlotAhead iterations past n so that the last keys are still added after the
    // hashing stops.
    for (std::size_t i = 0; i < n + kSlotAhead; ++i) {
        if (i < n) {
            hashes[i % 32] = hashOf(i);
            if (const std::uint64_t* slot = firstSlot(i)) __builtin_prefetch(slot);
        }
        if (i >= kEntryAhead && i - kEntryAhead < n) {
            if (const TRange* entry = heldEntry(i - kEntryAhead)) __builtin_prefetch(entry);
        }
        if (i >= kPhraseAhead && i - kPhraseAhead < n) {
            if (const TRange* entry = heldEntry(i - kPhraseAhead)) __builtin_prefetch(entry->Phrase.data());
        }
        if (i >= kSlotAhead) {
            const std::size_t k = i - kSlotAhead;
            addOne(keys[k], hashes[k % 32]);
        }
    }
}

void TRanges::AddAll(std::span<const TReferrer> keys)
{
    AddAhead(
        keys, [&](std::size_t i) { return HashKey(keys[i].Phrase, keys[i].Position, keys[i].Engine); },
        [this](const TReferrer& key, std::uint64_t hash) {
            AddHashed(key.Phrase, key.Position, key.Engine, key.Day, hash);
        });
}

void TRanges::MakeRoomForOneMore()
{
    // Days are settled before the index grows. The slot is found only after this, so Put can use
    // it with no second look-up.
    if (days_.WantsSettling()) SettleDaysAhead();
    index_.MakeRoomForOneMore(count_, entries_);
}

void TRanges::AddHashed(std::string_view phrase, std::int32_t position, std::int32_t engine, TDay day,
                        std::uint64_t hash)
{
    MakeRoomForOneMore();
    const std::size_t slot = index_.SlotOf(phrase, position, engine, hash, entries_);
    // Before the hit counts: a day beyond those the table keeps throws
    // while the table is as it was.
    const auto countDay = [&](std::uint64_t number, const TRange& entry) {
        // This may throw on a day beyond the kept days. For a new entry it runs before Put and
        // ++count_, so a throw leaves the index and count_ unchanged.
        if (day == kNoDay)
            ++hitsWithoutDay_;
        else
            days_.Add(static_cast<std::uint32_t>(number), day, phrase, entry.Phrase);
    };
    if (const std::uint64_t held = index_.Held(slot); held != 0) {
        const std::uint64_t number = TPhraseIndex::NumberIn(held);
        TRange& entry = Entry(number);
        countDay(number, entry);
        // Hits saturate rather than wrap.
        if (entry.Hits < std::numeric_limits<std::int32_t>::max()) ++entry.Hits;
        return;
    }
    TRange& entry = NewEntry();
    entry.Phrase = phrases_.Store(phrase);
    entry.Position = position;
    entry.Hits = 1;
    entry.Engine = engine;
    entry.SingleWord = IsSingleWord(phrase);
    // The new entry's number is count_ until the increment below.
    countDay(count_, entry);
    index_.Put(slot, hash, count_);
    ++count_;
}

// A one-key span, so a single key takes the same path as a batch.
void TRanges::AddCounted(const TCountedKey& key) { AddAllCounted({&key, 1}); }

void TRanges::AddAllCounted(std::span<const TCountedKey> keys)
{
    AddAhead(
        keys, [&](std::size_t i) { return HashKey(keys[i].Phrase, keys[i].Position, keys[i].Engine); },
        [this](const TCountedKey& key, std::uint64_t hash) { AddCountedHashed(key, hash); });
}

void TRanges::AddAllCounted(std::span<const TCountedKey> keys, std::span<const std::uint64_t> hashes)
{
    // Each hash is used as given, so it has to equal HashKey of its key for equal keys to meet in
    // the index.
    if (hashes.size() != keys.size()) throw std::invalid_argument("A hash for every key");
    AddAhead(
        keys, [&](std::size_t i) { return hashes[i]; },
        [this](const TCountedKey& key, std::uint64_t hash) { AddCountedHashed(key, hash); });
}

void TRanges::AddCountedHashed(const TCountedKey& key, std::uint64_t hash)
{
    std::int64_t onDays = 0;
    // All checks run before anything changes. Each run needs positive hits and the key's phrase,
    // up to ASCII case.
    for (const TDayRun& run : key.Runs) {
        if (run.Hits <= 0 || !SamePhrase(run.Spelling, key.Phrase))
            throw std::invalid_argument("A run of hits that does not belong to its key");
        onDays += run.Hits;
    }
    // A count that saturated may hold fewer hits than its days.
    constexpr std::int64_t kMaxHits = std::numeric_limits<std::int32_t>::max();
    // For example, Hits 5 with runs of 3 and 4 throws. A Hits of INT32_MAX is accepted with any
    // larger sum of runs, because it may have saturated.
    if (key.Hits <= 0 || (onDays > key.Hits && key.Hits < kMaxHits))
        throw std::invalid_argument("More hits on days than in all");
    MakeRoomForOneMore();
    const std::size_t slot = index_.SlotOf(key.Phrase, key.Position, key.Engine, hash, entries_);
    std::size_t number;
    if (const std::uint64_t held = index_.Held(slot); held != 0) {
        number = TPhraseIndex::NumberIn(held);
        TRange& entry = Entry(number);
        // The sum is taken in 64 bits and capped: 2^31-10 plus 20 gives INT32_MAX.
        entry.Hits = static_cast<std::int32_t>(std::min(kMaxHits, std::int64_t{entry.Hits} + key.Hits));
    } else {
        TRange& entry = NewEntry();
        entry.Phrase = phrases_.Store(key.Phrase);
        entry.Position = key.Position;
        entry.Hits = static_cast<std::int32_t>(std::min(kMaxHits, key.Hits));
        entry.Engine = key.Engine;
        entry.SingleWord = IsSingleWord(key.Phrase);
        number = count_;
        index_.Put(slot, hash, count_);
        ++count_;
    }
    // An existing entry keeps its first spelling, which the runs are compared against.
    const std::string_view entryPhrase = Entry(number).Phrase;
    std::int64_t dated = 0;
    for (const TDayRun& run : key.Runs) {
        if (run.Day == kNoDay) continue;
        // This may throw after earlier runs are logged and the hits are already counted.
        days_.AddRun(static_cast<std::uint32_t>(number), run.Day, run.Hits, run.Spelling, entryPhrase);
        dated += run.Hits;
    }
    // Hits not on a dated run count as dayless. With Hits 10 and one dated run of 4, that adds 6.
    // The floor at 0 covers a saturated Hits smaller than its runs.
    hitsWithoutDay_ += std::max<std::int64_t>(key.Hits - dated, 0);
}

const TRange& TRanges::GetMade(std::int32_t number) const
{
    if (number < 0 || number >= Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(number) + ")");
    // Indexes the made order directly, so no BuildOrder is needed.
    return Entry(static_cast<std::size_t>(number));
}

// The next entry, owned by this table; count_ is left to the caller.
TRange& TRanges::NewEntry()
{
    // Count() returns int32, so the count stays below INT32_MAX.
    if (count_ >= std::numeric_limits<std::int32_t>::max()) throw ETooManyPhrases();
    return entries_.Make(count_);
}

void TRanges::SettleDays()
{
    days_.Settle(static_cast<std::uint32_t>(count_), [this](std::uint32_t number) { return Entry(number).Phrase; });
}

void TRanges::SettleDaysAhead()
{
    // The blocks of entries as they stand, for the settling thread: this one
    // may add blocks meanwhile, but never changes a made entry's phrase.
    days_.SettleAhead(static_cast<std::uint32_t>(count_), [blocks = entries_.Blocks()](std::uint32_t number) {
        // The entry number splits into a block and an offset within that block.
        return blocks[number / TEntryBlocks::kBlockSize][number % TEntryBlocks::kBlockSize].Phrase;
    });
}

std::vector<TDayHits> TRanges::DaysOf(const TRange& entry) const
{
    ThrowUnlessDaysSettled();
    return days_.DaysOf(NumberOf(entry));
}

void TRanges::SetEngines(std::vector<TEngineLabel> engines, bool severalInUse)
{
    engines_ = std::move(engines);
    severalEngines_ = severalInUse;
}

std::string_view TRanges::EngineName(std::int32_t engine) const
{
    // -1 and any row past the list give an empty view.
    if (engine < 0 || static_cast<std::size_t>(engine) >= engines_.size()) return {};
    return engines_[static_cast<std::size_t>(engine)].Name;
}

std::string_view TRanges::EngineCharset(std::int32_t engine) const
{
    if (engine < 0 || static_cast<std::size_t>(engine) >= engines_.size()) return {};
    return engines_[static_cast<std::size_t>(engine)].Charset;
}

void TRanges::StoreMaxima()
{
    // Starting at 0 keeps negative positions from becoming the maximum. A table with no phrase
    // entries leaves both maxima at 0.
    std::int32_t maxHits = 0;
    std::int32_t maxPosition = 0;
    for (std::size_t number = 0; number < count_; ++number) {
        const TRange& entry = Entry(number);
        // Clicks without a phrase leave every phrase's score as it is
        // without them.
        if (entry.WithoutPhrase()) continue;
        maxHits = std::max(maxHits, entry.Hits);
        maxPosition = std::max(maxPosition, entry.Position);
    }
    MaxHits = maxHits;
    MaxPosition = maxPosition;
}

void TRanges::Clear()
{
    // First: a settle under way reads the entries.
    days_.Clear();
    entries_.Clear();
    hitsWithoutDay_ = 0;
    phrases_.Clear();
    count_ = 0;
    index_.Clear();
    order_.clear();
}

void TRanges::BuildOrder()
{
    const std::size_t ordered = order_.size();
    // With new entries the load is taken as finished, so the index is freed. The next Add builds
    // it again.
    if (ordered != count_) index_.Release();
    // Hits on a day may have come for entries already ordered too. Grouping
    // a load's hits by day takes about as long as sorting its keys, and both
    // only read the entries: the days settle on a thread of their own.
    constexpr std::uint32_t kHitsWorthAThread = 1 << 16;
    // This thread does everything when nothing is new, when fewer than 65536 hits are unsettled,
    // or when fewer than two hardware threads are reported. hardware_concurrency may report 0,
    // which also lands here.
    if (ordered == count_ || days_.Unsettled() < kHitsWorthAThread || std::jthread::hardware_concurrency() < 2) {
        SettleDays();
        if (ordered != count_) OrderNewEntries(entries_, count_, order_);
        return;
    }
    TSideTask days;
    // No thread to be had: this one settles them first.
    if (!days.TryStart([this] { SettleDays(); })) SettleDays();
    OrderNewEntries(entries_, count_, order_);
    // Both must be finished before the readers' checks can pass.
    days.Wait();
}

}  // namespace velliqor
