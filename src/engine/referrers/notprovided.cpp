#include "notprovided.h"

#include "extract.h"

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
    const std::size_t end = address.find_first_of("/?", start);
    return address.substr(start, end == npos ? npos : end - start);
}

// What the row's position key gives in the address, or -1. An engine row
// reads an address without the key as no position.
std::int32_t PositionIn(std::string_view address, std::size_t hostEnd, const TSearchEngine& row)
{
    const std::string_view key = row.PositionKey;
    if (key.empty()) return -1;
    const std::size_t query = address.find('?', hostEnd);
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

std::optional<TReferrer> FindClickWithoutPhrase(std::string_view line, const TSearchEngines& engines)
{
    if (const void* zero = std::memchr(line.data(), 0, line.size())) {
        line = line.substr(0, static_cast<std::size_t>(static_cast<const char*>(zero) - line.data()));
    }
    const std::optional<std::string_view> address = FindReferrerField(line);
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
        const std::string_view hostPart = std::string_view(row.Host).substr(0, row.Host.find('/'));
        if (hostPart.empty() || !name.starts_with(hostPart)) continue;
        if (hostPart.size() < row.Host.size() && address->find(row.Host) == npos) continue;
        return TReferrer{{}, PositionIn(*address, hostEnd, row), index, kNoDay};
    }
    return std::nullopt;
}

}  // namespace velliqor
