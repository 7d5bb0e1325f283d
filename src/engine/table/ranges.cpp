#include "ranges.h"

#include "parallelsort.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <utility>

namespace velliqor {

// A large table holds tens of millions of entries: the engine number lives in
// what was padding.
static_assert(sizeof(void*) != 8 || sizeof(TRange) == 40);

namespace {

constexpr unsigned char FoldAscii(unsigned char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 0x20) : c;
}

// Eight bytes with every ASCII lower-case letter made upper case: a byte
// below 0x80 whose low seven bits lie in 'a'..'z' loses its 0x20 bit. No
// addition carries into the next byte.
std::uint64_t FoldedWord(std::uint64_t bytes)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    const std::uint64_t low = bytes & (kOnes * 0x7F);
    const std::uint64_t fromA = low + kOnes * (0x80 - 'a');
    const std::uint64_t pastZ = low + kOnes * (0x7F - 'z');
    const std::uint64_t lower = fromA & ~pastZ & ~bytes & (kOnes * 0x80);
    return bytes ^ (lower >> 2);
}

}  // namespace

// Over the folded bytes, eight at a time, then the length, the position and
// the engine; equal keys hash equally. Both halves of the result are used:
// the low bits pick the slot, the high ones tag it.
std::uint64_t HashKey(std::string_view phrase, std::int32_t position, std::int32_t engine)
{
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    const auto mix = [](std::uint64_t h, std::uint64_t word) {
        h = (h ^ word) * kMultiplier;
        return h ^ (h >> 32);
    };
    const std::size_t size = phrase.size();
    std::uint64_t h = 0;
    std::uint64_t word;
    std::size_t at = 0;
    for (; at + 8 <= size; at += 8) {
        std::memcpy(&word, phrase.data() + at, 8);
        h = mix(h, FoldedWord(word));
    }
    if (at < size) {
        // The rest, zero-padded; a longer phrase lends the bytes before it,
        // shifted out.
        const std::size_t rest = size - at;
        if (size >= 8) {
            std::memcpy(&word, phrase.data() + size - 8, 8);
            word >>= 8 * (8 - rest);
        } else {
            word = 0;
            for (std::size_t i = 0; i < rest; ++i)
                word |= std::uint64_t{static_cast<unsigned char>(phrase[i])} << (8 * i);
        }
        h = mix(h, FoldedWord(word));
    }
    // The engine rides in the top byte, above the length of any phrase short
    // of 16 MiB, so it costs no extra round; a collision costs a compare.
    const std::uint64_t engineBits = std::uint64_t{static_cast<std::uint32_t>(engine)} << 56;
    h = mix(h, ((std::uint64_t{size} << 32) ^ engineBits) | static_cast<std::uint32_t>(position));
    // The final mix of MurmurHash3, so every input bit reaches both halves.
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    return h ^ (h >> 33);
}

namespace {

bool SameKey(const TRange& entry, std::string_view phrase, std::int32_t position, std::int32_t engine)
{
    return entry.Position == position && entry.Engine == engine && SamePhrase(entry.Phrase, phrase);
}

std::uint64_t Tag(std::uint64_t hash) { return hash & 0xFFFFFFFF00000000ull; }

// Eight folded bytes from `offset` on, big-endian, zero-padded: where two
// of these differ (the earlier ones being equal) they order their phrases as
// ComparePhrases does.
std::uint64_t OrderPrefix(std::string_view phrase, std::size_t offset)
{
    if (offset + 8 > phrase.size()) {
        std::uint64_t prefix = 0;
        for (std::size_t i = offset; i < offset + 8; ++i) {
            prefix <<= 8;
            if (i < phrase.size()) prefix |= FoldAscii(static_cast<unsigned char>(phrase[i]));
        }
        return prefix;
    }
    std::uint64_t bytes;
    std::memcpy(&bytes, phrase.data() + offset, 8);
    return __builtin_bswap64(FoldedWord(bytes));
}

}  // namespace

int ComparePhrases(std::string_view a, std::string_view b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char x = FoldAscii(static_cast<unsigned char>(a[i]));
        const unsigned char y = FoldAscii(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    if (a.size() == b.size()) return 0;
    return a.size() < b.size() ? -1 : 1;
}

bool SamePhrase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && (a == b || ComparePhrases(a, b) == 0);
}

int CompareKeys(std::string_view phraseA, std::int32_t positionA, std::string_view phraseB, std::int32_t positionB,
                std::int32_t engineA, std::int32_t engineB)
{
    if (const int c = ComparePhrases(phraseA, phraseB); c != 0) return c;
    if (positionA != positionB) return positionA < positionB ? -1 : 1;
    if (engineA == engineB) return 0;
    return engineA < engineB ? -1 : 1;
}

bool IsSingleWord(std::string_view phrase)
{
    const auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
    const auto first = std::find_if_not(phrase.begin(), phrase.end(), isBlank);
    const auto last = std::find_if_not(phrase.rbegin(), phrase.rend(), isBlank).base();
    return first >= last || std::none_of(first, last, isBlank);
}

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

TRange& TRanges::Get(std::int32_t index) { return const_cast<TRange&>(std::as_const(*this).Get(index)); }

const TRange& TRanges::Get(std::int32_t index) const
{
    if (index < 0 || index >= Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
    ThrowUnlessOrdered();
    return Entry(order_[static_cast<std::size_t>(index)]);
}

void TRanges::ThrowUnlessOrdered() const
{
    // A reader that found the order stale would have to build it, and
    // readers may run on several threads at once.
    if (order_.size() != count_) throw std::logic_error("The phrase table was read before BuildOrder");
}

void TRanges::ThrowUnlessDaysSettled() const
{
    ThrowUnlessOrdered();
    if (!days_.Settled(static_cast<std::uint32_t>(count_)))
        throw std::logic_error("The phrase table's days were read before BuildOrder");
}

bool TRanges::Find(std::string_view phrase, std::int32_t position, std::int32_t& index, std::int32_t engine) const
{
    ThrowUnlessOrdered();
    std::int64_t low = 0;
    std::int64_t high = static_cast<std::int64_t>(order_.size()) - 1;
    while (low <= high) {
        const std::int64_t mid = (low + high) / 2;
        const TRange& entry = Entry(order_[static_cast<std::size_t>(mid)]);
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
    constexpr std::size_t kSlotAhead = 24, kEntryAhead = 12, kPhraseAhead = 4;
    std::uint64_t hashes[32];
    const auto firstSlot = [&](std::size_t i) -> const std::uint64_t* {
        if (slots_.empty()) return nullptr;
        return &slots_[hashes[i % 32] & (slots_.size() - 1)];
    };
    const auto heldEntry = [&](std::size_t i) -> const TRange* {
        const std::uint64_t* slot = firstSlot(i);
        if (!slot || *slot == 0 || Tag(*slot) != Tag(hashes[i % 32])) return nullptr;
        return &Entry((*slot & 0xFFFFFFFFu) - 1);
    };
    const std::size_t n = keys.size();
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
    // At most 70 % of the slots in use: the index of a large table is the
    // biggest thing a load holds besides the entries, and a probe that runs
    // on mostly stays within one cache line of eight slots.
    const auto full = [this](std::size_t slotCount) { return (count_ + 1) * 10 > slotCount * 7; };
    if (days_.WantsSettling()) SettleDaysAhead();
    if (full(slots_.size())) {
        std::size_t slotCount = 1024;
        while (full(slotCount)) slotCount *= 2;
        BuildIndex(slotCount);
    }
}

void TRanges::AddHashed(std::string_view phrase, std::int32_t position, std::int32_t engine, TDay day,
                        std::uint64_t hash)
{
    MakeRoomForOneMore();
    const std::size_t slot = SlotOf(phrase, position, engine, hash);
    // Before the hit counts: a day beyond those the table keeps throws
    // while the table is as it was.
    const auto countDay = [&](std::uint64_t number, const TRange& entry) {
        if (day == kNoDay)
            ++hitsWithoutDay_;
        else
            days_.Add(static_cast<std::uint32_t>(number), day, phrase, entry.Phrase);
    };
    if (slots_[slot] != 0) {
        const std::uint64_t number = (slots_[slot] & 0xFFFFFFFFu) - 1;
        TRange& entry = Entry(number);
        countDay(number, entry);
        if (entry.Hits < std::numeric_limits<std::int32_t>::max()) ++entry.Hits;
        return;
    }
    TRange& entry = NewEntry();
    entry.Phrase = StorePhrase(phrase);
    entry.Position = position;
    entry.Hits = 1;
    entry.Engine = engine;
    entry.SingleWord = IsSingleWord(phrase);
    countDay(count_, entry);
    hashes_.push_back(hash);
    slots_[slot] = Tag(hash) | ++count_;
}

void TRanges::AddCounted(const TCountedKey& key) { AddAllCounted({&key, 1}); }

void TRanges::AddAllCounted(std::span<const TCountedKey> keys)
{
    AddAhead(
        keys, [&](std::size_t i) { return HashKey(keys[i].Phrase, keys[i].Position, keys[i].Engine); },
        [this](const TCountedKey& key, std::uint64_t hash) { AddCountedHashed(key, hash); });
}

void TRanges::AddAllCounted(std::span<const TCountedKey> keys, std::span<const std::uint64_t> hashes)
{
    if (hashes.size() != keys.size()) throw std::invalid_argument("A hash for every key");
    AddAhead(
        keys, [&](std::size_t i) { return hashes[i]; },
        [this](const TCountedKey& key, std::uint64_t hash) { AddCountedHashed(key, hash); });
}

void TRanges::AddCountedHashed(const TCountedKey& key, std::uint64_t hash)
{
    std::int64_t onDays = 0;
    for (const TDayRun& run : key.Runs) {
        if (run.Hits <= 0 || !SamePhrase(run.Spelling, key.Phrase))
            throw std::invalid_argument("A run of hits that does not belong to its key");
        onDays += run.Hits;
    }
    // A count that saturated may hold fewer hits than its days.
    constexpr std::int64_t kMaxHits = std::numeric_limits<std::int32_t>::max();
    if (key.Hits <= 0 || (onDays > key.Hits && key.Hits < kMaxHits))
        throw std::invalid_argument("More hits on days than in all");
    MakeRoomForOneMore();
    const std::size_t slot = SlotOf(key.Phrase, key.Position, key.Engine, hash);
    std::size_t number;
    if (slots_[slot] != 0) {
        number = (slots_[slot] & 0xFFFFFFFFu) - 1;
        TRange& entry = Entry(number);
        entry.Hits = static_cast<std::int32_t>(std::min(kMaxHits, std::int64_t{entry.Hits} + key.Hits));
    } else {
        TRange& entry = NewEntry();
        entry.Phrase = StorePhrase(key.Phrase);
        entry.Position = key.Position;
        entry.Hits = static_cast<std::int32_t>(std::min(kMaxHits, key.Hits));
        entry.Engine = key.Engine;
        entry.SingleWord = IsSingleWord(key.Phrase);
        number = count_;
        hashes_.push_back(hash);
        slots_[slot] = Tag(hash) | ++count_;
    }
    const std::string_view entryPhrase = Entry(number).Phrase;
    std::int64_t dated = 0;
    for (const TDayRun& run : key.Runs) {
        if (run.Day == kNoDay) continue;
        days_.AddRun(static_cast<std::uint32_t>(number), run.Day, run.Hits, run.Spelling, entryPhrase);
        dated += run.Hits;
    }
    hitsWithoutDay_ += std::max<std::int64_t>(key.Hits - dated, 0);
}

const TRange& TRanges::GetMade(std::int32_t number) const
{
    if (number < 0 || number >= Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(number) + ")");
    return Entry(static_cast<std::size_t>(number));
}

// The next entry, owned by this table; count_ is left to the caller.
TRange& TRanges::NewEntry()
{
    if (count_ >= std::numeric_limits<std::int32_t>::max()) throw ETooManyPhrases();
    if (count_ == blocks_.size() * kBlockSize) {
        const TRange* first = blocks_.emplace_back(std::make_unique<TRange[]>(kBlockSize)).get();
        const auto place = std::lower_bound(blocksByAddress_.begin(), blocksByAddress_.end(), first,
                                            [](const auto& held, const TRange* at) { return held.first < at; });
        blocksByAddress_.insert(place, {first, blocks_.size() - 1});
    }
    TRange& entry = Entry(count_);
    entry.Owner = this;
    return entry;
}

void TRanges::SettleDays()
{
    days_.Settle(static_cast<std::uint32_t>(count_), [this](std::uint32_t number) { return Entry(number).Phrase; });
}

void TRanges::SettleDaysAhead()
{
    // The blocks of entries as they stand, for the settling thread: this one
    // may add blocks meanwhile, but never changes a made entry's phrase.
    std::vector<const TRange*> blocks;
    for (const std::unique_ptr<TRange[]>& block : blocks_) blocks.push_back(block.get());
    days_.SettleAhead(static_cast<std::uint32_t>(count_), [blocks = std::move(blocks)](std::uint32_t number) {
        return blocks[number / kBlockSize][number % kBlockSize].Phrase;
    });
}

std::uint32_t TRanges::NumberOf(const TRange& entry) const
{
    // The block that starts last at or before the entry holds it.
    const auto after = std::upper_bound(blocksByAddress_.begin(), blocksByAddress_.end(), &entry,
                                        [](const TRange* at, const auto& held) { return at < held.first; });
    if (after == blocksByAddress_.begin() || entry.Owner != this)
        throw std::invalid_argument("Not an entry of this table");
    const auto& [first, block] = *(after - 1);
    return static_cast<std::uint32_t>(block * kBlockSize + static_cast<std::size_t>(&entry - first));
}

std::vector<TDayHits> TRanges::DaysOf(const TRange& entry) const
{
    ThrowUnlessDaysSettled();
    return days_.DaysOf(NumberOf(entry));
}

void TRanges::FillFromDays(const TRanges& whole, TDaySpan span)
{
    if (&whole == this) throw std::invalid_argument("A table cannot be filled from itself");
    whole.ThrowUnlessDaysSettled();
    Clear();
    SetEngines(whole.engines_, whole.severalEngines_);
    days_.StartCopyOf(whole.days_);
    for (const std::uint32_t number : whole.order_) CopyEntryWithin(whole, number, span);
    StoreMaxima();
}

void TRanges::FillFromDays(const TRanges& whole, TDaySpan span, std::span<const std::int32_t> keyIndices)
{
    if (&whole == this) throw std::invalid_argument("A table cannot be filled from itself");
    whole.ThrowUnlessDaysSettled();
    Clear();
    SetEngines(whole.engines_, whole.severalEngines_);
    days_.StartCopyOf(whole.days_);
    for (const std::int32_t index : keyIndices)
        CopyEntryWithin(whole, whole.order_.at(static_cast<std::size_t>(index)), span);
    StoreMaxima();
}

// Entries come in whole's key order, so they are in key order here too.
void TRanges::CopyEntryWithin(const TRanges& whole, std::uint32_t number, TDaySpan span)
{
    const TRange& source = whole.Entry(number);
    const TDayCounts::TWithin within = whole.days_.Within(number, span, source.Phrase);
    if (within.Hits == 0) return;
    TRange& entry = NewEntry();
    entry.Phrase = within.Spelling;
    entry.Position = source.Position;
    entry.Hits =
        static_cast<std::int32_t>(std::min<std::int64_t>(within.Hits, std::numeric_limits<std::int32_t>::max()));
    entry.Engine = source.Engine;
    entry.SingleWord = source.SingleWord;
    days_.CopyWithin(whole.days_, number, span, source.Phrase, entry.Phrase);
    order_.push_back(static_cast<std::uint32_t>(count_++));
}

void TRanges::SetEngines(std::vector<TEngineLabel> engines, bool severalInUse)
{
    engines_ = std::move(engines);
    severalEngines_ = severalInUse;
}

std::string_view TRanges::EngineName(std::int32_t engine) const
{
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
    std::int32_t maxHits = 0;
    std::int32_t maxPosition = 0;
    for (std::size_t number = 0; number < count_; ++number) {
        const TRange& entry = Entry(number);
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
    blocks_.clear();
    blocksByAddress_.clear();
    hitsWithoutDay_ = 0;
    phraseBlocks_.clear();
    phraseBlock_ = nullptr;
    phraseRoom_ = 0;
    count_ = 0;
    slots_.clear();
    hashes_.clear();
    order_.clear();
}

std::size_t TRanges::SlotOf(std::string_view phrase, std::int32_t position, std::int32_t engine,
                            std::uint64_t hash) const
{
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::uint64_t held = slots_[slot];
        if (held == 0) return slot;
        if (Tag(held) == Tag(hash) && SameKey(Entry((held & 0xFFFFFFFFu) - 1), phrase, position, engine)) return slot;
    }
}

std::string_view TRanges::StorePhrase(std::string_view phrase)
{
    // Never a null view: callers hand phrases to memchr and memcpy.
    if (phrase.empty()) return std::string_view("", 0);
    char* at;
    if (phrase.size() > kPhraseBlockSize / 4) {
        // A long phrase gets a block of its own; the current one keeps its room.
        at = phraseBlocks_.emplace_back(std::make_unique<char[]>(phrase.size())).get();
    } else {
        if (phrase.size() > phraseRoom_) {
            phraseBlock_ = phraseBlocks_.emplace_back(std::make_unique<char[]>(kPhraseBlockSize)).get();
            phraseRoom_ = kPhraseBlockSize;
        }
        at = phraseBlock_ + (kPhraseBlockSize - phraseRoom_);
        phraseRoom_ -= phrase.size();
    }
    std::memcpy(at, phrase.data(), phrase.size());
    return {at, phrase.size()};
}

void TRanges::BuildIndex(std::size_t slotCount)
{
    if (hashes_.size() != count_) {
        hashes_.clear();
        hashes_.reserve(count_);
        for (std::size_t i = 0; i < count_; ++i)
            hashes_.push_back(HashKey(Entry(i).Phrase, Entry(i).Position, Entry(i).Engine));
    }
    slots_.assign(slotCount, 0);
    const std::size_t mask = slotCount - 1;
    for (std::size_t i = 0; i < count_; ++i) {
        std::size_t slot = hashes_[i] & mask;
        while (slots_[slot] != 0) slot = (slot + 1) & mask;
        slots_[slot] = Tag(hashes_[i]) | (i + 1);
    }
}

void TRanges::BuildOrder()
{
    const std::size_t ordered = order_.size();
    if (ordered != count_) {
        std::vector<std::uint64_t>().swap(slots_);
        std::vector<std::uint64_t>().swap(hashes_);
    }
    // Hits on a day may have come for entries already ordered too. Grouping
    // a load's hits by day takes about as long as sorting its keys, and both
    // only read the entries: the days settle on a thread of their own.
    constexpr std::uint32_t kHitsWorthAThread = 1 << 16;
    if (ordered == count_ || days_.Unsettled() < kHitsWorthAThread || std::thread::hardware_concurrency() < 2) {
        SettleDays();
        if (ordered != count_) OrderNewEntries(ordered);
        return;
    }
    std::exception_ptr daysFailed;
    {
        std::jthread days;
        try {
            days = std::jthread([this, &daysFailed] {
                try {
                    SettleDays();
                } catch (...) {
                    daysFailed = std::current_exception();
                }
            });
        } catch (const std::system_error&) {
            // No thread to be had: this one settles them first.
            SettleDays();
        }
        OrderNewEntries(ordered);
    }
    if (daysFailed) std::rethrow_exception(daysFailed);
}

// Entries made since the last call are sorted on their own and merged into
// the existing order, so alternating Add and BuildOrder stays cheap. Sorting the
// phrases' first sixteen folded bytes with the entry numbers settles most
// comparisons without touching the phrases.
void TRanges::OrderNewEntries(std::size_t ordered)
{
    struct TKey {
        std::uint64_t head;  // folded bytes 0 to 7
        std::uint64_t next;  // folded bytes 8 to 15
        const char* text;    // the whole phrase, for the longer ones
        std::uint32_t length;
        std::int32_t position;
        std::int32_t engine;
        std::uint32_t entry;
    };
    // A phrase of up to sixteen bytes is whole in its key: equal prefixes
    // then mean one is the other's start. Longer ones go on eight folded
    // bytes at a time; most such ties are one phrase at two positions.
    const auto before = [](const TKey& a, const TKey& b) {
        if (a.head != b.head) return a.head < b.head;
        if (a.next != b.next) return a.next < b.next;
        if (a.length > 16 && b.length > 16) {
            const std::string_view x(a.text, a.length);
            const std::string_view y(b.text, b.length);
            const std::size_t common = std::min(a.length, b.length);
            for (std::size_t offset = 16; offset < common; offset += 8) {
                const std::uint64_t wordX = OrderPrefix(x, offset);
                const std::uint64_t wordY = OrderPrefix(y, offset);
                if (wordX != wordY) return wordX < wordY;
            }
        }
        if (a.length != b.length) return a.length < b.length;
        if (a.position != b.position) return a.position < b.position;
        return a.engine < b.engine;
    };
    const auto keyOf = [this](std::uint32_t entry) {
        const TRange& range = Entry(entry);
        return TKey{OrderPrefix(range.Phrase, 0),
                    OrderPrefix(range.Phrase, 8),
                    range.Phrase.data(),
                    static_cast<std::uint32_t>(range.Phrase.size()),
                    range.Position,
                    range.Engine,
                    entry};
    };
    std::vector<TKey> keys;
    keys.reserve(count_);
    for (const std::uint32_t entry : order_) keys.push_back(keyOf(entry));
    for (std::size_t i = ordered; i < count_; ++i) keys.push_back(keyOf(static_cast<std::uint32_t>(i)));
    if (ordered == 0) {
        // The whole table, as at the end of a load.
        order_.reserve(count_);
        SortAndHandOn(keys.begin(), keys.end(), before, [this](const TKey& key) { order_.push_back(key.entry); });
        return;
    }
    const auto middle = keys.begin() + static_cast<std::ptrdiff_t>(ordered);
    std::sort(middle, keys.end(), before);
    std::inplace_merge(keys.begin(), middle, keys.end(), before);
    order_.resize(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) order_[i] = keys[i].entry;
}

}  // namespace velliqor
