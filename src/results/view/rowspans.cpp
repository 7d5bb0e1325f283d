/*
 * Turns the view's selection ranges into ascending, non-touching runs of rows, and extends the
 * last run as a walk collects rows one by one.
 */
#include "rowspans.h"

#include <algorithm>

namespace velliqor {

std::vector<TRowSpan> MergedSpans(std::span<const TRowSpan> spans, std::int32_t count)
{
    std::vector<TRowSpan> cut;
    for (const TRowSpan& span : spans) {
        const std::int32_t first = std::max(span.First, 0);
        // With count 0 the bound is -1 and every span is dropped; with count 4, span {-3, 9}
        // becomes {0, 3}.
        const std::int32_t last = std::min(span.Last, count - 1);
        if (first <= last) cut.push_back({first, last});
    }
    std::sort(cut.begin(), cut.end(), [](const TRowSpan& a, const TRowSpan& b) { return a.First < b.First; });
    std::vector<TRowSpan> merged;
    for (const TRowSpan& span : cut) {
        if (!merged.empty() &&
            static_cast<std::int64_t>(span.First) <= static_cast<std::int64_t>(merged.back().Last) + 1) {
            merged.back().Last = std::max(merged.back().Last, span.Last);
        } else {
            merged.push_back(span);
        }
    }
    return merged;
}

void AppendRow(std::vector<TRowSpan>& spans, std::int32_t row)
{
    // With a last span of {2, 4}, row 5 makes it {2, 5}, while row 7 starts {7, 7}.
    if (!spans.empty() && spans.back().Last == row - 1)
        spans.back().Last = row;
    else
        spans.push_back({row, row});
}

}  // namespace velliqor
