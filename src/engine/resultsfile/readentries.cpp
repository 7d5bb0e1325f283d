#include "readentries.h"

#include "base/exceptionof.h"
#include "base/handoffqueue.h"
#include "entrybatch.h"
#include "entryparse.h"

#include <exception>
#include <optional>
#include <stop_token>
#include <thread>

namespace velliqor::results {

namespace {

// Unwinds the parsing once the adding thread gave up.
struct TStopped {};

}  // namespace

std::vector<std::int64_t> ReadEntries(TBodyReader& body, TRanges& ranges, const TFileHead& head,
                                      const std::function<void(std::int64_t)>& progress)
{
    const auto added = [&](TEntryBatch& batch) {
        batch.AddTo(ranges);
        if (progress) progress(body.BytesRead());
    };
    if (std::jthread::hardware_concurrency() < 2) {
        TEntryBatch batch;
        return ParseEntries(body, head, batch, [&](TEntryBatch& full) -> TEntryBatch& {
            added(full);
            return full;
        });
    }
    // Parsed on a thread of its own into three batches in turn, so parsing
    // and adding overlap: one filled there, one waiting, one added here.
    // Each is made as first needed.
    std::vector<std::int64_t> clicksWithoutPhrase;
    THandOffQueue<std::optional<TEntryBatch>> batches({.Capacity = 3});
    // An error here ends the thread as it unwinds, which stops the queue.
    std::jthread parser([&](std::stop_token stop) {
        const auto stopBatches = batches.StopOn(std::move(stop));
        THandOffQueue<std::optional<TEntryBatch>>::TClaim claim = batches.Claim();
        const auto batch = [&]() -> TEntryBatch& {
            if (!claim.Item) throw TStopped();
            if (!*claim.Item) claim.Item->emplace();
            return **claim.Item;
        };
        const std::exception_ptr error = ExceptionOf([&] {
            clicksWithoutPhrase = ParseEntries(body, head, batch(), [&](TEntryBatch&) -> TEntryBatch& {
                batches.Publish(claim.Number);
                claim = batches.Claim();
                return batch();
            });
        });
        // Stopped: the adding thread gave up and takes no more.
        if (!claim.Item) return;
        if (error) {
            batches.Fail(claim.Number, error);
        } else {
            // The last batch handed on took a slot that stays empty.
            batches.EndBefore(claim.Number);
        }
    });
    while (std::optional<TEntryBatch>* batch = batches.Take()) added(**batch);
    parser.join();
    return clicksWithoutPhrase;
}

}  // namespace velliqor::results
