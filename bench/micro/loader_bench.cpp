// LoadLogs over generated files (plain and gzip) that sit in the page cache
// after the first round: the engine's whole path minus the disk. Bytes are
// the log's plain bytes in both cases, so the two rates compare directly.

#include "samplelogs.h"

#include "engine/load/loader.h"
#include "engine/table/ranges.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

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

// The cost of dating the lines with a phrase: the same load with the days
// read (1) and not (0), over the file that VELLIQOR_BENCH_LOG names (the
// 10M-line log of compare.sh, say) or the generated plain one.
void BM_LoadLogs_Days(benchmark::State& state)
{
    const char* named = std::getenv("VELLIQOR_BENCH_LOG");
    const std::string file = named ? named : bench::LogFiles().Plain;
    TLoadOptions options;
    options.ReadDays = state.range(0) != 0;
    TRanges ranges;
    TLoadObserver observer;
    TLoadResult result;
    for (auto _ : state) result = LoadLogs({file}, ranges, observer, options);
    state.SetItemsProcessed(state.iterations() * result.Lines);
    state.counters["keys"] = ranges.Count();
    state.counters["undated"] = static_cast<double>(result.LinesWithoutDate);
}

}  // namespace

BENCHMARK(BM_LoadLogs_Days)->ArgName("dates")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadLogs_Plain)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadLogs_Gzip)->Unit(benchmark::kMillisecond)->UseRealTime();
