// The line splitter over an in-memory log, fed chunk by chunk as the loader
// feeds it.

#include "samplelogs.h"

#include "engine/linesplitter.h"
#include "engine/textsearch.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using velliqor::TLineSplitter;

struct TCountingSink {
    std::int64_t Lines = 0;
    void Data(const char*, const char*) {}
    void Line(std::string_view) { ++Lines; }
};

// Also looks for the host text in every line: the cost a loader would pay
// without its chunk-wide search.
struct THostPerLineSink {
    std::int64_t Lines = 0;
    std::int64_t WithHost = 0;
    void Data(const char*, const char*) {}
    void Line(std::string_view line)
    {
        ++Lines;
        const char* end = line.data() + line.size();
        WithHost += velliqor::FindText(line.data(), end, "google.") != end;
    }
};

template <class Sink>
void Split(benchmark::State& state)
{
    const std::string& log = velliqor::bench::GeneratedLog();
    const auto chunkSize = static_cast<std::size_t>(state.range(0));
    TLineSplitter splitter(16u << 20);
    std::int64_t lines = 0;
    for (auto _ : state) {
        Sink sink;
        for (std::size_t at = 0; at < log.size();) {
            const std::size_t got = std::min(chunkSize, log.size() - at);
            splitter.Feed(log.data() + at, got, sink);
            at += got;
        }
        splitter.Finish(sink);
        lines = sink.Lines;
        benchmark::DoNotOptimize(lines);
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(log.size()));
    state.SetItemsProcessed(state.iterations() * lines);
}

void BM_LineSplitter(benchmark::State& state) { Split<TCountingSink>(state); }
void BM_LineSplitter_HostPerLine(benchmark::State& state) { Split<THostPerLineSink>(state); }

}  // namespace

BENCHMARK(BM_LineSplitter)->Arg(64 << 10)->Arg(256 << 10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineSplitter_HostPerLine)->Arg(256 << 10)->Unit(benchmark::kMillisecond);
