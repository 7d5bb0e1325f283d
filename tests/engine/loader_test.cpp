#include "engine/load/loader.h"
#include "engine/table/ranges.h"
#include "support/standardinput.h"
#include "support/testfiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace velliqor {
namespace {

using test::Gzip;
using test::LogLine;
using test::TStandardInputFrom;
using test::TTempFolder;

const std::string kSample = LogLine("https://www.google.com/search?q=red+shoes&start=10") + LogLine("-") +
                            LogLine("https://www.google.com/search?q=Red+Shoes&start=10") +
                            LogLine("https://www.google.de/search?q=blue&start=20") + "\r\n  \n" +
                            LogLine("https://example.org/?q=not+google") +
                            LogLine("https://www.google.com/search?q=green");

struct TEntry {
    std::string phrase;
    int position;
    int hits;
    std::string engine = {};  // its name, where the table sets engines apart
    bool operator==(const TEntry&) const = default;
};

std::ostream& operator<<(std::ostream& out, const TEntry& e)
{
    return out << "(" << e.phrase << ", " << e.position << ", " << e.hits << (e.engine.empty() ? "" : ", ") << e.engine
               << ")";
}

std::vector<TEntry> Entries(const TRanges& ranges)
{
    std::vector<TEntry> out;
    for (int i = 0; i < ranges.Count(); ++i) {
        const TRange& e = ranges.Get(i);
        const std::string engine(ranges.SeveralEngines() ? ranges.EngineName(e.Engine) : "");
        out.push_back({std::string(e.Phrase), e.Position, e.Hits, engine});
    }
    return out;
}

const std::vector<TEntry> kSampleEntries = {{"blue", 20, 1}, {"green", -1, 1}, {"red shoes", 10, 2}};

class TRecordingObserver : public TLoadObserver {
public:
    void Preparing() override { events.push_back("prepare"); }
    void FileStarted(const std::string& name) override { events.push_back("file " + name); }
    void ProgressChanged(std::int32_t permille) override { progress.push_back(permille); }
    bool StopRequested() override { return ++asked > stopAfter; }
    void Warning(const std::string& name, const std::string& text) override { warnings.push_back(name + ": " + text); }

    std::vector<std::string> events;
    std::vector<std::string> warnings;  // the file's name, then the text
    std::vector<std::int32_t> progress;
    int asked = 0;
    int stopAfter = 1 << 30;
};

// The message of the error a load ends with, which must name `file`; a
// failure of the test when the load ends without one.
std::string LoadErrorNaming(const std::vector<std::string>& files, const std::string& file, TRanges& ranges,
                            TRecordingObserver& observer)
{
    try {
        LoadLogs(files, ranges, observer);
    } catch (const ELoadError& e) {
        EXPECT_EQ(e.FileName, file);
        return e.what();
    }
    ADD_FAILURE() << "no error";
    return {};
}

TEST(Loader, ReadsPlainAndGzipFilesAlike)
{
    TTempFolder dir;
    for (const std::size_t chunk : {std::size_t{256} * 1024, std::size_t{13}}) {
        for (const bool gzip : {false, true}) {
            const std::string path = dir.Write(gzip ? "a.log.gz" : "a.log", gzip ? Gzip(kSample) : kSample);
            TRanges ranges;
            TRecordingObserver observer;
            TLoadOptions options;
            options.ChunkSize = chunk;
            const TLoadResult result = LoadLogs({path}, ranges, observer, options);
            EXPECT_EQ(result.Lines, 6) << gzip << chunk;
            EXPECT_FALSE(result.Stopped);
            EXPECT_EQ(Entries(ranges), kSampleEntries) << gzip << chunk;
            EXPECT_EQ(ranges.MaxHits, 2);
            EXPECT_EQ(ranges.MaxPosition, 20);
            EXPECT_EQ(observer.events, (std::vector<std::string>{"prepare", "file " + path}));
            ASSERT_FALSE(observer.progress.empty());
            // Every byte of the file counts, a gzip member's header and
            // trailer too.
            EXPECT_EQ(observer.progress.back(), 1000);
            for (std::size_t i = 1; i < observer.progress.size(); ++i) {
                EXPECT_LT(observer.progress[i - 1], observer.progress[i]) << "reported only on change, rising";
            }
        }
    }
}

// A load of `files` with standard input among them, which reads 20 copies
// of the sample from a file in `dir`; batches of 64 bytes at most, so that
// the input is read in many pieces.
TLoadResult LoadWithSampleAsStandardInput(const std::vector<std::string>& files, TLoadObserver& observer,
                                          const TTempFolder& dir)
{
    std::string piped;
    for (int i = 0; i < 20; ++i) piped += kSample;
    const int input = ::open(dir.Write("input", piped).c_str(), O_RDONLY | O_CLOEXEC);
    EXPECT_GE(input, 0);
    const TStandardInputFrom redirected(input);  // throws where the file did not open
    ::close(input);
    TRanges ranges;
    TLoadOptions options;
    options.ChunkSize = 64;
    return LoadLogs(files, ranges, observer, options);
}

// Standard input has no size to tell: its bytes are no progress, so the
// bar rises over the files alone and is not full before they are read.
TEST(Loader, StandardInputBesideFilesIsNoProgress)
{
    TTempFolder dir;
    const std::string file = dir.Write("a.log", kSample);

    class TOrderedObserver : public TLoadObserver {
    public:
        void FileStarted(const std::string& name) override { events.push_back("file " + name); }
        void ProgressChanged(std::int32_t permille) override { events.push_back(std::to_string(permille)); }
        std::vector<std::string> events;
    } observer;
    const TLoadResult result = LoadWithSampleAsStandardInput({kStandardInputName, file}, observer, dir);

    EXPECT_EQ(result.Lines, 21 * 6);
    const auto fileStart = std::find(observer.events.begin(), observer.events.end(), "file " + file);
    ASSERT_NE(fileStart, observer.events.end());
    EXPECT_EQ(std::find(observer.events.begin(), fileStart, "1000"), fileStart) << "full before the file was read";
    EXPECT_EQ(observer.events.back(), "1000");
}

// Read alone it has no figure at all, rather than a full bar from the start.
TEST(Loader, StandardInputAloneReportsNoProgress)
{
    TTempFolder dir;
    const int input = ::open(dir.Write("input", kSample).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(input, 0);
    TStandardInputFrom redirected(input);
    ::close(input);
    TRanges ranges;
    TRecordingObserver observer;
    const TLoadResult result = LoadLogs({kStandardInputName}, ranges, observer);
    EXPECT_EQ(result.Lines, 6);
    EXPECT_EQ(Entries(ranges), kSampleEntries);
    EXPECT_EQ(observer.progress, std::vector<std::int32_t>{});
}

// Its lines stand in for the figure: the lines read so far, those of the
// files before it included, told as it starts and while it is read, and
// only then.
TEST(Loader, StandardInputTellsTheLinesRead)
{
    TTempFolder dir;
    const std::string before = dir.Write("a.log", kSample);
    const std::string after = dir.Write("b.log", kSample);

    class TLinesObserver : public TLoadObserver {
    public:
        void FileStarted(const std::string& name) override { events.push_back("file " + name); }
        void LinesRead(std::int64_t lines) override { events.push_back(std::to_string(lines)); }
        std::vector<std::string> events;
    } observer;
    const TLoadResult result = LoadWithSampleAsStandardInput({before, kStandardInputName, after}, observer, dir);

    EXPECT_EQ(result.Lines, 22 * 6);
    ASSERT_GE(observer.events.size(), 5u);
    EXPECT_EQ(observer.events[0], "file " + before);
    EXPECT_EQ(observer.events[1], "file standard input");
    EXPECT_EQ(observer.events.back(), "file " + after);
    const std::vector<std::string> told(observer.events.begin() + 2, observer.events.end() - 1);
    ASSERT_GE(told.size(), 2u) << "a batch of 64 bytes at most tells the lines many times";
    EXPECT_EQ(told.front(), "6") << "told as it starts, before anything came";
    EXPECT_EQ(told.back(), std::to_string(21 * 6));
    std::int64_t last = 6;
    for (const std::string& lines : told) {
        EXPECT_GE(std::stoll(lines), last) << "the file before counts, and the count never falls";
        last = std::stoll(lines);
    }
}

// A program upstream may say nothing for as long as it likes: a stop (Escape
// or a close in the window) ends the load at once, whether standard input
// has sent nothing yet or fell silent after some lines.
TEST(Loader, AStopEndsTheLoadWhileStandardInputIsSilent)
{
    std::string lines;
    for (int i = 0; i < 2000; ++i) lines += LogLine("https://www.google.com/search?q=p" + std::to_string(i));
    const struct {
        const char* name;
        std::string sent;
    } cases[] = {
        {"silent from the start", ""},
        {"silent after some lines", lines},
    };
    for (const auto& c : cases) {
        test::THeldPipe pipe(c.sent);
        TStandardInputFrom redirected(pipe.ReadEnd());
        // Asks for the stop once the load has waited a few times on a pipe
        // with nothing left in it. Waits before that do not count: a slow
        // machine may keep the load waiting before the lines sent came.
        class TImpatientObserver : public TLoadObserver {
        public:
            explicit TImpatientObserver(const test::THeldPipe& pipe) : pipe_(pipe) {}
            void Waiting() override
            {
                if (pipe_.Drained()) ++waits;
            }
            bool StopRequested() override { return waits >= 3; }
            int waits = 0;

        private:
            const test::THeldPipe& pipe_;
        } observer(pipe);
        TRanges ranges;
        TLoadOptions options;
        options.ChunkSize = 64 * 1024;
        const TLoadResult result = LoadLogs({kStandardInputName}, ranges, observer, options);
        EXPECT_FALSE(pipe.WriterClosed()) << c.name << ": the load waited for the writer";
        EXPECT_TRUE(result.Stopped) << c.name;
        EXPECT_EQ(ranges.Count(), result.Lines) << c.name;
        if (c.sent.empty()) {
            EXPECT_EQ(result.Lines, 0);
        } else {
            // The chunks that came whole were read; the last waits for more.
            EXPECT_GT(result.Lines, 0);
            EXPECT_LT(result.Lines, 2000);
        }
    }
}

TEST(Loader, MakesOneTableOverAllFilesAndClearsItFirst)
{
    TTempFolder dir;
    const std::string plain = dir.Write("1.log", kSample);
    const std::string packed = dir.Write("2.log.gz", Gzip(LogLine("http://google.com/?q=blue&start=20")));
    TRanges ranges;
    ranges.Add("left over", 1);
    TRecordingObserver observer;
    const TLoadResult result = LoadLogs({plain, packed}, ranges, observer);
    EXPECT_EQ(result.Lines, 7);
    EXPECT_EQ(Entries(ranges), (std::vector<TEntry>{{"blue", 20, 2}, {"green", -1, 1}, {"red shoes", 10, 2}}));
    EXPECT_EQ(observer.events, (std::vector<std::string>{"prepare", "file " + plain, "file " + packed}));
}

TEST(Loader, ReportsProgressOnceForASmallFileAndDoneForEmptyOnes)
{
    TTempFolder dir;
    const std::string small = dir.Write("small.log", std::string(999, 'x') + "\n");
    TRecordingObserver observer;
    TRanges ranges;
    LoadLogs({small}, ranges, observer);
    EXPECT_EQ(observer.progress, (std::vector<std::int32_t>{1000}));

    const std::string empty = dir.Write("empty.log", "");
    TRecordingObserver emptyObserver;
    EXPECT_EQ(LoadLogs({empty, empty}, ranges, emptyObserver).Lines, 0);
    EXPECT_EQ(emptyObserver.progress, (std::vector<std::int32_t>{1000}));
}

TEST(Loader, ProgressRunsOverAllFilesInFileBytes)
{
    TTempFolder dir;
    const std::string a = dir.Write("a.log", std::string(3000, 'a') + "\n");
    const std::string b = dir.Write("b.log", std::string(999, 'b') + "\n");
    TRecordingObserver observer;
    TRanges ranges;
    TLoadOptions options;
    options.ChunkSize = 1000;
    LoadLogs({a, b}, ranges, observer, options);
    // 4001 bytes in all: three full chunks of a, its last byte, then b.
    EXPECT_EQ(observer.progress, (std::vector<std::int32_t>{249, 499, 749, 750, 1000}));
}

TEST(ProgressPermille, IsClampedAndDoneForAnEmptyTotal)
{
    const struct {
        std::int64_t consumed, total;
        std::int32_t permille;
    } cases[] = {
        {0, 1000, 0},
        {1, 1000, 1},
        {999, 1000, 999},
        {1000, 1000, 1000},
        {5000, 1000, 1000},
        {-5, 1000, 0},
        {0, 0, 1000},
        {10, -1, 1000},
        {int64_t{5} << 32, int64_t{10} << 32, 500},
        {(int64_t{1} << 62) - 1, int64_t{1} << 62, 999},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ProgressPermille(c.consumed, c.total), c.permille) << c.consumed << "/" << c.total;
}

TEST(Loader, AFileThatCannotBeOpenedFailsTheLoadBeforeAnyIsRead)
{
    TTempFolder dir;
    const std::string good = dir.Write("good.log", kSample);
    const std::string missing = dir.Path() + "/missing.log";
    TRanges ranges;
    ranges.MaxHits = 40;
    ranges.MaxPosition = 90;
    TRecordingObserver observer;
    const std::string message = LoadErrorNaming({good, good, missing}, missing, ranges, observer);
    EXPECT_NE(message.find(missing), std::string::npos) << message;
    EXPECT_NE(message.find("No such file or directory"), std::string::npos) << message;
    EXPECT_EQ(observer.events, std::vector<std::string>{"prepare"}) << "no file was started";
    EXPECT_EQ(ranges.Count(), 0);
    EXPECT_EQ(ranges.MaxHits, 40);
    EXPECT_EQ(ranges.MaxPosition, 90);
}

// What the files before the failing one gave must not survive: with maxima
// never computed, a later rebuild of the view would show it all scored 0.
TEST(Loader, AFailedLoadLeavesTheTableEmpty)
{
    TTempFolder dir;
    const std::string good = dir.Write("good.log", kSample);
    const std::string damaged = dir.Write("bad.gz", std::string("\x1F\x8B\x08\0\0\0\0\0\0\x03\x07\0\0\0\0", 15));
    TRanges ranges;
    TRecordingObserver observer;
    EXPECT_THROW(LoadLogs({good, damaged}, ranges, observer), ELoadError);
    EXPECT_EQ(observer.events.size(), 3u) << "both files were started";
    EXPECT_EQ(ranges.Count(), 0);

    // The table is usable afterwards.
    LoadLogs({good}, ranges, observer);
    EXPECT_EQ(Entries(ranges), kSampleEntries);
}

TEST(Loader, ADamagedGzipMemberEndsTheLoadNamingIt)
{
    TTempFolder dir;
    // A deflate block of the reserved type 3 right after a plain header.
    const std::string damaged = dir.Write("bad.gz", std::string("\x1F\x8B\x08\0\0\0\0\0\0\x03\x07\0\0\0\0", 15));
    TRanges ranges;
    TRecordingObserver observer;
    const std::string message = LoadErrorNaming({damaged}, damaged, ranges, observer);
    EXPECT_NE(message.find(damaged), std::string::npos) << message;
    EXPECT_NE(message.find("data error"), std::string::npos) << message;
}

TEST(Loader, ReadsEveryMemberOfAGzipFile)
{
    TTempFolder dir;
    const std::string first = LogLine("https://www.google.com/search?q=red+shoes&start=10") + LogLine("-");
    const std::string second = LogLine("https://www.google.de/search?q=blue&start=20") +
                               LogLine("https://www.google.com/search?q=Red+Shoes&start=10");
    const std::string packed = Gzip(first) + Gzip(second);
    const std::string path = dir.Write("two.log.gz", packed);
    TRanges ranges;
    TRecordingObserver observer;
    const TLoadResult result = LoadLogs({path}, ranges, observer);
    EXPECT_EQ(result.Lines, 4);
    EXPECT_EQ(Entries(ranges), (std::vector<TEntry>{{"blue", 20, 1}, {"red shoes", 10, 2}}));
    // Every byte counts, the members' headers too.
    ASSERT_FALSE(observer.progress.empty());
    EXPECT_EQ(observer.progress.back(), 1000);
}

TEST(Loader, ACutShortOrDamagedGzipFileEndsTheLoadNamingIt)
{
    std::string text;
    for (int i = 0; i < 2000; ++i) text += LogLine("https://www.google.com/search?q=item+" + std::to_string(i));
    const std::string packed = Gzip(text);
    std::string badCrc = packed;
    badCrc[badCrc.size() - 8] ^= 1;
    const struct {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        {"cut in the deflate data", packed.substr(0, packed.size() / 2), "unexpected end of file"},
        {"cut in the trailer", packed.substr(0, packed.size() - 3), "unexpected end of file"},
        {"cut in the second member", packed + packed.substr(0, packed.size() / 2), "unexpected end of file"},
        {"bad CRC", badCrc, "incorrect data check"},
        {"header CRC that does not match", test::GzipNamed(text, "access.log", test::THeaderCrc::Wrong),
         "header crc mismatch"},
        // All that is left of a compressed file is part of its magic number.
        {"cut to one byte", "\x1F", "unexpected end of file"},
        {"cut to its magic number", "\x1F\x8B\x08", "unexpected end of file"},
        {"xz cut to five bytes",
         "\xFD"
         "7zXZ",
         "unexpected end of file"},
        {"bzip2 cut to nine bytes", "BZh91AY&S", "unexpected end of file"},
    };
    TTempFolder dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Write("damaged.log.gz", c.bytes);
        TRanges ranges;
        TRecordingObserver observer;
        EXPECT_EQ(LoadErrorNaming({path}, path, ranges, observer), "Cannot read file \"" + path + "\": " + c.reason);
        EXPECT_EQ(ranges.Count(), 0);
    }
}

// What a file holds beyond its log is read past with one warning naming the
// file; the log in it is read as ever.
TEST(Loader, WarnsOfWhatItReadsPastNamingTheFile)
{
    const std::string tail = "127.0.0.1 - - \"GET / HTTP/1.1\" 200 -\n";
    const std::string tailSize = std::to_string(tail.size());
    // The local header of a zip file: its fields hold zero bytes.
    const std::string zip = std::string("PK\x03\x04\x14\0\0\0\x08\0\n", 11) + kSample;
    const struct {
        const char* name;
        std::string bytes;
        std::int64_t lines;
        std::string warning;  // with the file's path for P; empty for none
    } cases[] = {
        {"text after a gzip file", Gzip(kSample) + tail, 6,
         "Ignored " + tailSize + " bytes after the compressed data in file \"P\""},
        {"one byte after a gzip file", Gzip(kSample) + "\n", 6,
         "Ignored 1 byte after the compressed data in file \"P\""},
        {"text after a bzip2 file", test::CompressedBy("bzip2 -c", kSample) + tail, 6,
         "Ignored " + tailSize + " bytes after the compressed data in file \"P\""},
        {"two gzip members", Gzip(kSample) + Gzip(kSample), 12, ""},
        {"a zip file", zip, 7, "File \"P\" does not look like text"},
        {"a zero byte at the start", std::string(1, '\0') + kSample, 6, "File \"P\" does not look like text"},
        {"a zero byte past the first 4 KiB", std::string(4096, '\n') + std::string(1, '\0') + kSample, 6, ""},
        {"plain text", kSample, 6, ""},
    };
    TTempFolder dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.Write("access.log", c.bytes);
        TRanges ranges;
        TRecordingObserver observer;
        const TLoadResult result = LoadLogs({path}, ranges, observer);
        EXPECT_EQ(result.Lines, c.lines);
        EXPECT_EQ(Entries(ranges).size(), kSampleEntries.size());
        std::vector<std::string> expected;
        if (!c.warning.empty()) {
            std::string text = c.warning;
            text.replace(text.find("\"P\"") + 1, 1, path);
            expected.push_back(path + ": " + text);
        }
        EXPECT_EQ(observer.warnings, expected);
    }
}

TEST(Loader, TheSameLogGivesTheSameTableInEveryFormatAndWithScanningThreads)
{
    std::string text = kSample;
    for (int i = 0; i < 3000; ++i) {
        text += LogLine("https://www.google.com/search?q=item+" + std::to_string(i % 97) +
                        "&start=" + std::to_string(i % 5 * 10));
    }
    TTempFolder dir;
    TRanges plainRanges;
    TRecordingObserver observer;
    const TLoadResult plain = LoadLogs({dir.Write("access.log", text)}, plainRanges, observer);
    const struct {
        const char* name;
        std::string bytes;
    } forms[] = {
        {"access.log.gz", Gzip(text)},
        {"access.log.xz", test::CompressedBy("xz -c", text)},
        {"access.log.bz2", test::CompressedBy("bzip2 -c", text)},
        {"access.log.zst", test::CompressedBy("zstd -q -c", text)},
    };
    // The plain file again, scanned in chunks on several threads.
    {
        TRanges ranges;
        TLoadOptions threads;
        threads.ChunkSize = 4096;
        threads.ScanThreads = 3;
        const TLoadResult result = LoadLogs({dir.Write("again.log", text)}, ranges, observer, threads);
        EXPECT_EQ(result.Lines, plain.Lines);
        EXPECT_EQ(Entries(ranges), Entries(plainRanges));
        EXPECT_EQ(observer.progress.back(), 1000);
    }
    for (const auto& form : forms) {
        TRanges ranges;
        const TLoadResult result = LoadLogs({dir.Write(form.name, form.bytes)}, ranges, observer);
        EXPECT_EQ(result.Lines, plain.Lines) << form.name;
        EXPECT_EQ(Entries(ranges), Entries(plainRanges)) << form.name;
        EXPECT_EQ(ranges.MaxHits, plainRanges.MaxHits) << form.name;
        EXPECT_EQ(ranges.MaxPosition, plainRanges.MaxPosition) << form.name;
        EXPECT_EQ(observer.progress.back(), 1000) << form.name << ": the whole file was read";
    }
}

// The engine rows of the options reach every way a file is read: the
// threads that read the lines themselves, the single reading thread, and
// the scan beside a decoder. With several rows on, the engine is part of
// the key: "google 0" from Google and from Bing are two entries, in row
// order.
TEST(Loader, ReadsTheEngineRowsOfItsOptionsOnEveryPath)
{
    std::string text;
    for (int i = 0; i < 200; ++i) {
        text += LogLine("https://www.google.com/search?q=google+" + std::to_string(i % 3));
        text += LogLine("https://www.bing.com/search?q=bing&first=" + std::to_string(i % 2 * 10 + 1));
        text += LogLine("https://duckduckgo.com/?q=duck");
    }
    text += LogLine("https://www.bing.com/search?q=Google+0");
    std::vector<TSearchEngine> rows = SearchEngineTable();
    for (TSearchEngine& row : rows) row.On = row.Name != "DuckDuckGo";
    TTempFolder dir;
    const std::string files[] = {dir.Write("access.log", text), dir.Write("access.log.gz", Gzip(text))};
    const std::vector<TEntry> onlyGoogle = {{"google 0", -1, 67}, {"google 1", -1, 67}, {"google 2", -1, 66}};
    const std::vector<TEntry> withBing = {{"bing", 0, 100, "Bing"},       {"bing", 10, 100, "Bing"},
                                          {"google 0", -1, 67, "Google"}, {"Google 0", -1, 1, "Bing"},
                                          {"google 1", -1, 67, "Google"}, {"google 2", -1, 66, "Google"}};
    for (const std::string& file : files) {
        for (const unsigned threads : {1u, 3u}) {
            TLoadOptions options;
            options.ChunkSize = 4096;
            options.ScanThreads = threads;
            TRanges ranges;
            TRecordingObserver observer;
            LoadLogs({file}, ranges, observer, options);
            EXPECT_EQ(Entries(ranges), onlyGoogle) << file << " on " << threads;
            EXPECT_FALSE(ranges.SeveralEngines());
            EXPECT_EQ(ranges.Get(0).Engine, 0);
            options.Engines = TSearchEngines(rows);
            LoadLogs({file}, ranges, observer, options);
            EXPECT_EQ(Entries(ranges), withBing) << file << " on " << threads;
            EXPECT_TRUE(ranges.SeveralEngines());
            // The table keeps each row's charset for the display.
            EXPECT_EQ(ranges.EngineCharset(4), "GB18030");
            EXPECT_EQ(ranges.EngineCharset(0), "");
        }
    }
}

TEST(Loader, ADamagedXzBzip2OrZstdFileEndsTheLoadNamingIt)
{
    std::string text;
    for (int i = 0; i < 2000; ++i) text += LogLine("https://www.google.com/search?q=item+" + std::to_string(i));
    const struct {
        const char* command;
        const char* reason;  // of a damage in the middle, where it is always the same
    } tools[] = {{"xz -c", "Data is corrupt"}, {"bzip2 -c", ""}, {"zstd -q -c", ""}};
    TTempFolder dir;
    for (const auto& tool : tools) {
        SCOPED_TRACE(tool.command);
        const std::string packed = test::CompressedBy(tool.command, text);
        std::string damaged = packed;
        for (std::size_t i = packed.size() / 2; i < packed.size() / 2 + 16; ++i)
            damaged[i] = static_cast<char>(~damaged[i]);
        const std::string cases[][2] = {{packed.substr(0, packed.size() - 5), "unexpected end of file"},
                                        {damaged, tool.reason}};
        for (const auto& [bytes, reason] : cases) {
            const std::string path = dir.Write("damaged.log", bytes);
            TRanges ranges;
            TRecordingObserver observer;
            const std::string message = LoadErrorNaming({path}, path, ranges, observer);
            const std::string prefix = "Cannot read file \"" + path + "\": ";
            EXPECT_EQ(message.substr(0, prefix.size()), prefix);
            if (!reason.empty()) {
                EXPECT_EQ(message, prefix + reason);
            }
            EXPECT_EQ(ranges.Count(), 0);
        }
    }
}

TEST(Loader, AStopRequestEndsTheLoadLikeANormalOne)
{
    TTempFolder dir;
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += LogLine("https://www.google.com/search?q=p" + std::to_string(i) + "&start=" + std::to_string(i));
    const std::string path = dir.Write("big.log", text);
    TRanges ranges;
    TRecordingObserver observer;
    observer.stopAfter = 2;
    TLoadOptions options;
    options.ChunkSize = 1024;
    const TLoadResult result = LoadLogs({path, path}, ranges, observer, options);
    EXPECT_TRUE(result.Stopped);
    EXPECT_EQ(observer.asked, 3);
    EXPECT_GT(result.Lines, 0);
    EXPECT_LT(result.Lines, 100);
    EXPECT_EQ(ranges.Count(), result.Lines);
    EXPECT_EQ(ranges.MaxHits, 1);
    EXPECT_EQ(ranges.MaxPosition, result.Lines - 1);
    EXPECT_EQ(observer.events.size(), 2u) << "the second file is not started";
}

}  // namespace
}  // namespace velliqor
