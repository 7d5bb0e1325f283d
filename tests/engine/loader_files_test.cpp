// Several compressed files of one load read at once, each on a thread of its
// own: the table, the counts, the warnings and the errors must be those of
// the files read one after another.

#include "engine/load/loader.h"
#include "engine/resultsfile/resultsfile.h"
#include "engine/table/ranges.h"
#include "support/testfiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace velliqor {
namespace {

using test::Gzip;
using test::TTempFolder;

// A log line of `day` March 2026 whose referrer searches `phrase`.
std::string SearchLine(int day, const std::string& phrase, int start = 0)
{
    std::string query = phrase;
    for (char& c : query) {
        if (c == ' ') c = '+';
    }
    return "10.0.0.1 - - [" + std::to_string(day) + "/Mar/2026:10:18:00 +0000] \"GET / HTTP/1.1\" 200 512 " +
           "\"https://www.google.com/search?q=" + query + "&start=" + std::to_string(start) + "\" \"Mozilla/5.0\"\n";
}

std::string Capitalised(std::string text)
{
    text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

std::string Upper(std::string text)
{
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return text;
}

struct TRow {
    std::string Phrase;  // the first spelling
    std::int32_t Position;
    std::int32_t Hits;
    std::vector<TDayHits> Days;
    bool operator==(const TRow&) const = default;
};

std::vector<TRow> RowsOf(const TRanges& table)
{
    std::vector<TRow> rows;
    for (std::int32_t i = 0; i < table.Count(); ++i) {
        const TRange& e = table.Get(i);
        rows.push_back({std::string(e.Phrase), e.Position, e.Hits, table.DaysOf(e)});
    }
    return rows;
}

// What a load leaves: the rows, with their first spellings and their hits by
// day, the table of each day (spelled as that day's first hit), and what the
// load told.
struct TLoadImage {
    std::vector<TRow> Rows;
    std::vector<std::vector<TRow>> DayTables;
    std::int32_t MaxHits = 0;
    std::int32_t MaxPosition = 0;
    std::int64_t Lines = 0;
    std::vector<TLogRead> Logs;
    std::vector<std::string> Events;
    std::vector<std::string> Warnings;
    bool operator==(const TLoadImage&) const = default;
};

void PrintTo(const TLoadImage& image, std::ostream* out)
{
    *out << image.Rows.size() << " rows, " << image.Lines << " lines";
}

class TRecordingObserver : public TLoadObserver {
public:
    void FileStarted(const std::string& name) override { events.push_back(name); }
    void ProgressChanged(std::int32_t permille) override { progress.push_back(permille); }
    bool StopRequested() override { return ++asked > stopAfter; }
    void Warning(const std::string& name, const std::string& text) override { warnings.push_back(name + ": " + text); }

    std::vector<std::string> events;
    std::vector<std::string> warnings;
    std::vector<std::int32_t> progress;
    int asked = 0;
    int stopAfter = 1 << 30;
};

TLoadOptions Options(unsigned filesAtOnce, std::size_t heldAhead)
{
    TLoadOptions options;
    // Many batches per file, so that files read at once interleave.
    options.ChunkSize = 4096;
    options.FilesAtOnce = filesAtOnce;
    options.HeldAhead = heldAhead;
    return options;
}

TLoadImage Load(const std::vector<std::string>& files, const TLoadOptions& options)
{
    TRanges table;
    TRecordingObserver observer;
    const TLoadResult result = LoadLogs(files, table, observer, options);
    TLoadImage image{RowsOf(table), {},          table.MaxHits,   table.MaxPosition,
                     result.Lines,  result.Logs, observer.events, observer.warnings};
    if (const auto seen = table.DaysSeen()) {
        for (TDay day = seen->First; day <= seen->Last; ++day) {
            TRanges part;
            part.FillFromDays(table, {day, day});
            image.DayTables.push_back(RowsOf(part));
        }
    }
    EXPECT_FALSE(result.Stopped);
    EXPECT_FALSE(observer.progress.empty());
    if (!observer.progress.empty()) {
        EXPECT_EQ(observer.progress.back(), 1000);
    }
    for (std::size_t i = 1; i < observer.progress.size(); ++i)
        EXPECT_LT(observer.progress[i - 1], observer.progress[i]) << "rising over the summed sizes";
    return image;
}

// Files of very different sizes and every kind, where each file spells the
// phrases its own way: a file finished early must not lend its spellings
// to phrases that an earlier file in the list had first.
TEST(LoaderFiles, ManyAtOnceGiveTheTableOfOneAtATime)
{
    TTempFolder dir;
    std::string large, middle, plain, few;
    for (int i = 0; i < 6000; ++i) large += SearchLine(1, Capitalised("item " + std::to_string(i % 300)), i % 3 * 10);
    for (int i = 0; i < 1500; ++i) middle += SearchLine(2, "item " + std::to_string(i % 400));
    for (int i = 0; i < 2000; ++i) plain += SearchLine(3, Upper("item " + std::to_string(i % 500)), 20);
    for (int i = 0; i < 300; ++i) few += SearchLine(3, "few " + std::to_string(i % 7));
    const std::string tiny = SearchLine(2, "ITEM 1") + SearchLine(2, "item 350") + "no line break";

    const std::string saved = dir.Path() + "/saved.vqr";
    {
        TRanges table;
        TLoadObserver quiet;
        const TLoadResult result =
            LoadLogs({dir.Write("saved.log", SearchLine(3, "iTem 3") + SearchLine(4, "saved"))}, table, quiet);
        WriteResultsFile(saved, table, result);
    }
    const std::vector<std::string> files = {
        dir.Write("access.log.9.gz", Gzip(large)),
        // Bytes after the member: a warning, in its place.
        dir.Write("access.log.8.gz", Gzip(tiny) + "junk"),
        dir.Write("access.log.7.gz", Gzip("")),
        dir.Write("access.log.6.xz", test::CompressedBy("xz -c", middle)),
        saved,
        dir.Write("access.log.5.bz2", test::CompressedBy("bzip2 -c", few)),
        dir.Write("access.log.4", plain),
        dir.Write("access.log.3.zst", test::CompressedBy("zstd -q -c", SearchLine(4, "Last"))),
        dir.Write("access.log.2.gz", Gzip(middle + large)),
    };

    const TLoadImage oneAtATime = Load(files, Options(1, 16 << 20));
    ASSERT_EQ(oneAtATime.Events, files);
    ASSERT_EQ(oneAtATime.Warnings.size(), 1u);
    const auto itemOne = std::find_if(oneAtATime.Rows.begin(), oneAtATime.Rows.end(),
                                      [](const TRow& row) { return row.Phrase == "Item 1" && row.Position == 10; });
    ASSERT_NE(itemOne, oneAtATime.Rows.end()) << "the first file's spelling";

    const struct {
        unsigned filesAtOnce;
        std::size_t heldAhead;
    } cases[] = {
        {2, 16 << 20},
        {3, 16 << 20},
        {8, 16 << 20},
        // Nothing may wait ahead: each file's thread waits for its turn.
        {3, 0},
        {2, 64 * 1024},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Load(files, Options(c.filesAtOnce, c.heldAhead)), oneAtATime)
            << c.filesAtOnce << " at once, " << c.heldAhead << " bytes held ahead";
    }
}

// The error is the one that reading the files in turn would meet first:
// that of the earliest failing file in the list, even when a later one
// failed sooner; nothing of the files read stays in the table.
TEST(LoaderFiles, AFailingFileEndsTheLoadNamingTheEarliestThatFails)
{
    TTempFolder dir;
    std::string text;
    for (int i = 0; i < 4000; ++i) text += SearchLine(1, "item " + std::to_string(i));
    const std::string packed = Gzip(text);
    std::string badCrc = packed;
    badCrc[badCrc.size() - 8] = static_cast<char>(~badCrc[badCrc.size() - 8]);
    const std::string good = dir.Write("good.gz", packed);
    const std::string late = dir.Write("late.gz", badCrc);
    const std::string cut = dir.Write("cut.gz", std::string("\x1F", 1));
    const std::string small = dir.Write("small.gz", Gzip(SearchLine(1, "small")));
    const std::string plain = dir.Write("plain.log", text);

    const struct {
        std::vector<std::string> files;
        std::string failing;
    } cases[] = {
        {{good, late, small}, late},
        {{small, cut, good, good}, cut},
        // The cut file fails at once, the damaged one only at its end.
        {{good, late, cut}, late},
        {{plain, late, plain, good}, late},
    };
    for (const auto& c : cases) {
        std::optional<std::string> expected;
        for (const unsigned filesAtOnce : {1u, 3u}) {
            TRanges table;
            TRecordingObserver observer;
            try {
                LoadLogs(c.files, table, observer, Options(filesAtOnce, 16 << 20));
                ADD_FAILURE() << "no error";
            } catch (const ELoadError& e) {
                EXPECT_EQ(e.FileName, c.failing) << filesAtOnce;
                if (!expected) expected = e.what();
                EXPECT_EQ(e.what(), *expected) << filesAtOnce << ": the same error as one at a time";
            }
            EXPECT_EQ(table.Count(), 0);
            EXPECT_EQ(observer.events.back(), c.failing) << "no file after the failing one is started";
        }
    }
}

// A stop ends the load with what reached the table: the lines counted are
// exactly those whose phrases it holds, the first ones of the list.
TEST(LoaderFiles, AStopKeepsTheLinesInFileOrderThatTheTableHolds)
{
    TTempFolder dir;
    std::vector<std::string> files;
    std::vector<std::string> phrases;
    for (int f = 0; f < 4; ++f) {
        std::string text;
        for (int i = 0; i < 300; ++i) {
            phrases.push_back(std::to_string(f) + " n" + std::to_string(i));
            text += SearchLine(1, phrases.back());
        }
        files.push_back(dir.Write(std::to_string(f) + ".log.gz", Gzip(text)));
    }
    for (const std::size_t heldAhead : {std::size_t{0}, std::size_t{16} << 20}) {
        for (const int stopAfter : {1, 6, 12}) {
            TRanges table;
            TRecordingObserver observer;
            observer.stopAfter = stopAfter;
            TLoadOptions options = Options(3, heldAhead);
            options.ChunkSize = 8192;
            const TLoadResult result = LoadLogs(files, table, observer, options);
            SCOPED_TRACE(std::to_string(stopAfter) + " batches, " + std::to_string(heldAhead) + " bytes ahead");
            EXPECT_TRUE(result.Stopped);
            ASSERT_GT(result.Lines, 0);
            ASSERT_LT(result.Lines, static_cast<std::int64_t>(phrases.size()));
            std::int64_t logged = 0;
            for (const TLogRead& log : result.Logs) logged += log.Lines;
            EXPECT_EQ(logged, result.Lines);
            std::vector<std::string> held;
            for (const TRow& row : RowsOf(table)) held.push_back(row.Phrase);
            std::vector<std::string> first(phrases.begin(), phrases.begin() + result.Lines);
            std::sort(held.begin(), held.end());
            std::sort(first.begin(), first.end());
            EXPECT_EQ(held, first);
        }
    }
}

}  // namespace
}  // namespace velliqor
