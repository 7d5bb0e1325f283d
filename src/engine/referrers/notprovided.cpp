#include "notprovided.h"

#include "engine/table/loadresult.h"
#include "extract.h"

#include <algorithm>
#include <cstring>

namespace velliqor {

namespace {

constexpr std::size_t npos = std::string_view::npos;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The end of the run of digits at `at` (at itself when there is none).
std::size_t SkipDigits(std::string_view line, std::size_t at)
{
    while (at < line.size() && IsDigit(line[at])) ++at;
    return at;
}

// Whether the quote at `quote` opens a referrer field: a quote, the status
// and the size stand before it, as in `"GET / HTTP/1.1" 200 512 "`.
bool OpensReferrer(std::string_view line, std::size_t quote)
{
    if (quote < 1 || line[quote - 1] != ' ') return false;
    std::size_t at = quote - 1;  // the blank before the quote
    const std::size_t sizeEnd = at;
    if (at > 0 && line[at - 1] == '-') {
        --at;
    } else {
        while (at > 0 && IsDigit(line[at - 1])) --at;
    }
    if (at == sizeEnd || at < 1 || line[at - 1] != ' ') return false;
    const std::size_t statusEnd = --at;  // the blank before the size
    while (at > 0 && IsDigit(line[at - 1])) --at;
    return at < statusEnd && at >= 2 && line[at - 1] == ' ' && line[at - 2] == '"';
}

// Where the referrer's text starts when ` STATUS SIZE "` follows the quote
// at `quote`; npos when something else does.
std::size_t ReferrerAfter(std::string_view line, std::size_t quote)
{
    std::size_t at = quote + 1;
    if (at >= line.size() || line[at] != ' ') return npos;
    const std::size_t status = ++at;
    at = SkipDigits(line, at);
    if (at == status || at >= line.size() || line[at] != ' ') return npos;
    const std::size_t size = ++at;
    at = at < line.size() && line[at] == '-' ? at + 1 : SkipDigits(line, at);
    if (at == size || at + 1 >= line.size() || line[at] != ' ' || line[at + 1] != '"') return npos;
    return at + 2;
}

// The address's host: after the scheme, up to its path or query; nothing
// for an address of another scheme.
std::optional<std::string_view> WebHost(std::string_view address)
{
    std::size_t start;
    if (address.starts_with("https://")) {
        start = 8;
    } else if (address.starts_with("http://")) {
        start = 7;
    } else {
        return std::nullopt;
    }
    // A host is short: a loop costs less here than find_first_of, which
    // searches its set for each byte.
    std::size_t end = start;
    while (end < address.size() && address[end] != '/' && address[end] != '?') ++end;
    return address.substr(start, end - start);
}

// What the row's position key gives in the address, or -1. An engine row
// reads an address without the key as no position.
std::int32_t PositionIn(std::string_view address, std::size_t hostEnd, const TSearchEngine& row)
{
    const std::string_view key = row.PositionKey;
    if (key.empty()) return -1;
    std::size_t query = hostEnd;
    while (query < address.size() && address[query] != '?') ++query;
    if (query == address.size()) query = npos;
    std::optional<std::int32_t> value;
    if (key.front() == '/') {
        const std::string_view path = address.substr(hostEnd, query == npos ? npos : query - hostEnd);
        const std::size_t at = path.find(key);
        if (at == npos) return -1;
        value = PathNumber(path.substr(at + key.size()));
    } else {
        if (query == npos) return -1;
        const std::size_t at = FindQueryKey(address, query, key, address.size());
        if (at == npos) return -1;
        value = ConvertInteger(CopyQueryValue(address, at, address.size(), key.size()));
    }
    return ResultOffset(value, row.PositionMeaning, row.PageSize);
}

// Where the address starts whose host starts at `host`, when a quote, a
// scheme of the web and maybe "www." or "m." stand right before it; npos
// otherwise.
std::size_t WebAddressBefore(std::string_view line, std::size_t host)
{
    std::size_t at = host;
    if (at >= 4 && line.substr(at - 4, 4) == "www.") {
        at -= 4;
    } else if (at >= 2 && line.substr(at - 2, 2) == "m.") {
        at -= 2;
    }
    if (at < 3 || line.substr(at - 3, 3) != "://") return npos;
    at -= 3;
    if (at >= 5 && line.substr(at - 5, 5) == "https") {
        at -= 5;
    } else if (at >= 4 && line.substr(at - 4, 4) == "http") {
        at -= 4;
    } else {
        return npos;
    }
    return at >= 1 && line[at - 1] == '"' ? at : npos;
}

// The referrer field of a line whose first host text of a row in use
// starts at `firstHost`: the field whose host that is, or else the first
// after it. A click's referrer holds a host text at its host, so that one
// is at or after the line's first; a line whose first is past its referrer
// (a crawler's user agent) has none.
std::optional<std::string_view> ReferrerAtOrAfter(std::string_view line, std::size_t firstHost)
{
    if (const std::size_t open = WebAddressBefore(line, firstHost); open != npos && OpensReferrer(line, open - 1)) {
        const std::size_t close = line.find('"', firstHost);
        if (close == npos) return std::nullopt;
        return line.substr(open, close - open);
    }
    return FindReferrerField(line.substr(firstHost));
}

// Where the first host text of a row in use starts at or after `from`, or
// the line's size: mostly right there, where the loader's search found it.
std::size_t FirstHost(std::string_view line, const TSearchEngines& engines, std::size_t from)
{
    from = std::min(from, line.size());
    for (const std::int32_t index : engines.InUse()) {
        if (line.substr(from).starts_with(engines.Rows()[static_cast<std::size_t>(index)].Host)) return from;
    }
    return static_cast<std::size_t>(engines.FindHost(line.data() + from, line.data() + line.size()) - line.data());
}

}  // namespace

std::optional<std::string_view> FindReferrerField(std::string_view line)
{
    for (std::size_t quote = line.find('"'); quote != npos; quote = line.find('"', quote + 1)) {
        const std::size_t start = ReferrerAfter(line, quote);
        if (start == npos) continue;
        const std::size_t end = line.find('"', start);
        if (end == npos) return std::nullopt;
        return line.substr(start, end - start);
    }
    return std::nullopt;
}

std::optional<TReferrer> FindClickWithoutPhrase(std::string_view line, const TSearchEngines& engines,
                                                std::size_t hostFrom)
{
    const std::size_t firstHost = FirstHost(line, engines, hostFrom);
    if (firstHost == line.size()) return std::nullopt;
    const std::optional<std::string_view> address = ReferrerAtOrAfter(line, firstHost);
    if (!address) return std::nullopt;
    const std::optional<std::string_view> host = WebHost(*address);
    if (!host) return std::nullopt;
    const std::size_t hostEnd = static_cast<std::size_t>(host->data() - address->data()) + host->size();
    std::string_view name = *host;
    if (name.starts_with("www.")) {
        name.remove_prefix(4);
    } else if (name.starts_with("m.")) {
        name.remove_prefix(2);
    }
    for (const std::int32_t index : engines.InUse()) {
        const TSearchEngine& row = engines.Rows()[static_cast<std::size_t>(index)];
        if (row.Kind != TRowKind::Engine) continue;
        const std::string_view hostPart = HostPart(row.Host);
        if (hostPart.empty() || !name.starts_with(hostPart)) continue;
        if (hostPart.size() < row.Host.size() && address->find(row.Host) == npos) continue;
        // The line ends at its first zero byte: the field must come before one.
        const auto fieldEnd = static_cast<std::size_t>(address->data() - line.data()) + address->size() + 1;
        if (std::memchr(line.data(), 0, fieldEnd)) return std::nullopt;
        return TReferrer{{}, PositionIn(*address, hostEnd, row), index, kNoDay};
    }
    return std::nullopt;
}

std::optional<TReferrer> TakeClickWithoutPhrase(std::string_view line, const TSearchEngines& engines,
                                                std::size_t hostFrom, std::vector<std::int64_t>& byRow, bool keep)
{
    const std::optional<TReferrer> click = FindClickWithoutPhrase(line, engines, hostFrom);
    if (!click) return std::nullopt;
    CountClicksWithoutPhrase(byRow, click->Engine);
    if (!keep) return std::nullopt;
    return click;
}

}  // namespace velliqor
