#pragma once
// The visible list written whole, in display order, for a spreadsheet or a
// script, by the row writers of rowwriters.h: CSV (with its header row),
// TSV, or JSON (an array, one object a line). The window's Export and
// velliqor-report both write through here.
// The text reaches the sink in pieces, so that a list of millions of rows
// never stands in memory whole; a piece ends where a record (a TSV line, a
// JSON object) does.

#include "rowtexts.h"
#include "rowwriters.h"

#include <functional>
#include <string_view>

namespace velliqor {

class TVisibleList;

enum class TExportFormat { Csv, Tsv, Json };

// How a list is written: its format, the form of a TSV line, whether a
// terminal shows the CSV, and whether its formulas are guarded.
struct TListText {
    TExportFormat Format = TExportFormat::Tsv;
    TDelimitedForm TsvLine;
    TTextTarget Target = TTextTarget::File;
    TCsvFormulas Formulas = TCsvFormulas::Guarded;
};

// The window's Export: TSV as the copy's numbers have it.
TListText ExportText(TExportFormat format, const TNumberSeparators& separators = LocaleSeparators());
// velliqor-report: TSV with a point and LF; on a terminal, control bytes
// escaped in TSV and CSV. JSON escapes them wherever it goes.
TListText ReportText(TExportFormat format, TTextTarget target, TCsvFormulas formulas = TCsvFormulas::Guarded);

// Takes the next piece of the text; false when it could not, which ends the
// writing.
using TTextSink = std::function<bool(std::string_view piece)>;

// False when the sink refused a piece.
bool WriteList(const TVisibleList& list, const TListText& text, const TTextSink& sink);

}  // namespace velliqor
