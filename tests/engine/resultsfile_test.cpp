// Results files: a load that takes parts of the logs as results files gives
// the table that one load of the logs gives, to the last byte, day and
// spelling; every phrase byte survives; a file that is cut, damaged or of a
// newer version is an error naming it, and never part of a table.

#include "engine/load/loader.h"
#include "engine/referrers/enginerow.h"
#include "engine/resultsfile/resultsfile.h"
#include "engine/table/ranges.h"
#include "randomlog.h"
#include "resultsbody.h"
#include "streams/filestream.h"
#include "support/testfiles.h"

#include <gtest/gtest.h>
#include <zstd.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace velliqor {
namespace {

using test::Stamp;
using test::TResultsBody;
using test::TTempFolder;

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Lines over forty days, not in order, ending in LF, CR LF or CR: phrases
// in several spellings (one longer than a case mask covers), positions,
// Google and Bing and a shop's own search, lines without a timestamp and
// lines without a phrase.
std::string MakeLog()
{
    const std::string longPhrase = "a phrase that runs on for well over sixty four bytes so it is spelled by number";
    std::string longUpper = longPhrase;
    for (char& c : longUpper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string phrases[] = {"red shoes", "Red Shoes", "RED SHOES", "blue hat", "BLUE HAT",
                                   "green",     "a b c",     longPhrase,  longUpper};
    const char* const ends[] = {"\n", "\r\n", "\r"};
    std::mt19937 random(11);
    const TDay first = DayOf(2024, 2, 20);
    std::string log;
    for (int i = 0; i < 1500; ++i) {
        const std::string phrase = phrases[random() % std::size(phrases)];
        const std::string referrer = test::RandomReferrer(random, phrase, true);
        const bool dated = random() % 10 != 0;
        const TDay day = first + static_cast<TDay>(random() % 40);
        log += "10.0.0.1 - - " + (dated ? Stamp(day) : std::string("-")) + " \"GET / HTTP/1.1\" 200 5 \"" + referrer +
               "\" \"Mozilla/5.0\"" + ends[random() % 3];
    }
    return log;
}

TSearchEngine ShopRow() { return {"Shop", "shop.example/search", {"q="}, "page=", TPositionMeaning::Page1, 20, true}; }

// The rows named, on, in this order; the other built-in rows after them, off.
TLoadOptions WithEngines(const std::vector<std::string>& names)
{
    std::vector<TSearchEngine> rows;
    std::vector<TSearchEngine> rest = SearchEngineTable();
    rest.push_back(ShopRow());
    for (const std::string& name : names) {
        const auto row = std::find_if(rest.begin(), rest.end(), [&](const auto& r) { return r.Name == name; });
        rows.push_back(*row);
        rows.back().On = true;
        rest.erase(row);
    }
    for (TSearchEngine& row : rest) {
        if (row.Name == "Shop") continue;
        row.On = false;
        rows.push_back(row);
    }
    TLoadOptions options;
    options.Engines = TSearchEngines(rows);
    return options;
}

// Everything a table shows, engines by name: its rows in key order with
// their hits by day and scores, its maxima, and the table of all its days
// and of each day, whose phrases are spelled as the first hit there.
struct TImage {
    struct TRow {
        std::string Phrase;
        std::int32_t Position;
        std::int32_t Hits;
        std::string Engine;
        double Score;
        std::vector<TDayHits> Days;
        bool operator==(const TRow&) const = default;
    };
    std::vector<TRow> Rows;
    std::int32_t MaxHits = 0;
    std::int32_t MaxPosition = 0;
    bool SeveralEngines = false;
    std::optional<TDaySpan> DaysSeen;
    std::int64_t HitsWithoutDay = 0;
    std::vector<std::vector<TRow>> Spans;
    bool operator==(const TImage&) const = default;
};

std::vector<TImage::TRow> RowsOf(const TRanges& table)
{
    std::vector<TImage::TRow> rows;
    for (std::int32_t i = 0; i < table.Count(); ++i) {
        const TRange& e = table.Get(i);
        rows.push_back({std::string(e.Phrase), e.Position, e.Hits, std::string(table.EngineName(e.Engine)),
                        e.ComputeScore(), table.DaysOf(e)});
    }
    return rows;
}

TImage ImageOf(const TRanges& table)
{
    TImage image{RowsOf(table),
                 table.MaxHits,
                 table.MaxPosition,
                 table.SeveralEngines(),
                 table.DaysSeen(),
                 table.HitsWithoutDay(),
                 {}};
    std::vector<TDaySpan> spans{kAllDays};
    if (const auto seen = table.DaysSeen()) {
        for (TDay day = seen->First; day <= seen->Last; ++day) spans.push_back({day, day});
    }
    for (const TDaySpan span : spans) {
        TRanges part;
        part.FillFromDays(table, span);
        image.Spans.push_back(RowsOf(part));
    }
    return image;
}

void PrintTo(const TImage& image, std::ostream* out) { *out << image.Rows.size() << " rows"; }

struct TLoaded {
    TLoadResult Result;
    TImage Image;
};

TLoaded Load(const std::vector<std::string>& names, const TLoadOptions& options)
{
    TRanges table;
    TLoadObserver observer;
    TLoaded loaded;
    loaded.Result = LoadLogs(names, table, observer, options);
    loaded.Image = ImageOf(table);
    return loaded;
}

void Save(const std::vector<std::string>& names, const TLoadOptions& options, const std::string& fileName)
{
    TRanges table;
    TLoadObserver observer;
    const TLoadResult result = LoadLogs(names, table, observer, options);
    WriteResultsFile(fileName, table, result);
}

void ExpectSameLoad(const TLoaded& got, const TLoaded& expected)
{
    EXPECT_EQ(got.Image, expected.Image);
    EXPECT_EQ(got.Result.Lines, expected.Result.Lines);
    EXPECT_EQ(got.Result.LinesWithoutDate, expected.Result.LinesWithoutDate);
    EXPECT_EQ(got.Result.Logs, expected.Result.Logs);
}

// Where a log is cut: just after an LF, between the CR and the LF of a
// pair, just after a CR alone, or inside a line (which then counts as two).
enum class TCut { AfterLf, InsideCrLf, AfterCr, InsideLine };

std::size_t CutPoint(const std::string& log, TCut cut, std::size_t near)
{
    for (std::size_t at = near; at + 1 < log.size(); ++at) {
        const char before = log[at - 1];
        const char after = log[at];
        const bool found = cut == TCut::AfterLf      ? before == '\n'
                           : cut == TCut::InsideCrLf ? before == '\r' && after == '\n'
                           : cut == TCut::AfterCr    ? before == '\r' && after != '\n'
                                                  : before != '\r' && before != '\n' && after != '\r' && after != '\n';
        if (found) return at;
    }
    ADD_FAILURE() << "no cut found";
    return near;
}

TEST(ResultsFile, PartsSavedAndMergedAreOneLoadOfTheLogs)
{
    const std::string log = MakeLog();
    // How each part is given to the last load: as itself, as its results
    // file, or (for the daily job) every part added to one results file.
    enum class TPlan { AllSaved, Mixed, Growing };
    struct TCase {
        std::vector<TCut> cuts;
        TPlan plan;
        std::vector<std::string> saveEngines;
        std::vector<std::string> mergeEngines;
        // One load of the logs with these rows gives the same table.
        std::vector<std::string> loadEngines;
    };
    const std::vector<std::string> google{"Google"};
    const std::vector<std::string> all{"Google", "Bing", "Shop"};
    const std::vector<std::string> reordered{"Shop", "Bing", "Google"};
    const TCase cases[] = {
        {{TCut::AfterLf, TCut::InsideCrLf}, TPlan::AllSaved, google, google, google},
        {{TCut::AfterLf, TCut::InsideCrLf}, TPlan::AllSaved, all, all, all},
        {{TCut::AfterCr, TCut::AfterLf}, TPlan::Mixed, all, all, all},
        {{TCut::InsideCrLf, TCut::AfterCr}, TPlan::Growing, all, all, all},
        {{TCut::InsideLine, TCut::AfterLf}, TPlan::AllSaved, all, all, all},
        {{TCut::InsideLine, TCut::InsideCrLf}, TPlan::Growing, google, google, google},
        // Rows matched by name whatever their order, or whether they are on
        // or there at all (Shop is appended): every part is a results file,
        // so the merge reads no line itself.
        {{TCut::AfterLf, TCut::AfterCr}, TPlan::AllSaved, reordered, all, all},
        {{TCut::InsideCrLf, TCut::AfterLf}, TPlan::Growing, all, google, all},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "cuts " << static_cast<int>(c.cuts[0]) << "," << static_cast<int>(c.cuts[1])
                                        << ", plan " << static_cast<int>(c.plan) << ", engines " << c.saveEngines.size()
                                        << "/" << c.mergeEngines.size());
        TTempFolder folder;
        const std::size_t first = CutPoint(log, c.cuts[0], log.size() / 3);
        const std::size_t second = CutPoint(log, c.cuts[1], 2 * log.size() / 3);
        const std::vector<std::string> logs{folder.Write("part1.log", log.substr(0, first)),
                                            folder.Write("part2.log", log.substr(first, second - first)),
                                            folder.Write("part3.log", log.substr(second))};
        const TLoadOptions save = WithEngines(c.saveEngines);
        const TLoadOptions merge = WithEngines(c.mergeEngines);
        std::vector<std::string> names;
        if (c.plan == TPlan::Growing) {
            const std::string kept = folder.Path() + "/all.vqr";
            Save({logs[0]}, save, kept);
            for (std::size_t i = 1; i < logs.size(); ++i) Save({kept, logs[i]}, save, kept);
            names = {kept};
        } else {
            for (std::size_t i = 0; i < logs.size(); ++i) {
                if (c.plan == TPlan::Mixed && i == 1) {
                    names.push_back(logs[i]);
                    continue;
                }
                names.push_back(logs[i] + ".vqr");
                Save({logs[i]}, save, names.back());
            }
        }
        const TLoaded merged = Load(names, merge);
        const TLoaded expected = Load(logs, WithEngines(c.loadEngines));
        ExpectSameLoad(merged, expected);
        EXPECT_FALSE(expected.Image.Rows.empty());
        EXPECT_GT(expected.Result.LinesWithoutDate, 0);

        const bool onLineBreaks = c.cuts[0] != TCut::InsideLine && c.cuts[1] != TCut::InsideLine;
        const TLoaded whole = Load({folder.Write("whole.log", log)}, WithEngines(c.loadEngines));
        if (onLineBreaks) {
            EXPECT_EQ(merged.Image, whole.Image);
            EXPECT_EQ(merged.Result.Lines, whole.Result.Lines);
        } else {
            EXPECT_EQ(merged.Result.Lines, whole.Result.Lines + 1);
        }
    }
}

// A results file compressed whole after it was saved is a results file
// still, alone and beside a log, whether the files are read one at a time
// or at once.
TEST(ResultsFile, AResultsFileCompressedWholeIsReadAsOne)
{
    TTempFolder folder;
    const std::string log = MakeLog();
    const std::size_t cut = CutPoint(log, TCut::AfterLf, log.size() / 2);
    const std::string first = folder.Write("part1.log", log.substr(0, cut));
    const std::string second = folder.Write("part2.log", log.substr(cut));
    TLoadOptions options = WithEngines({"Google", "Bing", "Shop"});
    const std::string saved = folder.Path() + "/part1.vqr";
    Save({first}, options, saved);
    const std::string bytes = ReadBytes(saved);
    const TLoaded alone = Load({saved}, options);
    const TLoaded beside = Load({saved, second}, options);
    ASSERT_FALSE(alone.Image.Rows.empty());

    const std::pair<const char*, std::string> compressed[] = {
        {".gz", test::Gzip(bytes)},
        {".xz", test::CompressedBy("xz -c", bytes)},
        {".bz2", test::CompressedBy("bzip2 -c", bytes)},
        {".zst", test::CompressedBy("zstd -q -c", bytes)},
    };
    for (const auto& [suffix, data] : compressed) {
        SCOPED_TRACE(suffix);
        const std::string name = folder.Write(std::string("part1.vqr") + suffix, data);
        for (const unsigned atOnce : {1u, 2u}) {
            options.FilesAtOnce = atOnce;
            ExpectSameLoad(Load({name}, options), alone);
            ExpectSameLoad(Load({name, second}, options), beside);
        }
    }
}

// More hits of one key on one day than a settled run holds, split between
// two files.
TEST(ResultsFile, ADaysHitsBeyondOneRunMergeExactly)
{
    TTempFolder folder;
    const std::string line = "1.2.3.4 - - " + Stamp(DayOf(2024, 3, 1)) +
                             " \"GET / HTTP/1.1\" 200 5 \"https://www.google.com/search?q=Shoes\" \"-\"\n";
    const std::string other = "1.2.3.4 - - " + Stamp(DayOf(2024, 3, 1)) +
                              " \"GET / HTTP/1.1\" 200 5 \"https://www.google.com/search?q=SHOES\" \"-\"\n";
    std::string first, second;
    for (int i = 0; i < 30000; ++i) first += line;
    second = other;
    for (int i = 0; i < 40000; ++i) second += i % 2 ? line : other;
    const std::vector<std::string> logs{folder.Write("1.log", first), folder.Write("2.log", second)};
    Save({logs[0]}, {}, logs[0] + ".vqr");
    Save({logs[1]}, {}, logs[1] + ".vqr");
    const TLoaded merged = Load({logs[0] + ".vqr", logs[1] + ".vqr"}, {});
    const TLoaded expected = Load(logs, {});
    ExpectSameLoad(merged, expected);
    ASSERT_EQ(merged.Image.Rows.size(), 1u);
    EXPECT_EQ(merged.Image.Rows[0].Days, (std::vector<TDayHits>{{DayOf(2024, 3, 1), 70001}}));
}

// Engine clicks without a phrase are entries of an empty phrase in a file
// saved with them: read back where the load keeps them, counted either
// way. A file saved without them holds none.
TEST(ResultsFile, ClicksWithoutAPhraseReadBackAsTheLoadAsks)
{
    TTempFolder folder;
    std::mt19937 random(5);
    std::string log = MakeLog();
    for (int i = 0; i < 300; ++i) {
        const char* const referrers[] = {"https://www.google.com/", "https://www.google.de/?start=10",
                                         "https://www.bing.com/"};
        const bool dated = i % 7 != 0;
        log += "10.0.0.1 - - " + (dated ? Stamp(DayOf(2024, 3, 1) + i % 9) : std::string("-")) +
               " \"GET / HTTP/1.1\" 200 5 \"" + referrers[random() % 3] + "\" \"Mozilla/5.0\"\n";
    }
    const std::string name = folder.Write("access.log", log);
    const auto options = [](bool keep) {
        TLoadOptions options = WithEngines({"Google", "Bing", "Shop"});
        options.KeepClicksWithoutPhrase = keep;
        return options;
    };
    const TLoaded without = Load({name}, options(false));
    const TLoaded with = Load({name}, options(true));
    ASSERT_NE(with.Image.Rows.front().Phrase, without.Image.Rows.front().Phrase);
    ASSERT_EQ(with.Image.Rows.front().Phrase, "");
    const std::vector<std::int64_t> none(without.Result.ClicksWithoutPhrase.size());
    ASSERT_NE(without.Result.ClicksWithoutPhrase, none);
    for (const bool saved : {false, true}) {
        const std::string file = folder.Path() + (saved ? "/with.vqr" : "/without.vqr");
        Save({name}, options(saved), file);
        for (const bool merged : {false, true}) {
            SCOPED_TRACE(testing::Message() << "saved " << saved << ", merged " << merged);
            const TLoaded read = Load({file}, options(merged));
            ExpectSameLoad(read, saved && merged ? with : without);
            EXPECT_EQ(read.Result.ClicksWithoutPhrase, saved ? without.Result.ClicksWithoutPhrase : none);
        }
    }
    // Beside a log, a file's clicks add up with the log's.
    const TLoaded twice = Load({name, name}, options(true));
    const TLoaded beside = Load({folder.Path() + "/with.vqr", name}, options(true));
    ExpectSameLoad(beside, twice);
    EXPECT_EQ(beside.Result.ClicksWithoutPhrase, twice.Result.ClicksWithoutPhrase);
}

TEST(ResultsFile, AnEngineRowTheLoadLacksIsAddedByName)
{
    TTempFolder folder;
    const std::string shop = "1.2.3.4 - - " + Stamp(DayOf(2024, 3, 1)) +
                             " \"GET / HTTP/1.1\" 200 5 \"https://shop.example/search?q=hat&page=2\" \"-\"\n";
    const std::string log = folder.Write("shop.log", shop);
    Save({log}, WithEngines({"Google", "Shop"}), log + ".vqr");

    TRanges table;
    TLoadObserver observer;
    LoadLogs({log + ".vqr"}, table, observer, TLoadOptions{});
    ASSERT_EQ(table.Count(), 1);
    EXPECT_EQ(table.EngineName(table.Get(0).Engine), "Shop");
    EXPECT_EQ(table.Engines().back().Name, "Shop");
    EXPECT_EQ(table.Engines().size(), SearchEngineTable().size() + 1);
    EXPECT_TRUE(table.SeveralEngines());
    EXPECT_EQ(table.Get(0).Position, 20);
}

using TByEngine = std::vector<std::pair<std::string, std::int32_t>>;

// The hits of a load of `names` by engine row name, in key order, for logs
// and results files that hold one key alone: the shop's hat on page 2. The
// table's engine rows are named apart.
TByEngine HatHitsByEngine(const std::vector<std::string>& names, const TLoadOptions& options)
{
    TRanges table;
    TLoadObserver observer;
    LoadLogs(names, table, observer, options);
    TByEngine hits;
    for (std::int32_t i = 0; i < table.Count(); ++i) {
        EXPECT_EQ(table.Get(i).Phrase, "hat");
        EXPECT_EQ(table.Get(i).Position, 20);
        hits.emplace_back(table.EngineName(table.Get(i).Engine), table.Get(i).Hits);
    }
    const std::vector<TEngineLabel>& rows = table.Engines();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(SameEngineName(rows[i].Name, rows[j].Name)) << rows[i].Name;
    }
    return hits;
}

// Rows of one name, letter case aside, are one engine when their charsets
// are one; a row of another charset is another engine, appended under a
// name that tells it apart, which a table saved and merged again finds.
TEST(ResultsFile, EngineRowsOfOneNameAndAnotherCharsetAreNamedApart)
{
    TTempFolder folder;
    const std::string log =
        folder.Write("shop.log", "1.2.3.4 - - " + Stamp(DayOf(2024, 3, 1)) +
                                     " \"GET / HTTP/1.1\" 200 5 \"https://shop.example/search?q=hat&page=2\" \"-\"\n");
    const auto saved = [&](const std::string& name, const std::string& rowName, const std::string& charset) {
        TSearchEngine row = ShopRow();
        row.Name = rowName;
        row.Charset = charset;
        TLoadOptions options;
        options.Engines = TSearchEngines({row});
        const std::string path = folder.Path() + "/" + name;
        Save({log}, options, path);
        return path;
    };
    const std::string plain = saved("plain.vqr", "Shop", "");
    const std::string chinese = saved("chinese.vqr", "Shop", "GB18030");
    const std::string lower = saved("lower.vqr", "shop", "");
    const std::string merged = folder.Path() + "/merged.vqr";
    Save({plain, chinese}, {}, merged);

    struct TCase {
        std::vector<std::string> names;
        TLoadOptions options;
        TByEngine hits;  // by engine row name, in key order
    } cases[] = {
        {{plain, chinese}, {}, {{"Shop", 1}, {"Shop (GB18030)", 1}}},
        {{chinese, plain}, {}, {{"Shop", 1}, {"Shop (Windows-1252)", 1}}},
        {{plain, lower}, {}, {{"Shop", 2}}},
        {{merged, chinese}, {}, {{"Shop", 1}, {"Shop (GB18030)", 2}}},
        {{chinese}, WithEngines({"Google", "Shop"}), {{"Shop (GB18030)", 1}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.names.front() + ", " + c.names.back());
        EXPECT_EQ(HatHitsByEngine(c.names, c.options), c.hits);
    }
}

// A site's own search row of one name but another host text is another
// engine, whether the row comes from a results file or the load: appended
// under a name that tells it apart by its host text, keeping its own hits,
// which a table saved and merged again finds. A file of version 1 keeps no
// host texts, so its rows are matched by name and charset alone; a row it
// adds takes the host text of the first row with one that meets it.
TEST(ResultsFile, EngineRowsOfOneNameAndAnotherHostTextAreNamedApart)
{
    TTempFolder folder;
    // One key at each site, hat on page 2 (offset 20): one hit at shop A,
    // two at shop B.
    const auto line = [](const std::string& host) {
        return "1.2.3.4 - - " + Stamp(DayOf(2024, 3, 1)) + " \"GET / HTTP/1.1\" 200 5 \"https://" + host +
               "?q=hat&page=2\" \"-\"\n";
    };
    const std::string logA = folder.Write("a.log", line("shop.example/search"));
    const std::string logB = folder.Write("b.log", line("shop-b.example/search") + line("shop-b.example/search"));
    const std::string longHost = "shop-b.example/" + std::string(70, 'x');
    const std::string logLong = folder.Write("long.log", line(longHost) + line(longHost));
    const auto shop = [](const std::string& host, const std::string& charset = "") {
        TSearchEngine row = ShopRow();
        row.Host = host;
        row.Charset = charset;
        TLoadOptions options;
        options.Engines = TSearchEngines({row});
        return options;
    };
    const auto saved = [&](const std::string& name, const std::string& log, const TLoadOptions& options) {
        const std::string path = folder.Path() + "/" + name;
        Save({log}, options, path);
        return path;
    };
    const std::string a = saved("a.vqr", logA, shop("shop.example/search"));
    const std::string b = saved("b.vqr", logB, shop("shop-b.example/search"));
    const std::string bChinese = saved("b-chinese.vqr", logB, shop("shop-b.example/search", "GB18030"));
    const std::string bLong = saved("b-long.vqr", logLong, shop(longHost));
    const std::string merged = folder.Path() + "/merged.vqr";
    Save({a, b}, {}, merged);
    // Shop's one hit of hat on page 2, in a file of version 1.
    TResultsBody body;
    body.Number(1).Number(0).Number(1).Text("old.log").Number(100).Number(1);
    body.Number(0).Number(1).Text("Shop").Text("");
    body.Number(1).Signed(DayOf(2024, 3, 1));
    body.Number(1).Text("hat").Signed(20).Number(1).Number(1).Number(1).Number(0).Number(1 << 1);
    const std::string old = folder.Write("old.vqr", body.End().File());

    struct TCase {
        const char* what;
        std::vector<std::string> names;
        TLoadOptions options;
        TByEngine hits;  // by engine row name, in key order
    } cases[] = {
        {"two sites", {a, b}, {}, {{"Shop", 1}, {"Shop (shop-b.example/search)", 2}}},
        {"two sites the other way", {b, a}, {}, {{"Shop", 2}, {"Shop (shop.example/search)", 1}}},
        {"one site twice", {a, a}, {}, {{"Shop", 2}}},
        {"the load's own row", {a}, WithEngines({"Google", "Shop"}), {{"Shop", 1}}},
        {"the load's row of another site", {b}, WithEngines({"Google", "Shop"}), {{"Shop (shop-b.example/search)", 2}}},
        {"a log of the other site",
         {a, logB},
         shop("shop-b.example/search"),
         {{"Shop", 2}, {"Shop (shop.example/search)", 1}}},
        {"a merge merged again", {merged, b}, {}, {{"Shop", 1}, {"Shop (shop-b.example/search)", 4}}},
        {"another charset too", {a, bChinese}, {}, {{"Shop", 1}, {"Shop (GB18030)", 2}}},
        {"a long host text",
         {a, bLong},
         {},
         {{"Shop", 1}, {"Shop (shop-b.example/" + std::string(49, 'x') + "...)", 2}}},
        {"version 1, then a site", {old, b}, {}, {{"Shop", 3}}},
        {"a site, then version 1", {b, old}, {}, {{"Shop", 3}}},
        {"version 1 in a load", {old}, WithEngines({"Google", "Shop"}), {{"Shop", 1}}},
        {"version 1, then two sites", {old, a, b}, {}, {{"Shop", 2}, {"Shop (shop-b.example/search)", 2}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(HatHitsByEngine(c.names, c.options), c.hits);
    }
}

// Every byte value, in a phrase of its own and all in one, in two spellings
// on two days; a phrase longer than a case mask in two spellings.
TEST(ResultsFile, EveryPhraseByteSurvivesTheRoundTrip)
{
    TRanges table;
    std::string all;
    for (int b = 0; b < 256; ++b) {
        const std::string phrase(1, static_cast<char>(b));
        table.Add(phrase, b % 3 - 1, -1, DayOf(2024, 1, 1) + b % 5);
        all += phrase;
    }
    std::string upper = all;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    table.Add(all, 7, -1, DayOf(2024, 1, 2));
    table.Add(upper, 7, -1, DayOf(2024, 1, 1));
    table.Add(upper, 7, -1, kNoDay);
    table.Add(all, 7, -1, DayOf(2024, 1, 2));
    table.BuildOrder();
    table.StoreMaxima();

    TTempFolder folder;
    const std::string file = folder.Path() + "/bytes.vqr";
    TLoadResult load;
    load.Lines = 300;
    load.LinesWithoutDate = 1;
    load.Logs = {{std::string("name \x01\xFF\n", 8), 12, 300}};
    WriteResultsFile(file, table, load);

    TRanges read;
    TLoadObserver observer;
    const TLoadResult result = LoadLogs({file}, read, observer);
    EXPECT_EQ(ImageOf(read), ImageOf(table));
    EXPECT_EQ(read.Count(), 257);
    EXPECT_EQ(result.Lines, 300);
    EXPECT_EQ(result.LinesWithoutDate, 1);
    EXPECT_EQ(result.Logs, load.Logs);
}

// A small results file of two engines, days and spellings, and its table.
struct TSample {
    TTempFolder Folder;
    std::string File;
    std::string Bytes;
    TImage Image;

    TSample()
    {
        const std::string log = Folder.Write("sample.log", MakeLog().substr(0, 6000));
        File = Folder.Path() + "/sample.vqr";
        Save({log}, WithEngines({"Google", "Bing"}), File);
        Bytes = ReadBytes(File);
        Image = Load({log}, WithEngines({"Google", "Bing"})).Image;
    }
    // The message of a load of `bytes` as a results file, or "" when it
    // loads; an error leaves the table empty.
    std::string LoadError(const std::string& bytes, TImage* image = nullptr) const
    {
        const std::string name = Folder.Write("changed.vqr", bytes);
        TRanges table;
        TLoadObserver observer;
        try {
            LoadLogs({name}, table, observer, WithEngines({"Google", "Bing"}));
        } catch (const ELoadError& e) {
            EXPECT_EQ(table.Count(), 0);
            EXPECT_EQ(e.FileName, name);
            const std::string prefix = "Cannot read file \"" + name + "\": ";
            EXPECT_EQ(std::string(e.what()).rfind(prefix, 0), 0u) << e.what();
            return std::string(e.what()).substr(prefix.size());
        }
        if (image) *image = ImageOf(table);
        return "";
    }
};

std::string WithHeader(std::string bytes, std::uint32_t version, std::uint32_t readableFrom)
{
    for (std::size_t i = 0; i < 4; ++i) {
        bytes[8 + i] = static_cast<char>(version >> (8 * i));
        bytes[12 + i] = static_cast<char>(readableFrom >> (8 * i));
    }
    return bytes;
}

// The file with its body decoded, changed by `change` and compressed again.
std::string WithBody(const std::string& file, const std::function<void(std::string&)>& change)
{
    const std::string frame = file.substr(16);
    std::string body(ZSTD_getFrameContentSize(frame.data(), frame.size()) == ZSTD_CONTENTSIZE_UNKNOWN
                         ? 1 << 22
                         : ZSTD_getFrameContentSize(frame.data(), frame.size()),
                     '\0');
    const std::size_t size = ZSTD_decompress(body.data(), body.size(), frame.data(), frame.size());
    EXPECT_FALSE(ZSTD_isError(size));
    body.resize(size);
    change(body);
    std::string packed(ZSTD_compressBound(body.size()), '\0');
    packed.resize(ZSTD_compress(packed.data(), packed.size(), body.data(), body.size(), 3));
    return file.substr(0, 16) + packed;
}

TEST(ResultsFile, ACutOrDamagedFileIsAnErrorNamingIt)
{
    const TSample sample;
    ASSERT_EQ(sample.LoadError(sample.Bytes), "");
    for (std::size_t size = 1; size < sample.Bytes.size(); ++size)
        EXPECT_EQ(sample.LoadError(sample.Bytes.substr(0, size)), "results file cut short") << size;

    // Past the magic, a changed byte is an error or, where zstd's frame
    // header leaves a choice, the very same table.
    int errors = 0;
    for (std::size_t at = kResultsFileMagic.size(); at < sample.Bytes.size(); ++at) {
        std::string bytes = sample.Bytes;
        bytes[at] = static_cast<char>(bytes[at] ^ 0x24);
        TImage image;
        if (!sample.LoadError(bytes, &image).empty())
            ++errors;
        else
            EXPECT_EQ(image, sample.Image) << at;
    }
    EXPECT_GT(errors, static_cast<int>(sample.Bytes.size() * 9 / 10));

    struct TCase {
        std::string bytes;
        std::string error;
    } cases[] = {
        {sample.Bytes + "x", "damaged results file (data after the end)"},
        {sample.Bytes + sample.Bytes.substr(16), "damaged results file (data after the end)"},
        {WithBody(sample.Bytes, [](std::string& body) { body += "more"; }),
         "damaged results file (data after the end)"},
        {WithBody(sample.Bytes, [](std::string& body) { body.resize(body.size() - 1); }), "results file cut short"},
        {WithBody(sample.Bytes, [](std::string& body) { body.back() = 'X'; }), "damaged results file (no end)"},
        {WithHeader(sample.Bytes, 0, 0), "damaged results file (version)"},
        {WithHeader(sample.Bytes, 1, 2), "damaged results file (version)"},
        {WithHeader(sample.Bytes, 4, 3),
         "results file of version 4, made by a newer Velliqor: this one reads up to version 2"},
    };
    for (const TCase& c : cases) EXPECT_EQ(sample.LoadError(c.bytes), c.error);
}

// The engine rows hold their host texts, which a reader of version 1 would
// take for the days: the header sends it away with its message of a newer
// version.
TEST(ResultsFile, AFileWrittenIsReadFromVersion2On)
{
    const TSample sample;
    EXPECT_EQ(sample.Bytes.substr(8, 8), std::string("\x02\0\0\0\x02\0\0\0", 8)) << "version, oldest readable";
}

TEST(ResultsFile, ANewerVersionThatOlderOnesCanReadIsRead)
{
    const TSample sample;
    TImage image;
    const std::string newer =
        WithBody(WithHeader(sample.Bytes, 3, 2), [](std::string& body) { body += "what a later version adds"; });
    EXPECT_EQ(sample.LoadError(newer, &image), "");
    EXPECT_EQ(image, sample.Image);
}

TEST(ResultsFile, AFileOfAnotherKindIsNoResultsFile)
{
    TTempFolder folder;
    const std::string name = folder.Write("a.log", "just a line\n");
    TFileStream file(name);
    TRanges table;
    try {
        ReadResults(file, table);
        ADD_FAILURE() << "read";
    } catch (const EResultsFileError& e) {
        EXPECT_STREQ(e.what(), "not a results file");
    }
    EXPECT_FALSE(IsResultsFile(name));
}

TEST(ResultsFile, WritingReplacesTheFileWholeOrNotAtAll)
{
    TTempFolder folder;
    TRanges table;
    table.Add("hat", 3);
    table.BuildOrder();
    table.StoreMaxima();
    const std::string file = folder.Path() + "/kept.vqr";

    // A file replaced keeps its mode; a symbolic link is written through.
    ASSERT_EQ(std::system(("echo old > '" + file + "' && chmod 640 '" + file + "'").c_str()), 0);
    const std::string link = folder.Path() + "/link.vqr";
    std::filesystem::create_symlink(file, link);
    WriteResultsFile(link, table, {});
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_TRUE(IsResultsFile(file));
    struct stat status;
    ASSERT_EQ(::stat(file.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0640u);

    const auto failure = [&](const std::string& name) -> std::string {
        try {
            WriteResultsFile(name, table, {});
        } catch (const EResultsWriteError& e) {
            return e.what();
        }
        return "";
    };
    const std::string missing = folder.Path() + "/no/such.vqr";
    EXPECT_EQ(failure(missing), "Cannot write file \"" + missing + "\": No such file or directory");
    const std::string folderName = folder.Path() + "/a folder";
    std::filesystem::create_directory(folderName);
    EXPECT_EQ(failure(folderName), "Cannot write file \"" + folderName + "\": Is a directory");
    // No temporary file is left behind.
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"a folder", "kept.vqr", "link.vqr"}));
}

// A rename would put a file where a device, a FIFO or a looping link was:
// the save is refused and the name left as it was.
TEST(ResultsFile, WritingRefusesANameThatIsNoRegularFile)
{
    TTempFolder folder;
    TRanges table;
    table.Add("hat", 3);
    table.BuildOrder();
    table.StoreMaxima();
    for (const test::TNoFileName& name : test::MakeNamesOfNoFile(folder.Path())) {
        const std::string before = test::NodeIdentity(name.Path);
        try {
            WriteResultsFile(name.Path, table, {});
            ADD_FAILURE() << name.Path << " written";
        } catch (const EResultsWriteError& e) {
            EXPECT_EQ(e.what(), "Cannot write file \"" + name.Path + "\": " + name.Reason);
        }
        EXPECT_EQ(test::NodeIdentity(name.Path), before) << name.Path;
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        EXPECT_FALSE(entry.path().filename().string().ends_with(".tmp")) << entry.path();
}

}  // namespace
}  // namespace velliqor
