#include "readentries.h"

#include "batchhandoff.h"
#include "entrybatch.h"
#include "entryparse.h"

#include <exception>
#include <thread>

namespace velliqor::results {

std::vector<std::int64_t> ReadEntries(TBodyReader& body, TRanges& ranges, const TFileHead& head,
                                      const std::function<void(std::int64_t)>& progress)
{
    const auto added = [&](TEntryBatch& batch) {
        batch.AddTo(ranges);
        if (progress) progress(body.BytesRead());
    };
    if (std::thread::hardware_concurrency() < 2) {
        TEntryBatch batch;
        return ParseEntries(body, head, batch, [&](TEntryBatch& full) -> TEntryBatch& {
            added(full);
            return full;
        });
    }
    std::vector<std::int64_t> clicksWithoutPhrase;
    TBatchHandOff handOff;
    std::jthread parser([&] {
        try {
            clicksWithoutPhrase = ParseEntries(body, head, handOff.First(),
                                               [&](TEntryBatch& full) -> TEntryBatch& { return handOff.HandOn(full); });
            handOff.Finish(nullptr);
        } catch (const TBatchHandOff::TStopped&) {
        } catch (...) {
            handOff.Finish(std::current_exception());
        }
    });
    try {
        while (TEntryBatch* batch = handOff.Next()) {
            added(*batch);
            handOff.Done();
        }
    } catch (...) {
        handOff.Stop();
        throw;
    }
    parser.join();
    return clicksWithoutPhrase;
}

}  // namespace velliqor::results
