// The chunk search for the host texts of the engine rows in use, and the
// line splitter that it serves, with Google alone and with every built-in
// row on, over the generated log without its lines that hold any host text:
// the common case of lines that the search must pass over.

#include "samplelogs.h"

#include "engine/load/loader.h"
#include "engine/referrers/searchengines.h"
#include "engine/scan/linesplitter.h"
#include "engine/table/ranges.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using velliqor::TSearchEngine;
using velliqor::TSearchEngines;

const TSearchEngines& AllOn()
{
    static const TSearchEngines engines = [] {
        std::vector<TSearchEngine> rows = velliqor::SearchEngineTable();
        for (TSearchEngine& row : rows) row.On = true;
        return TSearchEngines(rows);
    }();
    return engines;
}

// The generated log less every line in which any built-in host text stands.
const std::string& LogWithoutHosts()
{
    static const std::string log = [] {
        std::string out;
        for (const std::string_view line : velliqor::bench::SplitLines(velliqor::bench::GeneratedLog())) {
            const char* end = line.data() + line.size();
            if (AllOn().FindHost(line.data(), end) != end) continue;
            out.append(line);
            out += '\n';
        }
        return out;
    }();
    return log;
}

const TSearchEngines& EnginesOf(const benchmark::State& state)
{
    return state.range(0) == 0 ? velliqor::DefaultSearchEngines() : AllOn();
}

// The search alone, from each hit on, as the splitter asks it.
void BM_FindHost(benchmark::State& state)
{
    const std::string& log = state.range(1) == 0 ? LogWithoutHosts() : velliqor::bench::GeneratedLog();
    const TSearchEngines& engines = EnginesOf(state);
    const char* end = log.data() + log.size();
    std::int64_t hits = 0;
    for (auto _ : state) {
        hits = 0;
        for (const char* at = engines.FindHost(log.data(), end); at != end; at = engines.FindHost(at + 1, end)) ++hits;
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = static_cast<double>(hits);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(log.size()));
}

struct THostLines {
    const TSearchEngines* Engines;
    std::int64_t Wanted = 0;
    const char* NextMark(const char* from, const char* end) const { return Engines->FindHost(from, end); }
    void Line(std::string_view) { ++Wanted; }
};

// Counting and searching, chunk by chunk, as a reading thread does.
void BM_LineSplitter_NoHostLines(benchmark::State& state)
{
    const std::string& log = LogWithoutHosts();
    constexpr std::size_t kChunk = 512 << 10;
    for (auto _ : state) {
        velliqor::TLineSplitter splitter(16u << 20);
        THostLines sink{&EnginesOf(state)};
        for (std::size_t at = 0; at < log.size();) {
            const std::size_t got = std::min(kChunk, log.size() - at);
            splitter.Feed(log.data() + at, got, sink);
            at += got;
        }
        splitter.Finish(sink);
        benchmark::DoNotOptimize(sink.Wanted);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(log.size()));
}

// LoadLogs over that log as a file in the page cache: the whole path of a
// plain file (threads, reading, counting, searching) minus the disk.
void BM_LoadLogs_NoHostLines(benchmark::State& state)
{
    static const std::string path = [] {
        const std::string name = (std::filesystem::temp_directory_path() / "velliqor-bench-nohosts.log").string();
        std::ofstream(name, std::ios::binary) << LogWithoutHosts();
        std::atexit([] { std::filesystem::remove(path); });
        return name;
    }();
    velliqor::TLoadOptions options;
    options.Engines = EnginesOf(state);
    velliqor::TRanges ranges;
    velliqor::TLoadObserver observer;
    for (auto _ : state) velliqor::LoadLogs({path}, ranges, observer, options);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(LogWithoutHosts().size()));
}

}  // namespace

// First argument: 0 Google alone, 1 every built-in row on. Second: 0 the
// log without host texts, 1 the whole generated log.
BENCHMARK(BM_FindHost)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LineSplitter_NoHostLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadLogs_NoHostLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
