#pragma once
// Clicks from a search engine that carry no phrase. Most engines send only
// their own address as the referrer now ("https://www.google.com/"), so
// such a line gives no phrase, yet it is a visitor the engine sent.

#include "engine/table/ranges.h"
#include "searchengines.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace velliqor {

// The referrer of a line in the combined format, without its quotes: the
// quoted field after the status and the size, as in
// `"GET / HTTP/1.1" 200 512 "https://www.google.com/" "Mozilla/5.0"`; the
// size may be "-". Nothing when the line has no such field.
std::optional<std::string_view> FindReferrerField(std::string_view line);

// The engine click without a phrase of a line that gave no phrase: its
// referrer is an http:// or https:// address whose host, less a leading
// "www." or "m.", begins with the host part of an engine row's host text
// (the text up to its first '/'), case-sensitive as host texts are. A host
// text that goes on past its host ("so.com/s?") must stand whole in the
// referrer: the loader reads only the lines that hold a host text, so the
// host part alone would count a click only where something else in the line
// happened to hold one. The first such row in use, in table order, is the
// Engine; the Position is what the row's position key gives in the
// address, or -1; the Phrase is empty; the Day is left for the caller.
// Site-search rows give none. The line ends at its first zero byte. No host
// text of a row in use may start before `hostFrom` (as for FindReferrer).
// The referrer is found from the line's first host text: the field whose
// host that is, else the first after it (so a line of several such fields
// is read at the one that holds or follows the first host text).
std::optional<TReferrer> FindClickWithoutPhrase(std::string_view line, const TSearchEngines& engines,
                                                std::size_t hostFrom = 0);

// FindClickWithoutPhrase for a line that gave no phrase, the click counted
// in `byRow` (always: the empty table tells them); the click itself only
// where the table `keep`s them.
std::optional<TReferrer> TakeClickWithoutPhrase(std::string_view line, const TSearchEngines& engines,
                                                std::size_t hostFrom, std::vector<std::int64_t>& byRow, bool keep);

}  // namespace velliqor
