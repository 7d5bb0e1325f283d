/*
 * Hands full entry batches from the parsing thread to the adding thread under one mutex and
 * condition variable. The parser calls First, then HandOn for each full batch, then Finish. The
 * adder loops over Next, adds the batch, then calls Done, and calls Stop to give up.
 */
#include "batchhandoff.h"

#include <algorithm>

namespace velliqor::results {

TEntryBatch& TBatchHandOff::First()
{
    const std::lock_guard lock(mutex_);
    return batches_.emplace_back();
}

TEntryBatch& TBatchHandOff::HandOn(TEntryBatch& full)
{
    std::unique_lock lock(mutex_);
    // Blocks the parser while two batches are queued, so it runs at most one batch ahead of the
    // adding thread.
    changed_.wait(lock, [&] { return stopped_ || ready_.size() < 2; });
    if (stopped_) throw TStopped();
    ready_.push_back(&full);
    changed_.notify_all();
    return *Spare(full);
}

void TBatchHandOff::Finish(std::exception_ptr error)
{
    const std::lock_guard lock(mutex_);
    finished_ = true;
    error_ = error;
    changed_.notify_all();
}

TEntryBatch* TBatchHandOff::Next()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !ready_.empty() || finished_; });
    // Finished with nothing queued: the parser's error is raised only after every batch it handed
    // on was taken.
    if (ready_.empty()) {
        if (error_) std::rethrow_exception(error_);
        return nullptr;
    }
    // Left in ready_ until Done, so Spare cannot give this batch back to the parser while it is
    // being added.
    return ready_.front();
}

void TBatchHandOff::Done()
{
    const std::lock_guard lock(mutex_);
    ready_.erase(ready_.begin());
    changed_.notify_all();
}

void TBatchHandOff::Stop()
{
    const std::lock_guard lock(mutex_);
    stopped_ = true;
    changed_.notify_all();
}

TEntryBatch* TBatchHandOff::Spare(const TEntryBatch& busy)
{
    for (TEntryBatch& batch : batches_) {
        if (&batch != &busy && std::find(ready_.begin(), ready_.end(), &batch) == ready_.end()) return &batch;
    }
    return &batches_.emplace_back();
}

}  // namespace velliqor::results
