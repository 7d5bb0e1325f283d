#pragma once
// An example results-page address for an engine row and what the row reads
// from an address, so that whoever edits a row sees its effect before a load.

#include "searchengines.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace velliqor {

// The phrase keys that a site's own search most often uses.
inline constexpr std::array<std::string_view, 5> kSiteSearchKeys = {"q=", "query=", "s=", "search=", "keyword="};

// An address the row reads: "https://" and the host text (with "com" after
// a host text that ends in '.', and "/search" when it names no path), then
// the first phrase key with "blue+hat" and the position key with 2 (a key of
// the path with 2 in the path: /page/2/?q=blue+hat). Empty for a row
// without a host text.
std::string ExampleAddress(const TSearchEngine& row);

struct TExampleReading {
    enum class TOutcome {
        Read,      // Phrase and Position hold what the row read
        NoHost,    // the address does not hold the row's host text
        NoPhrase,  // it does, but the row reads no phrase from it
    };
    TOutcome Outcome = TOutcome::NoHost;
    std::string Phrase;          // decoded, as the table keeps it
    std::int32_t Position = -1;  // the 0-based offset of the page's first result; -1: none
};

// What a load with this row alone (on or off) would take from a log line
// whose referrer is `address`.
TExampleReading ReadExampleAddress(const TSearchEngine& row, std::string_view address);

}  // namespace velliqor
