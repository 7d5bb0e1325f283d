// A table of a span of another's days (FillFromDays): the entries with hits
// in the span, copied with those hits, without reading a file.

#include "ranges.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace velliqor {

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

}  // namespace velliqor
