#include "requestline.h"

#include <algorithm>

namespace velliqor {

namespace {

constexpr std::size_t npos = std::string_view::npos;

// Longer than any method a server knows (VERSION-CONTROL is 15).
constexpr std::size_t kMaxMethodLength = 20;

// The files a results page loads, by the ending of their path.
constexpr std::string_view kPageFileEndings[] = {
    ".css", ".js",   ".mjs",  ".map", ".json", ".xml",   ".txt", ".ico", ".png", ".jpg", ".jpeg", ".gif",
    ".svg", ".webp", ".avif", ".bmp", ".woff", ".woff2", ".ttf", ".otf", ".eot", ".mp4", ".webm", ".mp3",
};

// What a results page's scripts fetch, by the start of its path.
constexpr std::string_view kScriptPathStarts[] = {"/api/", "/wp-json/", "/graphql"};
constexpr std::string_view kScriptPathEnding = "admin-ajax.php";

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Whether `text` ends in `ending`, which is in lower case, in any letter case.
bool EndsInAnyCase(std::string_view text, std::string_view ending)
{
    return text.size() >= ending.size() &&
           std::equal(ending.begin(), ending.end(), text.end() - static_cast<std::ptrdiff_t>(ending.size()),
                      [](char e, char t) { return e == LowerAscii(t); });
}

bool StartsInAnyCase(std::string_view text, std::string_view start)
{
    return text.size() >= start.size() &&
           std::equal(start.begin(), start.end(), text.begin(), [](char s, char t) { return s == LowerAscii(t); });
}

bool IsMethodByte(char c) { return (c >= 'A' && c <= 'Z') || c == '-'; }

// An absolute target (as a proxy is asked, "http://host/x") from its path
// on; the path of one without is "/".
std::string_view WithoutSchemeAndHost(std::string_view target)
{
    if (target.front() == '/') return target;
    const std::size_t scheme = target.find("://");
    if (scheme == npos) return target;
    const std::size_t path = target.find('/', scheme + 3);
    return path == npos ? std::string_view("/") : target.substr(path);
}

// The request of the quoted field whose quote is at `quote`, if the field
// begins with a method, a blank and a target.
std::optional<TRequest> RequestAt(std::string_view line, std::size_t quote)
{
    const std::size_t methodStart = quote + 1;
    std::size_t at = methodStart;
    while (at < line.size() && at - methodStart < kMaxMethodLength && IsMethodByte(line[at])) ++at;
    if (at == methodStart || line[methodStart] == '-' || at + 1 >= line.size() || line[at] != ' ') return std::nullopt;
    const std::size_t targetStart = at + 1;
    std::size_t targetEnd = targetStart;
    while (targetEnd < line.size() && line[targetEnd] != ' ' && line[targetEnd] != '"') ++targetEnd;
    if (targetEnd == targetStart) return std::nullopt;
    std::string_view target = line.substr(targetStart, targetEnd - targetStart);
    TRequest request;
    request.Method = line.substr(methodStart, at - methodStart);
    if (const std::size_t query = target.find('?'); query != npos) {
        request.Query = target.substr(query + 1);
        target = target.substr(0, query);
    }
    if (!target.empty()) request.Path = WithoutSchemeAndHost(target);
    return request;
}

// Whether one of the query's pairs begins with `key`.
bool QueryHoldsKey(std::string_view query, std::string_view key)
{
    for (std::size_t at = 0;;) {
        const std::size_t end = std::min(query.find('&', at), query.size());
        if (query.substr(at, end - at).starts_with(key)) return true;
        if (end == query.size()) return false;
        at = end + 1;
    }
}

// A path as the server reads it: an address without one asks for "/".
std::string_view Rooted(std::string_view path) { return path.empty() ? std::string_view("/") : path; }

}  // namespace

bool IsRoutedByQuery(std::string_view path) { return Rooted(path) == "/" || EndsInAnyCase(path, ".php"); }

std::optional<TRequest> FindRequest(std::string_view line)
{
    for (std::size_t quote = line.find('"'); quote != npos; quote = line.find('"', quote + 1)) {
        if (auto request = RequestAt(line, quote)) return request;
    }
    return std::nullopt;
}

bool IsResultClick(const TRequest& request, std::string_view resultsPath, std::span<const std::string> phraseKeys)
{
    if (request.Method != "GET") return false;
    const std::string_view path = request.Path;
    for (const std::string_view ending : kPageFileEndings) {
        if (EndsInAnyCase(path, ending)) return false;
    }
    for (const std::string_view start : kScriptPathStarts) {
        if (StartsInAnyCase(path, start)) return false;
    }
    if (EndsInAnyCase(path, kScriptPathEnding)) return false;
    if (Rooted(path) == Rooted(resultsPath) && (request.Query.empty() || !IsRoutedByQuery(path))) return false;
    return std::none_of(phraseKeys.begin(), phraseKeys.end(),
                        [&](const std::string& key) { return !key.empty() && QueryHoldsKey(request.Query, key); });
}

}  // namespace velliqor
