#pragma once
// The search engines whose results-page addresses are read: each a row of
// data (host text, query keys, how the position key counts), so that a new
// engine is a new row.

#include "engine/scan/hostsearch.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velliqor {

// What the raw position value counts; every meaning is turned into the
// 0-based offset of the page's first result.
enum class TPositionMeaning {
    Offset,  // the offset itself
    Index1,  // the 1-based number of the first result
    Page0,   // the 0-based page number
    Page1,   // the 1-based page number
};

// What a row reads: a search engine's results pages, or the site's own
// search, whose results pages are the site's own pages.
enum class TRowKind {
    Engine,
    // Counts a line only when its request is a click on a result
    // (IsResultClick), and reads an address without the position key as
    // the first page.
    Site,
};

struct TSearchEngine {
    std::string Name;
    std::string Host;                     // must occur in the line; case-sensitive, anywhere
    std::vector<std::string> PhraseKeys;  // query keys with their "=", tried in order
    // With its "=", or a text of the path that the number follows when it
    // begins with '/' ("/page/": .../page/3/?s=x); empty: the address tells
    // no position.
    std::string PositionKey;
    TPositionMeaning PositionMeaning = TPositionMeaning::Offset;
    std::int32_t PageSize = 10;  // results on a page, for the page meanings
    bool On = true;
    // The charset that shows a phrase whose bytes are not UTF-8 (a name the
    // display knows, such as GB18030); empty: Windows-1252. The bytes
    // counted stay as they are.
    std::string Charset;
    TRowKind Kind = TRowKind::Engine;

    bool operator==(const TSearchEngine&) const = default;
};

// The built-in rows, in the order in which they are tried; only Google is on.
const std::vector<TSearchEngine>& SearchEngineTable();

// A row's host text up to its first '/': the host part, which a host sent
// from the engine begins with ("so.com" of "so.com/s?"). Searched byte by
// byte, inline: it is short, and asked on a line's way.
inline std::string_view HostPart(std::string_view hostText)
{
    std::size_t end = 0;
    while (end < hostText.size() && hostText[end] != '/') ++end;
    return hostText.substr(0, end);
}

// A table of rows as the extraction reads it. The rows in use are those that
// are on and have a host text without bytes of 0x20 or less (a line is cut
// at such bytes, so such a host could mark no line).
class TSearchEngines {
public:
    TSearchEngines() = default;  // no rows: no line holds an address
    explicit TSearchEngines(std::vector<TSearchEngine> rows);

    const std::vector<TSearchEngine>& Rows() const { return rows_; }
    // The indexes in Rows() of the rows in use, in table order.
    std::span<const std::int32_t> InUse() const { return inUse_; }

    // The first byte at or after `from` where the host text of a row in use
    // starts, or `end`; one pass over the bytes, however many rows.
    const char* FindHost(const char* from, const char* end) const { return hosts_.Find(from, end); }
    // Where the host texts of the rows in use first start in [from, end),
    // asked by a row's place in InUse(); through `ahead` where it is given,
    // which must cover [from, end).
    THostSearch::TFirstPlaces HostPlaces(const char* from, const char* end, THostSearch::TAhead* ahead = nullptr) const
    {
        return {hosts_, ahead, from, end};
    }
    // Makes `ahead` search for the host texts of the rows in use in [begin, end).
    void CoverHosts(THostSearch::TAhead& ahead, const char* begin, const char* end) const
    {
        ahead.Cover(hosts_, begin, end);
    }

private:
    std::vector<TSearchEngine> rows_;
    std::vector<std::int32_t> inUse_;
    THostSearch hosts_;
};

// The built-in rows as they are at first: Google alone.
const TSearchEngines& DefaultSearchEngines();

// The 0-based offset of the first result that a converted position value
// stands for under `meaning`; -1 when there is none (no value, a value
// before the first page, or an offset beyond 2147483647).
std::int32_t ResultOffset(std::optional<std::int32_t> value, TPositionMeaning meaning, std::int32_t pageSize);

}  // namespace velliqor
