#include "loader.h"

#include "extract.h"
#include "linefeed.h"
#include "rangefeed.h"
#include "ranges.h"
#include "textsearch.h"
#include "zlibstream/filestream.h"
#include "zlibstream/gzipheader.h"
#include "zlibstream/zlibstream.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <thread>

namespace velliqor {

namespace {

// A line is wanted when it holds a search engine's host text. The search
// runs over whole chunks, so a line without one costs nothing.
const char* FindAnyHost(const char* from, const char* end)
{
    const char* first = end;
    for (const SearchEngine& engine : SearchEngineTable) first = std::min(first, FindText(from, end, engine.Host));
    return first;
}

// The largest hits and the largest positive position, as the score needs them.
void StoreMaxima(TRanges& ranges)
{
    std::int32_t maxHits = 0;
    std::int32_t maxPosition = 0;
    for (std::int32_t i = 0; i < ranges.Count(); ++i) {
        const TRange& entry = ranges.Get(i);
        maxHits = std::max(maxHits, entry.Hits);
        maxPosition = std::max(maxPosition, entry.Position);
    }
    ranges.MaxHits = maxHits;
    ranges.MaxPosition = maxPosition;
}

// The sizes for the progress, each file checked to open on the way: a file
// that cannot be read fails the load before any is read, not after the
// others were.
std::int64_t SumSizesCheckingEachOpens(const std::vector<std::string>& fileNames)
{
    std::int64_t total = 0;
    for (const std::string& name : fileNames) {
        try {
            TFileStream probe(name);
        } catch (const EFileError& e) {
            throw ELoadError(name, e.what());
        }
        total += FileSizeOf(name);
    }
    return total;
}

LoadResult ReadAll(const std::vector<std::string>& fileNames, TRanges& ranges, LoadObserver& observer,
                   const LoadOptions& options)
{
    observer.Preparing();
    const std::int64_t total = SumSizesCheckingEachOpens(fileNames);

    std::int64_t consumed = 0;
    std::int32_t permille = -1;
    LoadResult result;

    for (const std::string& name : fileNames) {
        observer.FileStarted(name);
        try {
            TFileStream file(name);
            std::unique_ptr<TZLibStream> inflater;
            if (IsGzipHeader(file)) inflater = std::make_unique<TZLibStream>(file, -15);
            // Progress counts file bytes, so a gzip file advances by what
            // the inflater took from it.
            std::int64_t position = file.Position();
            std::unique_ptr<TLineSource> feed;
            if (inflater) {
                // Inflating is the slow part: scanning beside it, on this
                // thread, lets the two overlap.
                feed = std::make_unique<TLineFeed>(*inflater, file, options.ChunkSize, options.MaxLineLength,
                                                   FindAnyHost, TLineFeed::TScanSide::Caller);
            } else {
                feed = std::make_unique<TRangeFeed>(file, options.ChunkSize, options.MaxLineLength, FindAnyHost,
                                                    options.ScanThreads);
            }
            // What the batches taken so far counted, for a stop in between.
            std::int64_t linesSeen = 0;
            bool endsInLine = false;
            const auto stop = [&] {
                // The line under way is cut off: it is neither handed on nor counted.
                result.Lines += linesSeen - (endsInLine ? 1 : 0);
                result.Stopped = true;
            };
            for (;;) {
                const TLineBatch* waited;
                while (!(waited = feed->TryNext(std::chrono::milliseconds(50)))) {
                    observer.Waiting();
                    if (observer.StopRequested()) break;
                }
                if (!waited) {
                    stop();
                    break;
                }
                const TLineBatch& batch = *waited;
                for (const std::string_view line : batch.Lines) ExtractPhrase(line, ranges);
                linesSeen = batch.LinesSeen;
                endsInLine = batch.EndsInLine;

                consumed += batch.FilePosition - position;
                position = batch.FilePosition;
                // Only a rising figure is reported.
                if (const std::int32_t p = ProgressPermille(consumed, total); p > permille) {
                    permille = p;
                    observer.ProgressChanged(permille);
                }
                if (batch.Last) {
                    result.Lines += batch.LinesSeen;
                    break;
                }
                if (observer.StopRequested()) {
                    stop();
                    break;
                }
            }
        } catch (const EFileError& e) {
            throw ELoadError(name, e.what());
        } catch (const EZLibError& e) {
            throw ELoadError(name, "Cannot read file \"" + name + "\": " + e.what());
        }
        if (result.Stopped) break;
    }
    return result;
}

}  // namespace

LoadResult LoadLogs(const std::vector<std::string>& fileNames, TRanges& ranges,
                    LoadObserver& observer, const LoadOptions& options)
{
    ranges.Clear();
    LoadResult result;
    try {
        result = ReadAll(fileNames, ranges, observer, options);
    } catch (...) {
        // Half a table with maxima never computed would score every entry 0
        // and reappear at the next rebuild of the view.
        ranges.Clear();
        throw;
    }
    StoreMaxima(ranges);
    return result;
}

unsigned DefaultScanThreads()
{
    return std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
}

std::int32_t ProgressPermille(std::int64_t consumed, std::int64_t total)
{
    if (total <= 0 || consumed >= total) return 1000;
    if (consumed <= 0) return 0;
    // Wide enough that 1000 x consumed cannot overflow for any 64-bit size.
    __extension__ using Wide = __int128;
    return static_cast<std::int32_t>(static_cast<Wide>(consumed) * 1000 / total);
}

}  // namespace velliqor
