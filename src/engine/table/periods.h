#pragma once
// A table split by period (day, week, month, year) for a report with one
// block per period, each as if that period's lines had been loaded alone.

#include "days.h"
#include "ranges.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace velliqor {

struct TPeriodPart {
    TDaySpan Days;                      // the period's days (within the span asked for)
    std::vector<std::int32_t> Entries;  // the table's entries with hits on them, by index in key order
};

// Every period with hits on its days, oldest first; with `within`, only its
// days count. One walk over the table's runs of hits: each part then fills a
// table of its own with TRanges::FillFromDays(whole, part.Days, part.Entries),
// touching only its own entries. Needs BuildOrder on `whole`.
std::vector<TPeriodPart> SplitByPeriod(const TRanges& whole, TPeriod period,
                                       std::optional<TDaySpan> within = std::nullopt);

}  // namespace velliqor
