/*
 * Builds the clipboard text of a selection. The view's row spans are clipped to the list, then
 * sorted and merged so that each row appears once. Each covered row is then written by
 * AppendDelimitedLine, in the form CopyForm chooses.
 */
#include "copytext.h"

#include "rowwriters.h"

#include <algorithm>
#include <vector>

namespace velliqor {

namespace {

// The spans sorted, merged and cut to the list.
std::vector<TRowSpan> Normalised(std::span<const TRowSpan> selected, std::int32_t count)
{
    std::vector<TRowSpan> spans;
    for (const TRowSpan& span : selected) {
        // Clips to 0..count-1; an empty list gives last = -1, so every span is dropped.
        const std::int32_t first = std::max(span.First, 0);
        const std::int32_t last = std::min(span.Last, count - 1);
        if (first <= last) spans.push_back({first, last});
    }
    // Sorting by First lets the merge below look only at the last merged span.
    std::sort(spans.begin(), spans.end(), [](const TRowSpan& a, const TRowSpan& b) { return a.First < b.First; });
    std::vector<TRowSpan> merged;
    for (const TRowSpan& span : spans) {
        // Spans that overlap or touch merge: {0,2} then {3,5} become {0,5}, since 3 <= 2 + 1. The
        // 64-bit sum keeps Last + 1 from overflowing.
        if (!merged.empty() &&
            static_cast<std::int64_t>(span.First) <= static_cast<std::int64_t>(merged.back().Last) + 1) {
            merged.back().Last = std::max(merged.back().Last, span.Last);
        } else {
            merged.push_back(span);
        }
    }
    return merged;
}

}  // namespace

std::string CopyTextUtf8(const TVisibleList& list, std::span<const TRowSpan> selected, bool tabDelimited,
                         const TNumberSeparators& separators)
{
    const TDelimitedForm form = CopyForm(tabDelimited, separators.Decimal);
    std::string text;
    for (const TRowSpan& span : Normalised(selected, list.Count())) {
        // A 64-bit counter, so the ++row after Last cannot overflow.
        for (std::int64_t row = span.First; row <= span.Last; ++row) {
            const auto index = static_cast<std::int32_t>(row);
            list.FetchAhead(index);
            AppendDelimitedLine(text, index, list[index], form);
        }
    }
    return text;
}

QString CopyText(const TVisibleList& list, std::span<const TRowSpan> selected, bool tabDelimited,
                 const TNumberSeparators& separators)
{
    return QString::fromStdString(CopyTextUtf8(list, selected, tabDelimited, separators));
}

}  // namespace velliqor
