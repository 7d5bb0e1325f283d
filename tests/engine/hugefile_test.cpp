// A plain log beyond 4 GiB through the loader: every line counted and every
// wanted one found, with positions and counts past 32 bits, and a progress
// figure that runs smoothly up to done. Writes about 4.5 GiB, so it is an
// executable of its own.

#include "engine/load/loader.h"
#include "engine/table/ranges.h"
#include "support/testfiles.h"

#include <gtest/gtest.h>

#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace velliqor {
namespace {

using test::LogLine;

using Table = std::map<std::pair<std::string, int>, std::int64_t>;

// Removes the file however the test ends.
class TTempFile {
public:
    explicit TTempFile(const std::string& folder)
    {
        std::string pattern = folder + "/velliqor-huge-XXXXXX";
        fd_ = ::mkstemp(pattern.data());
        if (fd_ >= 0) path_ = pattern;
    }
    ~TTempFile()
    {
        if (fd_ >= 0) ::close(fd_);
        if (!path_.empty()) ::unlink(path_.c_str());
    }
    TTempFile(const TTempFile&) = delete;
    TTempFile& operator=(const TTempFile&) = delete;

    bool Append(const std::string& bytes)
    {
        for (std::size_t done = 0; done < bytes.size();) {
            const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        size_ += static_cast<std::int64_t>(bytes.size());
        return true;
    }
    bool Close()
    {
        const bool closed = ::close(fd_) == 0;
        fd_ = -1;
        return closed;
    }

    bool IsOpen() const { return fd_ >= 0; }
    const std::string& Path() const { return path_; }
    std::int64_t Size() const { return size_; }

private:
    std::string path_;
    int fd_ = -1;
    std::int64_t size_ = 0;
};

// A few hundred KB of log lines; one in five holds a search address, with
// seven phrases at three positions (one of them none) in changing pairs.
struct TBlock {
    std::string bytes;
    std::int64_t lines = 0;
    Table hits;
};

TBlock MakeBlock()
{
    TBlock block;
    for (int i = 0; block.bytes.size() < 300 * 1000; ++i, ++block.lines) {
        if (i % 5 != 0) {
            block.bytes += LogLine(i % 2 ? "-" : "https://example.org/page?q=not+counted");
            continue;
        }
        const int n = i / 5;
        const std::string phrase = "huge phrase " + std::to_string(n % 7);
        const int position = n % 3 == 2 ? -1 : 10 * (n % 3);
        std::string address = "https://www.google.com/search?q=huge+phrase+" + std::to_string(n % 7);
        if (position >= 0) address += "&start=" + std::to_string(position);
        block.bytes += LogLine(address);
        ++block.hits[{phrase, position}];
    }
    return block;
}

class TProgressObserver : public TLoadObserver {
public:
    void ProgressChanged(std::int32_t permille) override { progress.push_back(permille); }
    std::vector<std::int32_t> progress;
};

TEST(LoaderHuge, ReadsAPlainFileBeyondFourGiB)
{
#ifdef VELLIQOR_ASAN
    GTEST_SKIP() << "too slow under AddressSanitizer; runs in the normal build";
#endif
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder = tmp && *tmp ? tmp : "/tmp";
    struct statvfs space {};
    ASSERT_EQ(::statvfs(folder.c_str(), &space), 0) << folder;
    const std::uint64_t freeBytes = static_cast<std::uint64_t>(space.f_bavail) * space.f_frsize;
    if (freeBytes < 12'000'000'000ULL) {
        GTEST_SKIP() << folder << " has " << freeBytes / 1'000'000 << " MB free; this test needs 12 GB";
    }

    constexpr std::int64_t kFourGiB = std::int64_t{1} << 32;
    constexpr std::int64_t kTarget = std::int64_t{9} << 29;  // 4.5 GiB
    const TBlock block = MakeBlock();
    TTempFile file(folder);
    ASSERT_TRUE(file.IsOpen()) << "cannot create a file in " << folder;

    // Whole blocks up to just below 4 GiB, a filler line, and a wanted line
    // across the 4 GiB mark; then blocks again, and a wanted last line
    // without a line break at the very end.
    std::int64_t repeats = 0;
    const std::string across = LogLine("https://www.google.com/search?q=across+four+gib&start=40");
    const std::string last = LogLine("https://www.google.com/search?q=beyond+four+gib&start=50");
    while (file.Size() + static_cast<std::int64_t>(block.bytes.size()) < kFourGiB - 1000) {
        ASSERT_TRUE(file.Append(block.bytes));
        ++repeats;
    }
    const std::int64_t fillTo = kFourGiB - static_cast<std::int64_t>(across.size()) / 2;
    ASSERT_TRUE(file.Append(std::string(static_cast<std::size_t>(fillTo - file.Size() - 1), 'f') + "\n"));
    ASSERT_TRUE(file.Append(across));
    ASSERT_GT(file.Size(), kFourGiB);
    while (file.Size() < kTarget) {
        ASSERT_TRUE(file.Append(block.bytes));
        ++repeats;
    }
    ASSERT_TRUE(file.Append(last.substr(0, last.size() - 1)));
    ASSERT_TRUE(file.Close());

    TRanges ranges;
    TProgressObserver observer;
    const TLoadResult result = LoadLogs({file.Path()}, ranges, observer);

    EXPECT_EQ(result.Lines, repeats * block.lines + 3);
    EXPECT_FALSE(result.Stopped);
    Table expected;
    for (const auto& [key, hits] : block.hits) expected[key] = hits * repeats;
    expected[{"across four gib", 40}] = 1;
    expected[{"beyond four gib", 50}] = 1;
    Table table;
    std::int64_t maxHits = 0;
    for (int i = 0; i < ranges.Count(); ++i) {
        const TRange& e = ranges.Get(i);
        table[{std::string(e.Phrase), e.Position}] = e.Hits;
        maxHits = std::max<std::int64_t>(maxHits, e.Hits);
    }
    EXPECT_EQ(table, expected);
    EXPECT_EQ(ranges.MaxHits, maxHits);
    EXPECT_EQ(ranges.MaxPosition, 50);

    const std::vector<std::int32_t>& progress = observer.progress;
    ASSERT_FALSE(progress.empty());
    EXPECT_GE(progress.front(), 0);
    EXPECT_EQ(progress.back(), 1000);
    for (std::size_t i = 1; i < progress.size(); ++i) ASSERT_GT(progress[i], progress[i - 1]) << "at " << i;
    // Rising strictly, so each figure is a distinct one.
    EXPECT_GT(progress.size(), 100u) << "the figure must move in small steps, not jump";
}

}  // namespace
}  // namespace velliqor
