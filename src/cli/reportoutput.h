#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace velliqor {

class TVisibleList;

// How phrase bytes reach the output: exactly as the log had them (a pipe or a
// file), or with control bytes shown as escapes, so that a log line cannot
// drive the terminal that shows the report.
enum class TPhraseBytes { Exact, Escaped };

// Writes every row in display order: row from 0, the phrase bytes, hits,
// position (-1 when none) and the score with four decimals and a point,
// TAB-separated. False on a write error.
bool WriteReport(std::FILE* out, const TVisibleList& list, TPhraseBytes phraseBytes);

// Appends `phrase` with every byte below 0x20 and 0x7F written as \t, \n,
// \r or \xHH, a backslash as \\, the C1 controls of UTF-8 (C2 80 to C2 9F)
// as two \xHH; every other byte as it is.
void AppendEscaped(std::string& out, std::string_view phrase);

// Appends CSV text as a terminal may show it: escaped as AppendEscaped does,
// except the line breaks (LF, and a CR right before one), which end the
// records or break a quoted phrase, and move no more than the cursor.
void AppendTerminalCsv(std::string& out, std::string_view csv);

}  // namespace velliqor
