#pragma once
// Cuts one file into lines on a worker thread: reading (and inflating), the
// line count and the search for wanted lines run there, on data still in
// that core's cache, while the caller works on the wanted lines of the
// chunks before.

#include "engine/scan/linesplitter.h"
#include "linebatch.h"
#include "streams/stream.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace velliqor {

// Reads up to `size` bytes of `input` into `target`: fewer only where the
// data ends. A stream that ends early (a gzip file cut short) says so only
// at the read after its last bytes: a chunk is short only where a read
// gives nothing.
std::size_t ReadChunk(TStream& input, char* target, std::size_t size);

class TLineFeed final : public TLineSource {
public:
    // Where the lines are counted and the wanted ones cut out: beside the
    // reading, where the data is still in the cache, or, when reading is the
    // slow part (inflating), on the calling thread, so that the two overlap.
    enum class TScanSide { Worker, Caller };

    // Reads `input` in chunks of `chunkSize` bytes until a short read; `file`
    // is the file under it. Neither may be touched by anyone else until this
    // object is gone. The lines wanted hold a host text of `engines`, which
    // must outlive this object, or, where `site` is given (its host among
    // those texts), a site search's address, which is read for it too.
    TLineFeed(TStream& input, TStream& file, std::size_t chunkSize, std::size_t maxLineLength,
              const TSearchEngines& engines, TScanSide scanSide, const TSiteMarks* site = nullptr);
    ~TLineFeed() override;
    TLineFeed(const TLineFeed&) = delete;
    TLineFeed& operator=(const TLineFeed&) = delete;

    const TLineBatch* TryNext(std::chrono::milliseconds wait) override;

private:
    static constexpr std::size_t kDepth = 4;
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::microseconds kSpin{1000};

    struct TSlot {
        std::vector<char> data;  // the chunk read, when the caller scans it
        std::size_t size = 0;
        TCutLines cut;
        TLineBatch batch;
        Clock::time_point madeAt;  // when the worker had it ready
    };

    void Work();
    const TLineBatch& Take(std::unique_lock<std::mutex>& lock);
    void Scan(TSlot& slot, const char* data, std::size_t size, bool last);

    TStream& input_;
    TStream& file_;
    std::size_t chunkSize_;
    const TSearchEngines& engines_;
    TScanSide scanSide_;
    TLineSplitter splitter_;  // used by the scanning side alone
    std::vector<TSlot> slots_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::atomic<std::size_t> produced_ = 0;  // batches made so far; read unlocked by the caller's spin
    std::size_t taken_ = 0;                  // batches handed to the caller
    bool stop_ = false;
    bool done_ = false;  // the worker has made its last batch or failed
    std::exception_ptr error_;
    const bool spinning_;
    Clock::duration lastWait_{};  // how long the caller last had to wait for a batch to be made
    std::thread worker_;
};

}  // namespace velliqor
