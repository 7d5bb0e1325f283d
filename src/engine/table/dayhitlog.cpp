#include "dayhitlog.h"

#include "range.h"

#include <utility>

namespace velliqor {

char* TSpellingBytes::Room(std::size_t size)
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

std::uint32_t TDayHitLog::NewDayNumber(TDay day)
{
    auto found = dayNumbers_.find(day);
    if (found == dayNumbers_.end()) {
        if (days_.size() >= kMaxDays) throw ETooManyDays();
        found = dayNumbers_.emplace(day, static_cast<std::uint16_t>(days_.size())).first;
        days_.push_back(day);
        See(day);
    }
    lastDay_ = day;
    lastDayNumber_ = found->second;
    return lastDayNumber_;
}

std::uint32_t TDayHitLog::LongSpellingNumber(std::string_view spelling)
{
    if (const auto found = longSpellings_.find(spelling); found != longSpellings_.end()) return found->second;
    char* const at = spellingBytes_.Room(spelling.size());
    std::memcpy(at, spelling.data(), spelling.size());
    const std::string_view kept(at, spelling.size());
    const std::uint32_t number = NewSpelling(kept);
    longSpellings_.emplace(kept, number);
    return number;
}

std::uint64_t TDayHitLog::LoggedLongSpelling(std::string_view spelling, std::string_view entryPhrase)
{
    if (spelling == entryPhrase) return 0;
    return std::uint64_t{LongSpellingNumber(spelling)} + 1;
}

void TDayHitLog::AddRun(std::uint32_t entry, TDay day, std::int64_t hits, std::string_view spelling,
                        std::string_view entryPhrase)
{
    const std::uint32_t dayNumber = DayNumber(day);
    const std::uint64_t logged = LoggedSpelling(spelling, entryPhrase);
    // A run that outgrows a settled run's count goes on in pieces, as a load
    // of its hits would have made them.
    for (std::int64_t left = hits; left > 0;) {
        const auto count = static_cast<std::uint32_t>(std::min<std::int64_t>(left, THitLog::kMostInRun));
        left -= count;
        if (count > 1) {
            AppendToLog(THitLog::kDayMark);
            AppendToLog(THitLog::kRunBit | count);
        }
        LogHit(entry, dayNumber, logged);
    }
    log_.Entries = std::max(log_.Entries, entry + 1);
}

void TDayHitLog::StartLogBlock()
{
    // Each hit is one run at most, and runs are numbered in 32 bits, as
    // entries are: checked a block ahead.
    if (runsAhead_ + log_.Hits + THitLog::kBlockSize >= kNone) throw ETooManyPhrases();
    log_.Blocks.push_back(std::make_unique_for_overwrite<std::uint32_t[]>(THitLog::kBlockSize));
}

THitLog TDayHitLog::TakeLog(std::size_t runsAhead)
{
    runsAhead_ = runsAhead;
    // The next hit begins with its day, in the log that follows.
    loggedDay_ = kNone;
    return std::exchange(log_, THitLog());
}

std::optional<TDaySpan> TDayHitLog::Seen() const
{
    if (first_ == kNoDay) return std::nullopt;
    return TDaySpan{first_, last_};
}

void TDayHitLog::StartCopyOf(const TDayHitLog& source)
{
    days_ = source.days_;
    spellings_ = source.spellings_;
}

}  // namespace velliqor
