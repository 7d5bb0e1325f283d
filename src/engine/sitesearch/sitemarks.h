#pragma once
// The site's host as the loader's scanning threads look for it: its places
// make a line wanted only where the host begins an address with a query. A
// site's pages refer to each other on most of its lines; such a place is
// passed over within the vector step that finds it, so a line without a
// search of the site costs no more than a line without the host. With one
// row, its text and the host are searched in one pass; with more, the rows'
// texts by their own search and the host by a pass of its own over the
// chunk, whose next find is kept.

#include "engine/referrers/searchengines.h"
#include "engine/scan/hostsearch.h"
#include "engine/scan/textsearch.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velliqor {

class TSiteMarks {
public:
    // `host` as SiteHostOf gives it, not empty; `engines`: the rows of the
    // load.
    TSiteMarks(std::string host, const TSearchEngines& engines);
    // The filters made in the constructor point at the object itself.
    TSiteMarks(const TSiteMarks&) = delete;
    TSiteMarks& operator=(const TSiteMarks&) = delete;

    const std::string& Host() const { return host_; }

    // The host's pass over the bytes a sink cuts: its last find, kept while
    // the asks go on from before it.
    class TAhead {
    public:
        // The asks until the next call lie in [begin, end).
        void Cover(const char* begin, const char* end)
        {
            begin_ = begin;
            end_ = end;
            searchedFrom_ = next_ = nullptr;
        }

    private:
        friend class TSiteMarks;
        const char* begin_ = nullptr;
        const char* end_ = nullptr;
        const char* searchedFrom_ = nullptr;  // the pass began here,
        const char* next_ = nullptr;          // and found the host here first (end_: nowhere)
    };

    // The first place in [from, end) that makes its line wanted, or `end`:
    // where a row's host text starts, or the host begins an address with a
    // query ("//host/path?", "//www.host:8080?"), when `siteQuery` is set.
    // `hosts` covers the bytes for a search of the rows' host texts and
    // `site` covers them too; `from` is a line's start or lies before the
    // line that the place is in.
    const char* NextMark(THostSearch::TAhead& hosts, TAhead& site, const char* from, const char* end,
                         bool& siteQuery) const;
    // The first place in [from, end) where a row's host text starts, or
    // `end`: a line that NextMark wanted for the host alone holds none from
    // its mark on, and is read for the site's search alone.
    const char* NextRowText(THostSearch::TAhead& hosts, const char* from, const char* end) const;

private:
    enum class TPlace {
        Other,  // the host does not start here
        Query,  // it begins an address with a query
        Plain,  // it starts here, otherwise
    };
    TPlace PlaceAt(const char* from, const char* at, const char* end) const;
    // Whether "//" or "//www." comes before `at`, as where a host begins an
    // address.
    static bool AfterSlashes(const char* from, const char* at);
    // FindEitherText's filter: a place of the host that NextMark stops at.
    static bool StopsAtHost(const void* marks, const char* from, const char* at, const char* end);
    // FindHostWithQuery's: a place of the host with a query that begins an
    // address.
    static bool BeginsAddress(const void* marks, const char* from, const char* at, const char* end);
    // The first place in [from, end) where the host begins an address with
    // a query, or `end`, from the pass that `site` keeps where it can.
    const char* NextQuery(TAhead& site, const char* from, const char* end) const;
    bool HostAt(const char* at, const char* end) const;
    bool RowTextAt(const char* at, const char* end) const;

    std::string host_;
    // A host of 8 to 16 bytes, as its first and last eight: two loads
    // compare it.
    std::uint64_t hostHead_ = 0;
    std::uint64_t hostTail_ = 0;
    // The rows' host texts that may start where the host does: those that
    // it begins or that begin it.
    std::vector<std::string> rowTexts_;
    // The rows' one host text, when they have one (Google alone, say):
    // NextMark then searches it and the host in one pass that passes over
    // the host's places without a query itself. Empty otherwise.
    std::string soleRowText_;
    // NextMark's filters of the host's places in the passes, made once: a
    // line's call passes them on as they are.
    TPlaceFilter hostFilter_;
    TPlaceFilter queryFilter_;
};

}  // namespace velliqor
