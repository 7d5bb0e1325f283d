/*
 * Builds the clipboard text: the selected spans are merged, and each covered row yields one
 * CopyForm line through AppendDelimitedLine. CopyText converts the UTF-8 result to a QString.
 */
#include "copytext.h"

#include "results/text/rowwriters.h"

namespace velliqor {

std::string CopyTextUtf8(const TVisibleList& list, std::span<const TRowSpan> selected, bool tabDelimited,
                         const TNumberSeparators& separators)
{
    const TDelimitedForm form = CopyForm(tabDelimited, separators.Decimal);
    std::string text;
    // MergedSpans receives the list's count, so spans reaching beyond the list add no rows.
    for (const TRowSpan& span : MergedSpans(selected, list.Count())) {
        for (std::int64_t row = span.First; row <= span.Last; ++row) {
            const auto index = static_cast<std::int32_t>(row);
            list.FetchAhead(index);
            // The row is passed as its zero-based index.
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
