/*
 * Turns one log line into at most one sighting of the site's own search. The referrer must be on
 * the site's host and carry a query, one phrase key must hold a real phrase, and the clicked
 * request, when there is one, must not be another page of the same results. A sighting keeps the
 * phrase's case-folded hash, the first number of each page key, a page size, the route pairs
 * present and a hash of the page clicked. Results paths go into one shared buffer that sightings
 * address by offset and length.
 */
#include "sighting.h"

#include "engine/referrers/extract.h"
#include "engine/referrers/requestline.h"
#include "sitehost.h"

#include <algorithm>
#include <optional>

namespace velliqor {

namespace {

constexpr std::size_t npos = std::string_view::npos;

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool SameInAnyCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return LowerAscii(x) == LowerAscii(y); });
}

// Where the path of `address` starts when it is on `host`; npos otherwise.
std::size_t PathStartOnHost(std::string_view address, std::string_view host)
{
    std::size_t at = address.find("://");
    if (at == npos) return npos;
    at += 3;
    if (SameInAnyCase(address.substr(at, 4), "www.")) at += 4;
    if (!SameInAnyCase(address.substr(at, host.size()), host)) return npos;
    at += host.size();
    if (at < address.size() && address[at] == ':') {
        ++at;
        while (at < address.size() && IsDigit(address[at])) ++at;
    }
    // Only '/', '?', '#' or the end may follow the host, so a longer host that merely begins with
    // the same text is refused.
    if (at < address.size() && address[at] != '/' && address[at] != '?' && address[at] != '#') return npos;
    return at;
}

// A phrase that a site's search was asked for, not a number or an address
// that a link carries under one of the same keys.
bool IsPhrase(std::string_view phrase)
{
    return !phrase.empty() && !std::all_of(phrase.begin(), phrase.end(), IsDigit) && phrase.find("://") == npos &&
           phrase.front() != '/' && !SameInAnyCase(phrase.substr(0, 4), "www.");
}

// A value of decimal digits alone, up to 2147483647.
std::optional<std::int32_t> DecimalOf(std::string_view value)
{
    // At most ten digits keep the int64 sum from overflowing. 2147483648 is refused, and leading
    // zeros are accepted.
    if (value.empty() || value.size() > 10 || !std::all_of(value.begin(), value.end(), IsDigit)) return std::nullopt;
    std::int64_t number = 0;
    for (const char c : value) number = number * 10 + (c - '0');
    if (number > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(number);
}

// The phrase keys as IsResultClick takes them, one at a time.
const std::vector<std::string>& PhraseKeyStrings()
{
    static const std::vector<std::string> keys(kSitePhraseKeys.begin(), kSitePhraseKeys.end());
    return keys;
}

}  // namespace

std::uint64_t FoldedHash(std::string_view text)
{
    // FNV-1a over the lowercased bytes. The final shift folds high bits into the low ones, which
    // TPhraseSet uses as its slot index.
    std::uint64_t hash = 0xcbf29ce484222325u;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(LowerAscii(c));
        hash *= 0x100000001b3u;
    }
    return hash ^ (hash >> 29);
}

void TSiteSightings::Read(std::string_view line, std::string_view host)
{
    const std::string_view referrer = ReferrerAddressOf(line);
    const std::size_t pathStart = PathStartOnHost(referrer, host);
    if (pathStart == npos) return;
    const std::size_t end = std::min(referrer.size(), referrer.find('#', pathStart));
    const std::size_t mark = referrer.find('?', pathStart);
    // The query ends at '#'. A '?' found only in the fragment, or none at all, means there is no
    // query and no sighting.
    if (mark >= end) return;
    const std::string_view path = referrer.substr(pathStart, mark - pathStart);

    // One pass over the query's pairs: each key's first value.
    TSiteSighting sighting;
    std::array<std::optional<std::string_view>, kSitePhraseKeys.size()> phraseValues;
    std::array<std::int32_t, kSitePageSizeKeys.size()> sizes{};
    const std::string_view query = referrer.substr(mark + 1, end - mark - 1);
    // Using <= visits an empty last pair as well. Stepping past pairEnd ends the loop, and an
    // empty query yields one pair without '='.
    for (std::size_t at = 0; at <= query.size();) {
        const std::size_t pairEnd = std::min(query.size(), query.find('&', at));
        const std::string_view pair = query.substr(at, pairEnd - at);
        at = pairEnd + 1;
        const std::size_t equals = pair.find('=');
        if (equals == npos) continue;
        // The key keeps its '=', as the tables list keys like "s=".
        const std::string_view key = pair.substr(0, equals + 1);
        const std::string_view value = pair.substr(equals + 1);
        for (std::size_t k = 0; k < kSitePhraseKeys.size(); ++k) {
            if (key == kSitePhraseKeys[k] && !phraseValues[k]) phraseValues[k] = value;
        }
        // Only query page keys, those before kPathPageKey, are read here. A value that is not a
        // number leaves the key open for a later pair with the same key.
        for (std::size_t k = 0; k < kPathPageKey; ++k) {
            if (key != kSitePageKeys[k] || (sighting.PageKeys >> k & 1) != 0) continue;
            if (const auto number = DecimalOf(value)) {
                sighting.PageKeys = static_cast<std::uint16_t>(sighting.PageKeys | 1u << k);
                sighting.PageValues[k] = *number;
            }
        }
        for (std::size_t k = 0; k < kSitePageSizeKeys.size(); ++k) {
            // The first value from 1 to 1000 is kept; zero or out-of-range values leave the key
            // open.
            const auto number = key == kSitePageSizeKeys[k] && sizes[k] == 0 ? DecimalOf(value) : std::nullopt;
            if (number && *number >= 1 && *number <= 1000) sizes[k] = *number;
        }
        for (std::size_t r = 0; r < kSiteRoutes.size(); ++r) {
            if (pair == kSiteRoutes[r]) sighting.Routes = static_cast<std::uint8_t>(sighting.Routes | 1u << r);
        }
    }
    bool found = false;
    // Phrase keys are tried in table order, and the first whose decoded, trimmed value passes
    // IsPhrase gives both the key and the hash.
    for (std::size_t k = 0; k < kSitePhraseKeys.size() && !found; ++k) {
        if (!phraseValues[k]) continue;
        // The buffer is sized to the raw value, then cut to the length that DecodeQueryValue
        // reports.
        decoded_.resize(phraseValues[k]->size());
        decoded_.resize(DecodeQueryValue(*phraseValues[k], decoded_.data()));
        const std::string_view phrase = TrimBlanks(decoded_);
        if (!IsPhrase(phrase)) continue;
        sighting.Key = static_cast<std::uint8_t>(k);
        sighting.Phrase = FoldedHash(phrase);
        found = true;
    }
    if (!found) return;
    if (const auto size = std::find_if(sizes.begin(), sizes.end(), [](std::int32_t s) { return s != 0; });
        size != sizes.end())
        sighting.PageSize = *size;

    // WordPress's later pages: /page/3/ after the results path.
    std::string_view resultsPath = path.empty() ? std::string_view("/") : path;
    std::string_view afterPage;
    const std::string_view pathKey = kSitePageKeys[kPathPageKey];
    // A number after the path key marks a later page. The key's bit and value are set, and the
    // results path is cut to end at the key's leading slash.
    if (const std::size_t at = path.find(pathKey); at != npos) {
        const std::string_view rest = path.substr(at + pathKey.size());
        if (const auto value = PathNumber(rest)) {
            sighting.PageKeys = static_cast<std::uint16_t>(sighting.PageKeys | 1u << kPathPageKey);
            sighting.PageValues[kPathPageKey] = *value;
            resultsPath = path.substr(0, at + 1);
            const std::size_t slash = rest.find('/');
            afterPage = slash == npos ? std::string_view() : rest.substr(slash + 1);
        }
    }
    // Another page of the same results is no click: "/" from "/page/2/?s=".
    if (const std::optional<TRequest> request = FindRequest(line)) {
        // Another page of the same results is not counted as a click. When a tail follows the page
        // number, the whole path is compared. A line with no request keeps Page 0.
        if (!IsResultClick(*request, afterPage.empty() ? resultsPath : path,
                           std::span(&PhraseKeyStrings()[sighting.Key], 1)))
            return;
        // OR-ing in 1 keeps Page nonzero, since Count reads 0 as no page. The XOR below shifts its
        // hash left, which leaves that bit set.
        sighting.Page = FoldedHash(request->Path) | 1;
        // Where the query routes the pages, it tells them apart.
        if (IsRoutedByQuery(request->Path)) sighting.Page ^= FoldedHash(request->Query) << 1;
    }

    sighting.PathBegin = paths_.size();
    // The page number is cut out of the stored path, so "/shop/page/2/more" is kept as
    // "/shop/more", and every page of the same results joins one candidate.
    paths_.append(resultsPath).append(afterPage);
    sighting.PathLength = paths_.size() - sighting.PathBegin;
    sightings_.push_back(sighting);
}

void TSiteSightings::Clear()
{
    paths_.clear();
    sightings_.clear();
}

}  // namespace velliqor
