#include "loader.h"

#include "engine/referrers/extract.h"
#include "engine/referrers/notprovided.h"
#include "engine/referrers/timestamp.h"
#include "engine/resultsfile/resultsfile.h"
#include "engine/table/ranges.h"
#include "filesahead.h"
#include "openedinput.h"
#include "sitescan.h"
#include "streams/filestream.h"
#include "streams/streamerror.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <memory>
#include <thread>

namespace velliqor {

namespace {

std::string TrailingBytesWarning(const std::string& name, std::uint64_t count)
{
    return "Ignored " + std::to_string(count) + (count == 1 ? " byte" : " bytes") + " after the compressed data in " +
           FileTitle(name, false);
}

std::string BecameShorterWarning(const std::string& name)
{
    return FileTitle(name, true) + " became shorter while it was read";
}

std::string NotTextWarning(const std::string& name) { return FileTitle(name, true) + " does not look like text"; }

// A line cut out on the calling thread: its phrase, or else the engine
// click without a phrase that it may be, counted and, where the table keeps
// them, added with its empty phrase.
void ReadLine(std::string_view line, TRanges& ranges, const TLoadOptions& options, TLoadResult& result)
{
    if (ExtractPhrase(line, ranges, options.Engines, options.ReadDays)) return;
    if (const auto click = TakeClickWithoutPhrase(line, options.Engines, 0, result.ClicksWithoutPhrase,
                                                  options.KeepClicksWithoutPhrase))
        ranges.Add(click->Phrase, click->Position, click->Engine, options.ReadDays ? FindLineDay(line) : kNoDay);
}

// The sizes for the progress, each file checked to open on the way: a file
// that cannot be read fails the load before any is read, not after the
// others were. Standard input has no size to tell.
std::int64_t SumSizesCheckingEachOpens(const std::vector<std::string>& fileNames)
{
    std::int64_t total = 0;
    for (const std::string& name : fileNames) {
        if (name == kStandardInputName) continue;
        OpenFile(name);
        total += FileSizeOf(name);
    }
    return total;
}

TLoadResult ReadAll(const std::vector<std::string>& fileNames, TRanges& ranges, TLoadObserver& observer,
                    const TLoadOptions& options)
{
    observer.Preparing();
    const std::int64_t total = SumSizesCheckingEachOpens(fileNames);
    const TSiteScan site(fileNames, options);

    std::int64_t consumed = 0;
    std::int32_t permille = -1;
    // Only a rising figure is reported.
    const auto reportProgress = [&] {
        if (const std::int32_t p = ProgressPermille(consumed, total); p > permille) {
            permille = p;
            observer.ProgressChanged(permille);
        }
    };
    TLoadResult result;
    // Results files may each count up to the largest count of lines, and
    // the load's count must still hold them all.
    const auto countLines = [&](const std::string& name, std::int64_t lines) {
        if (lines > std::numeric_limits<std::int64_t>::max() - result.Lines)
            FailToRead(name, "More lines than a load can count");
        result.Lines += lines;
    };

    // Several files: the compressed ones are read on threads of their own,
    // up to one per core, while the loader takes the batches in order.
    std::unique_ptr<TFilesAhead> ahead;
    if (fileNames.size() > 1 && options.FilesAtOnce > 1) {
        ahead = std::make_unique<TFilesAhead>(fileNames, options, observer, site.Marks());
    }

    for (std::size_t index = 0; index < fileNames.size(); ++index) {
        const std::string& name = fileNames[index];
        const std::string displayName = DisplayName(name);
        // Standard input has no size in the total, so its bytes are no
        // progress; read alone, it has no figure to report.
        const bool sized = name != kStandardInputName;
        observer.FileStarted(displayName);
        // Told at once, so that a silent pipe shows its count too.
        if (!sized) observer.LinesRead(result.Lines);
        try {
            std::unique_ptr<TOpenedInput> own;
            TOpenedInput* opened = nullptr;
            if (ahead && name != kStandardInputName) {
                while (!(opened = ahead->TryOpened(index, std::chrono::milliseconds(50)))) {
                    observer.Waiting();
                    if (observer.StopRequested()) break;
                }
            } else {
                own = std::make_unique<TOpenedInput>(name, observer);
                opened = own.get();
            }
            if (!opened || opened->Stopped()) {
                result.Stopped = true;
                break;
            }
            TOpenedInput& input = *opened;
            if (input.ResultsFile()) {
                const std::int64_t before = consumed;
                TResultsSummary kept = ReadResults(
                    input.Decoded(), ranges,
                    [&](std::int64_t read) {
                        if (!sized) return;
                        consumed = before + read;
                        reportProgress();
                    },
                    options.KeepClicksWithoutPhrase);
                countLines(name, kept.Lines);
                AddClicksWithoutPhrase(result.ClicksWithoutPhrase, kept.ClicksWithoutPhrase);
                result.Logs.insert(result.Logs.end(), kept.Logs.begin(), kept.Logs.end());
                if (observer.StopRequested()) {
                    result.Stopped = true;
                    break;
                }
                continue;
            }
            if (!input.LooksLikeText()) observer.Warning(displayName, NotTextWarning(name));
            TLineSource& feed =
                ahead && input.CompressedFile() ? ahead->Batches() : input.StartFeed(options, site.Marks());
            // Progress counts the bytes of the file as stored, by the
            // positions the batches report.
            std::int64_t position = input.Start();
            // What the batches taken so far counted, for a stop in between.
            std::int64_t linesSeen = 0;
            bool endsInLine = false;
            const auto stop = [&] {
                // The line under way is cut off: it is neither handed on nor counted.
                const std::int64_t lines = linesSeen - (endsInLine ? 1 : 0);
                countLines(name, lines);
                result.Logs.push_back({name, position, lines});
                result.Stopped = true;
            };
            for (;;) {
                const TLineBatch* waited;
                while (!(waited = feed.TryNext(std::chrono::milliseconds(50)))) {
                    observer.Waiting();
                    if (observer.StopRequested()) break;
                }
                if (!waited) {
                    stop();
                    break;
                }
                const TLineBatch& batch = *waited;
                for (const std::string_view line : batch.Lines) ReadLine(line, ranges, options, result);
                ranges.AddAll(batch.Found);
                site.Add(batch);
                AddClicksWithoutPhrase(result.ClicksWithoutPhrase, batch.ClicksWithoutPhrase);
                linesSeen = batch.LinesSeen;
                endsInLine = batch.EndsInLine;

                if (sized) {
                    consumed += batch.FilePosition - position;
                    reportProgress();
                } else {
                    observer.LinesRead(result.Lines + batch.LinesSeen);
                }
                position = batch.FilePosition;
                if (batch.Last) {
                    countLines(name, batch.LinesSeen);
                    result.Logs.push_back({name, batch.FilePosition, batch.LinesSeen});
                    if (const std::uint64_t ignored = input.TrailingBytesIgnored(); ignored > 0) {
                        observer.Warning(displayName, TrailingBytesWarning(name, ignored));
                    }
                    if (input.BecameShorter(batch.FilePosition)) {
                        observer.Warning(displayName, BecameShorterWarning(name));
                    }
                    break;
                }
                if (observer.StopRequested()) {
                    stop();
                    break;
                }
            }
        } catch (const EStreamError& e) {
            FailToRead(name, e.what());
        } catch (const EResultsFileError& e) {
            FailToRead(name, e.what());
        } catch (const ETooManyPhrases& e) {
            FailToRead(name, e.what());
        } catch (const ETooManyDays& e) {
            FailToRead(name, e.what());
        }
        if (result.Stopped) break;
    }
    return result;
}

}  // namespace

TLoadResult LoadLogs(const std::vector<std::string>& fileNames, TRanges& ranges, TLoadObserver& observer,
                     const TLoadOptions& options)
{
    ranges.Clear();
    std::vector<TEngineLabel> engines;
    for (const TSearchEngine& row : options.Engines.Rows()) engines.push_back({row.Name, row.Charset, row.Host});
    ranges.SetEngines(std::move(engines), options.Engines.InUse().size() > 1);
    TLoadResult result;
    try {
        result = ReadAll(fileNames, ranges, observer, options);
    } catch (...) {
        // Half a table with maxima never computed would score every entry 0
        // and reappear at the next rebuild of the view.
        ranges.Clear();
        throw;
    }
    ranges.BuildOrder();
    ranges.StoreMaxima();
    result.LinesWithoutDate = ranges.HitsWithoutDay();
    // One count for each of the table's rows, those a results file added
    // included.
    result.ClicksWithoutPhrase.resize(ranges.Engines().size());
    // The reading threads' memory went back to their own heaps, where the
    // caller's next allocations (the view over the table) cannot reuse it.
    ::malloc_trim(0);
    return result;
}

unsigned DefaultScanThreads()
{
    // Every core counts and searches, up to four; the calling thread, which
    // only adds the phrases found to the table, needs little of one.
    const unsigned cores = std::jthread::hardware_concurrency();
    return std::clamp(cores, 1u, 4u);
}

unsigned DefaultFilesAtOnce() { return std::max(std::jthread::hardware_concurrency(), 1u); }

std::int32_t ProgressPermille(std::int64_t consumed, std::int64_t total)
{
    if (total <= 0 || consumed >= total) return 1000;
    if (consumed <= 0) return 0;
    // Wide enough that 1000 x consumed cannot overflow for any 64-bit size.
    __extension__ using Wide = __int128;
    return static_cast<std::int32_t>(static_cast<Wide>(consumed) * 1000 / total);
}

}  // namespace velliqor
