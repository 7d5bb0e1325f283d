#pragma once
// The referrer field: results-page addresses that carry a phrase, and every
// other kind a site sees, including addresses that hold the search engine's
// host text or a "q=" key but no phrase to count.

#include "phrasebook.h"
#include "random.h"
#include "textout.h"

#include <cstdint>

namespace velliqor::loggen {

enum class EOtherReferrer : std::uint8_t {
    Direct,            // "-"
    Internal,          // a page of the site itself
    OtherSite,         // social sites, other search engines (some with q=)
    HostWithoutQuery,  // the engine's host text, no query
    EmptyQuery,        // the engine's redirect address with an empty q=
};

class TReferrers {
public:
    static constexpr std::size_t kMaxLength = 1024;

    explicit TReferrers(const TPhraseBook& phrases) : phrases_(phrases) {}

    // A results-page address for `phrase`; `start` < 0 leaves out "start=".
    void WriteSearch(TTextOut& out, TRandom& random, std::uint32_t phrase, const TQueryStyle& style,
                     std::int32_t start) const;
    void WriteOther(TTextOut& out, TRandom& random, EOtherReferrer kind) const;

private:
    const TPhraseBook& phrases_;
};

// Random characters of the URL-safe base64 alphabet, as in tracking tokens.
void PutToken(TTextOut& out, TRandom& random, int length);
// A lower-case ASCII word for paths and slugs.
std::string_view DrawSlugWord(TRandom& random);

}  // namespace velliqor::loggen
