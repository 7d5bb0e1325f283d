#include "engineexample.h"

#include "engine/table/ranges.h"
#include "extract.h"

#include <vector>

namespace velliqor {

std::string ExampleAddress(const TSearchEngine& row)
{
    const std::string& host = row.Host;
    if (host.empty()) return {};
    std::string address = host.find("://") == std::string::npos ? "https://" + host : host;
    if (host.back() == '.') address += "com";
    // A path after the scheme's slashes names where the search runs.
    if (address.find('/', address.find("://") + 3) == std::string::npos) address += "/search";
    // A position key of the path goes before the query, where the host text
    // leaves the path open.
    const bool pathKey = !row.PositionKey.empty() && row.PositionKey.front() == '/';
    if (pathKey && address.find('?') == std::string::npos) {
        if (address.back() == '/') address.pop_back();
        address += row.PositionKey + "2";
        if (row.PositionKey.back() == '/') address += '/';
    }
    if (address.find('?') == std::string::npos)
        address += '?';
    else if (address.back() != '?' && address.back() != '&')
        address += '&';
    address += row.PhraseKeys.empty() ? std::string() : row.PhraseKeys.front();
    address += "blue+hat";
    if (!row.PositionKey.empty() && !pathKey) address += "&" + row.PositionKey + "2";
    return address;
}

TExampleReading ReadExampleAddress(const TSearchEngine& row, std::string_view address)
{
    TExampleReading reading;
    if (row.Host.empty() || address.find(row.Host) == std::string_view::npos) return reading;
    TSearchEngine alone = row;
    alone.On = true;
    const TSearchEngines engines(std::vector<TSearchEngine>{alone});
    // The address as the referrer of a log line in the combined format, a
    // click on one of its results, as a site's own search counts.
    std::string line = R"(192.0.2.1 - - [01/Jan/2024:00:00:00 +0000] "GET /item/blue-hat HTTP/1.1" 200 512 ")";
    line.append(address).append(R"(" "Mozilla/5.0")");
    TRanges ranges;
    ExtractPhrase(line, ranges, engines);
    ranges.BuildOrder();
    if (ranges.Count() == 0) {
        reading.Outcome = TExampleReading::TOutcome::NoPhrase;
        return reading;
    }
    const TRange& found = ranges.Get(0);
    reading.Outcome = TExampleReading::TOutcome::Read;
    reading.Phrase = found.Phrase;
    reading.Position = found.Position;
    return reading;
}

}  // namespace velliqor
