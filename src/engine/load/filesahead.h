#pragma once
// Reads the compressed files of a load's list on threads of their own, one
// file per thread and several files at once, ahead of the loader, which
// takes their batches in file order and line order. Each thread decodes
// its file, counts and cuts its lines and reads their referrers, so that
// what waits for the loader's turn is only the phrases found, a small part
// of the text. A thread opens every file it comes to and leaves the others
// (plain files, which the loader scans on every core at their turn, and
// results files) to the loader, opened.
//
// Memory stays bounded: the threads hold batches while the bytes of all the
// batches waiting stay under a limit, and wait for the loader beyond it; the
// file the loader reads may always have a few batches ready.

#include "engine/scan/linesplitter.h"
#include "linebatch.h"
#include "loader.h"
#include "openedinput.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

namespace velliqor {

class TFilesAhead {
public:
    // Reads the files of `names` (standard input aside: the loader reads it)
    // on up to `options.FilesAtOnce` threads; the batches waiting hold up to
    // about `options.HeldAhead` bytes. Where `site` is given, the lines are
    // read for a site search too. `names`, `options`, `observer` and `site`
    // must outlive this object; `observer` is never called.
    TFilesAhead(const std::vector<std::string>& names, const TLoadOptions& options, TLoadObserver& observer,
                const TSiteMarks* site = nullptr);
    ~TFilesAhead();
    TFilesAhead(const TFilesAhead&) = delete;
    TFilesAhead& operator=(const TFilesAhead&) = delete;

    // File `index` opened, once a thread came to it, within `wait`; nullptr
    // when none did yet. The loader asks for the files in order, never for
    // standard input, and is done with every file before `index` (it may
    // throw what opening the file raised). A file this object reads gives
    // its batches through Batches(); another is the loader's to read.
    TOpenedInput* TryOpened(std::size_t index, std::chrono::milliseconds wait);
    // The batches of the file last opened by TryOpened, when it is read
    // here (TOpenedInput::CompressedFile), in order. Rethrows what the
    // reading raised, at its place among them.
    TLineSource& Batches() { return batches_; }

private:
    // A batch with the referrers it holds: TLineBatch::Found views them.
    // Or, once its file's turn came, the chunk decoded, which the loader
    // cuts itself, so that the decoding and the scanning of the file
    // overlap as they do for a file read alone.
    struct TBatch {
        TFoundReferrers found;
        TLineBatch batch;
        std::vector<char> chunk;
        std::size_t chunkSize = 0;
        bool cut = false;      // false: `chunk` is still to be cut
        std::size_t held = 0;  // bytes counted against the limit
    };

    struct TFile {
        std::unique_ptr<TOpenedInput> input;
        bool opened = false;
        std::exception_ptr error;  // ends the file's batches, or its opening
        std::deque<std::unique_ptr<TBatch>> ready;
        // Used by the file's thread until it hands chunks over uncut, then
        // by the loader alone.
        std::unique_ptr<TLineSplitter> splitter;
    };

    class TBatches final : public TLineSource {
    public:
        explicit TBatches(TFilesAhead& owner) : owner_(owner) {}
        const TLineBatch* TryNext(std::chrono::milliseconds wait) override;

    private:
        TFilesAhead& owner_;
    };

    void Work(std::stop_token stop);
    // Every thread ends at its next wait or batch.
    void Stop();
    void Read(std::size_t index, TOpenedInput& input);
    bool Room(std::size_t index) const;
    const TLineBatch* TryNextBatch(std::chrono::milliseconds wait);
    // Under the lock: a batch to fill, and the one the loader held given
    // back to the threads.
    std::unique_ptr<TBatch> FreeBatch();
    void ReleaseTaken();

    const std::vector<std::string>& names_;
    const TLoadOptions& options_;
    TLoadObserver& observer_;
    const TSiteMarks* site_;
    std::vector<TFile> files_;
    TBatches batches_{*this};

    std::mutex mutex_;
    std::condition_variable changed_;   // the loader waits for a file opened or a batch
    std::condition_variable roomMade_;  // the threads wait for room under the limit
    std::size_t claimed_ = 0;           // files taken by the threads
    std::size_t current_ = 0;           // the file the loader reads
    std::size_t failedAt_ =
        std::numeric_limits<std::size_t>::max();  // the first file found failing: none after it is read
    std::size_t held_ = 0;                        // bytes of the batches waiting and taken
    std::unique_ptr<TBatch> taken_;               // the batch in the loader's hands
    std::vector<std::unique_ptr<TBatch>> free_;
    std::vector<char> loaderScratch_;  // for the referrers of the chunks the loader cuts
    bool loaderWaits_ = false;
    unsigned threadsWaiting_ = 0;
    bool stop_ = false;
    std::vector<std::jthread> threads_;  // last: they end before what they use goes
};

}  // namespace velliqor
