// ExtractPhrase over the lines of the input into one table, with the
// built-in rows as they are at first and again with all of them on, and Add
// of raw phrases into another table kept beside a plain ordered reference. The table's
// order and counts are checked between lines too, since reading it orders
// the entries and later adds must merge into that order.

#include "engine/referrers/extract.h"
#include "engine/table/ranges.h"
#include "fuzzcheck.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using velliqor::TRange;
using velliqor::TRanges;

std::int64_t CheckTable(TRanges& ranges)
{
    ranges.BuildOrder();
    std::int64_t hits = 0;
    for (std::int32_t i = 0; i < ranges.Count(); ++i) {
        const TRange& entry = ranges.Get(i);
        FUZZ_CHECK(entry.Owner == &ranges);
        FUZZ_CHECK(entry.Hits >= 1);
        FUZZ_CHECK(entry.SingleWord == velliqor::IsSingleWord(entry.Phrase));
        if (i > 0) {
            const TRange& before = ranges.Get(i - 1);
            FUZZ_CHECK(velliqor::CompareKeys(before.Phrase, before.Position, entry.Phrase, entry.Position,
                                             before.Engine, entry.Engine) < 0);
        }
        std::int32_t found = -1;
        FUZZ_CHECK(ranges.Find(entry.Phrase, entry.Position, found, entry.Engine) && found == i);
        hits += entry.Hits;
    }
    return hits;
}

const velliqor::TSearchEngines& AllEnginesOn()
{
    static const velliqor::TSearchEngines engines = [] {
        std::vector<velliqor::TSearchEngine> rows = velliqor::SearchEngineTable();
        for (velliqor::TSearchEngine& row : rows) row.On = true;
        return velliqor::TSearchEngines(rows);
    }();
    return engines;
}

// What the rows read in one line, checked against the rows themselves.
std::optional<velliqor::TReferrer> ReadChecked(std::string_view line, std::string& scratch,
                                               const velliqor::TSearchEngines& engines)
{
    scratch.resize(line.size());
    const auto found = velliqor::FindReferrer(line, scratch.data(), engines);
    const char* end = line.data() + line.size();
    // Read from its first host text on, as the loader reads a line it cut
    // there, the line gives the same.
    if (const char* host = velliqor::FindSearchEngineHost(line.data(), end, engines); host != end) {
        std::string fromHostScratch(line.size(), '\0');
        const auto fromHost =
            velliqor::FindReferrer(line, fromHostScratch.data(), engines, static_cast<std::size_t>(host - line.data()));
        FUZZ_CHECK(fromHost.has_value() == found.has_value());
        if (found) {
            FUZZ_CHECK(fromHost->Phrase == found->Phrase && fromHost->Position == found->Position &&
                       fromHost->Engine == found->Engine);
        }
    }
    if (!found) return found;
    FUZZ_CHECK(!found->Phrase.empty());
    FUZZ_CHECK(found->Engine >= 0 && static_cast<std::size_t>(found->Engine) < engines.Rows().size());
    const velliqor::TSearchEngine& row = engines.Rows()[static_cast<std::size_t>(found->Engine)];
    FUZZ_CHECK(row.On);
    FUZZ_CHECK(line.find(row.Host) != std::string_view::npos);
    // The loader hands on only the lines that its host search marks.
    FUZZ_CHECK(velliqor::FindSearchEngineHost(line.data(), end, engines) != end);
    return found;
}

std::string Folded(std::string_view phrase)
{
    std::string key(phrase);
    for (char& c : key) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return key;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    velliqor::fuzz::TInput input(data, size);
    const std::uint8_t checkEvery = static_cast<std::uint8_t>(input.Byte() % 8 + 1);
    const std::string_view text = input.Rest();

    TRanges extracted;
    TRanges extractedAll;
    std::string scratch;
    TRanges added;
    // Folded phrase and position -> the first spelling and the hits.
    std::map<std::pair<std::string, std::int32_t>, std::pair<std::string, std::int32_t>> reference;
    std::int64_t hits = 0;
    std::size_t lineNumber = 0;
    for (std::size_t begin = 0; begin <= text.size();) {
        std::size_t end = text.find('\n', begin);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(begin, end - begin);
        begin = end + 1;

        velliqor::ExtractPhrase(line, extracted);
        velliqor::ExtractPhrase(line, extractedAll, AllEnginesOn());
        // Google comes first in both tables: whatever it reads stands, and
        // more rows on can only find more.
        const auto google = ReadChecked(line, scratch, velliqor::DefaultSearchEngines());
        const std::string googlePhrase(google ? google->Phrase : std::string_view());
        const auto any = ReadChecked(line, scratch, AllEnginesOn());
        FUZZ_CHECK(!google || (any && any->Engine == google->Engine && any->Phrase == googlePhrase &&
                               any->Position == google->Position));
        // The raw line as a phrase too, with a position from its length, so
        // that equal keys in other letter cases meet.
        const auto position = static_cast<std::int32_t>(line.size() % 5) - 1;
        added.Add(line, position);
        auto [place, isNew] = reference.try_emplace({Folded(line), position}, std::string(line), 0);
        ++place->second.second;

        if (++lineNumber % checkEvery == 0) {
            const std::int64_t now = CheckTable(extracted);
            // One line adds at most one hit.
            FUZZ_CHECK(now >= hits && now - hits <= static_cast<std::int64_t>(checkEvery));
            hits = now;
            CheckTable(added);
        }
    }
    const std::int64_t now = CheckTable(extracted);
    FUZZ_CHECK(now >= hits && now <= static_cast<std::int64_t>(lineNumber));
    FUZZ_CHECK(CheckTable(extractedAll) >= now);
    CheckTable(added);

    FUZZ_CHECK(added.Count() == static_cast<std::int32_t>(reference.size()));
    std::int32_t i = 0;
    for (const auto& [key, value] : reference) {
        const TRange& entry = added.Get(i++);
        FUZZ_CHECK(entry.Phrase == value.first);
        FUZZ_CHECK(entry.Position == key.second);
        FUZZ_CHECK(entry.Hits == value.second);
    }
    return 0;
}
