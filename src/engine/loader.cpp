#include "loader.h"

#include "extract.h"
#include "linefeed.h"
#include "rangefeed.h"
#include "ranges.h"
#include "resultsfile.h"
#include "streams/filestream.h"
#include "streams/logdecoder.h"
#include "streams/pipestream.h"
#include "streams/streamerror.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <memory>
#include <thread>

namespace velliqor {

namespace {

// What messages and the observer call a file.
std::string DisplayName(const std::string& name) { return name == kStandardInputName ? "standard input" : name; }

// How every message of a load names a file: 'file "NAME"' or 'standard input'.
std::string FileTitle(const std::string& name, bool capital)
{
    if (name == kStandardInputName) return capital ? "Standard input" : "standard input";
    return (capital ? "File \"" : "file \"") + name + "\"";
}

// Every failure of a load is told in one of these two forms, whichever
// reader or the table raised it.
[[noreturn]] void FailToOpen(const std::string& name, const std::string& reason)
{
    throw ELoadError(DisplayName(name), "Cannot open " + FileTitle(name, false) + ": " + reason);
}

[[noreturn]] void FailToRead(const std::string& name, const std::string& reason)
{
    throw ELoadError(DisplayName(name), "Cannot read " + FileTitle(name, false) + ": " + reason);
}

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

std::unique_ptr<TFileStream> OpenFile(const std::string& name)
{
    try {
        return std::make_unique<TFileStream>(name);
    } catch (const EFileError& e) {
        FailToOpen(name, e.what());
    }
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

// The lines of one file or of standard input, by the reader its first bytes
// ask for. A plain file is scanned on several threads; a stream that must be
// read in order (compressed data, a pipe) on one, beside the reading.
class TOpenedInput {
public:
    TOpenedInput(const std::string& name, const TLoadOptions& options, TLoadObserver& observer)
    {
        if (name == kStandardInputName) {
            // A silent pipe must not hold up a stop while its first bytes are awaited.
            auto pipe = std::make_unique<TPipeStream>(STDIN_FILENO, [&observer] {
                observer.Waiting();
                return observer.StopRequested();
            });
            pipe_ = pipe.get();
            source_ = std::move(pipe);
            if (pipe_->Cancelled()) return;
        } else {
            auto file = OpenFile(name);
            regularFile_ = file.get();
            source_ = std::move(file);
        }
        decoder_ = OpenLogDecoder(*source_);
        start_ = source_->Position();
        if (regularFile_) sizeAtOpen_ = regularFile_->Size();
        if (!decoder_) {
            const std::string head = Head(*source_);
            // Its body is compressed behind the magic, so no decoder took it.
            resultsFile_ = StartsResultsFile(head);
            if (resultsFile_) return;
            // As a compressed file cut inside its magic number is.
            if (!head.empty() && head.size() < kResultsFileMagic.size() && kResultsFileMagic.starts_with(head))
                throw EResultsFileError("results file cut short");
            looksLikeText_ = head.find('\0') == std::string::npos;
        }
        if (decoder_) {
            // Decoding is the slow part: scanning beside it, on the calling
            // thread, lets the two overlap.
            feed_ = std::make_unique<TLineFeed>(*decoder_, *source_, options.ChunkSize, options.MaxLineLength,
                                                options.Engines, TLineFeed::TScanSide::Caller);
        } else if (regularFile_ && options.ScanThreads > 1) {
            // No more threads than the file has chunks: most logs of a large
            // set are small, and a thread costs more to start than one chunk.
            const auto rest = static_cast<std::uint64_t>(std::max<std::int64_t>(sizeAtOpen_ - start_, 0));
            const auto threads =
                static_cast<unsigned>(std::min<std::uint64_t>(rest / options.ChunkSize + 1, options.ScanThreads));
            feed_ = std::make_unique<TRangeFeed>(*regularFile_, options.ChunkSize, options.MaxLineLength,
                                                 options.Engines, threads, options.ReadDays);
        } else {
            feed_ = std::make_unique<TLineFeed>(*source_, *source_, options.ChunkSize, options.MaxLineLength,
                                                options.Engines, TLineFeed::TScanSide::Worker);
        }
    }

    // The reading thread may be waiting on a silent pipe, which would hold
    // up the feed's end until the writer's: the pipe's data ends here.
    ~TOpenedInput()
    {
        if (pipe_) pipe_->Cancel();
    }
    TOpenedInput(const TOpenedInput&) = delete;
    TOpenedInput& operator=(const TOpenedInput&) = delete;

    // Stopped before standard input sent its first block: nothing to read.
    bool Stopped() const { return !feed_ && !resultsFile_; }
    // A results file, to be read by ReadResults from Source(); it has no Feed().
    bool ResultsFile() const { return resultsFile_; }
    TStream& Source() { return *source_; }
    TLineSource& Feed() { return *feed_; }
    // Where the reading starts.
    std::int64_t Start() const { return start_; }
    // A plain file or standard input that holds a zero byte in its first
    // block is no log: a binary file, or an archive such as a zip file.
    bool LooksLikeText() const { return looksLikeText_; }
    // After the last batch, at `end` of the file: it ended before the size
    // it had when it was opened (cut short by a rotation, say).
    bool BecameShorter(std::int64_t end) const { return regularFile_ && end < sizeAtOpen_; }
    // After the last batch: what a decoder read past and ignored.
    std::uint64_t TrailingBytesIgnored() const { return decoder_ ? decoder_->TrailingBytesIgnored() : 0; }

private:
    // The first block; the stream goes back to its start.
    static std::string Head(TStream& source)
    {
        std::string head(4096, '\0');
        head.resize(source.Read(head.data(), head.size()));
        source.Seek(-static_cast<std::int64_t>(head.size()), TSeekOrigin::Current);
        return head;
    }

    std::unique_ptr<TStream> source_;
    TFileStream* regularFile_ = nullptr;
    TPipeStream* pipe_ = nullptr;
    std::unique_ptr<TStream> decoder_;
    std::int64_t start_ = 0;
    std::int64_t sizeAtOpen_ = 0;
    bool looksLikeText_ = true;
    bool resultsFile_ = false;
    std::unique_ptr<TLineSource> feed_;  // goes first: its threads read the streams
};

TLoadResult ReadAll(const std::vector<std::string>& fileNames, TRanges& ranges, TLoadObserver& observer,
                    const TLoadOptions& options)
{
    observer.Preparing();
    const std::int64_t total = SumSizesCheckingEachOpens(fileNames);

    std::int64_t consumed = 0;
    std::int32_t permille = -1;
    TLoadResult result;

    for (const std::string& name : fileNames) {
        const std::string displayName = DisplayName(name);
        observer.FileStarted(displayName);
        try {
            TOpenedInput input(name, options, observer);
            if (input.Stopped()) {
                result.Stopped = true;
                break;
            }
            if (input.ResultsFile()) {
                const std::int64_t before = consumed;
                const bool sized = name != kStandardInputName;
                TResultsSummary kept = ReadResults(input.Source(), ranges, [&](std::int64_t read) {
                    if (!sized) return;
                    consumed = before + read;
                    if (const std::int32_t p = ProgressPermille(consumed, total); p > permille) {
                        permille = p;
                        observer.ProgressChanged(permille);
                    }
                });
                result.Lines += kept.Lines;
                result.Logs.insert(result.Logs.end(), kept.Logs.begin(), kept.Logs.end());
                if (observer.StopRequested()) {
                    result.Stopped = true;
                    break;
                }
                continue;
            }
            if (!input.LooksLikeText()) observer.Warning(displayName, NotTextWarning(name));
            TLineSource& feed = input.Feed();
            // Progress counts the bytes of the file as stored, by the
            // positions the batches report.
            std::int64_t position = input.Start();
            // What the batches taken so far counted, for a stop in between.
            std::int64_t linesSeen = 0;
            bool endsInLine = false;
            const auto stop = [&] {
                // The line under way is cut off: it is neither handed on nor counted.
                const std::int64_t lines = linesSeen - (endsInLine ? 1 : 0);
                result.Lines += lines;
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
                for (const std::string_view line : batch.Lines)
                    ExtractPhrase(line, ranges, options.Engines, options.ReadDays);
                ranges.AddAll(batch.Found);
                linesSeen = batch.LinesSeen;
                endsInLine = batch.EndsInLine;

                // Standard input has no size in the total, so its bytes are no
                // progress; read alone, it has no figure to report.
                const bool sized = name != kStandardInputName;
                if (sized) consumed += batch.FilePosition - position;
                position = batch.FilePosition;
                // Only a rising figure is reported.
                if (const std::int32_t p = ProgressPermille(consumed, total); sized && p > permille) {
                    permille = p;
                    observer.ProgressChanged(permille);
                }
                if (batch.Last) {
                    result.Lines += batch.LinesSeen;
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
    for (const TSearchEngine& row : options.Engines.Rows()) engines.push_back({row.Name, row.Charset});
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
    // The reading threads' memory went back to their own heaps, where the
    // caller's next allocations (the view over the table) cannot reuse it.
    ::malloc_trim(0);
    return result;
}

unsigned DefaultScanThreads()
{
    // Every core counts and searches, up to four; the calling thread, which
    // only adds the phrases found to the table, needs little of one.
    const unsigned cores = std::thread::hardware_concurrency();
    return std::clamp(cores, 1u, 4u);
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
