// ExtractPhrase on single typical lines, and over the generated mix of lines.

#include "samplelogs.h"

#include "engine/referrers/extract.h"
#include "engine/table/ranges.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

using velliqor::ExtractPhrase;
using velliqor::TRanges;

const std::string kNoHostLine =
    "203.183.178.65 - - [12/Dec/2026:10:18:00 +0000] \"GET /products/garden-hose-49994 HTTP/1.1\" 200 "
    "31387 \"https://shop.example.com/category/garden\" \"Mozilla/5.0 (Windows NT 10.0; Win64; x64) "
    "AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0.0.0 Safari/537.36\"";

const std::string kSearchLine =
    "85.237.228.180 - - [12/Dec/2026:10:18:00 +0000] \"GET /products/dog-food-14383 HTTP/1.1\" 200 "
    "52014 \"https://www.google.com/search?hl=en&q=cheap+dog+food&start=10&sa=N\" \"Mozilla/5.0 "
    "(Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0.0.0 Safari/537.36\"";

// Escapes in the phrase and decoys (oq=, as_q=) before the phrase key.
const std::string kEscapedLine =
    "2a02:c991:bcb6:7ab7::acb1 - - [12/Dec/2026:10:18:02 +0000] \"GET /category/fruit HTTP/2.0\" 200 "
    "59796 \"https://www.google.de/search?ei=lXVux5DXNeQ8kbowoHn3jl&oq=g%C3%BCn&as_q=obst&"
    "q=g%C3%BCnstige+%C3%A4pfel%20kaufen&ie=UTF-8&oe=UTF-8&start=20&sa=N\" \"Mozilla/5.0 (iPhone; CPU "
    "iPhone OS 18_1 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/18.1 Mobile/15E148 "
    "Safari/604.1\"";

// The host text in the user agent, no query after it.
const std::string kCrawlerLine =
    "66.249.66.1 - - [12/Dec/2026:10:18:03 +0000] \"GET /robots.txt HTTP/1.1\" 200 412 \"-\" "
    "\"Mozilla/5.0 (compatible; Googlebot/2.1; +http://www.google.com/bot.html)\"";

void ExtractOne(benchmark::State& state, const std::string& line)
{
    TRanges ranges;
    for (auto _ : state) {
        ExtractPhrase(line, ranges);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(line.size()));
    state.SetItemsProcessed(state.iterations());
}

void BM_ExtractPhrase_NoHost(benchmark::State& state) { ExtractOne(state, kNoHostLine); }
void BM_ExtractPhrase_Search(benchmark::State& state) { ExtractOne(state, kSearchLine); }
void BM_ExtractPhrase_Escaped(benchmark::State& state) { ExtractOne(state, kEscapedLine); }
void BM_ExtractPhrase_CrawlerAgent(benchmark::State& state) { ExtractOne(state, kCrawlerLine); }

// Every line of the generated log, as if the loader handed all of them on;
// the table keeps its keys between rounds, so after the first round every
// Add finds its entry.
void BM_ExtractPhrase_GeneratedMix(benchmark::State& state)
{
    const std::string& log = velliqor::bench::GeneratedLog();
    const auto lines = velliqor::bench::SplitLines(log);
    TRanges ranges;
    for (auto _ : state) {
        for (const auto line : lines) ExtractPhrase(line, ranges);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(log.size()));
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(lines.size()));
}

}  // namespace

BENCHMARK(BM_ExtractPhrase_NoHost);
BENCHMARK(BM_ExtractPhrase_Search);
BENCHMARK(BM_ExtractPhrase_Escaped);
BENCHMARK(BM_ExtractPhrase_CrawlerAgent);
BENCHMARK(BM_ExtractPhrase_GeneratedMix)->Unit(benchmark::kMillisecond);
