// Results files that ask for more than any load could have left in them: a
// count or a length beyond what a load makes is refused before it costs
// memory or time, and the writer never writes what the reader refuses.

#include "engine/load/loader.h"
#include "engine/resultsfile/resultsfile.h"
#include "engine/table/ranges.h"
#include "resultsbody.h"
#include "support/testfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace velliqor {
namespace {

using test::TResultsBody;
using test::TTempFolder;

// What a load of `file` says after 'Cannot read file "NAME": ', or "" when
// it loads.
std::string LoadError(const std::string& file)
{
    TTempFolder folder;
    const std::string name = folder.Write("made.vqr", file);
    TRanges table;
    TLoadObserver observer;
    try {
        LoadLogs({name}, table, observer);
    } catch (const ELoadError& e) {
        const std::string prefix = "Cannot read file \"" + name + "\": ";
        EXPECT_EQ(std::string(e.what()).rfind(prefix, 0), 0u) << e.what();
        return std::string(e.what()).substr(prefix.size());
    }
    return "";
}

// `count` logs of names `name`, of no lines.
void Logs(TResultsBody& body, std::uint64_t count, const std::string& name)
{
    body.Number(0).Number(0).Number(count);
    for (std::uint64_t i = 0; i < count; ++i) body.Text(name).Number(0).Number(0);
}

// `count` engine rows, each named apart, or all `name`'s length when given.
void EngineRows(TResultsBody& body, std::uint64_t count, std::size_t nameSize = 0, std::size_t charsetSize = 0)
{
    body.Number(1).Number(count);
    for (std::uint64_t i = 0; i < count; ++i) {
        std::string name = "Row " + std::to_string(i);
        if (nameSize > name.size()) name.resize(nameSize, 'n');
        body.Text(name).Text(std::string(charsetSize, 'c'));
    }
}

void NoLogs(TResultsBody& body) { body.Number(0).Number(0).Number(0); }
void NoEngineRows(TResultsBody& body) { body.Number(0).Number(0); }
void NoEntries(TResultsBody& body) { body.Number(0).Number(0).End(); }

TEST(ResultsLimits, CountsAndLengthsBeyondWhatALoadMakesAreRefused)
{
    const std::string longestPath(4096, 'p');
    struct TCase {
        const char* what;
        std::function<void(TResultsBody&)> summary;
        std::function<void(TResultsBody&)> engines;
        std::string error;
    } cases[] = {
        {"a log a day for millennia", [](TResultsBody& b) { Logs(b, 1 << 20, ""); }, NoEngineRows, ""},
        {"more logs", [](TResultsBody& b) { Logs(b, (1 << 20) + 1, ""); }, NoEngineRows,
         "damaged results file (log count)"},
        {"the longest path", [&](TResultsBody& b) { Logs(b, 1, longestPath); }, NoEngineRows, ""},
        {"a longer log name", [&](TResultsBody& b) { Logs(b, 1, longestPath + "p"); }, NoEngineRows,
         "damaged results file (length out of range)"},
        {"log names of 64 MiB", [&](TResultsBody& b) { Logs(b, 16384, longestPath); }, NoEngineRows, ""},
        {"more log names", [&](TResultsBody& b) { Logs(b, 16385, longestPath); }, NoEngineRows,
         "damaged results file (log names)"},
        {"1,024 engine rows", NoLogs, [](TResultsBody& b) { EngineRows(b, 1024); }, ""},
        {"more engine rows", NoLogs, [](TResultsBody& b) { EngineRows(b, 1025); },
         "damaged results file (engine count)"},
        {"a longer engine name", NoLogs, [](TResultsBody& b) { EngineRows(b, 1, 1025); },
         "damaged results file (length out of range)"},
        {"a longer charset", NoLogs, [](TResultsBody& b) { EngineRows(b, 1, 0, 1025); },
         "damaged results file (length out of range)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TResultsBody body;
        c.summary(body);
        c.engines(body);
        NoEntries(body);
        EXPECT_EQ(LoadError(body.File()), c.error);
    }
}

// The days and the lines without a date that a file names stand for what
// its entries hold: no more days than a table keeps, and as many lines
// without a date as hits on no day, or more where a count saturated.
TEST(ResultsLimits, DaysAndLinesWithoutADateAreWhatTheEntriesHold)
{
    constexpr std::int64_t kMaxHits = std::numeric_limits<std::int32_t>::max();
    struct TCase {
        const char* what;
        std::uint64_t days;
        std::int64_t hits;     // of the one entry; none when 0
        std::int64_t runHits;  // of its one run on the first day; none when 0
        std::int64_t withoutDate;
        std::string error;
    } cases[] = {
        {"as many days as a table keeps", 65535, 3, 2, 1, ""},
        {"more days", 65536, 3, 2, 1, "damaged results file (day count)"},
        {"lines without a date as held", 1, 5, 3, 2, ""},
        {"more lines without a date than held", 1, 5, 3, 3, "damaged results file (lines without a date)"},
        {"fewer lines without a date than held", 1, 5, 3, 1, "damaged results file (lines without a date)"},
        {"lines without a date, none held", 1, 0, 0, 3'500'000, "damaged results file (lines without a date)"},
        {"more behind a saturated count", 1, kMaxHits, 10, kMaxHits + 100, ""},
        {"fewer behind a saturated count", 1, kMaxHits, 10, kMaxHits - 11,
         "damaged results file (lines without a date)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::uint64_t lines = std::uint64_t{1} << 40;
        TResultsBody body;
        body.Number(lines).Number(static_cast<std::uint64_t>(c.withoutDate));
        body.Number(1).Text("log").Number(0).Number(lines);
        NoEngineRows(body);
        body.Number(c.days).Signed(DayOf(1900, 1, 1));
        for (std::uint64_t i = 1; i < c.days; ++i) body.Signed(1);
        body.Number(c.hits > 0 ? 1 : 0);
        if (c.hits > 0) {
            body.Text("hat").Signed(-1).Number(0).Number(static_cast<std::uint64_t>(c.hits));
            body.Number(c.runHits > 0 ? 1 : 0);
            if (c.runHits > 0) body.Number(0).Number(static_cast<std::uint64_t>(c.runHits) << 1);
        }
        EXPECT_EQ(LoadError(body.End().File()), c.error);
    }
}

// What a load leaves always holds together: its lines are its logs' lines,
// no fewer than its hits or its lines without a date, and its engine rows
// are rows that the engine table could have, host texts included (from
// version 2 on, after each row's charset; empty where none is known). A
// position is any a load reads from an offset in an address, the smallest
// included.
TEST(ResultsLimits, FieldsThatNoLoadLeavesAreRefused)
{
    // `lines` in all and in each log, lines without a date, an engine row,
    // entries of these hits on no day, all at `position`; the file's
    // version and what follows the engine row's charset.
    struct TFields {
        std::uint64_t lines = 10;
        std::vector<std::uint64_t> logLines{10};
        std::uint64_t withoutDate = 2;
        TEngineLabel engine{"Shop", ""};
        std::vector<std::uint64_t> hits{2};
        std::int64_t position = 3;
        std::uint32_t version = 1;
        std::vector<std::string> hosts;
    };
    const auto file = [](const TFields& f) {
        TResultsBody body;
        body.Number(f.lines).Number(f.withoutDate).Number(f.logLines.size());
        for (const std::uint64_t lines : f.logLines) body.Text("log").Number(0).Number(lines);
        body.Number(0).Number(1).Text(f.engine.Name).Text(f.engine.Charset);
        for (const std::string& host : f.hosts) body.Text(host);
        body.Number(0).Number(f.hits.size());
        for (std::size_t i = 0; i < f.hits.size(); ++i)
            body.Text("hat " + std::to_string(i)).Signed(f.position).Number(1).Number(f.hits[i]).Number(0);
        return body.End().File(f.version);
    };
    const auto with = [](auto change) {
        TFields f;
        change(f);
        return f;
    };
    struct TCase {
        const char* what;
        TFields fields;
        std::string error;
    } cases[] = {
        {"as a load leaves them", {}, ""},
        {"a line without a date and none in all", with([](TFields& f) {
             f.lines = 0;
             f.logLines = {0};
             f.withoutDate = 1;
             f.hits = {1};
         }),
         "damaged results file (lines without a date)"},
        {"fewer lines in the logs", with([](TFields& f) {
             f.logLines = {4, 5};
         }),
         "damaged results file (line count)"},
        {"more lines in the logs", with([](TFields& f) {
             f.logLines = {4, 7};
         }),
         "damaged results file (line count)"},
        {"lines in no log", with([](TFields& f) { f.logLines = {}; }), "damaged results file (line count)"},
        {"as many hits as lines", with([](TFields& f) {
             f.hits = {4, 6};
             f.withoutDate = 10;
         }),
         ""},
        {"more hits than lines", with([](TFields& f) {
             f.hits = {4, 7};
             f.withoutDate = 10;
         }),
         "damaged results file (more hits than lines)"},
        {"the smallest position", with([](TFields& f) { f.position = std::numeric_limits<std::int32_t>::min(); }), ""},
        {"a name with a TAB", with([](TFields& f) { f.engine.Name = "Sh\top"; }), "damaged results file (engine row)"},
        {"a name with a line break", with([](TFields& f) { f.engine.Name = "Shop\n"; }),
         "damaged results file (engine row)"},
        {"a name with an escape", with([](TFields& f) { f.engine.Name = "\x1b[2JShop"; }),
         "damaged results file (engine row)"},
        {"a name with a ';'", with([](TFields& f) { f.engine.Name = "Shop;x"; }), "damaged results file (engine row)"},
        {"a name that starts with a blank", with([](TFields& f) { f.engine.Name = " Shop"; }),
         "damaged results file (engine row)"},
        {"an empty name", with([](TFields& f) { f.engine.Name = ""; }), "damaged results file (engine row)"},
        {"a name of any other bytes", with([](TFields& f) { f.engine.Name = "Caf\xC3\xA9 (2), \"x\""; }), ""},
        {"a charset", with([](TFields& f) { f.engine.Charset = "GB18030"; }), ""},
        {"no charset's name", with([](TFields& f) { f.engine.Charset = "GB 18030"; }),
         "damaged results file (engine row)"},
        {"a host text", with([](TFields& f) { f = {.version = 2, .hosts = {"shop.example/search"}}; }), ""},
        {"no host text known", with([](TFields& f) { f = {.version = 2, .hosts = {""}}; }), ""},
        {"the longest host text", with([](TFields& f) { f = {.version = 2, .hosts = {std::string(1024, 'h')}}; }), ""},
        {"a longer host text", with([](TFields& f) { f = {.version = 2, .hosts = {std::string(1025, 'h')}}; }),
         "damaged results file (length out of range)"},
        {"a host text with a blank", with([](TFields& f) { f = {.version = 2, .hosts = {"shop example"}}; }),
         "damaged results file (engine row)"},
        {"a host text with a line break", with([](TFields& f) { f = {.version = 2, .hosts = {"shop\n"}}; }),
         "damaged results file (engine row)"},
        {"a host text with a ';'", with([](TFields& f) { f = {.version = 2, .hosts = {"shop;x"}}; }),
         "damaged results file (engine row)"},
        // Read as what follows the row: the days, and then the entries.
        {"no host text in version 2", with([](TFields& f) { f.version = 2; }), "results file cut short"},
        {"a host text in version 1", with([](TFields& f) { f.hosts = {"shop.example/search"}; }),
         "damaged results file (a day twice)"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LoadError(file(c.fields)), c.error);
    }
}

// Each results file may count up to the largest count of lines; a load
// whose files count more together fails, naming the file that went beyond.
TEST(ResultsLimits, LinesBeyondWhatALoadCountsFailTheLoad)
{
    TTempFolder folder;
    const auto maxLines = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max() - 1);
    TResultsBody body;
    body.Number(maxLines).Number(0).Number(1).Text("log").Number(0).Number(maxLines);
    NoEngineRows(body);
    NoEntries(body);
    const std::string most = folder.Write("most.vqr", body.File());
    const std::string log = folder.Write("two.log", "a line\nanother\n");
    struct TCase {
        std::vector<std::string> names;
        std::string failing;  // empty: the load succeeds
    } cases[] = {
        {{most}, ""},
        {{most, most}, most},
        {{most, log}, log},
        {{log, most}, most},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.names.size());
        TRanges table;
        TLoadObserver observer;
        try {
            EXPECT_EQ(LoadLogs(c.names, table, observer).Lines, static_cast<std::int64_t>(maxLines));
            EXPECT_EQ(c.failing, "");
        } catch (const ELoadError& e) {
            EXPECT_EQ(e.what(), "Cannot read file \"" + c.failing + "\": More lines than a load can count");
        }
    }
}

// An entry of more runs than a batch of the reader holds is taken in by
// parts, which add up to the entry the file holds: its hits, its hits by
// day, the spelling that each day starts with, and its hits on no day.
TEST(ResultsLimits, AnEntryOfMoreRunsThanABatchIsReadWhole)
{
    const TDay first = DayOf(2024, 3, 1);
    const std::string phrase = "many runs";
    const std::string other = "Many Runs";
    struct TCase {
        const char* what;
        std::int64_t runHits;  // of each run
        std::int64_t undated;  // hits beyond the runs'
    } cases[] = {
        {"with hits on no day", 1, 5},
        {"a count that saturated below its days'", 10000, 0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TDayRun> runs;
        std::int64_t onDays = 0;
        for (int i = 0; i < 600'000; ++i) {
            const bool spelledOtherwise = i % 7 == 3;
            runs.push_back({first + i % 3, c.runHits + i % 2, spelledOtherwise ? other : phrase});
            onDays += runs.back().Hits;
        }
        const std::int64_t hits = std::min<std::int64_t>(onDays + c.undated, std::numeric_limits<std::int32_t>::max());
        const std::int64_t lines = onDays + c.undated;

        TResultsBody body;
        body.Number(static_cast<std::uint64_t>(lines)).Number(static_cast<std::uint64_t>(c.undated));
        body.Number(1).Text("log").Number(0).Number(static_cast<std::uint64_t>(lines));
        body.Number(0).Number(0).Number(3).Signed(first).Signed(1).Signed(1);
        body.Number(1).Text(phrase).Signed(3).Number(0).Number(static_cast<std::uint64_t>(hits)).Number(runs.size());
        for (const TDayRun& run : runs) {
            const bool spelledOtherwise = run.Spelling != phrase;
            body.Number(static_cast<std::uint64_t>(run.Day - first));
            body.Number(static_cast<std::uint64_t>(run.Hits) << 1 | (spelledOtherwise ? 1 : 0));
            if (spelledOtherwise) body.Bytes(run.Spelling);
        }
        TTempFolder folder;
        const std::string name = folder.Write("runs.vqr", body.End().File());
        TRanges read;
        TLoadObserver observer;
        LoadLogs({name}, read, observer);

        TRanges expected;
        expected.AddCounted({phrase, 3, -1, hits, runs});
        expected.BuildOrder();
        expected.StoreMaxima();
        ASSERT_EQ(read.Count(), 1);
        EXPECT_EQ(read.Get(0).Hits, expected.Get(0).Hits);
        EXPECT_EQ(read.DaysOf(read.Get(0)), expected.DaysOf(expected.Get(0)));
        EXPECT_EQ(read.HitsWithoutDay(), expected.HitsWithoutDay());
        for (const TDaySpan span : {TDaySpan{first, first}, TDaySpan{first + 1, first + 2}, kAllDays}) {
            TRanges readPart, expectedPart;
            readPart.FillFromDays(read, span);
            expectedPart.FillFromDays(expected, span);
            ASSERT_EQ(readPart.Count(), 1);
            EXPECT_EQ(readPart.Get(0).Phrase, expectedPart.Get(0).Phrase);
            EXPECT_EQ(readPart.Get(0).Hits, expectedPart.Get(0).Hits);
        }
    }
}

// A table that the reader would refuse is not written, and the name keeps
// what it held.
TEST(ResultsLimits, WhatTheReaderRefusesIsNotWritten)
{
    struct TCase {
        const char* what;
        std::vector<TEngineLabel> rows;
        std::vector<TLogRead> logs;
        std::string error;
    } cases[] = {
        {"a longer log name", {}, {{std::string(4097, 'p'), 1, 0}}, "a log name longer than a results file keeps"},
        {"more engine rows",
         std::vector<TEngineLabel>(1025, {"Row", ""}),
         {},
         "more engine rows than a results file keeps"},
        {"a longer engine name", {{std::string(1025, 'n'), ""}}, {}, "an engine name longer than a results file keeps"},
        {"an engine name with a line break",
         {{"Shop\n", ""}},
         {},
         "an engine row of a name or charset that no row may have"},
        {"a longer host text",
         {{"Shop", "", std::string(1025, 'h')}},
         {},
         "an engine host text longer than a results file keeps"},
        {"a host text with a blank",
         {{"Shop", "", "shop example"}},
         {},
         "an engine row of a host text that no row may have"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TTempFolder folder;
        const std::string name = folder.Write("kept.vqr", "old");
        TRanges table;
        table.SetEngines(c.rows, false);
        table.BuildOrder();
        table.StoreMaxima();
        TLoadResult load;
        load.Logs = c.logs;
        try {
            WriteResultsFile(name, table, load);
            ADD_FAILURE() << "written";
        } catch (const EResultsWriteError& e) {
            EXPECT_EQ(e.what(), "Cannot write file \"" + name + "\": " + c.error);
        }
        EXPECT_EQ(std::filesystem::file_size(name), 3u);
    }
}

}  // namespace
}  // namespace velliqor
