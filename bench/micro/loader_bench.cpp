// LoadLogs over generated files (plain and gzip) that sit in the page cache
// after the first round: the engine's whole path minus the disk. Bytes are
// the log's plain bytes in both cases, so the two rates compare directly.

#include "samplelogs.h"

#include "engine/loader.h"
#include "engine/ranges.h"

#include <benchmark/benchmark.h>

namespace {

using namespace velliqor;

void Load(benchmark::State& state, const std::string& file, std::int64_t fileBytes)
{
    const bench::TLogFiles& files = bench::LogFiles();
    TRanges ranges;
    TLoadObserver observer;
    TLoadResult result;
    for (auto _ : state) result = LoadLogs({file}, ranges, observer);
    if (result.Lines != files.Lines) state.SkipWithError("the loader counted a different number of lines");
    state.SetBytesProcessed(state.iterations() * files.PlainBytes);
    state.SetItemsProcessed(state.iterations() * result.Lines);
    state.counters["file_MiB"] = static_cast<double>(fileBytes) / (1 << 20);
    state.counters["keys"] = ranges.Count();
}

void BM_LoadLogs_Plain(benchmark::State& state)
{
    const auto& files = bench::LogFiles();
    Load(state, files.Plain, files.PlainBytes);
}

void BM_LoadLogs_Gzip(benchmark::State& state)
{
    const auto& files = bench::LogFiles();
    Load(state, files.Gzip, files.GzipBytes);
}

}  // namespace

BENCHMARK(BM_LoadLogs_Plain)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadLogs_Gzip)->Unit(benchmark::kMillisecond)->UseRealTime();
