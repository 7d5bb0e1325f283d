#include "periods.h"

#include <algorithm>
#include <map>

namespace velliqor {

std::vector<TPeriodPart> SplitByPeriod(const TRanges& whole, TPeriod period, std::optional<TDaySpan> within)
{
    std::map<TDay, TPeriodPart> parts;  // by the period's first day
    TPeriodPart* current = nullptr;     // the last one met: runs of an entry mostly share it
    for (std::int32_t index = 0; index < whole.Count(); ++index) {
        whole.ForEachHitDay(index, [&](TDay day) {
            if (within && !within->Holds(day)) return;
            if (!current || !current->Days.Holds(day)) {
                TDaySpan days = PeriodOf(day, period);
                const TDay start = days.First;
                if (within) days = {std::max(days.First, within->First), std::min(days.Last, within->Last)};
                current = &parts.try_emplace(start, TPeriodPart{days, {}}).first->second;
            }
            // The entries come in order, so an entry met again is the last one.
            if (current->Entries.empty() || current->Entries.back() != index) current->Entries.push_back(index);
        });
    }
    std::vector<TPeriodPart> result;
    result.reserve(parts.size());
    for (auto& [start, part] : parts) result.push_back(std::move(part));
    return result;
}

}  // namespace velliqor
