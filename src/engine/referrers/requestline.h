#pragma once
// The request a log line records, and whether it is a click on one of a
// site's own search results: a results page also loads its style sheets,
// scripts, images and fonts, its scripts fetch data, and its next page or a
// refined search is asked for from it, each with the results address as the
// referrer, and none of these is a click.

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace velliqor {

struct TRequest {
    std::string_view Method;
    std::string_view Path;   // the target up to its '?'; an absolute target without its scheme and host
    std::string_view Query;  // after the '?', empty when there is none
};

// The line's request: the first quoted field that begins with a method
// (upper-case letters or '-') and a blank, as in "GET /x?y HTTP/1.1";
// nothing when the line has none (W3C, JSON and other layouts).
std::optional<TRequest> FindRequest(std::string_view line);

// Whether the pages of `path` are told apart by their query: "/" (or no
// path) and a .php script ("/?p=123", "/index.php?route=product/product").
bool IsRoutedByQuery(std::string_view path);

// Whether the request is a click on a result of the results page whose
// address has the path `resultsPath`: a GET of no file that a page loads
// (.css, .js, images, fonts, media, ...: the path's ending in any letter
// case), of nothing a page's scripts fetch (/api/, /wp-json/, /graphql,
// admin-ajax.php), and of no results page (the same path, or a query that
// holds one of `phraseKeys`, each with its '='). On a path that its query
// routes ("/" or a .php script), the same path with another query is
// another page: "/?p=123" from "/?s=apple".
bool IsResultClick(const TRequest& request, std::string_view resultsPath, std::span<const std::string> phraseKeys);

}  // namespace velliqor
