// The phrase table: filling it with many distinct keys, and counting many
// hits on fewer keys; each round ends with BuildOrder, so the cost of the
// key order is in the figure.

#include "loggen/phrasebook.h"
#include "loggen/random.h"
#include "loggen/vocabulary.h"
#include "loggen/zipf.h"

#include "engine/table/ranges.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

namespace {

using velliqor::TRanges;
namespace loggen = velliqor::loggen;

struct TKey {
    std::string Phrase;
    std::int32_t Position;
};

std::int32_t DrawPosition(loggen::TRandom& random)
{
    const std::uint32_t r = random.Below(100);
    return r < 45 ? -1 : static_cast<std::int32_t>(10 * (r % 6));
}

// `distinct` keys, each a different phrase, so every key is new to the table.
std::vector<TKey> DistinctKeys(std::uint32_t distinct)
{
    const loggen::TVocabulary vocabulary;
    const loggen::TPhraseBook phrases(vocabulary, distinct);
    loggen::TRandom random(7);
    std::vector<TKey> keys;
    keys.reserve(distinct);
    for (std::uint32_t i = 0; i < distinct; ++i) keys.push_back({phrases.Text(i), DrawPosition(random)});
    return keys;
}

// `adds` keys drawn with skewed popularity from `distinct` ones; one in ten
// is written in title case, which the table folds onto the same key.
std::vector<TKey> SkewedAdds(std::uint32_t distinct, std::size_t adds)
{
    const std::vector<TKey> keys = DistinctKeys(distinct);
    const loggen::TZipf popularity(distinct, 0.9);
    loggen::TRandom random(11);
    std::vector<TKey> sequence;
    sequence.reserve(adds);
    for (std::size_t i = 0; i < adds; ++i) {
        TKey key = keys[popularity.Draw(random) - 1];
        if (random.Chance(100))
            key.Phrase[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(key.Phrase[0])));
        sequence.push_back(std::move(key));
    }
    return sequence;
}

// One key at a time, or in batches of 500 through AddAll, as the loader
// hands over what a chunk of a plain file held.
void AddAll(benchmark::State& state, const std::vector<TKey>& sequence)
{
    const bool inBatches = state.range(0) != 0;
    std::vector<velliqor::TReferrer> batch;
    for (auto _ : state) {
        auto ranges = std::make_unique<TRanges>();
        if (inBatches) {
            for (std::size_t from = 0; from < sequence.size(); from += 500) {
                batch.clear();
                for (std::size_t i = from; i < std::min(from + 500, sequence.size()); ++i) {
                    batch.push_back({sequence[i].Phrase, sequence[i].Position});
                }
                ranges->AddAll(batch);
            }
        } else {
            for (const TKey& key : sequence) ranges->Add(key.Phrase, key.Position);
        }
        ranges->BuildOrder();
        benchmark::DoNotOptimize(ranges->Get(0).Hits);
        state.PauseTiming();
        state.counters["keys"] = ranges->Count();
        ranges.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(sequence.size()));
}

void BM_RangesAdd_1MDistinct(benchmark::State& state)
{
    static const std::vector<TKey> sequence = DistinctKeys(1000000);
    AddAll(state, sequence);
}

void BM_RangesAdd_1MOver50kKeys(benchmark::State& state)
{
    static const std::vector<TKey> sequence = SkewedAdds(50000, 1000000);
    AddAll(state, sequence);
}

}  // namespace

BENCHMARK(BM_RangesAdd_1MDistinct)->ArgName("batches")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RangesAdd_1MOver50kKeys)->ArgName("batches")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
