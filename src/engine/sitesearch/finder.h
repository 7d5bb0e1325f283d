#pragma once
// Finds a site's own search in the lines of a load: each (results path,
// phrase key) that the site's referrers show is a candidate, and one
// becomes a row once at least 20 clicks on its results, with at least 5
// different phrases, led to at least 3 different pages. The row reads the
// page as the platform whose addresses it has numbers it, or else as the
// numbers seen tell.
//
// Memory stays bounded whatever the log: at most 256 candidates (when
// full, the half with the fewest clicks goes), and their phrases' hashes
// take at most 2 MiB, room for 131,072 of them at least (beyond, a count
// only says that there were more). The sightings are
// added in the order of the lines, so the outcome never depends on how the
// lines were shared among threads.

#include "engine/referrers/searchengines.h"
#include "sighting.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace velliqor {

// A site's own search found: the row that reads it and what it read.
struct TFoundSiteSearch {
    TSearchEngine Row;  // a site-search row, its host text the site's host and the results path
    // The results path, with the query pair that routes to it where its
    // platform has one ("/index.php?option=com_search").
    std::string Address;
    std::int64_t Clicks = 0;
    std::int64_t Phrases = 0;  // different ones, letter case aside
    bool MorePhrases = false;  // there were more than Phrases: the count reached its bound
    bool operator==(const TFoundSiteSearch&) const = default;
};

class TSiteSearchFinder {
public:
    // `host`: the site's host as the user names it (any form SiteHostOf
    // reads); empty: the load finds it.
    explicit TSiteSearchFinder(std::string_view host = {});

    // As SiteHostOf gives it; empty while not known.
    const std::string& Host() const { return host_; }
    void SetHost(std::string_view host);

    // The sightings of the lines read, in the order of the lines.
    void Add(const TSiteSightings& sightings);

    // Every search found, most clicks first (of two with as many, the one
    // seen first).
    std::vector<TFoundSiteSearch> Found() const;

private:
    static constexpr std::size_t kMostCandidates = 256;
    static constexpr std::size_t kMostPhrasePlaces = 262144;
    // A results path longer than this is no search's.
    static constexpr std::size_t kLongestPath = 256;

    // The numbers a page key had on a candidate's clicks.
    struct TPageNumbers {
        std::int64_t Seen = 0;
        std::uint32_t Divisor = 0;  // their greatest common divisor; 0 while only 0 was seen
        bool Zero = false;
        bool One = false;
    };

    // The phrases' hashes in a table of open addressing; 0 marks a free place.
    class TPhraseSet {
    public:
        std::size_t Size() const { return size_; }
        std::size_t Room() const { return slots_.size(); }
        bool Contains(std::uint64_t hash) const;
        // The places that Insert would add to Room().
        std::size_t GrowthForOneMore() const;
        // Adds a hash not yet in; the places grow as it fills (for a moment,
        // the old ones are held too).
        void Insert(std::uint64_t hash);

    private:
        std::vector<std::uint64_t> slots_;
        std::size_t size_ = 0;
    };

    struct TCandidate {
        std::string Path;
        std::uint8_t Key = 0;
        std::int64_t Order = 0;  // when it was first seen
        std::int64_t Clicks = 0;
        TPhraseSet Phrases;
        bool MorePhrases = false;
        // The first three different pages clicked, and the clicks that
        // named one (a line with no request field names none).
        std::array<std::uint64_t, 3> Pages{};
        std::size_t PageCount = 0;
        std::int64_t ClicksWithPage = 0;
        std::array<TPageNumbers, kSitePageKeys.size()> PageNumbers{};
        std::int32_t PageSize = 0;  // the first a page size key gave
        std::array<std::int64_t, kSiteRoutes.size()> RouteClicks{};
    };

    TCandidate* CandidateOf(std::string_view path, std::uint8_t key);
    void Count(TCandidate& candidate, const TSiteSighting& sighting);
    // Drops the half of the candidates with the fewest clicks.
    void Prune();
    TFoundSiteSearch RowOf(const TCandidate& candidate) const;

    std::string host_;
    std::vector<TCandidate> candidates_;
    std::unordered_map<std::string, std::size_t> index_;  // path and key to the candidate's place
    std::string indexKey_;                                // the key being looked up, its room kept
    std::int64_t seen_ = 0;
    std::size_t phrasePlaces_ = 0;  // the Room() of all candidates' phrases
};

// Whether one of the rows in use reads the search found: a click from one
// of its results pages gives one of them a phrase.
bool ReadByRows(const TFoundSiteSearch& found, const TSearchEngines& engines);

// The table with the row of a search found after its rows, named apart from
// them where one has its name ("Shopify 2" beside a row named Shopify).
std::vector<TSearchEngine> WithFoundRow(std::vector<TSearchEngine> rows, TSearchEngine row);

}  // namespace velliqor
