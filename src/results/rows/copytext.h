#pragma once
// The clipboard text of the selected rows: one line of the copy format
// (rowwriters.h) per row, in display order.

#include "results/view/visiblelist.h"

#include "results/text/numbertext.h"
#include "results/view/rowspans.h"
#include "rowtexts.h"

#include <QString>

#include <cstdint>
#include <span>
#include <string>

namespace velliqor {

// The lines of every row that some span covers, each row once, in row order,
// whatever the order and overlap of the spans; rows outside the list are skipped.
std::string CopyTextUtf8(const TVisibleList& list, std::span<const TRowSpan> selected, bool tabDelimited,
                         const TNumberSeparators& separators = LocaleSeparators());
QString CopyText(const TVisibleList& list, std::span<const TRowSpan> selected, bool tabDelimited,
                 const TNumberSeparators& separators = LocaleSeparators());

}  // namespace velliqor
