#pragma once
// Takes the search phrase and the result offset out of a results-page
// address found anywhere in a log line.

#include "engine/table/ranges.h"
#include "searchengines.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velliqor {

// The first byte at or after `from` where the host text of a row in use
// starts, or `end`: a line is worth extracting only when it holds one. The
// loader searches whole chunks with it, so a line without one costs nothing.
const char* FindSearchEngineHost(const char* from, const char* end,
                                 const TSearchEngines& engines = DefaultSearchEngines());

// Finds the phrase and position of one line, decoding the phrase into
// `scratch`, which must hold line.size() bytes; nothing when the line holds
// no search address with a phrase. The rows in use are tried in table
// order, each at every occurrence of its host text from the left, and the
// first that gives a phrase wins; Engine names its row. An address whose
// path ends in "/url" without a "url=" in its query is a link redirect,
// whose q= is where the link goes: it gives no phrase. A site-search row
// whose address gives a phrase counts the line only when the line's
// request, where it has one, is a click on a result (IsResultClick). The line ends at its
// first zero byte. No host text of a row in use may start before `hostFrom`
// (where FindSearchEngineHost found the first, so that the line is not
// searched again up to it).
std::optional<TReferrer> FindReferrer(std::string_view line, char* scratch,
                                      const TSearchEngines& engines = DefaultSearchEngines(), std::size_t hostFrom = 0);
// The same, with the line's host texts searched through `hosts`, which
// covers the bytes the line lies in (CoverHosts of `engines`).
std::optional<TReferrer> FindReferrer(std::string_view line, char* scratch, const TSearchEngines& engines,
                                      std::size_t hostFrom, THostSearch::TAhead& hosts);

// Finds the phrase and position of one line and counts them in `ranges`
// (at most one Add), on the line's day (FindLineDay) unless `readDays` is
// off; false when the line gave no phrase. The line ends at its first zero
// byte.
bool ExtractPhrase(std::string_view line, TRanges& ranges, const TSearchEngines& engines = DefaultSearchEngines(),
                   bool readDays = true);

// The helpers work on positions in `line`; npos stands for "none".
// The first occurrence of `key` at or after `start` that follows '?' or '&'
// and begins at or before `bound`.
std::size_t FindQueryKey(std::string_view line, std::size_t start, std::string_view key, std::size_t bound);
// The bytes after the key up to the first '&' or the bound, whichever comes
// first. Despite its name it copies nothing: it returns a view into `line`,
// valid as long as the line is.
std::string_view CopyQueryValue(std::string_view line, std::size_t keyPosition, std::size_t bound,
                                std::size_t keyLength);
// The path of the address whose query starts at the '?' at `query`: from
// the first '/' after the scheme's "://" (or, without one, from the
// address's start when it begins with '/', else from its first '/'), where
// the address starts after a blank or a quote; empty when it has none.
std::string_view AddressPath(std::string_view line, std::size_t query);
// The decimal number at the start of a path's rest (after a position key
// that is a text of the path), which ends at its next '/'; nothing for
// another text or a number beyond 2147483647.
std::optional<std::int32_t> PathNumber(std::string_view rest);
// URL-decodes %XX escapes and '+' into `out` (which must hold value.size()
// bytes); stops at the first malformed escape. Returns the decoded length.
std::size_t DecodeQueryValue(std::string_view value, char* out);
std::string DecodeQueryValue(std::string_view value);
// Removes the bytes of value 0x20 or less from both ends.
std::string_view TrimBlanks(std::string_view text);
// The integer conversion of a raw position value: optional leading spaces and
// sign, decimal or hexadecimal ('$', 'x', '0x'); nothing may follow the digits.
std::optional<std::int32_t> ConvertInteger(std::string_view text);

}  // namespace velliqor
