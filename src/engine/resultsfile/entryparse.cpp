#include "entryparse.h"

#include "engine/table/ranges.h"
#include "resultsfile.h"

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace velliqor::results {

std::vector<std::int64_t> ParseEntries(TBodyReader& body, const TFileHead& head, TEntryBatch& first,
                                       const std::function<TEntryBatch&(TEntryBatch&)>& handOn)
{
    const std::vector<std::int32_t>& engines = head.Engines;
    const std::vector<TDay>& days = head.Days;
    constexpr std::uint64_t kMaxHits = std::numeric_limits<std::int32_t>::max();
    constexpr std::uint64_t kMaxRunWord = kMaxHits << 1 | 1;
    const std::uint64_t count = body.Number(kMaxHits, "entry count");
    TEntryBatch* batch = &first;
    std::size_t batchKeys = TEntryBatch::kFirstKeys;
    // The hits on no day, which the file counts as its lines without a
    // date, but where a count saturated and may hide some.
    std::int64_t onNoDay = 0;
    bool saturated = false;
    // A line gives one hit at most, and a count that saturated fewer.
    std::int64_t hitsLeft = head.Lines;
    std::vector<std::int64_t> clicksWithoutPhrase;
    for (std::uint64_t i = 0; i < count; ++i) {
        std::string_view phrase = batch->Read(body, body.Number(kMaxPhraseSize, "length out of range"));
        const std::int64_t position = body.Signed();
        if (position < std::numeric_limits<std::int32_t>::min() || position > std::numeric_limits<std::int32_t>::max())
            Damaged("position out of range");
        const std::uint64_t engine = body.Number(engines.size(), "engine out of range");
        const std::int32_t engineRow = engine == 0 ? -1 : engines[engine - 1];
        const auto hits = static_cast<std::int64_t>(body.Number(kMaxHits, "hits out of range"));
        if (hits == 0) Damaged("an entry without hits");
        if (hits > hitsLeft) Damaged("more hits than lines");
        hitsLeft -= hits;
        // An engine's clicks without a phrase are counted, and added only
        // where the load keeps them.
        const bool clicks = phrase.empty();
        if (clicks && engineRow >= 0) CountClicksWithoutPhrase(clicksWithoutPhrase, engineRow, hits);
        const bool added = !clicks || head.KeepClicksWithoutPhrase;
        if (added) batch->StartKey(phrase, static_cast<std::int32_t>(position), engineRow, hits);
        const std::uint64_t runs = body.Number(static_cast<std::uint64_t>(hits), "more runs than hits");
        std::int64_t onDays = 0;
        // The hits of the runs in the batch; those before went on earlier.
        std::int64_t onDaysHere = 0;
        for (std::uint64_t r = 0; r < runs; ++r) {
            if (days.empty()) Damaged("a run without days");
            const TDay day = days[body.Number(days.size() - 1, "day out of range")];
            const std::uint64_t word = body.Number(kMaxRunWord, "hits out of range");
            const auto runHits = static_cast<std::int64_t>(word >> 1);
            if (runHits == 0) Damaged("a run without hits");
            onDays += runHits;
            onDaysHere += runHits;
            std::string_view spelling = phrase;
            if ((word & 1) != 0) {
                spelling = batch->Read(body, phrase.size());
                if (!SamePhrase(spelling, phrase)) Damaged("a spelling of another phrase");
            }
            if (!added) continue;
            batch->AddRun(day, runHits, spelling);
            if (r + 1 < runs && batch->Filled()) {
                // An entry of more runs or spellings than a batch holds goes
                // on in the next, its hits counted there as the hits of its
                // runs so far: the table adds them up to the same entry.
                const std::string carried(phrase);
                batch->SetHits(onDaysHere);
                batch->Seal();
                batch = &handOn(*batch);
                batchKeys = std::min(2 * batchKeys, TEntryBatch::kKeys);
                phrase = batch->Keep(carried);
                batch->StartKey(phrase, static_cast<std::int32_t>(position), engineRow, hits);
                onDaysHere = 0;
            }
        }
        if (onDays > hits && hits < static_cast<std::int64_t>(kMaxHits)) Damaged("more hits by day than in all");
        onNoDay += std::max<std::int64_t>(hits - onDays, 0);
        saturated = saturated || hits == static_cast<std::int64_t>(kMaxHits);
        // The last part takes the hits on no day; a count that saturated
        // may hold fewer hits than its days.
        if (added && onDaysHere != onDays) batch->SetHits(std::max(hits - (onDays - onDaysHere), onDaysHere));
        if (batch->Full(batchKeys)) {
            batch->Seal();
            batch = &handOn(*batch);
            batchKeys = std::min(2 * batchKeys, TEntryBatch::kKeys);
        }
    }
    std::string end;
    body.Bytes(kBodyEnd.size(), end);
    if (end != kBodyEnd) Damaged("no end");
    body.ExpectEnd(head.Version > kResultsFileVersion);
    if (saturated ? head.LinesWithoutDate < onNoDay : head.LinesWithoutDate != onNoDay) Damaged("lines without a date");
    batch->Seal();
    handOn(*batch);
    return clicksWithoutPhrase;
}

}  // namespace velliqor::results
