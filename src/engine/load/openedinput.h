#pragma once
// One log of a load, opened: its reader chosen by its first bytes, and the
// forms in which every message of a load names it.

#include "linebatch.h"
#include "loader.h"
#include "streams/filestream.h"
#include "streams/pipestream.h"
#include "streams/stream.h"

#include <cstdint>
#include <memory>
#include <string>

namespace velliqor {

// What messages and the observer call a file.
std::string DisplayName(const std::string& name);
// How every message of a load names a file: 'file "NAME"' or 'standard input'.
std::string FileTitle(const std::string& name, bool capital);
// Every failure of a load is told in one of these two forms, whichever
// reader or the table raised it.
[[noreturn]] void FailToOpen(const std::string& name, const std::string& reason);
[[noreturn]] void FailToRead(const std::string& name, const std::string& reason);

std::unique_ptr<TFileStream> OpenFile(const std::string& name);

// The lines of one file or of standard input, by the reader its first bytes
// ask for. A plain file is scanned on several threads; a stream that must be
// read in order (compressed data, a pipe) on one, beside the reading.
class TOpenedInput {
public:
    // `observer` is asked, while standard input is silent, whether to stop;
    // a file never calls it, so a file may be opened on any thread.
    TOpenedInput(const std::string& name, TLoadObserver& observer);
    // The reading thread may be waiting on a silent pipe, which would hold
    // up the feed's end until the writer's: the pipe's data ends here.
    ~TOpenedInput();
    TOpenedInput(const TOpenedInput&) = delete;
    TOpenedInput& operator=(const TOpenedInput&) = delete;

    // Stopped before standard input sent its first block: nothing to read.
    bool Stopped() const { return stopped_; }
    // A results file, to be read by ReadResults from Decoded(): it may have
    // been compressed whole after it was saved.
    bool ResultsFile() const { return resultsFile_; }
    // A compressed log on disk, which a thread of its own may read whole
    // through Decoded().
    bool CompressedFile() const { return decoder_ && regularFile_ && !resultsFile_; }
    TStream& Source() { return *source_; }
    // The bytes of the log or results file: decoded, for a compressed one.
    TStream& Decoded() { return decoder_ ? *decoder_ : *source_; }
    // Where the reading starts.
    std::int64_t Start() const { return start_; }
    // The line source for the calling thread's turn; once only, and not for
    // a results file. Where `site` is given, the lines are read for a site
    // search too.
    TLineSource& StartFeed(const TLoadOptions& options, const TSiteMarks* site = nullptr);
    // A plain file or standard input that holds a zero byte in its first
    // block is no log: a binary file, or an archive such as a zip file.
    bool LooksLikeText() const { return looksLikeText_; }
    // After the last batch, at `end` of the file: it ended before the size
    // it had when it was opened (cut short by a rotation, say).
    bool BecameShorter(std::int64_t end) const { return regularFile_ && end < sizeAtOpen_; }
    // After the last batch: what a decoder read past and ignored.
    std::uint64_t TrailingBytesIgnored() const { return decoder_ ? decoder_->TrailingBytesIgnored() : 0; }

private:
    std::unique_ptr<TStream> source_;
    TFileStream* regularFile_ = nullptr;
    TPipeStream* pipe_ = nullptr;
    std::unique_ptr<TStream> decoder_;
    std::int64_t start_ = 0;
    std::int64_t sizeAtOpen_ = 0;
    bool looksLikeText_ = true;
    bool resultsFile_ = false;
    bool stopped_ = false;
    std::unique_ptr<TLineSource> feed_;  // goes first: its threads read the streams
};

}  // namespace velliqor
