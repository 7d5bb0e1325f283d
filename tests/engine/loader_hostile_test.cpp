// Files that fight the loader: gone before they are opened, not files at
// all, unreadable, inflating to far more than they hold, changing under the
// reader, and very many. Each must end in an error naming the file or be
// read correctly; none may crash, block or eat memory.

#include "engine/load/loader.h"
#include "engine/table/ranges.h"
#include "resultsbody.h"
#include "support/testfiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace velliqor {
namespace {

using test::Gzip;
using test::LogLine;
using test::TTempFolder;

std::string GoogleLine(const std::string& query) { return LogLine("https://www.google.com/search?" + query); }

using Table = std::map<std::pair<std::string, int>, int>;

Table TableOf(const TRanges& ranges)
{
    Table out;
    for (int i = 0; i < ranges.Count(); ++i) {
        const TRange& e = ranges.Get(i);
        out[{std::string(e.Phrase), e.Position}] = e.Hits;
    }
    return out;
}

// Entries of a /proc/self folder: open descriptors, running threads.
std::size_t CountEntries(const char* folder)
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
    return count;
}

// Runs the given hooks and keeps every progress figure.
class THookObserver : public TLoadObserver {
public:
    void FileStarted(const std::string& name) override
    {
        if (onFileStarted) onFileStarted(name);
    }
    void ProgressChanged(std::int32_t permille) override { progress.push_back(permille); }
    bool StopRequested() override
    {
        if (onChunk) onChunk(chunks);
        ++chunks;
        return false;
    }
    void Warning(const std::string&, const std::string& text) override { warnings.push_back(text); }

    std::function<void(const std::string&)> onFileStarted;
    std::function<void(int chunk)> onChunk;  // once per chunk taken, on the loading thread
    std::vector<std::int32_t> progress;
    std::vector<std::string> warnings;
    int chunks = 0;
};

void ExpectRisingWithinRange(const std::vector<std::int32_t>& progress)
{
    for (std::size_t i = 0; i < progress.size(); ++i) {
        ASSERT_GE(progress[i], 0) << "at " << i;
        ASSERT_LE(progress[i], 1000) << "at " << i;
        if (i > 0) {
            ASSERT_GT(progress[i], progress[i - 1]) << "at " << i;
        }
    }
}

const std::string kGoodLines = GoogleLine("q=kept&start=10") + LogLine("-");

// Loads {good, victim, good}: the load must stop at the victim with an error
// naming it and the reason, leaving nothing of the first file behind.
void ExpectRefused(const std::string& good, const std::string& victim, const std::string& reason,
                   THookObserver& observer, const TLoadOptions& options = {})
{
    TRanges ranges;
    try {
        LoadLogs({good, victim, good}, ranges, observer, options);
        ADD_FAILURE() << "no error for " << victim;
    } catch (const ELoadError& e) {
        EXPECT_EQ(e.FileName, victim);
        EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + victim + "\": " + reason);
    }
    EXPECT_EQ(TableOf(ranges), Table{}) << "nothing of a failed load is kept";
}

// A regression that opened a FIFO blocking, or read from one, would hang the
// test run. After a while this opens the FIFO's writing end and lets go of
// every writer, so a stuck open or read returns and the case fails instead.
class TFifoWatchdog {
public:
    TFifoWatchdog(std::string path, int writer) : path_(std::move(path)), writer_(writer), thread_([this] { Run(); }) {}
    ~TFifoWatchdog() { Finish(); }

    // Ends the watch; true when it had to unblock the load.
    bool Finish()
    {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        changed_.notify_all();
        if (thread_.joinable()) thread_.join();
        return fired_;
    }

private:
    void Run()
    {
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, std::chrono::seconds(20), [this] { return done_; })) {
            fired_ = true;
            const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) ::close(fd);
        }
        if (writer_ >= 0) ::close(writer_);
    }

    std::string path_;
    int writer_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool done_ = false;
    bool fired_ = false;
    std::thread thread_;
};

struct TVictim {
    std::string path;
    int fifoWriter = -1;  // held open during the load, closed after it
};

struct TRefusedCase {
    const char* name;
    std::function<TVictim(const TTempFolder&)> make;
    std::string reason;
    // Removed once the sizes are summed, when the first file starts.
    bool vanishes = false;
};

const std::string kPipeHint = "Not a regular file; to read a pipe, name it as - and redirect it to standard input";

TEST(LoaderHostile, RefusesWhatIsGoneOrIsNoFileNamingIt)
{
    const TRefusedCase cases[] = {
        {"removed after the sizes were summed",
         [](const TTempFolder& dir) { return TVictim{dir.Write("gone.log", kGoodLines)}; }, "No such file or directory",
         true},
        {"directory",
         [](const TTempFolder& dir) {
             const std::string path = dir.Path() + "/folder.log";
             ::mkdir(path.c_str(), 0700);
             return TVictim{path};
         },
         "Is a directory"},
        // Reading a FIFO without a writer gives an empty file at once...
        {"FIFO",
         [](const TTempFolder& dir) {
             const std::string path = dir.Path() + "/pipe.log";
             ::mkfifo(path.c_str(), 0600);
             return TVictim{path};
         },
         kPipeHint},
        // ...with one that never writes, a read would wait forever.
        {"FIFO held open by a silent writer",
         [](const TTempFolder& dir) {
             const std::string path = dir.Path() + "/held.log";
             ::mkfifo(path.c_str(), 0600);
             return TVictim{path, ::open(path.c_str(), O_RDWR | O_CLOEXEC)};
         },
         kPipeHint},
    };
    for (const TRefusedCase& c : cases) {
        SCOPED_TRACE(c.name);
        TTempFolder dir;
        const std::size_t descriptors = CountEntries("/proc/self/fd");
        const std::string good = dir.Write("good.log", kGoodLines);
        const TVictim victim = c.make(dir);
        ASSERT_TRUE(std::filesystem::exists(victim.path));

        THookObserver observer;
        int started = 0;
        observer.onFileStarted = [&](const std::string& name) {
            ++started;
            if (c.vanishes && name == good) ::unlink(victim.path.c_str());
        };
        TFifoWatchdog watchdog(victim.path, victim.fifoWriter);
        // Files read at once are opened as the load begins, and one opened
        // stays readable when removed: only a load in turn finds it gone.
        TLoadOptions options;
        options.FilesAtOnce = 1;
        ExpectRefused(good, victim.path, c.reason, observer, options);
        // Only a file that was there when the load began gets as far as reading.
        EXPECT_EQ(started, c.vanishes ? 2 : 0);
        EXPECT_FALSE(watchdog.Finish()) << "the load blocked";
        EXPECT_EQ(CountEntries("/proc/self/fd"), descriptors) << "a descriptor leaked";
    }
}

// Root reads a file of mode 000 anyway, so the check then runs in a child
// that has given up root, reporting through its exit status.
TEST(LoaderHostile, RefusesAFileWithoutReadPermissionNamingIt)
{
    TTempFolder dir;
    const std::string good = dir.Write("good.log", kGoodLines);
    const std::string locked = dir.Write("locked.log", kGoodLines);
    ASSERT_EQ(::chmod(locked.c_str(), 0000), 0);

    const auto check = [&] {
        THookObserver observer;
        TRanges ranges;
        // The folder must be reachable, or the refusal would not be the file's.
        EXPECT_NO_THROW(LoadLogs({good}, ranges, observer)) << "the temporary folder is not reachable by this user";
        ExpectRefused(good, locked, "Permission denied", observer);
    };
    if (::geteuid() != 0) {
        check();
        return;
    }

    constexpr int kCannotDrop = 77;
    ASSERT_EQ(::chmod(dir.Path().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(good.c_str(), 0644), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const gid_t nobody = 65534;
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(kCannotDrop);
        check();
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the child died, status " << status;
    if (WEXITSTATUS(status) == kCannotDrop) GTEST_SKIP() << "cannot drop root to uid/gid 65534 here";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the check failed as uid 65534; its failures are printed above";
}

// One gzip member written as it is made, so the test never holds the data.
class TGzipWriter {
public:
    explicit TGzipWriter(const std::string& path) : out_(path, std::ios::binary), buffer_(64 * 1024)
    {
        if (deflateInit2(&z_, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::runtime_error("deflateInit2");
    }
    ~TGzipWriter() { deflateEnd(&z_); }
    TGzipWriter(const TGzipWriter&) = delete;
    TGzipWriter& operator=(const TGzipWriter&) = delete;

    void Write(const std::string& data, int flush = Z_NO_FLUSH)
    {
        z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
        z_.avail_in = static_cast<uInt>(data.size());
        int code;
        do {
            z_.next_out = reinterpret_cast<Bytef*>(buffer_.data());
            z_.avail_out = static_cast<uInt>(buffer_.size());
            code = deflate(&z_, flush);
            if (code == Z_STREAM_ERROR) throw std::runtime_error("deflate");
            out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size() - z_.avail_out));
        } while (z_.avail_out == 0 || (flush == Z_FINISH && code != Z_STREAM_END));
        if (!out_) throw std::runtime_error("cannot write the gzip file");
    }
    void Finish()
    {
        Write({}, Z_FINISH);
        out_.close();
    }

private:
    z_stream z_{};
    std::ofstream out_;
    std::vector<char> buffer_;
};

// Resident memory figures of this process, in KiB, from /proc/self/status.
long StatusKiB(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
    }
    return -1;
}

// Sets the peak resident figure back to the current one.
bool ResetPeakMemory()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

long PeakRssKiB()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// How far the peak resident memory rises over what the process held when
// this was made. Without a resettable peak, only growth beyond the earlier
// peak shows.
class TPeakGrowth {
public:
    TPeakGrowth() : reset_(ResetPeakMemory()), rssBefore_(StatusKiB("VmRSS")), peakBefore_(PeakRssKiB()) {}
    void ExpectBelow(long boundKiB) const
    {
        const long growth = reset_ ? StatusKiB("VmHWM") - rssBefore_ : PeakRssKiB() - peakBefore_;
        EXPECT_LT(growth, boundKiB) << "peak memory grew by " << growth << " KiB"
                                    << (reset_ ? "" : " (measured against the earlier peak)");
    }

private:
    bool reset_;
    long rssBefore_;
    long peakBefore_;
};

TEST(LoaderHostile, AGzipBombInflatesInBoundedMemory)
{
    constexpr std::uint64_t kMiB = 1024 * 1024;
    // Zeros are blanks, not lines: leading ones are skipped like spaces.
    constexpr std::uint64_t kLeadingZeros = 128 * kMiB;
    // Each unit: a wanted line, then a line of one letter and zeros, at a
    // size that makes lines cross the reader's chunks.
    constexpr std::size_t kUnitSize = 61 * 1024;
    constexpr std::uint64_t kUnits = 640 * kMiB / kUnitSize;
    // A last line far beyond the length cap and without a line break:
    // handed on cut to the cap, counted once.
    constexpr std::uint64_t kTrailingZeros = 256 * kMiB;
    static_assert(kLeadingZeros + kUnits * kUnitSize + kTrailingZeros > 1000 * kMiB);

    TTempFolder dir;
    const std::string path = dir.Path() + "/bomb.log.gz";
    {
        TGzipWriter gzip(path);
        const std::string zeros(kMiB, '\0');
        for (std::uint64_t i = 0; i < kLeadingZeros / kMiB; ++i) gzip.Write(zeros);
        std::string unit = GoogleLine("q=zero+bomb&start=10") + "z";
        unit.resize(kUnitSize - 1, '\0');
        unit += '\n';
        for (std::uint64_t i = 0; i < kUnits; ++i) gzip.Write(unit);
        std::string tail = GoogleLine("q=bomb+tail&start=20");
        tail.pop_back();
        gzip.Write(tail);
        for (std::uint64_t i = 0; i < kTrailingZeros / kMiB; ++i) gzip.Write(zeros);
        gzip.Finish();
    }
    ASSERT_LT(std::filesystem::file_size(path), 16 * kMiB) << "not much of a bomb";

    const TPeakGrowth growth;
    TRanges ranges;
    THookObserver observer;
    const TLoadResult result = LoadLogs({path}, ranges, observer);

    EXPECT_EQ(result.Lines, static_cast<std::int64_t>(2 * kUnits + 1));
    EXPECT_EQ(TableOf(ranges), (Table{{{"bomb tail", 20}, 1}, {{"zero bomb", 10}, static_cast<int>(kUnits)}}));
    ExpectRisingWithinRange(observer.progress);
    // The longest line is held up to its 16 MiB cap (and copied once to be
    // handed on); nothing else may grow with the data. Freed blocks stay
    // resident in the sanitizer's quarantine, so it needs more room; the
    // thread sanitizer's shadow memory grows with what is touched, so there
    // the bound means nothing.
#if defined(VELLIQOR_ASAN)
    growth.ExpectBelow(128 * 1024);
#elif !defined(VELLIQOR_TSAN)
    growth.ExpectBelow(64 * 1024);
#endif
}

// Two million empty bzip2 streams hold no block, which is what bounds how
// far the parallel reader reads ahead: its stream ends must bound it too.
TEST(LoaderHostile, ABzip2FileOfEmptyStreamsReadsInBoundedMemory)
{
    TTempFolder dir;
    const std::string empty = test::CompressedBy("bzip2 -c", "");
    std::string file;
    file.reserve(2'000'000 * empty.size() + 100);
    for (int i = 0; i < 2'000'000; ++i) file += empty;
    file += test::CompressedBy("bzip2 -c", GoogleLine("q=after+nothing&start=10"));
    const std::string path = dir.Write("empties.log.bz2", file);
    file = {};

    const TPeakGrowth growth;
    TRanges ranges;
    THookObserver observer;
    const TLoadResult result = LoadLogs({path}, ranges, observer);

    EXPECT_EQ(result.Lines, 1);
    EXPECT_EQ(TableOf(ranges), (Table{{{"after nothing", 10}, 1}}));
    // Under either sanitizer the bound means nothing here: the address
    // sanitizer keeps each stream's freed state in its quarantine, which
    // grows with the count of streams as holding them would.
#if !defined(VELLIQOR_TSAN) && !defined(VELLIQOR_ASAN)
    growth.ExpectBelow(32 * 1024);
#endif
}

// One entry of eight million runs, each a hit on one day, from a file of
// a few kilobytes: the runs are taken in as the file is read, not held
// until the entry's end.
TEST(LoaderHostile, AResultsFileOfAnEntryOfManyRunsReadsInBoundedMemory)
{
    constexpr std::uint64_t kRuns = 8'000'000;
    TTempFolder dir;
    std::string path;
    {
        test::TResultsBody body;
        body.Number(kRuns).Number(0).Number(1).Text("log").Number(0).Number(kRuns);
        body.Number(0).Number(0).Number(1).Signed(DayOf(2024, 3, 1));
        body.Number(1).Text("many runs").Signed(10).Number(0).Number(kRuns).Number(kRuns);
        for (std::uint64_t i = 0; i < kRuns; ++i) body.Number(0).Number(2);
        path = dir.Write("runs.vqr", body.End().File());
    }
    ASSERT_LT(std::filesystem::file_size(path), 64 * 1024u) << "not much of a bomb";

    const TPeakGrowth growth;
    TRanges ranges;
    THookObserver observer;
    const TLoadResult result = LoadLogs({path}, ranges, observer);

    EXPECT_EQ(result.Lines, static_cast<std::int64_t>(kRuns));
    EXPECT_EQ(TableOf(ranges), (Table{{{"many runs", 10}, static_cast<int>(kRuns)}}));
    EXPECT_EQ(ranges.DaysOf(ranges.Get(0)),
              (std::vector<TDayHits>{{DayOf(2024, 3, 1), static_cast<std::int64_t>(kRuns)}}));
    // Held whole, the runs took 256 MiB and more. The address sanitizer
    // keeps the day log's freed blocks in its quarantine.
#if defined(VELLIQOR_ASAN)
    growth.ExpectBelow(128 * 1024);
#elif !defined(VELLIQOR_TSAN)
    growth.ExpectBelow(64 * 1024);
#endif
}

struct TChangingCase {
    const char* name;
    // Done on the loading thread after each chunk taken.
    std::function<void(int chunk, const std::string& path)> change;
    std::int64_t minLines, maxLines;
    bool endsDone;     // the last figure reported is 1000
    bool toldShorter;  // a warning says the file became shorter
};

constexpr int kInitialLines = 4000;
constexpr int kAppends = 200;
constexpr int kLinesPerAppend = 50;
const std::string kGrowLine = GoogleLine("q=grow&start=10");

void Append(const std::string& path, int lines)
{
    std::string text;
    for (int i = 0; i < lines; ++i) text += kGrowLine;
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::write(fd, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    ::close(fd);
}

TEST(LoaderHostile, AFileChangingWhileReadEndsWithSaneProgress)
{
    const std::int64_t lineSize = static_cast<std::int64_t>(kGrowLine.size());
    const TChangingCase cases[] = {
        // A writer appending faster than the reader reads, for a while.
        {"grows",
         [](int chunk, const std::string& path) {
             if (chunk < kAppends) Append(path, kLinesPerAppend);
         },
         kInitialLines, kInitialLines + kAppends * kLinesPerAppend, true, false},
        // Rotated by copying and cutting it short: what is left is read, and
        // the counts are told to be partial.
        {"cut to a quarter",
         [lineSize](int chunk, const std::string& path) {
             if (chunk == 10) {
                 ASSERT_EQ(::truncate(path.c_str(), kInitialLines / 4 * lineSize), 0);
             }
         },
         kInitialLines / 4, kInitialLines, false, true},
        {"emptied",
         [](int chunk, const std::string& path) {
             if (chunk == 10) {
                 ASSERT_EQ(::truncate(path.c_str(), 0), 0);
             }
         },
         1, kInitialLines, false, true},
    };
    for (const TChangingCase& c : cases) {
        SCOPED_TRACE(c.name);
        TTempFolder dir;
        std::string text;
        for (int i = 0; i < kInitialLines; ++i) text += kGrowLine;
        const std::string path = dir.Write("changing.log", text);

        THookObserver observer;
        observer.onChunk = [&](int chunk) { c.change(chunk, path); };
        TRanges ranges;
        TLoadOptions options;
        options.ChunkSize = 4096;
        const TLoadResult result = LoadLogs({path}, ranges, observer, options);

        EXPECT_GE(result.Lines, c.minLines);
        EXPECT_LE(result.Lines, c.maxLines);
        // Every line read is whole but the last, which a read may have taken
        // while it was being written.
        const Table table = TableOf(ranges);
        const auto grow = table.find({"grow", 10});
        ASSERT_NE(grow, table.end());
        EXPECT_GE(grow->second, result.Lines - 1);
        EXPECT_LE(grow->second, result.Lines);
        ASSERT_FALSE(observer.progress.empty());
        ExpectRisingWithinRange(observer.progress);
        if (c.endsDone) {
            EXPECT_EQ(observer.progress.back(), 1000);
        }
        const std::vector<std::string> shorter{"File \"" + path + "\" became shorter while it was read"};
        EXPECT_EQ(observer.warnings, c.toldShorter ? shorter : std::vector<std::string>{});
    }
}

// The files of /proc report a size of 0 and cannot seek to their end: they
// are read to their end like any file.
TEST(LoaderHostile, AFileOfProcIsReadToItsEnd)
{
    TRanges ranges;
    THookObserver observer;
    const TLoadResult result = LoadLogs({"/proc/self/status"}, ranges, observer);
    EXPECT_GT(result.Lines, 10);
    EXPECT_TRUE(observer.warnings.empty());
}

TEST(LoaderHostile, TenThousandFilesInOneLoadLeakNothing)
{
    constexpr int kFiles = 10000;
    constexpr int kPhrases = 100;
    TTempFolder dir;
    std::vector<std::string> names;
    for (int i = 0; i < kFiles; ++i) {
        std::string text =
            GoogleLine("q=phrase+" + std::to_string(i % kPhrases) + "&start=" + std::to_string(10 * (i % 4))) +
            LogLine("-");
        // Some end inside their last line: it must still be counted and cut.
        if (i % 3 == 0) text.pop_back();
        const bool packed = i % 10 == 0;
        names.push_back(dir.Write(std::to_string(i) + (packed ? ".log.gz" : ".log"), packed ? Gzip(text) : text));
    }
    const std::size_t descriptors = CountEntries("/proc/self/fd");
    const std::size_t threads = CountEntries("/proc/self/task");

    TRanges ranges;
    THookObserver observer;
    std::size_t mostOpen = 0;
    int started = 0;
    observer.onFileStarted = [&](const std::string&) {
        if (++started % 50 == 0) mostOpen = std::max(mostOpen, CountEntries("/proc/self/fd"));
    };
    const TLoadResult result = LoadLogs(names, ranges, observer);

    // Files read at once are opened a few ahead of their turn, not all at
    // the start, which would run out of descriptors.
    EXPECT_LT(mostOpen, descriptors + 64);
    EXPECT_EQ(CountEntries("/proc/self/fd"), descriptors) << "descriptors leaked";
    EXPECT_EQ(CountEntries("/proc/self/task"), threads) << "threads left running";
    EXPECT_EQ(result.Lines, 2 * kFiles);
    // Phrase i % 100 and position i % 4 repeat together every 100 files.
    Table expected;
    for (int i = 0; i < kPhrases; ++i) expected[{"phrase " + std::to_string(i), 10 * (i % 4)}] = kFiles / kPhrases;
    EXPECT_EQ(TableOf(ranges), expected);
    EXPECT_EQ(ranges.MaxHits, kFiles / kPhrases);
    EXPECT_EQ(ranges.MaxPosition, 30);
    ASSERT_FALSE(observer.progress.empty());
    ExpectRisingWithinRange(observer.progress);
    EXPECT_GE(observer.progress.back(), 990) << "gzip headers and trailers aside, all bytes count";
}

}  // namespace
}  // namespace velliqor
