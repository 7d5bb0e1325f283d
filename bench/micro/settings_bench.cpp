// The settings store with a long filter list: the window's close, which
// rewrites the list after one filter changed, and the window's start, which
// reads it. The store is a real user.reg in a temporary XDG_CONFIG_HOME, so
// the figures include parsing, the commit's re-read, fsync and rename.

#include "settings/mainsettings.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace velliqor;
namespace fs = std::filesystem;

// XDG_CONFIG_HOME on a fresh folder for one benchmark run.
class TConfigHome {
public:
    TConfigHome()
    {
        std::string pattern = (fs::temp_directory_path() / "velliqor-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) folder_ = pattern;
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) old_ = old;
        ::setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
    }
    ~TConfigHome()
    {
        if (old_.empty()) {
            ::unsetenv("XDG_CONFIG_HOME");
        } else {
            ::setenv("XDG_CONFIG_HOME", old_.c_str(), 1);
        }
        std::error_code ignored;
        if (!folder_.empty()) fs::remove_all(folder_, ignored);
    }
    TConfigHome(const TConfigHome&) = delete;
    TConfigHome& operator=(const TConfigHome&) = delete;

    bool Made() const { return !folder_.empty(); }

private:
    std::string folder_;
    std::string old_;
};

TStoredFilters MakeFilters(std::int64_t count)
{
    TStoredFilters filters;
    filters.reserve(static_cast<std::size_t>(count));
    for (std::int64_t i = 0; i < count; ++i) {
        filters.emplace_back("unwanted phrase number " + std::to_string(i), static_cast<std::int32_t>(i % 4));
    }
    return filters;
}

void BM_SaveMainWindowSettings(benchmark::State& state)
{
    const TConfigHome home;
    if (!home.Made()) return state.SkipWithError("no temporary folder");
    // Two lists that differ in one filter; each close finds the other one
    // stored, as its window read it when it was built.
    const TMainSettings settings;
    const TAppliedSettings first{settings, MakeFilters(state.range(0))};
    TAppliedSettings second = first;
    second.Filters[second.Filters.size() / 2].first += " (edited)";
    if (!SaveMainWindowSettings(settings, first.Filters, {})) return state.SkipWithError("the store cannot be written");
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        const TAppliedSettings& stored = flip ? first : second;
        const TAppliedSettings& edited = flip ? second : first;
        if (!SaveMainWindowSettings(settings, edited.Filters, stored)) return state.SkipWithError("the save failed");
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_LoadMainWindowSettings(benchmark::State& state)
{
    const TConfigHome home;
    if (!home.Made()) return state.SkipWithError("no temporary folder");
    if (!SaveMainWindowSettings(TMainSettings(), MakeFilters(state.range(0)), {})) {
        return state.SkipWithError("the store cannot be written");
    }
    for (auto _ : state) {
        TMainSettings settings;
        TStoredFilters filters;
        LoadMainWindowSettings(settings, filters);
        if (filters.size() != static_cast<std::size_t>(state.range(0))) return state.SkipWithError("filters lost");
        benchmark::DoNotOptimize(filters);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_SaveMainWindowSettings)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadMainWindowSettings)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
