#pragma once
// The one writer of each text form of a row; the window's Copy, Export and
// velliqor-report all call these, so a field is taught to every output once.
// The cells of the window's table are rowtexts.h.
//
// An entry of a table read with several engine rows on ends in one more
// field, the engine's name, written as the phrase is: last, so that readers
// of the fields before it need no change. With one row on there is no such
// field, and every form is as it was before engines were rows.
//
// A row of a report split by period has the period ("2024-03-07",
// "2024-W10", "2024-03", "2024") as its first field; rows of a whole table
// have none.
//
// A phrase is written whole: a zero byte inside it (a decoded %00) is a
// control character like any other, never an end. Its bytes go out exact in
// TSV, escaped on a terminal; as text (UTF-8 where the bytes are valid
// UTF-8, Windows-1252 byte by byte where not) it is U+0000, which JSON
// escapes.

#include "engine/table/ranges.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace velliqor {

// Where the text goes: a file or a pipe takes the phrases' bytes exact; a
// terminal gets their control bytes escaped (escapes.h).
enum class TTextTarget { File, Terminal };

// How the phrase stands in a delimited line.
enum class TPhraseForm {
    Bytes,         // the log's bytes
    ShownBytes,    // the bytes, or the text as UTF-8 where the row's charset reads them
    EscapedBytes,  // the bytes, control bytes escaped for a terminal
    Text,          // the text, as UTF-8
    QuotedText,    // the text in quotation marks, its own doubled
};

// A delimited line: row from 0, phrase, hits, position (-1 when none), the
// score with four decimals and no thousands separator, and the engine.
struct TDelimitedForm {
    char Separator = '\t';
    TPhraseForm Phrase = TPhraseForm::Bytes;
    std::string Decimal = ".";
    std::string_view LineEnd = "\r\n";
};

// The copy format: TABs and the text, or blanks and the quoted text; the
// locale's decimal separator; CR LF.
TDelimitedForm CopyForm(bool tabDelimited, std::string decimal);
// TSV: TABs and the log's bytes. The window's Export writes the copy's
// numbers and line ends, and the text that the window shows where an engine
// row's charset reads the phrase (bytes in that charset would read as other
// text anywhere else); velliqor-report a point and LF, and only bytes.
TDelimitedForm ExportTsvForm(std::string decimal);
TDelimitedForm ReportTsvForm(TTextTarget target);

// `period`: the first field, when not empty.
void AppendDelimitedLine(std::string& out, std::int32_t row, const TRange& entry, const TDelimitedForm& form,
                         std::string_view period = {});

// CSV as RFC 4180 has it, for a spreadsheet: the header row of the window's
// column captions, then per row the number from 1, the text, hits, the
// position (empty when none), the score with a point and four decimals and
// the engine. A field holding a comma, a quotation mark or a line break is
// quoted. Records end in CR LF.
inline constexpr std::string_view kCsvHeader = "N,Search phrase,Hits,Position,Score\r\n";
inline constexpr std::string_view kCsvHeaderWithEngine = "N,Search phrase,Hits,Position,Score,Engine\r\n";
// What goes before the header of rows that have a period.
inline constexpr std::string_view kCsvPeriodField = "Period,";
// Whether a text field (phrase, engine, period) that a spreadsheet would
// take for a formula (its text as written begins with =, +, -, @, TAB or CR)
// gets a leading ' that keeps it text: any visitor can plant a phrase in a
// log. Numbers are never guarded: none is negative.
enum class TCsvFormulas { Guarded, Raw };
void AppendCsvRecord(std::string& out, std::int32_t row, const TRange& entry, TTextTarget target,
                     TCsvFormulas formulas = TCsvFormulas::Guarded, std::string_view period = {});

// A JSON object: "period" (when not empty), "phrase" (the text, every
// control character escaped; empty for an engine's clicks without a
// phrase, which alone have "provided": false after it), "hits", "position"
// (null when none), "score"
// (four decimals), "engine" (the name, escaped as the phrase) and, with
// `withDays`, "days": the entry's hits by day, oldest first
// ({"2024-03-07":2,...}; hits without a day are on none).
void AppendJsonObject(std::string& out, const TRange& entry, std::string_view period = {}, bool withDays = false);

// Whether the entry's table shows engines (it was read with several rows
// on): then every form writes the engine field.
bool ShowsEngine(const TRange& entry);
// The name of the entry's engine row; empty when it has none.
std::string_view EngineName(const TRange& entry);

// "%.4f" with the given decimal separator and no thousands separator.
std::string FormatCopyScore(double score, std::string_view decimalSeparator);

}  // namespace velliqor
