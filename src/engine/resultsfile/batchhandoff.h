#pragma once
// Batches of entries from a parsing thread to the one that adds them to
// the table, two at a time at most, so parsing and adding overlap.

#include "entrybatch.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <vector>

namespace velliqor::results {

class TBatchHandOff {
public:
    // The parsing thread: its first batch.
    TEntryBatch& First();
    // The parsing thread: hands on a full batch and gets an empty one.
    // Throws TStopped once the adding thread gave up.
    struct TStopped {};
    TEntryBatch& HandOn(TEntryBatch& full);
    void Finish(std::exception_ptr error);
    // The adding thread: the next batch, or nullptr after the last; the
    // parsing thread's error is raised here.
    TEntryBatch* Next();
    // Done with the batch that Next gave.
    void Done();
    void Stop();

private:
    // A batch that is neither `busy` nor waiting to be added.
    TEntryBatch* Spare(const TEntryBatch& busy);

    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<TEntryBatch> batches_;  // never move once made
    std::vector<TEntryBatch*> ready_;
    bool finished_ = false;
    bool stopped_ = false;
    std::exception_ptr error_;
};

}  // namespace velliqor::results
