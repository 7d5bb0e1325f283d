// Results files: a load that merges 100 of them of 170,000 entries each (the
// entries of a 10M-line log over 50,000 phrases), and the cost of saving
// beside a load.
//
// The merged files hold their hits on one day (days:1: parts of one day's
// logs, as several machines made them) or each on a day of its own
// (days:100: a hundred days kept apart). They are written once per process,
// into the folder that VELLIQOR_BENCH_RESULTS names (kept, for a
// whole-process run of velliqor-report over them) or a temporary one.

#include "loggen/phrasebook.h"
#include "loggen/vocabulary.h"
#include "samplelogs.h"

#include "engine/load/loader.h"
#include "engine/resultsfile/resultsfile.h"
#include "engine/table/days.h"
#include "engine/table/ranges.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace velliqor;
namespace loggen = velliqor::loggen;

constexpr int kFiles = 100;
constexpr std::uint32_t kEntries = 170000;
// Keys of 60,000 phrases at five positions; file f holds kEntries of them
// from key f * 1300 on, so that the files share most keys, as a site's days
// or machines do.
constexpr std::uint32_t kPhrases = 60000;
constexpr std::uint32_t kKeys = 5 * kPhrases;

class TResultsFolder {
public:
    TResultsFolder()
    {
        if (const char* named = std::getenv("VELLIQOR_BENCH_RESULTS")) {
            path_ = named;
            std::filesystem::create_directories(path_);
            keep_ = true;
        } else {
            path_ = std::filesystem::temp_directory_path() / ("velliqor-results-bench-" + std::to_string(::getpid()));
            std::filesystem::create_directories(path_);
        }
    }
    ~TResultsFolder()
    {
        if (!keep_) std::filesystem::remove_all(path_);
    }
    TResultsFolder(const TResultsFolder&) = delete;
    TResultsFolder& operator=(const TResultsFolder&) = delete;
    std::string Path() const { return path_.string(); }

private:
    std::filesystem::path path_;
    bool keep_ = false;
};

void WriteFile(const std::string& name, int file, TDay day, const loggen::TPhraseBook& phrases)
{
    TRanges table;
    table.SetEngines({{"Google", ""}}, false);
    std::int64_t hits = 0;
    for (std::uint32_t j = 0; j < kEntries; ++j) {
        const std::uint32_t key = (j + static_cast<std::uint32_t>(file) * 1300) % kKeys;
        std::string phrase = phrases.Text(key / 5);
        // One entry in ten first came in title case.
        if (key % 10 == 3) phrase[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(phrase[0])));
        const std::int32_t position = key % 5 == 0 ? -1 : static_cast<std::int32_t>(10 * (key % 5 - 1));
        // Popularity falls with the key's rank, as in a log: a million
        // search lines a day over the file's entries.
        const auto count = static_cast<std::int64_t>(1 + 30000.0 / std::pow(1.0 + key, 0.9));
        const TDayRun run{day, count, phrase};
        table.AddCounted({phrase, position, 0, count, {&run, 1}});
        hits += count;
    }
    table.BuildOrder();
    table.StoreMaxima();
    TLoadResult load;
    load.Lines = hits * 10;
    load.Logs = {{"access-" + std::to_string(file) + ".log", hits * 2350, hits * 10}};
    WriteResultsFile(name, table, load);
}

// The files for `days` (1 or kFiles), written on first use.
const std::vector<std::string>& ResultsFiles(int days)
{
    static TResultsFolder folder;
    static std::map<int, std::vector<std::string>> made;
    std::vector<std::string>& names = made[days];
    if (!names.empty()) return names;
    const loggen::TVocabulary vocabulary;
    const loggen::TPhraseBook phrases(vocabulary, kPhrases);
    const TDay first = DayOf(2024, 3, 1);
    for (int f = 0; f < kFiles; ++f) {
        names.push_back(folder.Path() + "/days" + std::to_string(days) + "-" + std::to_string(f) + ".vqr");
        if (!std::filesystem::exists(names.back())) WriteFile(names.back(), f, first + (days == 1 ? 0 : f), phrases);
    }
    return names;
}

void BM_MergeResults_100x170k(benchmark::State& state)
{
    const std::vector<std::string>& names = ResultsFiles(static_cast<int>(state.range(0)));
    TRanges ranges;
    TLoadObserver observer;
    TLoadResult result;
    for (auto _ : state) result = LoadLogs(names, ranges, observer);
    state.SetItemsProcessed(state.iterations() * kFiles * kEntries);
    state.counters["keys"] = ranges.Count();
    state.counters["lines"] = static_cast<double>(result.Lines);
}

// LoadLogs alone (0) and followed by WriteResultsFile (1), over the file
// that VELLIQOR_BENCH_LOG names (the 10M-line log of compare.sh, say) or
// the generated plain one.
void BM_LoadAndSave(benchmark::State& state)
{
    const char* named = std::getenv("VELLIQOR_BENCH_LOG");
    const std::string file = named ? named : bench::LogFiles().Plain;
    const bool save = state.range(0) != 0;
    static TResultsFolder folder;
    const std::string saved = folder.Path() + "/saved.vqr";
    TRanges ranges;
    TLoadObserver observer;
    for (auto _ : state) {
        const TLoadResult result = LoadLogs({file}, ranges, observer);
        if (save) WriteResultsFile(saved, ranges, result);
    }
    state.counters["keys"] = ranges.Count();
    if (save) state.counters["vqr_KiB"] = static_cast<double>(std::filesystem::file_size(saved)) / 1024;
}

// WriteResultsFile alone, of the table of that file loaded once.
void BM_SaveResults(benchmark::State& state)
{
    const char* named = std::getenv("VELLIQOR_BENCH_LOG");
    const std::string file = named ? named : bench::LogFiles().Plain;
    static TResultsFolder folder;
    const std::string saved = folder.Path() + "/saved.vqr";
    TRanges ranges;
    TLoadObserver observer;
    const TLoadResult result = LoadLogs({file}, ranges, observer);
    for (auto _ : state) WriteResultsFile(saved, ranges, result);
    state.SetItemsProcessed(state.iterations() * ranges.Count());
    state.counters["vqr_KiB"] = static_cast<double>(std::filesystem::file_size(saved)) / 1024;
}

}  // namespace

BENCHMARK(BM_SaveResults)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MergeResults_100x170k)->ArgName("days")->Arg(1)->Arg(kFiles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadAndSave)->ArgName("save")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
