#pragma once
// What a line source hands the loader, one chunk of a file at a time: the
// wanted lines cut out of it, the line count so far and the file position.

#include "engine/referrers/extract.h"
#include "engine/referrers/notprovided.h"
#include "engine/referrers/timestamp.h"
#include "engine/sitesearch/sighting.h"
#include "engine/sitesearch/sitemarks.h"
#include "engine/table/loadresult.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velliqor {

struct TLineBatch {
    // The wanted lines in order, either as cut out (Lines) or, where the
    // scanning threads already read them, as the referrers they hold (Found).
    std::vector<std::string_view> Lines;
    std::vector<TReferrer> Found;
    // The engine clicks without a phrase among the lines read for Found, by
    // engine row, whether Found holds them or not.
    std::vector<std::int64_t> ClicksWithoutPhrase;
    // What the lines tell of the site's own search, where the load looks
    // for it; the sink's, valid as long as the batch.
    const TSiteSightings* Sightings = nullptr;
    std::int64_t LinesSeen = 0;     // lines of the file so far, the unfinished one included
    bool EndsInLine = false;        // the data so far ends inside a line not yet handed on
    std::int64_t FilePosition = 0;  // of the file right after the chunk, for progress
    bool Last = false;              // the data has ended
};

class TLineSource {
public:
    virtual ~TLineSource() = default;
    // The next batch in order, valid until the next call; nullptr when none
    // came within `wait` (a busy disk, a network share), so the caller can
    // serve its own events and ask again. Rethrows, in order, what the
    // reading raised.
    virtual const TLineBatch* TryNext(std::chrono::milliseconds wait) = 0;
};

// What makes a line of a chunk wanted, for both sinks below: a host text of
// the rows, or, where the load looks for the site's own search, the site's
// host beginning an address with a query, whose line is read for the search
// where it is cut.
struct TLineMarks {
    const TSearchEngines* Engines = nullptr;  // a line is wanted when it holds a host text of theirs
    const TSiteMarks* Site = nullptr;         // or, where given, a site search's address
    bool SiteQuery = false;                   // NextMark found one last
    const char* LastMark = nullptr;           // where NextMark found a text last
    TSiteSightings Sightings;                 // of the lines that hold a site search's address
    THostSearch::TAhead Hosts;                // the search of the bytes being cut, which the lines lie in
    TSiteMarks::TAhead SiteAhead;             // and the site host's pass over them

    void Cover(const char* begin, const char* end)
    {
        Engines->CoverHosts(Hosts, begin, end);
        SiteAhead.Cover(begin, end);
    }
    const char* NextMark(const char* from, const char* end)
    {
        return LastMark = Site ? Site->NextMark(Hosts, SiteAhead, from, end, SiteQuery) : Hosts.Find(from, end);
    }
    // Where the line's row texts begin, from its mark on: a line wanted for
    // the site's search is read for it first, and holds none when this is
    // the line's end.
    const char* RowTextIn(std::string_view line)
    {
        if (!SiteQuery) return LastMark;
        Sightings.Read(line, Site->Host());
        return Site->NextRowText(Hosts, LastMark, line.data() + line.size());
    }
};

// The wanted lines of one chunk, copied out: the read buffer is reused at
// once. Serves as the line splitter's sink.
struct TCutLines : TLineMarks {
    std::string Bytes;                                       // the wanted lines, one after the other
    std::vector<std::pair<std::size_t, std::size_t>> Spans;  // offset, length in Bytes

    // A line wanted for the site's search alone is read for it here, and
    // not cut out.
    void Line(std::string_view line)
    {
        if (RowTextIn(line) == line.data() + line.size()) return;
        Spans.emplace_back(Bytes.size(), line.size());
        Bytes.append(line);
    }
    void Clear()
    {
        Bytes.clear();
        Spans.clear();
        Sightings.Clear();
    }
    // Views into Bytes, valid while it is left alone.
    void ViewsInto(std::vector<std::string_view>& lines) const
    {
        lines.clear();
        for (const auto& [offset, length] : Spans) lines.emplace_back(Bytes.data() + offset, length);
    }
};

// The referrers of the wanted lines of one chunk, read where the lines are
// cut, so that the calling thread only counts them. Serves as the line
// splitter's sink.
struct TFoundReferrers : TLineMarks {
    bool ReadDays = true;                                    // each line's day (FindLineDay) goes with its referrer
    bool KeepClicksWithoutPhrase = false;                    // they go with the referrers, their phrase empty
    std::string Bytes;                                       // the phrases, one after the other
    std::vector<std::pair<std::size_t, std::size_t>> Spans;  // offset, length in Bytes
    std::vector<std::int32_t> Positions;
    std::vector<std::int32_t> EngineRows;
    std::vector<TDay> Days;
    std::vector<std::int64_t> ClicksWithoutPhrase;  // by engine row
    std::vector<char> Scratch;                      // for decoding a phrase

    // The line's host texts are read from the mark on: the splitter found
    // none before it in the line. A line wanted for the site's search alone
    // is read for it alone.
    void Line(std::string_view line)
    {
        const char* rowText = RowTextIn(line);
        if (rowText == line.data() + line.size()) return;
        if (Scratch.size() < line.size()) Scratch.resize(line.size());
        const std::size_t hostFrom = rowText >= line.data() && rowText < line.data() + line.size()
                                         ? static_cast<std::size_t>(rowText - line.data())
                                         : 0;
        auto found = FindReferrer(line, Scratch.data(), *Engines, hostFrom, Hosts);
        if (!found)
            found = TakeClickWithoutPhrase(line, *Engines, hostFrom, ClicksWithoutPhrase, KeepClicksWithoutPhrase);
        if (!found) return;
        Spans.emplace_back(Bytes.size(), found->Phrase.size());
        Positions.push_back(found->Position);
        EngineRows.push_back(found->Engine);
        Days.push_back(ReadDays ? FindLineDay(line) : kNoDay);
        Bytes.append(found->Phrase);
    }
    void Clear()
    {
        Bytes.clear();
        Spans.clear();
        Positions.clear();
        EngineRows.clear();
        Days.clear();
        ClicksWithoutPhrase.clear();
        Sightings.Clear();
    }
    // Views into Bytes, valid while it is left alone.
    void ViewsInto(std::vector<TReferrer>& found) const
    {
        found.clear();
        for (std::size_t i = 0; i < Spans.size(); ++i) {
            found.push_back({std::string_view(Bytes.data() + Spans[i].first, Spans[i].second), Positions[i],
                             EngineRows[i], Days[i]});
        }
    }
    // The views into Bytes and the clicks without a phrase counted.
    void HandOn(TLineBatch& batch) const
    {
        ViewsInto(batch.Found);
        batch.ClicksWithoutPhrase = ClicksWithoutPhrase;
    }
};

}  // namespace velliqor
