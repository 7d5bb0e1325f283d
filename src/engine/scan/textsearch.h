#pragma once
// Byte searches for the loader's hot path.

#include <cstddef>
#include <string_view>

namespace velliqor {

// The first CR or LF in [begin, end), or end.
const char* FindLineBreak(const char* begin, const char* end);

// The last CR or LF in [begin, end), or nullptr.
const char* FindLastLineBreak(const char* begin, const char* end);

// Whether the address whose host ends at `afterHost` has a query: after a
// ':' and port, if there is one, its path runs into a '?' before a '"',
// '#', blank or control byte ends it.
bool QueryAfterHost(const char* afterHost, const char* end);

// The first byte in [begin, end) that is a line break or above 0x20 (where
// a run of blanks ends), or end.
const char* FindTextOrBreak(const char* begin, const char* end);

// The last such byte in [begin, end), or nullptr.
const char* FindLastTextOrBreak(const char* begin, const char* end);

// The first occurrence of `needle` (not empty) in [begin, end), or end.
const char* FindText(const char* begin, const char* end, std::string_view needle);

// Whether a place where the second text lies whole is one to stop at:
// asked with the search's `begin` and `end` and the `context` given.
struct TPlaceFilter {
    bool (*Accepts)(const void* context, const char* begin, const char* at, const char* end) = nullptr;
    const void* Context = nullptr;
    // Only places where the second text begins an address's host that a
    // query follows (QueryAfterHost) are asked about; the others are passed
    // over in the search itself.
    bool QueryAfter = false;
};

// The first place in [begin, end) where `a` lies whole, or `b` does and
// `filter` (none: every place) accepts it; end when there is none, begin
// when a text is empty. One pass for both: a second text costs a load's
// compares, not a second search, and a place the filter passes over costs
// no return to the caller.
const char* FindEitherText(const char* begin, const char* end, std::string_view a, std::string_view b,
                           const TPlaceFilter& filter = {});

// The first place in [begin, end) where `host` begins an address's host
// that a query follows (QueryAfterHost) and `filter` accepts it; end when
// there is none, begin when `host` is empty. The site's search, looked for
// beside many rows' texts, costs one such pass over a chunk.
const char* FindHostWithQuery(const char* begin, const char* end, std::string_view host, const TPlaceFilter& filter);

}  // namespace velliqor
