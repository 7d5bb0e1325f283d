// The results view over a million-entry table: rebuilding the visible list
// (with and without filters) and sorting it, which the window does after
// every load, filter change and header click; then find, copy-all and the
// CSV export, which walk the whole list.

#include "loggen/phrasebook.h"
#include "loggen/random.h"
#include "loggen/vocabulary.h"
#include "loggen/zipf.h"

#include "results/files/exportfile.h"
#include "results/rows/copytext.h"
#include "results/view/find.h"
#include "results/view/visiblelist.h"

#include <benchmark/benchmark.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

using namespace velliqor;
namespace loggen = velliqor::loggen;

constexpr std::uint32_t kEntries = 1000000;

// A million distinct phrases (about one in six accented; some of those in
// Latin-1, some words in title case), over half of them with one hit and
// no position, as a large log gives: many equal scores for the sort.
const TRanges& MillionEntries()
{
    static const TRanges* ranges = [] {
        auto* table = new TRanges;
        const loggen::TVocabulary vocabulary;
        const loggen::TPhraseBook phrases(vocabulary, kEntries);
        loggen::TRandom random(5);
        std::vector<std::string> texts;
        std::vector<std::int32_t> positions;
        texts.reserve(kEntries);
        positions.reserve(kEntries);
        for (std::uint32_t i = 0; i < kEntries; ++i) {
            std::string text = phrases.Text(i);
            if (phrases.IsAccented(i) && random.Chance(300)) text = loggen::Utf8ToLatin1(text);
            if (random.Chance(100)) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
            const std::uint32_t r = random.Below(100);
            texts.push_back(std::move(text));
            positions.push_back(r < 55 ? -1 : static_cast<std::int32_t>(10 * (r % 8)));
            table->Add(texts.back(), positions.back());
        }
        const loggen::TZipf popularity(kEntries, 0.9);
        for (int i = 0; i < 2000000; ++i) {
            const std::uint32_t k = popularity.Draw(random) - 1;
            table->Add(texts[k], positions[k]);
        }
        table->BuildOrder();
        table->StoreMaxima();
        return table;
    }();
    return *ranges;
}

void Rebuild(benchmark::State& state, const TFilterList& filters, bool hideSingleWords, TSortOrder order)
{
    const TRanges& ranges = MillionEntries();
    TVisibleList list;
    for (auto _ : state) {
        RebuildVisibleList(list, ranges, filters, hideSingleWords, order);
        benchmark::DoNotOptimize(list.TotalHits());
    }
    state.counters["shown"] = list.Count();
    state.SetItemsProcessed(state.iterations() * ranges.Count());
}

// The figure that counts: a load's end with the default view.
void BM_RebuildSortByScore_1M(benchmark::State& state) { Rebuild(state, {}, false, {TSortKey::Score}); }

void BM_RebuildTableOrder_1M(benchmark::State& state) { Rebuild(state, {}, false, {}); }

void BM_RebuildHideSingleWords_1M(benchmark::State& state) { Rebuild(state, {}, true, {TSortKey::Score}); }

// Two include filters (one ignoring case, one accented) and a case-sensitive exclude.
void BM_RebuildFiltered_1M(benchmark::State& state)
{
    Rebuild(state, {{"Dog", 0}, {"\xC3\xA4", 0}, {"free", kFilterExclude | kFilterCaseSensitive}}, false,
            {TSortKey::Score});
}

// Every phrase ignoring case: each non-ASCII one is decoded and upper-cased.
void BM_RebuildExcludeIgnoringCase_1M(benchmark::State& state)
{
    Rebuild(state, {{"zzz", kFilterExclude}}, false, {TSortKey::Score});
}

// A header click: sorting the shown list from table order by one order,
// given as its stored sort code.
void BM_SortFromTableOrder_1M(benchmark::State& state)
{
    const TSortOrder order = SortOrderOfCode(static_cast<std::int32_t>(state.range(0)));
    TVisibleList list;
    for (auto _ : state) {
        state.PauseTiming();
        RebuildVisibleList(list, MillionEntries(), {}, false, {});
        state.ResumeTiming();
        SortVisibleList(list, order);
        benchmark::DoNotOptimize(list[0].Hits);
    }
    state.SetItemsProcessed(state.iterations() * list.Count());
}

void BM_FindNothing_1M(benchmark::State& state)
{
    TVisibleList list;
    RebuildVisibleList(list, MillionEntries(), {}, false, {TSortKey::Score});
    const QString text = QStringLiteral("no such words");
    for (auto _ : state) benchmark::DoNotOptimize(FindFirst(list, text, 0));
    state.SetItemsProcessed(state.iterations() * list.Count());
}

void BM_CopyAll_1M(benchmark::State& state)
{
    TVisibleList list;
    RebuildVisibleList(list, MillionEntries(), {}, false, {TSortKey::Score});
    const std::vector<TRowSpan> all = {{0, list.Count() - 1}};
    std::size_t bytes = 0;
    for (auto _ : state) {
        const QString text = CopyText(list, all, false);
        bytes = static_cast<std::size_t>(text.size());
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["chars"] = static_cast<double>(bytes);
    state.SetItemsProcessed(state.iterations() * list.Count());
}

// The writer alone, into a sink that only counts.
void BM_WriteListCsv_1M(benchmark::State& state)
{
    TVisibleList list;
    RebuildVisibleList(list, MillionEntries(), {}, false, {TSortKey::Score});
    std::size_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        WriteList(list, ExportText(TExportFormat::Csv), [&](std::string_view piece) {
            bytes += piece.size();
            return true;
        });
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
    state.SetItemsProcessed(state.iterations() * list.Count());
}

// What the user waits for after the Export dialog: the whole file, written
// through its temporary file and renamed.
void BM_ExportCsvFile_1M(benchmark::State& state)
{
    TVisibleList list;
    RebuildVisibleList(list, MillionEntries(), {}, false, {TSortKey::Score});
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("phrases.csv"));
    for (auto _ : state) {
        if (!ExportListToFile(path, list, TExportFormat::Csv).isEmpty()) state.SkipWithError("export failed");
    }
    state.counters["bytes"] = static_cast<double>(QFileInfo(path).size());
    state.SetItemsProcessed(state.iterations() * list.Count());
}

}  // namespace

BENCHMARK(BM_RebuildSortByScore_1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildTableOrder_1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildHideSingleWords_1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildFiltered_1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RebuildExcludeIgnoringCase_1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortFromTableOrder_1M)->Arg(1)->Arg(-1)->Arg(2)->Arg(3)->Arg(4)->Arg(-4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindNothing_1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyAll_1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteListCsv_1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportCsvFile_1M)->Unit(benchmark::kMillisecond);
