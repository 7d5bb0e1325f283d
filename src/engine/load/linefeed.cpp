#include "linefeed.h"

#include <stdexcept>

namespace velliqor {

namespace {

// Eases a spin on the core and on its sibling thread.
void CpuRelax()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

}  // namespace

std::size_t ReadChunk(TStream& input, char* target, std::size_t size)
{
    std::size_t filled = 0;
    while (filled < size) {
        const std::size_t got = input.Read(target + filled, size - filled);
        if (got == 0) break;
        filled += got;
    }
    return filled;
}

TLineFeed::TLineFeed(TStream& input, TStream& file, std::size_t chunkSize, std::size_t maxLineLength,
                     const TSearchEngines& engines, TScanSide scanSide, const TSiteMarks* site)
    : input_(input),
      file_(file),
      chunkSize_(chunkSize),
      engines_(engines),
      scanSide_(scanSide),
      splitter_(maxLineLength),
      slots_(kDepth),
      // One core: a spin would only hold the worker off it.
      spinning_(std::thread::hardware_concurrency() > 1)
{
    for (TSlot& slot : slots_) {
        slot.cut.Engines = &engines_;
        slot.cut.Site = site;
        slot.batch.Sightings = &slot.cut.Sightings;
        if (scanSide_ == TScanSide::Caller) slot.data.resize(chunkSize_);
    }
    worker_ = std::thread([this] { Work(); });
}

TLineFeed::~TLineFeed()
{
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

const TLineBatch* TLineFeed::TryNext(std::chrono::milliseconds wait)
{
    // The worker, mostly a decoder slower than the caller, makes a batch
    // every few hundred microseconds. Looking for it in a short spin spares
    // the worker a wake-up, a costly call across cores, as long as batches
    // come that soon after the caller asks: a slower worker (xz, bzip2) is
    // waited for asleep.
    const auto start = Clock::now();
    const bool waits = produced_.load(std::memory_order_acquire) == taken_;
    if (waits && spinning_ && lastWait_ < kSpin) {
        while (produced_.load(std::memory_order_acquire) == taken_ && Clock::now() - start < kSpin) {
            for (int i = 0; i < 16; ++i) CpuRelax();
        }
    }
    std::unique_lock lock(mutex_);
    const bool ready = changed_.wait_for(lock, wait, [this] { return produced_ > taken_ || done_; });
    // Timed by when the batch was made, not by when a sleeping caller woke
    // (the worker may wake it a batch later).
    if (waits && ready && produced_ > taken_) lastWait_ = slots_[taken_ % kDepth].madeAt - start;
    if (!ready) return nullptr;
    return &Take(lock);
}

// With a batch made, or the worker done: hands out the next batch.
const TLineBatch& TLineFeed::Take(std::unique_lock<std::mutex>& lock)
{
    if (produced_ == taken_) {
        if (error_) std::rethrow_exception(error_);
        throw std::logic_error("TLineFeed::TryNext after the last batch");
    }
    TSlot& slot = slots_[taken_++ % kDepth];
    lock.unlock();
    // The batch handed out before this one goes back to the worker.
    changed_.notify_all();

    if (scanSide_ == TScanSide::Caller) Scan(slot, slot.data.data(), slot.size, slot.batch.Last);

    slot.cut.ViewsInto(slot.batch.Lines);
    return slot.batch;
}

void TLineFeed::Scan(TSlot& slot, const char* data, std::size_t size, bool last)
{
    slot.cut.Clear();
    splitter_.Feed(data, size, slot.cut);
    if (last) splitter_.Finish(slot.cut);
    slot.batch.LinesSeen = splitter_.Lines();
    slot.batch.EndsInLine = splitter_.InLine();
}

void TLineFeed::Work()
{
    try {
        std::vector<char> buffer(scanSide_ == TScanSide::Worker ? chunkSize_ : 0);
        for (bool last = false; !last;) {
            std::size_t number;
            {
                std::unique_lock lock(mutex_);
                // Batch taken_ - 1 is still in the caller's hands.
                changed_.wait(lock, [this] { return stop_ || produced_ + 1 < taken_ + kDepth; });
                if (stop_) break;
                number = produced_;
            }
            TSlot& slot = slots_[number % kDepth];
            char* const target = scanSide_ == TScanSide::Worker ? buffer.data() : slot.data.data();
            slot.size = ReadChunk(input_, target, chunkSize_);
            last = slot.size < chunkSize_;
            slot.batch.FilePosition = file_.Position();
            slot.batch.Last = last;
            if (scanSide_ == TScanSide::Worker) Scan(slot, target, slot.size, last);
            slot.madeAt = Clock::now();
            // The caller, faster than a decoder, mostly waits: waking it for
            // every other batch halves the wake-ups, each a costly call
            // across cores. A caller left waiting looks again within its
            // own wait anyway.
            bool wake;
            {
                std::lock_guard lock(mutex_);
                ++produced_;
                wake = last || produced_ - taken_ >= 2;
            }
            if (wake) changed_.notify_all();
        }
    } catch (...) {
        std::lock_guard lock(mutex_);
        error_ = std::current_exception();
    }
    {
        std::lock_guard lock(mutex_);
        done_ = true;
    }
    changed_.notify_all();
}

}  // namespace velliqor
