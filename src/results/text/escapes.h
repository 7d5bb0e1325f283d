#pragma once
// Control characters written as escapes, so that a phrase, which any visitor
// can plant in a log, can neither drive the terminal that shows it nor
// reorder the line around it, and so that JSON stays JSON. One walk decides
// what a control character is: C0, DEL, the C1 controls (in their UTF-8 form
// C2 80 to C2 9F, or as bytes 0x80 to 0x9F outside valid UTF-8, which an
// 8-bit terminal reads as C1) and the bidi controls (U+061C, U+200E, U+200F,
// U+202A to U+202E, U+2066 to U+2069); the forms differ:
// - Terminal: \t \n \r, \\ for a backslash, \xHH for every byte of every
//   other control character (C2 9B is \xC2\x9B); every other byte as it is.
// - TerminalKeepingLineBreaks: the same, but LF, and a CR right before an LF,
//   stay as they are: CSV on a terminal, whose records they end.
// - Json: \" \\ \b \f \n \r \t, \uhhhh for every other control character.

#include <string>
#include <string_view>

namespace velliqor {

enum class TEscapes { Terminal, TerminalKeepingLineBreaks, Json };

void AppendEscaped(std::string& out, std::string_view text, TEscapes escapes);

// True when some form escapes a byte of `text`: a control character, a
// backslash or a quotation mark. False: every form writes it as it is.
bool NeedsEscapes(std::string_view text);

}  // namespace velliqor
