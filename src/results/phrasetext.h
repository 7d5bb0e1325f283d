#pragma once
// Phrases are bytes; shown, matched and copied they are text: UTF-8 where the
// bytes form valid UTF-8, Windows-1252 byte by byte where they do not (old
// logs hold Latin-1 escapes such as %E4).
//
// A zero byte inside a phrase (a decoded %00) is no text, and the programs a
// text goes to (a clipboard, a spreadsheet) may take it as the end of
// everything after it: as text it is U+FFFD, the replacement character, and
// the rest of the phrase follows. Bytes written as bytes (TSV) keep it; only
// matching (textmatch.h) stops at it.

#include <QString>

#include <string>
#include <string_view>

namespace velliqor {

inline constexpr char16_t kZeroByteText = u'\uFFFD';

// True when nothing is left once the characters up to U+0020 are trimmed
// from both ends: the rule of every text a dialog asks for.
bool IsBlankText(const QString& text);

// The bytes up to the first zero byte, or all of them.
std::string_view UpToZero(std::string_view bytes);

// True when no byte is 0x80 or above.
bool IsAscii(std::string_view bytes);

// The text of a phrase.
QString PhraseText(std::string_view bytes);

// Appends the UTF-8 form of PhraseText(bytes): valid UTF-8 is copied as is.
void AppendPhraseUtf8(std::string& out, std::string_view bytes);

}  // namespace velliqor
