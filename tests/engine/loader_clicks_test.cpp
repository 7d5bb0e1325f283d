// Engine clicks without a phrase in a load: counted on every way a file is
// read, and entries of the table, their phrase empty, only on request,
// beside phrase entries that stay exactly as they are without them.

#include "engine/load/loader.h"
#include "engine/table/ranges.h"
#include "support/testfiles.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace velliqor {
namespace {

using test::LogLine;

struct TEntry {
    std::string phrase;
    int position;
    int hits;
    std::string engine;
    double score;
    bool operator==(const TEntry&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TEntry& e)
{
    return out << "(" << e.phrase << ", " << e.position << ", " << e.hits << ", " << e.engine << ", " << e.score << ")";
}

std::vector<TEntry> Entries(const TRanges& ranges)
{
    std::vector<TEntry> out;
    for (int i = 0; i < ranges.Count(); ++i) {
        const TRange& e = ranges.Get(i);
        out.push_back(
            {std::string(e.Phrase), e.Position, e.Hits, std::string(ranges.EngineName(e.Engine)), e.ComputeScore()});
    }
    return out;
}

// 100 rounds of: Google phrases, Google and Bing clicks without one, and
// lines that hold a host text without being such a click.
std::string Log()
{
    std::string text;
    for (int i = 0; i < 100; ++i) {
        text += LogLine("https://www.google.com/search?q=red+shoes&start=10");
        text += LogLine("https://www.google.com/search?q=blue");
        text += LogLine("https://www.google.com/");
        text += LogLine("https://www.google.co.uk/");
        text += LogLine("https://m.google.com/search?start=20");
        text += LogLine("https://www.bing.com/");
        text += LogLine("https://www.notgoogle.com/");
        text += "10.0.0.2 - - [12/Dec/2026:10:18:00 +0000] \"GET / HTTP/1.1\" 200 5 \"-\" "
                "\"Mozilla/5.0 (compatible; Googlebot/2.1; +http://www.google.com/bot.html)\"\n";
    }
    return text;
}

TSearchEngines GoogleAndBing()
{
    std::vector<TSearchEngine> rows = SearchEngineTable();
    for (TSearchEngine& row : rows) row.On = row.Name == "Google" || row.Name == "Bing";
    return TSearchEngines(rows);
}

TEST(LoaderClicksWithoutPhrase, AreCountedAlwaysAndKeptOnRequestBesideTheSamePhraseRows)
{
    test::TTempFolder dir;
    const std::string text = Log();
    const std::string plain = dir.Write("access.log", text);
    const std::string gzip = dir.Write("access.log.gz", test::Gzip(text));
    const struct {
        const char* way;
        std::vector<std::string> files;
        unsigned scanThreads;
        unsigned filesAtOnce;
        int times;  // the log read that many times
    } ways[] = {
        {"one reading thread", {plain}, 1, 1, 1},
        {"scanning threads", {plain}, 3, 1, 1},
        {"beside the decoder", {gzip}, 1, 1, 1},
        {"files at once", {gzip, gzip}, 1, 2, 2},
    };
    const std::vector<TEntry> phrases = {{"blue", -1, 100, "Google", 0}, {"red shoes", 10, 100, "Google", 0}};
    const std::vector<TEntry> clicks = {
        {"", -1, 200, "Google", 0}, {"", -1, 100, "Bing", 0}, {"", 20, 100, "Google", 0}};
    for (const auto& way : ways) {
        TLoadOptions options;
        options.ChunkSize = 4096;
        options.ScanThreads = way.scanThreads;
        options.FilesAtOnce = way.filesAtOnce;
        options.Engines = GoogleAndBing();
        TLoadObserver observer;
        TRanges without;
        const TLoadResult counted = LoadLogs(way.files, without, observer, options);
        options.KeepClicksWithoutPhrase = true;
        TRanges with;
        const TLoadResult kept = LoadLogs(way.files, with, observer, options);

        std::vector<std::int64_t> byRow(options.Engines.Rows().size());
        byRow[0] = 300 * way.times;  // Google
        byRow[1] = 100 * way.times;  // Bing
        EXPECT_EQ(counted.ClicksWithoutPhrase, byRow) << way.way;
        EXPECT_EQ(kept.ClicksWithoutPhrase, byRow) << way.way;

        std::vector<TEntry> expected;
        for (const TEntry& e : phrases) expected.push_back({e.phrase, e.position, e.hits * way.times, e.engine, 0});
        for (std::size_t i = 0; i < expected.size(); ++i) expected[i].score = without.Get(int(i)).ComputeScore();
        EXPECT_EQ(Entries(without), expected) << way.way;
        // The clicks sort first, by their empty phrase; the phrase rows and
        // their scores follow as they were.
        for (auto e = clicks.rbegin(); e != clicks.rend(); ++e) {
            expected.insert(expected.begin(), {e->phrase, e->position, e->hits * way.times, e->engine, 0});
        }
        std::vector<TEntry> got = Entries(with);
        for (std::size_t i = 0; i < clicks.size() && i < got.size(); ++i) got[i].score = 0;
        EXPECT_EQ(got, expected) << way.way;
        EXPECT_EQ(with.MaxHits, without.MaxHits) << way.way;
        EXPECT_EQ(with.MaxPosition, without.MaxPosition) << way.way;
        EXPECT_EQ(kept.Lines, counted.Lines) << way.way;
    }
}

}  // namespace
}  // namespace velliqor
