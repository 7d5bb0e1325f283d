// A table of a span of days, or of one period, against a load of only the
// lines of those days: they must be the same table.

#include "engine/load/loader.h"
#include "engine/resultsfile/resultsfile.h"
#include "engine/table/days.h"
#include "engine/table/periods.h"
#include "engine/table/ranges.h"
#include "randomlog.h"
#include "support/testfiles.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace velliqor {
namespace {

using test::Stamp;
using test::TTempFolder;

struct TLine {
    TDay day;  // kNoDay: the line has no timestamp
    std::string text;
};

// Lines on the days of two months, out of order across files: phrases in
// two spellings, positions, two engines, lines without a timestamp and
// lines without a phrase.
std::vector<std::vector<TLine>> MakeFiles()
{
    const char* const phrases[] = {"red shoes", "Red Shoes", "blue hat", "BLUE HAT", "green", "a b c"};
    std::mt19937 random(7);
    std::vector<std::vector<TLine>> files(3);
    const TDay first = DayOf(2024, 2, 20);
    for (int i = 0; i < 900; ++i) {
        const TDay day = first + static_cast<TDay>(random() % 40);
        const bool dated = random() % 12 != 0;
        const std::string phrase = phrases[random() % 6];
        const std::string referrer = test::RandomReferrer(random, phrase, false);
        const std::string text = "10.0.0.1 - - " + (dated ? Stamp(day) : std::string("-")) +
                                 " \"GET / HTTP/1.1\" 200 5 \"" + referrer + "\" \"Mozilla/5.0\"\n";
        // Each file in its own order of days; the newest file first.
        files[static_cast<std::size_t>(2 - (day - first) / 14)].push_back({dated ? day : kNoDay, text});
    }
    return files;
}

TLoadOptions BothEngines()
{
    std::vector<TSearchEngine> rows = SearchEngineTable();
    rows[1].On = true;  // Bing beside Google
    TLoadOptions options;
    options.Engines = TSearchEngines(rows);
    return options;
}

// Loads the lines of `files` that `keep` keeps, each file as a file.
TLoadResult LoadLines(const std::vector<std::vector<TLine>>& files, TRanges& ranges, auto keep)
{
    TTempFolder folder;
    std::vector<std::string> names;
    for (std::size_t f = 0; f < files.size(); ++f) {
        std::string bytes;
        for (const TLine& line : files[f]) {
            if (keep(line.day)) bytes += line.text;
        }
        names.push_back(folder.Write("log" + std::to_string(f), bytes));
    }
    TLoadObserver observer;
    return LoadLogs(names, ranges, observer, BothEngines());
}

struct TRow {
    std::string phrase;
    int position;
    int hits;
    int engine;
    double score;
    bool operator==(const TRow&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TRow& r)
{
    return out << r.phrase << "/" << r.position << "/" << r.hits << "/" << r.engine << "/" << r.score;
}

std::vector<TRow> Rows(const TRanges& table)
{
    std::vector<TRow> rows;
    for (std::int32_t i = 0; i < table.Count(); ++i) {
        const TRange& e = table.Get(i);
        rows.push_back({std::string(e.Phrase), e.Position, e.Hits, e.Engine, e.ComputeScore()});
    }
    return rows;
}

void ExpectSameTable(const TRanges& part, const TRanges& loaded, const std::string& what)
{
    EXPECT_EQ(Rows(part), Rows(loaded)) << what;
    EXPECT_EQ(part.MaxHits, loaded.MaxHits) << what;
    EXPECT_EQ(part.MaxPosition, loaded.MaxPosition) << what;
    EXPECT_EQ(part.SeveralEngines(), loaded.SeveralEngines()) << what;
    EXPECT_EQ(part.DaysSeen(), loaded.DaysSeen()) << what;
    for (std::int32_t i = 0; i < std::min(part.Count(), loaded.Count()); ++i)
        EXPECT_EQ(part.DaysOf(part.Get(i)), loaded.DaysOf(loaded.Get(i))) << what << ", row " << i;
}

TEST(DaySpan, TableOfASpanIsALoadOfItsLines)
{
    const auto files = MakeFiles();
    TRanges whole;
    const TLoadResult result = LoadLines(files, whole, [](TDay) { return true; });
    std::int64_t undated = 0;
    for (const auto& file : files) {
        for (const TLine& line : file) undated += line.day == kNoDay && line.text.find("\"-\"") == std::string::npos;
    }
    EXPECT_EQ(result.LinesWithoutDate, undated);
    EXPECT_GT(undated, 0);
    EXPECT_EQ(whole.DaysSeen(), (TDaySpan{DayOf(2024, 2, 20), DayOf(2024, 3, 30)}));

    const TDaySpan cases[] = {
        {DayOf(2024, 2, 20), DayOf(2024, 3, 30)},  // every dated line
        {DayOf(2024, 1, 1), DayOf(2024, 12, 31)},  // more than the load saw
        {DayOf(2024, 3, 1), DayOf(2024, 3, 1)},    // one day
        {DayOf(2024, 2, 25), DayOf(2024, 3, 9)},   // across two files
        {DayOf(2024, 3, 20), DayOf(2024, 3, 30)},  // the first file's days
        {DayOf(2023, 1, 1), DayOf(2023, 12, 31)},  // none
    };
    TRanges part;
    for (const TDaySpan& span : cases) {
        const std::string what = FormatDay(span.First) + ".." + FormatDay(span.Last);
        part.FillFromDays(whole, span);
        TRanges loaded;
        LoadLines(files, loaded, [&](TDay day) { return day != kNoDay && span.Holds(day); });
        ExpectSameTable(part, loaded, what);
        // A span of a span is the span of the whole.
        TRanges inner;
        inner.FillFromDays(part, {span.First + 2, span.Last - 2});
        TRanges direct;
        direct.FillFromDays(whole, {span.First + 2, span.Last - 2});
        EXPECT_EQ(Rows(inner), Rows(direct)) << what;
    }
}

TEST(DaySpan, EachPeriodIsALoadOfItsLines)
{
    const auto files = MakeFiles();
    TRanges whole;
    LoadLines(files, whole, [](TDay) { return true; });
    const std::optional<TDaySpan> withins[] = {std::nullopt, TDaySpan{DayOf(2024, 2, 28), DayOf(2024, 3, 4)}};
    for (const TPeriod period : {TPeriod::Day, TPeriod::Week, TPeriod::Month, TPeriod::Year}) {
        for (const auto& within : withins) {
            const std::vector<TPeriodPart> parts = SplitByPeriod(whole, period, within);
            // Oldest first, no period twice, none without hits.
            for (std::size_t p = 0; p < parts.size(); ++p) {
                const TPeriodPart& part = parts[p];
                const std::string what = FormatPeriod(part.Days.First, period);
                if (p > 0) {
                    EXPECT_LT(parts[p - 1].Days.Last, part.Days.First) << what;
                }
                EXPECT_EQ(PeriodOf(part.Days.First, period), PeriodOf(part.Days.Last, period)) << what;
                TRanges table;
                table.FillFromDays(whole, part.Days, part.Entries);
                TRanges loaded;
                LoadLines(files, loaded, [&](TDay day) {
                    return day != kNoDay && part.Days.Holds(day) && (!within || within->Holds(day));
                });
                ASSERT_GT(loaded.Count(), 0) << what;
                ExpectSameTable(table, loaded, what);
            }
            // The parts hold every hit of a dated line.
            const TDaySpan seen = within ? *within : *whole.DaysSeen();
            TRanges all;
            all.FillFromDays(whole, seen);
            std::int64_t hits = 0;
            for (const auto& row : Rows(all)) hits += row.hits;
            std::int64_t partHits = 0;
            for (const TPeriodPart& part : parts) {
                TRanges table;
                table.FillFromDays(whole, part.Days, part.Entries);
                for (const auto& row : Rows(table)) partHits += row.hits;
            }
            EXPECT_EQ(partHits, hits);
        }
    }
}

TEST(DaySpan, DaysOfAnEntryAddUpOverSpellingsAndFiles)
{
    TRanges table;
    const TDay d = DayOf(2024, 3, 7);
    table.Add("Red", 0, -1, d + 1);
    table.Add("red", 0, -1, d);
    table.Add("RED", 0, -1, d + 1);
    table.Add("Red", 0, -1, d);
    table.Add("red", 0, -1);
    table.BuildOrder();
    // Hits added after the order was built are settled by the next build.
    table.Add("red", 0, -1, d - 1);
    EXPECT_THROW(table.DaysOf(table.Get(0)), std::logic_error);
    table.BuildOrder();
    ASSERT_EQ(table.Count(), 1);
    EXPECT_EQ(table.Get(0).Hits, 6);
    EXPECT_EQ(table.HitsWithoutDay(), 1);
    EXPECT_EQ(table.DaysOf(table.Get(0)), (std::vector<TDayHits>{{d - 1, 1}, {d, 2}, {d + 1, 2}}));
    EXPECT_EQ(table.DaysSeen(), (TDaySpan{d - 1, d + 1}));

    // The first hit of a span names the entry as a load of it would.
    TRanges part;
    const struct {
        TDaySpan span;
        std::string phrase;
        int hits;
    } cases[] = {
        {{d, d}, "red", 2}, {{d + 1, d + 1}, "Red", 2}, {{d - 1, d + 1}, "Red", 5}, {{d - 1, d - 1}, "red", 1}};
    for (const auto& c : cases) {
        part.FillFromDays(table, c.span);
        ASSERT_EQ(part.Count(), 1);
        EXPECT_EQ(part.Get(0).Phrase, c.phrase);
        EXPECT_EQ(part.Get(0).Hits, c.hits);
        EXPECT_EQ(part.MaxHits, c.hits);
    }
    EXPECT_THROW(table.FillFromDays(table, {d, d}), std::invalid_argument);
}

// A run holds up to 32,767 hits and a table 65,535 different days: more
// hits on a day go on in another run, a hit on a day beyond is refused and
// not counted, never taken for a hit without a day.
TEST(DaySpan, ManyHitsOnADayAndManyDays)
{
    TRanges table;
    const TDay d = DayOf(1900, 1, 1);
    for (int i = 0; i < 70000; ++i) table.Add("many", 1, -1, d);
    for (TDay day = d; day < d + 65535; ++day) table.Add("days", 1, -1, day);
    EXPECT_THROW(table.Add("days", 1, -1, d + 65535), ETooManyDays);
    EXPECT_THROW(table.Add("new", 1, -1, d + 65535), ETooManyDays);
    table.BuildOrder();
    table.StoreMaxima();
    EXPECT_EQ(table.HitsWithoutDay(), 0);
    EXPECT_EQ(table.Count(), 2);
    EXPECT_EQ(table.DaysSeen(), (TDaySpan{d, d + 65534}));
    std::int32_t index = -1;
    ASSERT_TRUE(table.Find("many", 1, index));
    EXPECT_EQ(table.DaysOf(table.Get(index)), (std::vector<TDayHits>{{d, 70000}}));
    TRanges part;
    part.FillFromDays(table, {d, d});
    ASSERT_EQ(part.Count(), 2);
    EXPECT_EQ(part.MaxHits, 70000);
    part.FillFromDays(table, {d + 65534, d + 65535});
    ASSERT_EQ(part.Count(), 1);
    EXPECT_EQ(part.Get(0).Hits, 1);
}

// A load that meets more different days than a table keeps fails, naming
// the file where the day beyond came, whether logs or results files bring
// the days.
TEST(DaySpan, ALoadOfMoreDaysThanATableKeepsFails)
{
    TTempFolder folder;
    const TDay d = DayOf(1840, 1, 1);
    const auto daysLog = [&](const std::string& name, TDay from, TDay to) {
        std::string bytes;
        for (TDay day = from; day < to; ++day)
            bytes += "1.2.3.4 - - " + Stamp(day) +
                     " \"GET / HTTP/1.1\" 200 5 \"https://www.google.com/search?q=hat\" \"-\"\n";
        return folder.Write(name, bytes);
    };
    const std::string all = daysLog("all.log", d, d + 65535);
    const std::string first = daysLog("first.log", d, d + 40000);
    const std::string second = daysLog("second.log", d + 40000, d + 80000);
    for (const std::string& log : {first, second}) {
        TRanges table;
        TLoadObserver observer;
        WriteResultsFile(log + ".vqr", table, LoadLogs({log}, table, observer));
    }
    struct TCase {
        std::vector<std::string> names;
        std::string failing;  // empty: the load succeeds
    } cases[] = {
        {{all}, ""},
        {{all, all}, ""},
        {{first, second}, second},
        {{first + ".vqr", second + ".vqr"}, second + ".vqr"},
        {{first, second + ".vqr"}, second + ".vqr"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.names.back());
        TRanges table;
        TLoadObserver observer;
        try {
            const TLoadResult result = LoadLogs(c.names, table, observer);
            EXPECT_EQ(c.failing, "");
            EXPECT_EQ(result.LinesWithoutDate, 0);
            EXPECT_EQ(table.DaysSeen(), (TDaySpan{d, d + 65534}));
        } catch (const ELoadError& e) {
            EXPECT_EQ(e.what(), "Cannot read file \"" + c.failing + "\": More than 65,535 different days");
            EXPECT_EQ(table.Count(), 0);
        }
    }
}

}  // namespace
}  // namespace velliqor
