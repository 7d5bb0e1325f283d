// A span of days and a report by period over a million-entry table whose
// hits spread over a year: the table of the span filled from the whole one
// and the visible list rebuilt over it, as the window does when its range
// changes; every period's table and list, as velliqor-report --by does; and
// the charts of the whole list, as the window's chart pane counts them.

#include "loggen/phrasebook.h"
#include "loggen/random.h"
#include "loggen/vocabulary.h"
#include "loggen/zipf.h"

#include "engine/table/periods.h"
#include "results/chart/chartbuilder.h"
#include "results/view/viewstate.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using namespace velliqor;
namespace loggen = velliqor::loggen;

constexpr std::uint32_t kEntries = 1000000;
constexpr std::uint32_t kLaterHits = 3000000;
const TDay kFirstDay = DayOf(2024, 1, 1);

// A million distinct keys, each first met on a day of the year in turn,
// then three million more hits of skewed popularity in time order, one in
// ten of them spelled in title case.
const TRanges& YearOfMillionEntries()
{
    static const TRanges* ranges = [] {
        auto* table = new TRanges;
        const loggen::TVocabulary vocabulary;
        const loggen::TPhraseBook phrases(vocabulary, kEntries);
        loggen::TRandom random(9);
        std::vector<std::string> texts;
        std::vector<std::int32_t> positions;
        texts.reserve(kEntries);
        for (std::uint32_t i = 0; i < kEntries; ++i) {
            texts.push_back(phrases.Text(i));
            const std::uint32_t r = random.Below(100);
            positions.push_back(r < 55 ? -1 : static_cast<std::int32_t>(10 * (r % 8)));
        }
        const loggen::TZipf popularity(kEntries, 0.9);
        const std::uint64_t hits = kEntries + kLaterHits;
        for (std::uint64_t i = 0; i < hits; ++i) {
            const auto day = kFirstDay + static_cast<TDay>(i * 366 / hits);
            const std::uint32_t k = i < kEntries ? static_cast<std::uint32_t>(i) : popularity.Draw(random) - 1;
            std::string text = texts[k];
            if (random.Chance(100)) text[0] = static_cast<char>(text[0] - 'a' + 'A');
            table->Add(text, positions[k], -1, day);
        }
        table->BuildOrder();
        table->StoreMaxima();
        return table;
    }();
    return *ranges;
}

void BM_DaySpanRebuild_1M(benchmark::State& state)
{
    const TRanges& whole = YearOfMillionEntries();
    const auto days = static_cast<TDay>(state.range(0));
    const TDaySpan range{kFirstDay + 100, kFirstDay + 100 + days - 1};
    const TViewState view;
    TVisibleList list;
    TRanges part;
    for (auto _ : state) {
        view.Rebuild(list, whole, range, part);
        benchmark::DoNotOptimize(list.TotalHits());
    }
    state.counters["rows"] = list.Count();
}

void BM_ByPeriod_1M(benchmark::State& state)
{
    const TRanges& whole = YearOfMillionEntries();
    const auto period = static_cast<TPeriod>(state.range(0));
    const TViewState view;
    TVisibleList list;
    TRanges part;
    std::int64_t rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (const TPeriodPart& piece : SplitByPeriod(whole, period)) {
            list.Clear();
            part.FillFromDays(whole, piece.Days, piece.Entries);
            view.Rebuild(list, part);
            rows += list.Count();
        }
    }
    state.counters["rows"] = static_cast<double>(rows);
}

void BM_ChartWholeList_1M(benchmark::State& state)
{
    const TRanges& whole = YearOfMillionEntries();
    TVisibleList list;
    TViewState().Rebuild(list, whole);
    std::int64_t hits = 0;
    for (auto _ : state) {
        const TChartData chart = BuildChart(list, {}, {whole.DaysSeen(), std::nullopt});
        hits = chart.Hits;
        benchmark::DoNotOptimize(chart.TimeHits.data());
    }
    state.counters["rows"] = list.Count();
    state.counters["hits"] = static_cast<double>(hits);
}

}  // namespace

BENCHMARK(BM_ChartWholeList_1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DaySpanRebuild_1M)->ArgName("days")->Arg(1)->Arg(31)->Arg(366)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ByPeriod_1M)->ArgName("period")->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);
