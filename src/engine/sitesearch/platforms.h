#pragma once
// The platforms whose search sites most often run, and how each addresses
// its results pages: a row of the table for each way, so that a site
// search found on one of them reads its pages as the platform numbers them,
// and a new row can start from one.

#include "engine/referrers/searchengines.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace velliqor {

struct TSitePlatform {
    std::string_view Name;
    // What its results addresses have: a path (empty: any; a '*' stands
    // for one part between slashes, or, first, for any start), the query
    // pair of kSiteRoutes whose bit is Route (0: none) and a phrase key.
    std::string_view Path;
    std::uint8_t Route = 0;
    std::string_view PhraseKey;
    // How they tell the page: a key of kSitePageKeys (empty: none), and
    // what its number counts.
    std::string_view PageKey;
    TPositionMeaning Meaning = TPositionMeaning::Page1;
    std::int32_t PageSize = 10;
    // The host text of a row started from it, on a stand-in host.
    std::string_view Example;
};

// The table, in the order it is matched: the ways told by a query pair
// before those told by their path alone.
std::span<const TSitePlatform> SitePlatforms();

// The platform whose search has results at `path` (as TSiteSightings keeps
// it) under `phraseKey`, the query holding the pairs of kSiteRoutes whose
// bits are in `routes`; nullptr when none has.
const TSitePlatform* PlatformOf(std::string_view path, std::string_view phraseKey, std::uint8_t routes);

// A site-search row as the platform has it, on the stand-in host
// "example.com", for the user to give the site's own.
TSearchEngine PlatformRow(const TSitePlatform& platform);

}  // namespace velliqor
