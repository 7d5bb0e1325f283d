/*
 * Groups a load's site-search sightings into candidates, one per results path and phrase key, and
 * turns the well-attested ones into search rows. Add passes each sighting to CandidateOf, which
 * finds or creates its candidate through index_, and then to Count, which adds the click, phrase
 * hash, page, page numbers, page size and routes. All candidates share two bounds: their number,
 * which Prune keeps by halving them, and phrasePlaces_, the total of the slots held by every
 * phrase table. Found filters and sorts the candidates and builds each row with RowOf.
 */
#include "finder.h"

#include "engine/referrers/enginerow.h"
#include "engine/referrers/extract.h"
#include "platforms.h"
#include "sitehost.h"

#include <algorithm>
#include <numeric>

namespace velliqor {

namespace {

// A candidate becomes a row only with at least this many clicks and stored phrases. When any of
// its clicks named a page, it also needs this many different pages; Pages holds three, so
// PageCount stops at kLeastPages.
constexpr std::int64_t kLeastClicks = 20;
constexpr std::size_t kLeastPhrases = 5;
constexpr std::size_t kLeastPages = 3;

// 0 marks a free slot, so a hash of 0 is stored as 1, and phrases hashing to 0 and 1 count as one.
std::uint64_t SlotHash(std::uint64_t hash) { return hash == 0 ? 1 : hash; }

}  // namespace

// Probes linearly from the hash's low bits. The table size is a power of two from 16 up, so size −
// 1 is a mask, and the table is never more than half full, so the probe always meets a free slot.
// An empty table answers false before any mask is taken.
bool TSiteSearchFinder::TPhraseSet::Contains(std::uint64_t hash) const
{
    if (slots_.empty()) return false;
    hash = SlotHash(hash);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        if (slots_[at] == hash) return true;
        if (slots_[at] == 0) return false;
    }
}

// Worked example: with 8 hashes in 16 slots, 2 × 9 = 18 > 16, so it returns 16 and the table grows
// to 32 slots. With 7 hashes, 16 is not above 16, so it returns 0. An empty table gets 16 slots.
std::size_t TSiteSearchFinder::TPhraseSet::GrowthForOneMore() const
{
    // At most half full, so that a search ends soon at a free place.
    return 2 * (size_ + 1) > slots_.size() ? std::max<std::size_t>(16, 2 * slots_.size()) - slots_.size() : 0;
}

void TSiteSearchFinder::TPhraseSet::Insert(std::uint64_t hash)
{
    // The old hashes have already passed through SlotHash and are re-inserted into the larger
    // zeroed table. The old table was at most half full and the new one is at least twice its
    // size, so these inserts never grow it again.
    if (const std::size_t growth = GrowthForOneMore(); growth > 0) {
        std::vector<std::uint64_t> old = std::move(slots_);
        slots_.assign(old.size() + growth, 0);
        size_ = 0;
        for (const std::uint64_t kept : old) {
            if (kept != 0) Insert(kept);
        }
    }
    // There is no check for duplicates here: the probe takes the first free slot, so callers ask
    // Contains first.
    hash = SlotHash(hash);
    const std::size_t mask = slots_.size() - 1;
    std::size_t at = hash & mask;
    while (slots_[at] != 0) at = (at + 1) & mask;
    slots_[at] = hash;
    ++size_;
}

TSiteSearchFinder::TSiteSearchFinder(std::string_view host) { SetHost(host); }

void TSiteSearchFinder::SetHost(std::string_view host) { host_ = SiteHostOf(host); }

void TSiteSearchFinder::Add(const TSiteSightings& sightings)
{
    for (std::size_t i = 0; i < sightings.Size(); ++i) {
        const TSiteSighting& sighting = sightings[i];
        const std::string_view path = sightings.PathOf(sighting);
        // Overlong paths are dropped before any candidate is made, so they neither count nor push
        // others out.
        if (path.size() > kLongestPath) continue;
        Count(*CandidateOf(path, sighting.Key), sighting);
    }
}

TSiteSearchFinder::TCandidate* TSiteSearchFinder::CandidateOf(std::string_view path, std::uint8_t key)
{
    // The map key is the path followed by the key byte. Because that byte is always last, two
    // different pairs never share a key. indexKey_ is reused to keep its buffer.
    indexKey_.assign(path).push_back(static_cast<char>(key));
    if (const auto known = index_.find(indexKey_); known != index_.end()) return &candidates_[known->second];
    // Pruning and emplace_back may both move candidates_, so the pointer returned holds only until
    // the next call.
    if (candidates_.size() == kMostCandidates) Prune();
    TCandidate& candidate = candidates_.emplace_back();
    candidate.Path = path;
    candidate.Key = key;
    // Order rises with each new candidate and breaks ties in Prune and Found. A pruned candidate
    // that is seen again returns with a later Order and zero counts.
    candidate.Order = seen_++;
    index_.emplace(indexKey_, candidates_.size() - 1);
    return &candidate;
}

void TSiteSearchFinder::Count(TCandidate& candidate, const TSiteSighting& sighting)
{
    ++candidate.Clicks;
    if (!candidate.Phrases.Contains(sighting.Phrase)) {
        // Growth is 0 while the table has room, so a new phrase always fits then. Only a growth
        // that would take all tables past kMostPhrasePlaces (262,144 slots of 8 bytes, 2 MiB) is
        // refused, and MorePhrases then marks the count as short.
        const std::size_t growth = candidate.Phrases.GrowthForOneMore();
        if (phrasePlaces_ + growth <= kMostPhrasePlaces) {
            candidate.Phrases.Insert(sighting.Phrase);
            phrasePlaces_ += growth;
        } else {
            candidate.MorePhrases = true;
        }
    }
    // Page 0 means the line named no request, and such clicks are not held against kLeastPages.
    // Only the first three different pages are kept.
    if (sighting.Page != 0) {
        ++candidate.ClicksWithPage;
        const auto pagesEnd = candidate.Pages.begin() + static_cast<std::ptrdiff_t>(candidate.PageCount);
        if (candidate.PageCount < candidate.Pages.size() &&
            std::find(candidate.Pages.begin(), pagesEnd, sighting.Page) == pagesEnd)
            candidate.Pages[candidate.PageCount++] = sighting.Page;
    }
    for (std::size_t k = 0; k < kSitePageKeys.size(); ++k) {
        if ((sighting.PageKeys >> k & 1) == 0) continue;
        TPageNumbers& numbers = candidate.PageNumbers[k];
        const auto value = static_cast<std::uint32_t>(sighting.PageValues[k]);
        ++numbers.Seen;
        // gcd(0, x) is x, so the first nonzero value sets Divisor and zeros leave it unchanged.
        // For example, values 0, 20 and 40 give Divisor 20, with Zero set and One clear.
        numbers.Divisor = std::gcd(numbers.Divisor, value);
        numbers.Zero = numbers.Zero || value == 0;
        numbers.One = numbers.One || value == 1;
    }
    if (candidate.PageSize == 0) candidate.PageSize = sighting.PageSize;
    for (std::size_t r = 0; r < kSiteRoutes.size(); ++r) candidate.RouteClicks[r] += sighting.Routes >> r & 1;
}

void TSiteSearchFinder::Prune()
{
    // The candidates keep their order: the most clicks first, then the
    // earliest, decide which stay.
    std::vector<std::size_t> places(candidates_.size());
    std::iota(places.begin(), places.end(), 0);
    // nth_element moves the better half, by most clicks and then earliest Order, in front of kept;
    // of 256 candidates, 128 stay.
    const auto kept = places.begin() + static_cast<std::ptrdiff_t>(places.size() / 2);
    std::nth_element(places.begin(), kept, places.end(), [&](std::size_t a, std::size_t b) {
        const TCandidate& x = candidates_[a];
        const TCandidate& y = candidates_[b];
        return x.Clicks != y.Clicks ? x.Clicks > y.Clicks : x.Order < y.Order;
    });
    std::vector<bool> keep(candidates_.size(), false);
    for (auto place = places.begin(); place != kept; ++place) keep[*place] = true;
    std::vector<TCandidate> staying;
    for (std::size_t i = 0; i < candidates_.size(); ++i) {
        if (keep[i]) {
            staying.push_back(std::move(candidates_[i]));
        } else {
            // A dropped candidate gives its phrase slots back to the shared bound. The survivors
            // keep their first-seen order.
            phrasePlaces_ -= candidates_[i].Phrases.Room();
        }
    }
    candidates_ = std::move(staying);
    index_.clear();
    for (std::size_t i = 0; i < candidates_.size(); ++i) {
        indexKey_.assign(candidates_[i].Path).push_back(static_cast<char>(candidates_[i].Key));
        index_.emplace(indexKey_, i);
    }
}

std::vector<TFoundSiteSearch> TSiteSearchFinder::Found() const
{
    std::vector<const TCandidate*> rows;
    for (const TCandidate& candidate : candidates_) {
        // Phrases.Size() counts only the hashes stored. A candidate whose clicks never named a
        // page passes on its clicks and phrases alone.
        const bool pagesTold = candidate.ClicksWithPage == 0 || candidate.PageCount >= kLeastPages;
        if (candidate.Clicks >= kLeastClicks && candidate.Phrases.Size() >= kLeastPhrases && pagesTold)
            rows.push_back(&candidate);
    }
    std::sort(rows.begin(), rows.end(), [](const TCandidate* a, const TCandidate* b) {
        return a->Clicks != b->Clicks ? a->Clicks > b->Clicks : a->Order < b->Order;
    });
    std::vector<TFoundSiteSearch> found;
    for (const TCandidate* candidate : rows) {
        TFoundSiteSearch search = RowOf(*candidate);
        if (EngineRowFault(search.Row).empty()) found.push_back(std::move(search));
    }
    return found;
}

TFoundSiteSearch TSiteSearchFinder::RowOf(const TCandidate& candidate) const
{
    // A query pair routes to the search when most of its clicks came from
    // addresses that held it.
    std::uint8_t routes = 0;
    for (std::size_t r = 0; r < kSiteRoutes.size(); ++r) {
        // A pair needs a strict majority. With 30 clicks, 16 carrying the pair set its bit (32 >
        // 30), while 15 do not (30 is not above 30).
        if (2 * candidate.RouteClicks[r] > candidate.Clicks) routes = static_cast<std::uint8_t>(routes | 1u << r);
    }
    const std::string_view key = kSitePhraseKeys[candidate.Key];
    const TSitePlatform* platform = PlatformOf(candidate.Path, key, routes);

    TFoundSiteSearch found;
    TSearchEngine& row = found.Row;
    row.Name = platform ? std::string(platform->Name) : "Site search";
    row.Host = host_ + candidate.Path;
    row.PhraseKeys = {std::string(key)};
    row.Kind = TRowKind::Site;
    found.Address = candidate.Path;
    if (platform && platform->Route != 0) {
        for (std::size_t r = 0; r < kSiteRoutes.size(); ++r) {
            if (platform->Route >> r & 1) found.Address.append("?").append(kSiteRoutes[r]);
        }
    }
    const auto seen = [&](std::string_view pageKey) {
        const auto at = std::find(kSitePageKeys.begin(), kSitePageKeys.end(), pageKey);
        return at != kSitePageKeys.end() &&
               candidate.PageNumbers[static_cast<std::size_t>(at - kSitePageKeys.begin())].Seen > 0;
    };
    if (platform) {
        row.PositionKey = platform->PageKey;
        // WordPress numbers its later pages in the path, or, with plain
        // addresses, in paged=.
        if (row.PositionKey == kSitePageKeys[kPathPageKey] && !seen(row.PositionKey) && seen("paged="))
            row.PositionKey = "paged=";
        row.PositionMeaning = platform->Meaning;
        row.PageSize = candidate.PageSize != 0 ? candidate.PageSize : platform->PageSize;
    } else {
        row.PositionMeaning = TPositionMeaning::Page1;
        row.PageSize = candidate.PageSize != 0 ? candidate.PageSize : 10;
        for (std::size_t k = 0; k < kSitePageKeys.size(); ++k) {
            const TPageNumbers& numbers = candidate.PageNumbers[k];
            if (numbers.Seen == 0) continue;
            row.PositionKey = kSitePageKeys[k];
            // Numbers that all step by one k > 1 are offsets, k a page.
            if (numbers.Divisor > 1 && !numbers.One) {
                row.PositionMeaning = TPositionMeaning::Offset;
                // Offsets 0, 10 and 20 give Divisor 10, so the row reads Offset with a page size
                // of 10 when no size key was given; the size is capped at 1000.
                if (candidate.PageSize == 0) row.PageSize = static_cast<std::int32_t>(std::min(numbers.Divisor, 1000u));
            } else {
                // Values 1, 2 and 3 give Page1, and 0, 1 and 2 give Page0. A key seen only with 0
                // has Divisor 0, lands here and, with Zero set, gives Page0.
                row.PositionMeaning = numbers.Zero ? TPositionMeaning::Page0 : TPositionMeaning::Page1;
            }
            break;
        }
    }
    found.Clicks = candidate.Clicks;
    found.Phrases = static_cast<std::int64_t>(candidate.Phrases.Size());
    found.MorePhrases = candidate.MorePhrases;
    return found;
}

std::vector<TSearchEngine> WithFoundRow(std::vector<TSearchEngine> rows, TSearchEngine row)
{
    const auto taken = [&](const std::string& name) {
        return std::any_of(rows.begin(), rows.end(),
                           [&](const TSearchEngine& other) { return SameEngineName(other.Name, name); });
    };
    const std::string name = row.Name;
    // Each number is appended to the original name. Beside rows named Shopify and Shopify 2, the
    // new row becomes Shopify 3.
    for (int number = 2; taken(row.Name); ++number) row.Name = name + " " + std::to_string(number);
    rows.push_back(std::move(row));
    return rows;
}

bool ReadByRows(const TFoundSiteSearch& found, const TSearchEngines& engines)
{
    // A click from the results page for a phrase, in the combined format.
    const std::size_t route = found.Address.find('?');
    // With a routed Address, the referrer is the host, then "?option=com_search&", then the row's
    // single phrase key and blue+hat. Without a route, the "?" comes straight before the key.
    std::string address = "https://" + found.Row.Host;
    address += route == std::string::npos ? std::string("?") : found.Address.substr(route) + "&";
    address += found.Row.PhraseKeys.front() + "blue+hat";
    const std::string line = R"(192.0.2.1 - - [01/Jan/2024:00:00:00 +0000] "GET /item/blue-hat HTTP/1.1" 200 512 ")" +
                             address + R"(" "Mozilla/5.0")";
    std::vector<char> scratch(line.size());
    return FindReferrer(line, scratch.data(), engines).has_value();
}

}  // namespace velliqor
