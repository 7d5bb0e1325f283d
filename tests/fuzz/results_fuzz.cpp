// The results file reader over arbitrary bytes: either a whole file, or a
// body that is given the header (of version 1, or of 2 with each engine
// row's host text after its charset) and compressed here, so that the fuzzer
// reaches the parser past zstd's checksum. A file is refused with an
// EResultsFileError or read whole; a table read is written and read again
// to the same table and engine rows.

#include "bytesstream.h"
#include "engine/load/loader.h"
#include "engine/resultsfile/resultsfile.h"
#include "engine/table/ranges.h"
#include "fuzzcheck.h"

#include <zstd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

namespace {

using velliqor::TRanges;

using TEntries = std::vector<std::tuple<std::string, std::int32_t, std::int32_t, std::string, std::string>>;

TEntries Entries(const TRanges& ranges)
{
    TEntries entries;
    for (std::int32_t i = 0; i < ranges.Count(); ++i) {
        const velliqor::TRange& e = ranges.Get(i);
        std::string days;
        for (const velliqor::TDayHits& day : ranges.DaysOf(e))
            days += std::to_string(day.Day) + ":" + std::to_string(day.Hits) + " ";
        entries.emplace_back(std::string(e.Phrase), e.Position, e.Hits, std::string(ranges.EngineName(e.Engine)), days);
    }
    return entries;
}

std::string WholeFile(std::string_view body, char version)
{
    std::string file(velliqor::kResultsFileMagic);
    file += std::string{version, 0, 0, 0, version, 0, 0, 0};
    std::string packed(ZSTD_compressBound(body.size()), '\0');
    const std::size_t size = ZSTD_compress(packed.data(), packed.size(), body.data(), body.size(), 1);
    FUZZ_CHECK(!ZSTD_isError(size));
    return file + packed.substr(0, size);
}

std::vector<std::tuple<std::string, std::string, std::string>> Labels(const TRanges& ranges)
{
    std::vector<std::tuple<std::string, std::string, std::string>> labels;
    for (const velliqor::TEngineLabel& row : ranges.Engines()) labels.emplace_back(row.Name, row.Charset, row.Host);
    return labels;
}

// A folder of this process's own for the files written.
const std::string& Folder()
{
    static const std::string folder = [] {
        std::string name = "/tmp/velliqor-results-fuzz-XXXXXX";
        FUZZ_CHECK(::mkdtemp(name.data()) != nullptr);
        return name;
    }();
    return folder;
}

// Entries the file adds to, of rows that the file's may match.
void FillBefore(TRanges& ranges)
{
    ranges.SetEngines({{"Google", "", "www.google."}, {"Bing", "", "www.bing.com/search"}}, true);
    ranges.Add("red shoes", 10, 0, 19800);
    ranges.Add("Blue Hat", -1, 1, velliqor::kNoDay);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    velliqor::fuzz::TInput input(data, size);
    const std::uint8_t flags = input.Byte();
    const std::string_view rest = input.Rest();
    const std::string file = flags & 1 ? std::string(rest) : WholeFile(rest, flags & 8 ? 2 : 1);
    velliqor::fuzz::TBytesStream stream(file, flags & 2 ? 7 : SIZE_MAX);

    TRanges ranges;
    if (flags & 4) FillBefore(ranges);
    try {
        velliqor::ReadResults(stream, ranges);
    } catch (const velliqor::EResultsFileError& e) {
        FUZZ_CHECK(*e.what() != '\0');
        return 0;
    }
    ranges.BuildOrder();
    ranges.StoreMaxima();

    const std::string name = Folder() + "/again.vqr";
    // The lines as a load of the table reports them, which the reader
    // checks against the entries: no fewer than the hits or than those
    // without a date, and all of them in the logs.
    velliqor::TLoadResult load;
    load.LinesWithoutDate = ranges.HitsWithoutDay();
    for (std::int32_t i = 0; i < ranges.Count(); ++i) load.Lines += ranges.Get(i).Hits;
    load.Lines = std::max(load.Lines, load.LinesWithoutDate);
    load.Logs = {{"log", 0, load.Lines}};
    velliqor::WriteResultsFile(name, ranges, load);
    TRanges again;
    velliqor::TLoadObserver observer;
    // No rows of its own: the file's are appended as they are, so that
    // none is named apart again.
    velliqor::TLoadOptions options;
    options.Engines = velliqor::TSearchEngines();
    velliqor::LoadLogs({name}, again, observer, options);
    FUZZ_CHECK(Entries(again) == Entries(ranges));
    FUZZ_CHECK(Labels(again) == Labels(ranges));
    FUZZ_CHECK(again.MaxHits == ranges.MaxHits && again.MaxPosition == ranges.MaxPosition);
    FUZZ_CHECK(again.HitsWithoutDay() == ranges.HitsWithoutDay());
    return 0;
}
