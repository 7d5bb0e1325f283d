#pragma once
// The visible list written whole, in display order, for a spreadsheet or a
// script, in one of three forms:
// - CSV as RFC 4180 has it: the header row "N,Search phrase,Hits,Position,Score"
//   (the window's column captions), then one record per row: the row number
//   from 1, the phrase as the window shows it (UTF-8), hits, the position
//   (empty when none) and the score with a point and four decimals. A field
//   holding a comma, a quotation mark or a line break is quoted, its
//   quotation marks doubled; every record ends in CR LF.
// - TSV: the lines of a TAB-delimited copy (row from 0, the locale's decimal
//   separator, CR LF), with the phrase as the log's bytes.
// - JSON: an array of objects with "phrase" (the text as the window shows
//   it), "hits", "position" (null when none) and "score" (four decimals),
//   one object a line; every control character in a phrase is escaped.
// The text reaches the sink in pieces, so that a list of millions of rows
// never stands in memory whole; a piece ends where a record (a TSV line, a
// JSON object) does.

#include "numbertext.h"
#include "rowtexts.h"

#include <functional>
#include <string>
#include <string_view>

namespace velliqor {

class TVisibleList;

enum class TExportFormat { Csv, Tsv, Json };

// Takes the next piece of the text; false when it could not, which ends the
// writing.
using TTextSink = std::function<bool(std::string_view piece)>;

// False when the sink refused a piece.
bool WriteList(const TVisibleList& list, TExportFormat format, const TTextSink& sink,
               const TNumberSeparators& separators = LocaleSeparators());

}  // namespace velliqor
