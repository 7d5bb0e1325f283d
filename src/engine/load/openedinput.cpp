#include "openedinput.h"

#include "chunkfeed.h"
#include "engine/resultsfile/resultsfile.h"
#include "linefeed.h"
#include "streams/logdecoder.h"
#include "streams/peekedstream.h"

#include <unistd.h>

#include <algorithm>

namespace velliqor {

namespace {

// The first block; the stream goes back to its start.
std::string Head(TStream& source)
{
    std::string head(4096, '\0');
    head.resize(source.Read(head.data(), head.size()));
    source.Seek(-static_cast<std::int64_t>(head.size()), TSeekOrigin::Current);
    return head;
}

}  // namespace

std::string DisplayName(const std::string& name) { return name == kStandardInputName ? "standard input" : name; }

std::string FileTitle(const std::string& name, bool capital)
{
    if (name == kStandardInputName) return capital ? "Standard input" : "standard input";
    return (capital ? "File \"" : "file \"") + name + "\"";
}

void FailToOpen(const std::string& name, const std::string& reason)
{
    throw ELoadError(DisplayName(name), "Cannot open " + FileTitle(name, false) + ": " + reason);
}

void FailToRead(const std::string& name, const std::string& reason)
{
    throw ELoadError(DisplayName(name), "Cannot read " + FileTitle(name, false) + ": " + reason);
}

std::unique_ptr<TFileStream> OpenFile(const std::string& name)
{
    try {
        return std::make_unique<TFileStream>(name);
    } catch (const EFileError& e) {
        FailToOpen(name, e.what());
    }
}

TOpenedInput::TOpenedInput(const std::string& name, TLoadObserver& observer)
{
    if (name == kStandardInputName) {
        // A silent pipe must not hold up a stop while its first bytes are awaited.
        auto pipe = std::make_unique<TPipeStream>(STDIN_FILENO, [&observer] {
            observer.Waiting();
            return observer.StopRequested();
        });
        pipe_ = pipe.get();
        source_ = std::move(pipe);
        stopped_ = pipe_->Cancelled();
        if (stopped_) return;
    } else {
        auto file = OpenFile(name);
        regularFile_ = file.get();
        source_ = std::move(file);
    }
    decoder_ = OpenLogDecoder(*source_);
    start_ = source_->Position();
    if (regularFile_) sizeAtOpen_ = regularFile_->Size();
    // A results file's body is compressed behind its magic, which no decoder
    // takes; one compressed whole after it was saved decodes to that magic.
    std::string head;
    if (decoder_) {
        auto peeked = std::make_unique<TPeekedStream>(std::move(decoder_), kResultsFileMagic.size());
        head = peeked->Head();
        decoder_ = std::move(peeked);
    } else {
        head = Head(*source_);
        looksLikeText_ = head.find('\0') == std::string::npos;
    }
    resultsFile_ = StartsResultsFile(head);
    // As a compressed file cut inside its magic number is.
    if (!resultsFile_ && !head.empty() && head.size() < kResultsFileMagic.size() && kResultsFileMagic.starts_with(head))
        throw EResultsFileError("results file cut short");
}

TOpenedInput::~TOpenedInput()
{
    if (pipe_) pipe_->Cancel();
}

TLineSource& TOpenedInput::StartFeed(const TLoadOptions& options, const TSiteMarks* site)
{
    if (decoder_) {
        // Decoding is the slow part: scanning beside it, on the calling
        // thread, lets the two overlap.
        feed_ = std::make_unique<TLineFeed>(*decoder_, *source_, options.ChunkSize, options.MaxLineLength,
                                            options.Engines, TLineFeed::TScanSide::Caller, site);
    } else if (regularFile_ && options.ScanThreads > 1) {
        // No more threads than the file has chunks: most logs of a large
        // set are small, and a thread costs more to start than one chunk.
        const auto rest = static_cast<std::uint64_t>(std::max<std::int64_t>(sizeAtOpen_ - start_, 0));
        const auto threads =
            static_cast<unsigned>(std::min<std::uint64_t>(rest / options.ChunkSize + 1, options.ScanThreads));
        feed_ = std::make_unique<TChunkFeed>(*regularFile_, options.ChunkSize, options.MaxLineLength, options.Engines,
                                             threads, options.ReadDays, options.KeepClicksWithoutPhrase, site);
    } else {
        feed_ = std::make_unique<TLineFeed>(*source_, *source_, options.ChunkSize, options.MaxLineLength,
                                            options.Engines, TLineFeed::TScanSide::Worker, site);
    }
    return *feed_;
}

}  // namespace velliqor
