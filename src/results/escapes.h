#pragma once
// Control characters written as escapes, so that a phrase, which any visitor
// can plant in a log, cannot drive the terminal that shows it, and so that
// JSON stays JSON. One walk decides what a control character is (C0, DEL,
// and the C1 controls in their UTF-8 form C2 80 to C2 9F); the forms differ:
// - Terminal: \t \n \r, \\ for a backslash, \xHH for every other control
//   byte (both bytes of a C1 control); every other byte as it is.
// - TerminalKeepingLineBreaks: the same, but LF, and a CR right before an LF,
//   stay as they are: CSV on a terminal, whose records they end.
// - Json: \" \\ \b \f \n \r \t, \u00hh for every other control character.

#include <string>
#include <string_view>

namespace velliqor {

enum class TEscapes { Terminal, TerminalKeepingLineBreaks, Json };

void AppendEscaped(std::string& out, std::string_view text, TEscapes escapes);

// True when some form escapes a byte of `text`: a control character, a
// backslash or a quotation mark. False: every form writes it as it is.
bool NeedsEscapes(std::string_view text);

}  // namespace velliqor
