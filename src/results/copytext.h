#pragma once
// The clipboard text of the selected rows: one line per row in display
// order, the fields row index (from 0), phrase, hits, position (-1 when none)
// and score with four decimals, each line ending in CR LF. TAB-delimited
// lines hold the phrase as is; blank-delimited ones quote it, doubling its
// quotation marks. The score has the locale's decimal separator and no
// thousands separator.

#include "visiblelist.h"

#include "results/numbertext.h"
#include "rowtexts.h"

#include <QString>

#include <cstdint>
#include <span>
#include <string>

namespace velliqor {

// Rows First..Last, both included, as a selection range of the view gives them.
struct TRowSpan {
    std::int32_t First;
    std::int32_t Last;
};

// "%.4f" with the given decimal separator and no thousands separator.
std::string FormatCopyScore(double score, const std::string& decimalSeparator);

// The line of one row, as UTF-8 (the phrase as phrasetext.h reads it).
void AppendCopyLine(std::string& out, std::int32_t row, const TRange& entry, bool tabDelimited,
                    const std::string& decimalSeparator);
// The TAB-delimited line with the phrase as the log's bytes (up to a zero
// byte) instead of text: a line of an exported TSV file.
void AppendTabLineBytes(std::string& out, std::int32_t row, const TRange& entry, const std::string& decimalSeparator);

// The lines of every row that some span covers, each row once, in row order,
// whatever the order and overlap of the spans; rows outside the list are skipped.
std::string CopyTextUtf8(const TVisibleList& list, std::span<const TRowSpan> selected, bool tabDelimited,
                         const TNumberSeparators& separators = LocaleSeparators());
QString CopyText(const TVisibleList& list, std::span<const TRowSpan> selected, bool tabDelimited,
                 const TNumberSeparators& separators = LocaleSeparators());

}  // namespace velliqor
