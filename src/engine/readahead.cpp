/*
 * Reads `input` ahead on one worker thread into a ring of kDepth buffers, so the caller's scanning
 * overlaps the next reads. Work fills buffers and Next hands them out in order, both guarded by
 * mutex_ and woken through changed_. produced_ and taken_ only grow, and their difference says
 * which slots are free. A worker failure is stored and rethrown by Next after the chunks read
 * before it.
 */
#include "readahead.h"

namespace velliqor {

TReadAhead::TReadAhead(TStream& input, TStream& file, std::size_t chunkSize)
    : input_(input), file_(file), chunkSize_(chunkSize), buffers_(kDepth, std::vector<char>(chunkSize)), chunks_(kDepth)
{
    worker_ = std::thread([this] { Work(); });
}

TReadAhead::~TReadAhead()
{
    {
        std::lock_guard lock(mutex_);
        // The worker reads stop_ only inside its wait, so a Read already running finishes before
        // join returns.
        stop_ = true;
    }
    changed_.notify_all();
    worker_.join();
}

TReadAhead::Chunk TReadAhead::Next()
{
    std::unique_lock lock(mutex_);
    // Both counters equal with done_ set means every chunk was taken and the worker has ended.
    changed_.wait(lock, [this] { return produced_ > taken_ || done_; });
    if (produced_ == taken_) {
        if (error_) std::rethrow_exception(error_);
        // Past the end the chunk has no data and Last set, so repeated calls keep returning it.
        return Chunk{nullptr, 0, file_.Position(), true};
    }
    const Chunk chunk = chunks_[taken_++ % kDepth];
    lock.unlock();
    // The chunk handed out before this one goes back to the worker.
    changed_.notify_all();
    return chunk;
}

void TReadAhead::Work()
{
    try {
        for (bool last = false; !last;) {
            std::size_t slot;
            {
                std::unique_lock lock(mutex_);
                // Slot taken_ - 1 is still in the caller's hands.
                changed_.wait(lock, [this] { return stop_ || produced_ + 1 < taken_ + kDepth; });
                if (stop_) break;
                // With taken_ = 1 the caller holds slot 0, and the worker fills slots 1, 2 and 3
                // before produced_ = 4 stops it.
                slot = produced_ % kDepth;
            }
            Chunk chunk;
            chunk.Data = buffers_[slot].data();
            chunk.Size = input_.Read(buffers_[slot].data(), chunkSize_);
            chunk.FilePosition = file_.Position();
            chunk.Last = last = chunk.Size < chunkSize_;
            {
                std::lock_guard lock(mutex_);
                chunks_[slot] = chunk;
                ++produced_;
            }
            changed_.notify_all();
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
