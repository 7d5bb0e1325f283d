#pragma once
// The visible list written whole, in display order, for a spreadsheet or a
// script, by the row writers of rowwriters.h: CSV (with its header row),
// TSV, or JSON (an array, one object a line). The window's Export and
// velliqor-report both write through here.
// The text reaches the sink in pieces, so that a list of millions of rows
// never stands in memory whole; a piece ends where a record (a TSV line, a
// JSON object) does.

#include "results/rows/rowtexts.h"
#include "results/text/rowwriters.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace velliqor {

class TVisibleList;

enum class TExportFormat { Csv, Tsv, Json };

// How a list is written: its format, the form of a TSV line, whether a
// terminal shows the CSV, and whether its formulas are guarded; whether its
// rows have a period (a report split by period: the CSV header names it)
// and JSON objects their hits by day.
struct TListText {
    TExportFormat Format = TExportFormat::Tsv;
    TDelimitedForm TsvLine;
    TTextTarget Target = TTextTarget::File;
    TCsvFormulas Formulas = TCsvFormulas::Guarded;
    bool Periods = false;
    bool Days = false;
};

// The window's Export: TSV as the copy's numbers have it.
TListText ExportText(TExportFormat format, const TNumberSeparators& separators = LocaleSeparators());
// velliqor-report: TSV with a point and LF; on a terminal, control bytes
// escaped in TSV and CSV. JSON escapes them wherever it goes.
TListText ReportText(TExportFormat format, TTextTarget target, TCsvFormulas formulas = TCsvFormulas::Guarded);

// Takes the next piece of the text; false when it could not, which ends the
// writing.
using TTextSink = std::function<bool(std::string_view piece)>;

// Writes lists one after the other as one text (one CSV header, one JSON
// array): a report split by period writes one list per period. Each list's
// rows are numbered from the first.
class TListWriter {
public:
    // `showsEngines`: the lists' table was read with several engine rows on
    // (the CSV header names the engine).
    TListWriter(const TListText& text, bool showsEngines, TTextSink sink);
    // The rows of `list`, with `period` before each when the text has periods.
    // False when the sink refused a piece, now or before.
    bool Write(const TVisibleList& list, std::string_view period = {});
    // Ends the text; false when the sink refused a piece.
    bool Finish();

private:
    bool Flush();

    TListText text_;
    TTextSink sink_;
    std::string buffer_;
    std::int64_t rows_ = 0;  // written so far
    bool failed_ = false;
};

// A whole list, as one TListWriter writes it. False when the sink refused a
// piece.
bool WriteList(const TVisibleList& list, const TListText& text, const TTextSink& sink);

}  // namespace velliqor
