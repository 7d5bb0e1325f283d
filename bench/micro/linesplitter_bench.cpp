// The line splitter over an in-memory log, fed chunk by chunk as the loader
// feeds it.

#include "samplelogs.h"

#include "engine/scan/linesplitter.h"
#include "engine/scan/textsearch.h"

#include <benchmark/benchmark.h>

#include <algorithm>

namespace {

using velliqor::TLineSplitter;

// Wants the lines that hold the host text, as the loader does.
struct THostLines {
    std::int64_t Wanted = 0;
    const char* NextMark(const char* from, const char* end) const { return velliqor::FindText(from, end, "google."); }
    void Line(std::string_view) { ++Wanted; }
};

// Wants every line: the cost of cutting out each one.
struct TAllLines {
    std::int64_t Wanted = 0;
    const char* NextMark(const char* from, const char* end) const
    {
        while (from != end && static_cast<unsigned char>(*from) <= 0x20) ++from;
        return from;
    }
    void Line(std::string_view) { ++Wanted; }
};

template <class Sink>
void Split(benchmark::State& state)
{
    const std::string& log = velliqor::bench::GeneratedLog();
    const auto chunkSize = static_cast<std::size_t>(state.range(0));
    std::int64_t lines = 0;
    for (auto _ : state) {
        TLineSplitter splitter(16u << 20);
        Sink sink;
        for (std::size_t at = 0; at < log.size();) {
            const std::size_t got = std::min(chunkSize, log.size() - at);
            splitter.Feed(log.data() + at, got, sink);
            at += got;
        }
        splitter.Finish(sink);
        lines = splitter.Lines();
        benchmark::DoNotOptimize(sink.Wanted);
    }
    state.counters["lines"] = static_cast<double>(lines);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(log.size()));
    state.SetItemsProcessed(state.iterations() * lines);
}

void BM_LineSplitter_HostLines(benchmark::State& state) { Split<THostLines>(state); }
void BM_LineSplitter_AllLines(benchmark::State& state) { Split<TAllLines>(state); }

}  // namespace

BENCHMARK(BM_LineSplitter_HostLines)->Arg(64 << 10)->Arg(256 << 10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineSplitter_AllLines)->Arg(256 << 10)->Unit(benchmark::kMillisecond);
