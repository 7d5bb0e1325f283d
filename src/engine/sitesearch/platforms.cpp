/*
 * Holds the table of known search platforms and matches a candidate's results path, phrase key and
 * route bits against it; the first row that fits wins. PlatformRow turns a table row into a
 * site-search row on its example host. Path patterns are compared part by part between slashes. A
 * '*' stands for one part, or, when it comes first, for any start.
 */
#include "platforms.h"

#include "sighting.h"

#include <array>

namespace velliqor {

namespace {

// A pair not in kSiteRoutes gives 0, which PlatformOf treats as needing no route.
constexpr std::uint8_t RouteBit(std::string_view pair)
{
    for (std::size_t r = 0; r < kSiteRoutes.size(); ++r) {
        if (kSiteRoutes[r] == pair) return static_cast<std::uint8_t>(1u << r);
    }
    return 0;
}

using M = TPositionMeaning;

constexpr std::array<TSitePlatform, 18> kPlatforms = {{
    {"WooCommerce", "/", RouteBit("post_type=product"), "s=", "/page/", M::Page1, 16, "example.com/"},
    {"PrestaShop", "", RouteBit("controller=search"), "s=", "page=", M::Page1, 12, "example.com/index.php"},
    {"PrestaShop", "", RouteBit("controller=search"), "search_query=", "page=", M::Page1, 12, "example.com/index.php"},
    {"Joomla", "", RouteBit("option=com_search"), "searchword=", "limitstart=", M::Offset, 20, "example.com/index.php"},
    {"Joomla", "", RouteBit("option=com_finder"), "q=", "limitstart=", M::Offset, 20, "example.com/index.php"},
    {"MediaWiki", "", RouteBit("title=Special:Search"), "search=", "offset=", M::Offset, 20, "example.com/w/index.php"},
    {"OpenCart", "", RouteBit("route=product/search"), "search=", "page=", M::Page1, 15, "example.com/index.php"},
    {"WordPress", "/", 0, "s=", "/page/", M::Page1, 10, "example.com/"},
    {"Shopify", "/search", 0, "q=", "page=", M::Page1, 24, "example.com/search"},
    {"Magento 2", "*/catalogsearch/result", 0, "q=", "p=", M::Page1, 12, "example.com/catalogsearch/result/"},
    {"Drupal", "*/search/node", 0, "keys=", "page=", M::Page0, 10, "example.com/search/node"},
    {"MediaWiki", "*/Special:Search", 0, "search=", "offset=", M::Offset, 20, "example.com/wiki/Special:Search"},
    {"phpBB", "*/search.php", 0, "keywords=", "start=", M::Offset, 10, "example.com/search.php"},
    {"BigCommerce", "*/search.php", 0, "search_query=", "page=", M::Page1, 12, "example.com/search.php"},
    {"GitLab", "/search", 0, "search=", "page=", M::Page1, 20, "example.com/search"},
    {"Gitea", "/explore/repos", 0, "q=", "page=", M::Page1, 20, "example.com/explore/repos"},
    {"Gitea", "/*/*/search", 0, "q=", "page=", M::Page1, 20, "example.com/owner/repository/search"},
    {"Sphinx, Read the Docs", "*/search.html", 0, "q=", "", M::Page1, 10, "example.com/search.html"},
}};

std::string_view WithoutTrailingSlash(std::string_view path)
{
    // A lone "/" is kept, so the root path does not become empty.
    if (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    return path;
}

// Whether `path` has the shape of `pattern` (see TSitePlatform::Path); a
// slash at the end counts for neither.
bool PathMatches(std::string_view pattern, std::string_view path)
{
    if (pattern.empty()) return true;
    path = WithoutTrailingSlash(path);
    if (pattern.front() == '*' && (pattern.size() == 1 || pattern[1] == '/')) {
        pattern.remove_prefix(1);
        return path.ends_with(pattern);
    }
    while (!pattern.empty() && !path.empty()) {
        const std::size_t patternEnd = std::min(pattern.size(), pattern.find('/', 1));
        const std::size_t pathEnd = std::min(path.size(), path.find('/', 1));
        const std::string_view part = pattern.substr(0, patternEnd);
        if (part != "/*" ? part != path.substr(0, pathEnd) : pathEnd < 2) return false;
        pattern.remove_prefix(patternEnd);
        path.remove_prefix(pathEnd);
    }
    // Both must run out together, so "/search" does not take "/search/more".
    return pattern.empty() && path.empty();
}

}  // namespace

std::span<const TSitePlatform> SitePlatforms() { return kPlatforms; }

const TSitePlatform* PlatformOf(std::string_view path, std::string_view phraseKey, std::uint8_t routes)
{
    for (const TSitePlatform& platform : kPlatforms) {
        // A platform with Route 0 needs no route; one with a bit set needs that bit in routes.
        if (platform.PhraseKey != phraseKey || (routes & platform.Route) != platform.Route) continue;
        if (PathMatches(platform.Path, path)) return &platform;
    }
    return nullptr;
}

TSearchEngine PlatformRow(const TSitePlatform& platform)
{
    TSearchEngine row;
    row.Name = std::string(platform.Name);
    row.Host = std::string(platform.Example);
    row.PhraseKeys = {std::string(platform.PhraseKey)};
    row.PositionKey = std::string(platform.PageKey);
    row.PositionMeaning = platform.Meaning;
    row.PageSize = platform.PageSize;
    row.Kind = TRowKind::Site;
    return row;
}

}  // namespace velliqor
