#pragma once
// What a log line tells of the site's own search: its referrer is a results
// page of it (an address on the site's host whose query holds a phrase
// under one of the keys that sites' searches use) and its request is a
// click on one of the results (IsResultClick), or the line has no request
// field to tell.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velliqor {

// The query keys that may hold a site search's phrase, in the order they
// are tried: the platforms' own before the short ones.
inline constexpr std::array<std::string_view, 13> kSitePhraseKeys = {
    "search_query=", "keys=",    "searchword=", "keywords=", "queryString=", "q=", "query=", "s=",
    "search=",       "keyword=", "k=",          "term=",     "text=",
};
// The keys that may tell which page of results an address shows, in the
// order they are preferred; the last is a text of the path ("/page/3/").
inline constexpr std::array<std::string_view, 11> kSitePageKeys = {
    "page=", "paged=", "p=", "pg=", "start=", "offset=", "limitstart=", "startIndex=", "first=", "pointer=", "/page/",
};
inline constexpr std::size_t kPathPageKey = kSitePageKeys.size() - 1;
// The keys that may tell how many results a page holds, in that order.
inline constexpr std::array<std::string_view, 4> kSitePageSizeKeys = {"limit=", "per_page=", "n=", "rows="};
// The query pairs that send an address to a platform's search (or, the
// first, to a shop's products), a bit each in TSiteSighting::Routes.
inline constexpr std::array<std::string_view, 6> kSiteRoutes = {
    "post_type=product", "controller=search",    "option=com_search",
    "option=com_finder", "title=Special:Search", "route=product/search",
};

struct TSiteSighting {
    std::size_t PathBegin = 0;  // the results path, in the bytes of its TSiteSightings
    std::size_t PathLength = 0;
    std::uint8_t Key = 0;        // the phrase key, in kSitePhraseKeys
    std::uint8_t Routes = 0;     // a bit for each pair of kSiteRoutes the query holds
    std::uint16_t PageKeys = 0;  // a bit for each key of kSitePageKeys with a number
    std::array<std::int32_t, kSitePageKeys.size()> PageValues{};
    std::int32_t PageSize = 0;  // the value of the first page size key, 1 to 1000; 0: none
    std::uint64_t Phrase = 0;   // a hash of the phrase with its ASCII letters in lower case
    std::uint64_t Page = 0;     // a hash of the path clicked; 0: the line has no request field
};

// The sightings of a run of lines, in line order.
class TSiteSightings {
public:
    // Keeps what `line` tells when its referrer is an address on the site's
    // host `host` (as SiteHostOf gives it; a leading "www." and a port are
    // read past) with a query, one of whose keys holds a phrase: not empty,
    // not all digits and no address (no "://", no leading '/', no leading
    // "www."); the first such key of kSitePhraseKeys is the phrase key. The
    // results path is the address's path ("/" for none) without a
    // "page/N/" of its own, whose N is then the value of "/page/".
    void Read(std::string_view line, std::string_view host);
    void Clear();

    std::size_t Size() const { return sightings_.size(); }
    const TSiteSighting& operator[](std::size_t index) const { return sightings_[index]; }
    std::string_view PathOf(const TSiteSighting& sighting) const
    {
        return std::string_view(paths_).substr(sighting.PathBegin, sighting.PathLength);
    }
    // What they hold in memory.
    std::size_t HeldBytes() const { return paths_.capacity() + sightings_.capacity() * sizeof(TSiteSighting); }

private:
    std::string paths_;
    std::vector<TSiteSighting> sightings_;
    std::string decoded_;  // a value being decoded, its room kept
};

// A hash of `text` with its ASCII letters in lower case.
std::uint64_t FoldedHash(std::string_view text);

}  // namespace velliqor
