/*
 * Reads an input stream in fixed-size chunks on a worker thread and hands the caller batches of
 * lines through a ring of kDepth slots. The worker fills slots in order and counts them in
 * produced_, and TryNext hands them out in order, counting them in taken_. Both counters, stop_,
 * done_ and error_ are guarded by mutex_, with changed_ waking either side. The lines are cut by
 * one shared splitter, either on the worker right after each read or in Take on the caller's
 * thread, depending on scanSide_.
 */
#include "linefeed.h"

#include <stdexcept>

namespace velliqor {

namespace {

// Copies each wanted line into the slot: the read buffer is reused at once.
struct SlotSink {
    TLineFeed::MarkFinder findMark;
    std::string& bytes;
    std::vector<std::pair<std::size_t, std::size_t>>& spans;

    const char* NextMark(const char* from, const char* end) const { return findMark(from, end); }
    void Line(std::string_view line)
    {
        // Offsets are stored rather than views because appending may move bytes; Take builds the
        // views only after the whole chunk is scanned.
        spans.emplace_back(bytes.size(), line.size());
        bytes.append(line);
    }
};

}  // namespace

TLineFeed::TLineFeed(TStream& input, TStream& file, std::size_t chunkSize, std::size_t maxLineLength,
                     MarkFinder findMark, TScanSide scanSide)
    : input_(input), file_(file), chunkSize_(chunkSize), findMark_(findMark),
      scanSide_(scanSide), splitter_(maxLineLength), slots_(kDepth)
{
    // With caller-side scanning, each slot keeps its own raw chunk until Take scans it, while the
    // worker has already moved on to other slots.
    if (scanSide_ == TScanSide::Caller) {
        for (Slot& slot : slots_) slot.data.resize(chunkSize_);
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

const TLineFeed::Batch* TLineFeed::TryNext(std::chrono::milliseconds wait)
{
    std::unique_lock lock(mutex_);
    // On a timeout this returns nullptr; once the worker is done and nothing is left, Take throws.
    if (!changed_.wait_for(lock, wait, [this] { return produced_ > taken_ || done_; })) return nullptr;
    return &Take(lock);
}

// With a batch made, or the worker done: hands out the next batch.
const TLineFeed::Batch& TLineFeed::Take(std::unique_lock<std::mutex>& lock)
{
    if (produced_ == taken_) {
        if (error_) std::rethrow_exception(error_);
        throw std::logic_error("TLineFeed::TryNext after the last batch");
    }
    Slot& slot = slots_[taken_++ % kDepth];
    // The lock is released before scanning so that the worker can read the next chunk at the same
    // time.
    lock.unlock();
    // The batch handed out before this one goes back to the worker.
    changed_.notify_all();

    if (scanSide_ == TScanSide::Caller) Scan(slot, slot.data.data(), slot.size, slot.batch.Last);

    slot.batch.Lines.clear();
    for (const auto& [offset, length] : slot.spans) slot.batch.Lines.emplace_back(slot.bytes.data() + offset, length);
    return slot.batch;
}

void TLineFeed::Scan(Slot& slot, const char* data, std::size_t size, bool last)
{
    slot.bytes.clear();
    slot.spans.clear();
    SlotSink sink{findMark_, slot.bytes, slot.spans};
    splitter_.Feed(data, size, sink);
    if (last) splitter_.Finish(sink);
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
            Slot& slot = slots_[number % kDepth];
            char* const target = scanSide_ == TScanSide::Worker ? buffer.data() : slot.data.data();
            slot.size = input_.Read(target, chunkSize_);
            // A short read ends the loop, so input whose size is a multiple of chunkSize_ ends
            // with an empty last batch.
            last = slot.size < chunkSize_;
            slot.batch.FilePosition = file_.Position();
            slot.batch.Last = last;
            if (scanSide_ == TScanSide::Worker) Scan(slot, target, slot.size, last);
            {
                std::lock_guard lock(mutex_);
                ++produced_;
            }
            changed_.notify_all();
        }
    } catch (...) {
        std::lock_guard lock(mutex_);
        // done_ is set after this, so Take rethrows the error only once every batch made before it
        // has been taken.
        error_ = std::current_exception();
    }
    {
        std::lock_guard lock(mutex_);
        done_ = true;
    }
    changed_.notify_all();
}

}  // namespace velliqor
