#pragma once
// Phrases are bytes; shown, matched and copied they are text: UTF-8 where the
// bytes form valid UTF-8, Windows-1252 byte by byte where they do not (old
// logs hold Latin-1 escapes such as %E4). An engine row may name another
// fallback charset (GB18030 for engines that send GBK bytes): a phrase that
// is not all valid UTF-8 is then read whole in that charset.
//
// A zero byte inside a phrase (a decoded %00) is no text, and the programs a
// text goes to (a clipboard, a spreadsheet) may take it as the end of
// everything after it: as text it is U+FFFD, the replacement character, and
// the rest of the phrase follows. Bytes written as bytes (TSV) keep it; only
// matching (textmatch.h) stops at it.

#include "engine/table/ranges.h"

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

// The length of the well-formed UTF-8 sequence of several bytes that starts
// at `at`, with its code point in `code`; 0 where none does (an ASCII byte
// included).
std::size_t Utf8SequenceLength(std::string_view bytes, std::size_t at, char32_t& code);

// Whether the display can read `charset` (empty: Windows-1252, always).
bool KnownCharset(std::string_view charset);
// "the charset 'NAME' is not known" where the display cannot read it, in
// the words of the rows' other rules (enginerow.h); empty where it can.
std::string UnknownCharsetFault(std::string_view charset);

// Whether an ASCII byte of the phrase is always the character it codes, as
// in UTF-8 and Windows-1252 (not so inside a GB18030 character).
bool AsciiBytesAreCharacters(std::string_view bytes, std::string_view charset);

// The fallback charset of the engine row that read the entry's phrase.
std::string_view PhraseCharset(const TRange& entry);

// The text of a phrase; `charset` is the fallback of the engine row that
// read it (empty or unknown: Windows-1252).
QString PhraseText(std::string_view bytes, std::string_view charset = {});

// What the window shows in place of the phrase of an engine's clicks
// without one.
inline constexpr char kWithoutPhraseText[] = "(not provided)";
// The text the window shows for the entry's phrase: its PhraseText, or
// kWithoutPhraseText for clicks without a phrase.
QString ShownPhraseText(const TRange& entry);

// Appends the UTF-8 form of PhraseText(bytes, charset): valid UTF-8 is
// copied as is.
void AppendPhraseUtf8(std::string& out, std::string_view bytes, std::string_view charset = {});

}  // namespace velliqor
