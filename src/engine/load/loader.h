#pragma once
// Reads a set of log files (plain or compressed, recognised per file) into the
// phrase table, line by line, reporting progress in tenths of a percent.

#include "engine/referrers/searchengines.h"
#include "engine/table/loadresult.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace velliqor {

class TRanges;
class TSiteSearchFinder;

// What the caller sees of a running load. Every hook runs on the loading
// thread, between chunks.
class TLoadObserver {
public:
    virtual ~TLoadObserver() = default;
    // The table was cleared and the file sizes are about to be summed.
    virtual void Preparing() {}
    virtual void FileStarted(const std::string& /*fileName*/) {}
    // Called only when the figure rises; 0..1000.
    virtual void ProgressChanged(std::int32_t /*permille*/) {}
    // Standard input has no size, so its bytes are no progress: while it is
    // read, the lines the load has read so far, files before it included,
    // as it starts and after each batch.
    virtual void LinesRead(std::int64_t /*lines*/) {}
    // Called about every 50 ms while the data is slow to come, so the caller
    // stays responsive; StopRequested is asked after each call.
    virtual void Waiting() {}
    // Asked once per chunk; true ends the load like a normal one, with what
    // was read so far.
    virtual bool StopRequested() { return false; }
    // Something about a file that the load read on past, at most once per
    // kind and file: `text` names the file as the errors do ("standard
    // input" for `-`); `fileName` is the name as FileStarted had it.
    virtual void Warning(const std::string& /*fileName*/, const std::string& /*text*/) {}
};

// A file that could not be opened or read, or that the table could not take
// in. The message names the file and the reason, in one form for every
// reader: Cannot open file "NAME": REASON, Cannot read file "NAME": REASON,
// Cannot read standard input: REASON.
class ELoadError : public std::runtime_error {
public:
    ELoadError(std::string fileName, const std::string& message)
        : std::runtime_error(message), FileName(std::move(fileName))
    {
    }
    std::string FileName;
};

// The name that stands for standard input.
inline constexpr char kStandardInputName[] = "-";

// Threads that scan a plain file in chunks (TChunkFeed): one per core, up
// to four; on a single core, one reading thread beside the caller.
unsigned DefaultScanThreads();

// Compressed files of a list read at once: one per core.
unsigned DefaultFilesAtOnce();

struct TLoadOptions {
    // What a reading thread hands on at a time: large enough that the
    // hand-overs between threads cost little beside the work on a chunk.
    std::size_t ChunkSize = 512 * 1024;
    // A longer line hands on its first MaxLineLength bytes and skips the rest;
    // it is still counted once.
    std::size_t MaxLineLength = 16 * 1024 * 1024;
    // Threads that count and search the lines of a plain file; the table
    // still receives them in file order. One: a single reading thread, the
    // calling thread reading the phrases out of the lines it cuts.
    unsigned ScanThreads = DefaultScanThreads();
    // The engines whose addresses are read, tried in table order.
    TSearchEngines Engines = DefaultSearchEngines();
    // Each line with a phrase is dated by its timestamp; off, every hit is
    // without a day (which only a measure of the dating's cost wants).
    bool ReadDays = true;
    // An engine row's click that gives no phrase (FindClickWithoutPhrase)
    // is an entry of the table too, its phrase empty; off, such clicks are
    // only counted (TLoadResult::ClicksWithoutPhrase).
    bool KeepClicksWithoutPhrase = false;
    // Compressed files of a list decoded at once, each on a thread of its
    // own; the table still receives their lines in file order. One: each
    // file in turn.
    unsigned FilesAtOnce = DefaultFilesAtOnce();
    // What the files read ahead of the one the table takes in may hold of
    // the phrases found, in bytes, before they wait for their turn.
    std::size_t HeldAhead = 16 * 1024 * 1024;
    // Where given, the load looks for the site's own search on the host the
    // finder names, or else on the one its first lines name (SampleSiteHost),
    // and adds what the lines tell to the finder, in their order. The lines
    // whose referrer is not on that host pay nothing for it.
    TSiteSearchFinder* SiteSearch = nullptr;
};

// Clears `ranges`, reads every file in order and, unless an error ends the
// load, stores MaxHits and MaxPosition. A results file (resultsfile.h),
// told by its first bytes, counts as the lines it was made of, at its place
// in the list. Every file is checked to open before
// any is read. On any error the table is left empty (the maxima are those of
// the previous load).
TLoadResult LoadLogs(const std::vector<std::string>& fileNames, TRanges& ranges, TLoadObserver& observer,
                     const TLoadOptions& options = {});

// Progress in tenths of a percent of `consumed` over `total`, clamped to
// 0..1000; a total of 0 or less counts as done.
std::int32_t ProgressPermille(std::int64_t consumed, std::int64_t total);

}  // namespace velliqor
