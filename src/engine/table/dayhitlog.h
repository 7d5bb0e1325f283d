#pragma once
// The hits of a phrase table's entries by day as a load adds them, the
// table's per-hit path: each hit only goes to the end of a log, 4 bytes,
// its entry and, when spelled otherwise than its entry, which of its
// letters differ in case (the spelling's number for a long phrase); the
// day's number is written where it changes. Nothing is looked up per hit.
// The days a load saw are numbered here, and the spellings of long phrases,
// and the runs that the log is settled into (TDayRuns) name them by those
// numbers.

#include "days.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velliqor {

// A hit on a day beyond the different days that a table keeps by number.
class ETooManyDays : public std::length_error {
public:
    ETooManyDays() : std::length_error("More than 65,535 different days") {}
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

// The log is a row of 32-bit words: a hit is its entry's number, with the
// top bit set when spelled otherwise (the spelling is then the next one in
// Spellings); a day begins with kDayMark and the day's number. Lines come in
// time order, so a day mark is rare: 4 bytes a hit. kDayMark and kRunBit
// with a count make the next hit that many (up to kMostInRun), for AddRun.
// An entry's number stays below 2^31 - 1, as the table's count does.
struct THitLog {
    static constexpr std::uint32_t kOtherSpellingBit = 0x80000000u;
    static constexpr std::uint32_t kDayMark = 0xFFFFFFFFu;
    static constexpr std::uint32_t kRunBit = 0x80000000u;
    // The most hits one run counts: a settled run holds its count in 15 bits.
    static constexpr std::uint32_t kMostInRun = 0x7FFF;
    static constexpr std::uint32_t kBlockSize = 32768;

    // In blocks that a settle frees as it goes.
    std::vector<std::unique_ptr<std::uint32_t[]>> Blocks;
    std::uint32_t Count = 0;               // words
    std::uint32_t Hits = 0;                // hits and runs of hits
    std::uint32_t Entries = 0;             // past the highest entry in the log
    std::vector<std::uint64_t> Spellings;  // LoggedSpelling of each hit spelled otherwise
    std::uint32_t Word(std::uint32_t number) const { return Blocks[number / kBlockSize][number % kBlockSize]; }
};

class TDayHitLog {
public:
    // The different days kept: a settled run names its day in 16 bits.
    static constexpr std::size_t kMaxDays = 0xFFFF;

    // One hit of entry `entry` on `day`, spelled `spelling`, where the entry
    // itself is spelled `entryPhrase` (see TDayCounts::Add). Inline: the
    // table calls it for every hit.
    void Add(std::uint32_t entry, TDay day, std::string_view spelling, std::string_view entryPhrase)
    {
        LogHit(entry, DayNumber(day), LoggedSpelling(spelling, entryPhrase));
        log_.Entries = std::max(log_.Entries, entry + 1);
    }
    // `hits` hits at once, as Add of each in turn would count them, all
    // spelled `spelling`. Costs no more than one hit.
    void AddRun(std::uint32_t entry, TDay day, std::int64_t hits, std::string_view spelling,
                std::string_view entryPhrase);
    // The hits logged since the last TakeLog.
    const THitLog& Log() const { return log_; }
    // The log as it stands, a new one begun. `runsAhead`: the runs there
    // will be once it is settled, at most, which the next log's growth is
    // checked against.
    THitLog TakeLog(std::size_t runsAhead);

    // The days seen, by number.
    const std::vector<TDay>& Days() const { return days_; }
    // The first and last day of any hit; nothing before the first dated hit.
    std::optional<TDaySpan> Seen() const;
    // The days seen take in `day`, which has a number already.
    void See(TDay day)
    {
        if (first_ == kNoDay || day < first_) first_ = day;
        if (last_ == kNoDay || day > last_) last_ = day;
    }

    // A spelling met here, by the number that the log or NewSpelling gave it.
    std::string_view Spelling(std::uint32_t number) const { return spellings_[number]; }
    // A number for these bytes, which must outlive this object.
    std::uint32_t NewSpelling(std::string_view kept)
    {
        spellings_.push_back(kept);
        return static_cast<std::uint32_t>(spellings_.size() - 1);
    }
    // An empty log takes the days and spellings of `source`, by the same
    // numbers, so that its runs can be copied as they are.
    void StartCopyOf(const TDayHitLog& source);

    // A spelling other than its entry's, as the log holds it: a bit for each
    // byte whose case differs, for a phrase of up to kMaskedLength bytes;
    // else the spelling's number + 1.
    static constexpr std::size_t kMaskedLength = 64;
    static std::uint64_t CaseDifference(std::string_view spelling, std::string_view entryPhrase);

private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;

    // The day's number, made when new; ETooManyDays beyond kMaxDays.
    std::uint32_t DayNumber(TDay day)
    {
        // Lines come mostly in time order: most hits fall on the day before.
        return day == lastDay_ ? lastDayNumber_ : NewDayNumber(day);
    }
    std::uint32_t NewDayNumber(TDay day);
    // The number of a long phrase's spelling, made when new.
    std::uint32_t LongSpellingNumber(std::string_view spelling);
    std::uint64_t LoggedSpelling(std::string_view spelling, std::string_view entryPhrase)
    {
        // Nothing to look up while the load goes on, where it would cost a
        // cache miss a hit: the spelling is told by the bytes at hand.
        if (spelling.size() <= kMaskedLength) return CaseDifference(spelling, entryPhrase);
        return LoggedLongSpelling(spelling, entryPhrase);
    }
    std::uint64_t LoggedLongSpelling(std::string_view spelling, std::string_view entryPhrase);
    void AppendToLog(std::uint32_t word)
    {
        if (log_.Count == log_.Blocks.size() * THitLog::kBlockSize) StartLogBlock();
        log_.Blocks[log_.Count / THitLog::kBlockSize][log_.Count % THitLog::kBlockSize] = word;
        ++log_.Count;
    }
    void StartLogBlock();
    // A hit of `entry` on the day numbered `dayNumber`, spelled as
    // LoggedSpelling gave `logged`, into the log.
    void LogHit(std::uint32_t entry, std::uint32_t dayNumber, std::uint64_t logged)
    {
        if (dayNumber != loggedDay_) {
            AppendToLog(THitLog::kDayMark);
            AppendToLog(dayNumber);
            loggedDay_ = dayNumber;
        }
        if (logged != 0) log_.Spellings.push_back(logged);
        AppendToLog(logged != 0 ? entry | THitLog::kOtherSpellingBit : entry);
        ++log_.Hits;
    }

    // The days seen, by number, and back; the last one asked for first.
    std::vector<TDay> days_;
    std::unordered_map<TDay, std::uint16_t> dayNumbers_;
    TDay lastDay_ = kNoDay;
    std::uint32_t lastDayNumber_ = 0;
    TDay first_ = kNoDay;
    TDay last_ = kNoDay;

    THitLog log_;
    std::uint32_t loggedDay_ = kNone;  // the day of the last hit logged
    // The runs there will be once the last log taken is settled, at most.
    std::size_t runsAhead_ = 0;

    // Spellings other than their entries', by number, each made once per
    // entry: those of long phrases met by Add, and those copied. The bytes
    // of the copied ones stay their source's.
    std::vector<std::string_view> spellings_;
    TSpellingBytes spellingBytes_;
    // The long phrases' spellings by their bytes, which LoggedSpelling
    // cannot tell by case.
    std::unordered_map<std::string_view, std::uint32_t> longSpellings_;
};

// Inline: Add calls it for every hit.
inline std::uint64_t TDayHitLog::CaseDifference(std::string_view spelling, std::string_view entryPhrase)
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
