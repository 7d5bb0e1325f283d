/*
 * Tests TLineFeed over a stream whose reads block until the test opens a gate. TGatedStream's Read
 * waits on a condition variable that Open sets, then copies from its string, or throws if built to
 * fail. Each test runs once for each of the two scan sides in kSides. The tests check three
 * things: TryNext returns null while the read is held, both sides cut the same lines, and a read
 * error reaches the caller's TryNext.
 */
#include "engine/load/linefeed.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace velliqor {
namespace {

using namespace std::chrono_literals;

// A file whose first read waits until the test opens the gate, as a slow
// network share would; then it reads like a small file, or fails.
class TGatedStream final : public TStream {
public:
    // With fail set, every read throws once the gate opens, so no byte of data is ever delivered.
    explicit TGatedStream(std::string data, bool fail = false) : data_(std::move(data)), fail_(fail) {}

    void Open()
    {
        {
            std::lock_guard lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }

    std::size_t Read(void* buffer, std::size_t count) override
    {
        std::unique_lock lock(mutex_);
        // The predicate form returns at once if Open ran before this read, and it keeps waiting
        // through spurious wakeups.
        opened_.wait(lock, [this] { return open_; });
        if (fail_) throw std::runtime_error("read failed");
        // Returns 0 once at_ reaches the end of data, which is how the end of the stream shows.
        const std::size_t n = std::min(count, data_.size() - at_);
        std::memcpy(buffer, data_.data() + at_, n);
        at_ += n;
        return n;
    }
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override
    {
        std::lock_guard lock(mutex_);
        if (origin == TSeekOrigin::Begin) at_ = static_cast<std::size_t>(offset);
        if (origin == TSeekOrigin::Current) at_ = static_cast<std::size_t>(static_cast<std::int64_t>(at_) + offset);
        if (origin == TSeekOrigin::End)
            at_ = static_cast<std::size_t>(static_cast<std::int64_t>(data_.size()) + offset);
        return static_cast<std::int64_t>(at_);
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
    std::string data_;
    bool fail_;
    std::size_t at_ = 0;
};

constexpr TLineFeed::TScanSide kSides[] = {TLineFeed::TScanSide::Worker, TLineFeed::TScanSide::Caller};

TEST(LineFeed, GivesUpWhileTheDataIsSlowAndDeliversItOnceItComes)
{
    for (const TLineFeed::TScanSide side : kSides) {
        TGatedStream file("a\nwww.google.com/?q=x\nb\nc");
        TLineFeed feed(file, file, 64, 1 << 20, DefaultSearchEngines(), side);
        // Both calls give up after their timeout while the read is still held, rather than
        // blocking the caller.
        EXPECT_EQ(feed.TryNext(20ms), nullptr);
        EXPECT_EQ(feed.TryNext(20ms), nullptr);
        file.Open();
        const TLineBatch* batch = feed.TryNext(10s);
        ASSERT_NE(batch, nullptr);
        EXPECT_TRUE(batch->Last);
        EXPECT_EQ(batch->LinesSeen, 4);
        ASSERT_EQ(batch->Lines.size(), 1u);
        EXPECT_EQ(batch->Lines[0], "www.google.com/?q=x");
        // The data is 2 + 20 + 2 + 1 = 25 bytes, so the position is the whole file. Four lines are
        // counted though only one holds a host.
        EXPECT_EQ(batch->FilePosition, 25);
    }
}

// Either side cuts the same lines from the same chunks, a line spanning
// chunks included.
TEST(LineFeed, BothSidesCutTheSameLines)
{
    std::string text;
    for (int i = 0; i < 300; ++i) text += (i % 3 ? "plain line " : "www.google.com/?q=") + std::to_string(i) + "\n";
    std::vector<std::string> lines[2];
    std::int64_t seen[2] = {};
    for (int s = 0; s < 2; ++s) {
        TGatedStream file(text);
        file.Open();
        TLineFeed feed(file, file, 100, 1 << 20, DefaultSearchEngines(), kSides[s]);
        for (;;) {
            const TLineBatch* batch = feed.TryNext(10s);
            ASSERT_NE(batch, nullptr);
            for (const std::string_view line : batch->Lines) lines[s].emplace_back(line);
            // Keeps the last batch's count, which the checks expect to be the total of 300.
            seen[s] = batch->LinesSeen;
            if (batch->Last) break;
        }
    }
    EXPECT_EQ(lines[0].size(), 100u);
    EXPECT_EQ(lines[0], lines[1]);
    EXPECT_EQ(seen[0], 300);
    EXPECT_EQ(seen[1], 300);
}

TEST(LineFeed, HandsOnTheWorkersErrorInOrder)
{
    for (const TLineFeed::TScanSide side : kSides) {
        TGatedStream file("never read", true);
        TLineFeed feed(file, file, 64, 1 << 20, DefaultSearchEngines(), side);
        // The failing read is still held behind the gate here; once it opens, its exception comes
        // out of the next TryNext.
        EXPECT_EQ(feed.TryNext(10ms), nullptr);
        file.Open();
        EXPECT_THROW(feed.TryNext(10s), std::runtime_error);
    }
}

}  // namespace
}  // namespace velliqor
