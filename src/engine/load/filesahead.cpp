#include "filesahead.h"

#include "base/exceptionof.h"
#include "linefeed.h"

#include <algorithm>
#include <utility>

namespace velliqor {

namespace {

// Batches the file the loader reads may have ready whatever the others
// hold: enough that its thread never waits for the loader's turn.
constexpr std::size_t kReadyAtTurn = 4;

// Files opened ahead of the loader's turn, at most.
constexpr std::size_t kOpenAhead = 16;

// The bytes a batch's referrers take, their views in the loader's hands
// included.
std::size_t HeldBytes(const TFoundReferrers& found)
{
    constexpr std::size_t kPerEntry =
        sizeof(std::pair<std::size_t, std::size_t>) + sizeof(std::int32_t) * 2 + sizeof(TDay) + sizeof(TReferrer);
    return found.Bytes.capacity() + found.Spans.capacity() * kPerEntry + found.Sightings.HeldBytes();
}

// Cuts the next `size` bytes of a file into `found`, its lines ended after
// them when `batch` is the last, and counts them into `batch`. The referrers
// are decoded in `scratch`, which stays with its thread.
void Cut(TLineSplitter& splitter, const char* data, std::size_t size, std::vector<char>& scratch,
         TFoundReferrers& found, TLineBatch& batch)
{
    found.Clear();
    found.Scratch.swap(scratch);
    splitter.Feed(data, size, found);
    if (batch.Last) splitter.Finish(found);
    found.Scratch.swap(scratch);
    batch.LinesSeen = splitter.Lines();
    batch.EndsInLine = splitter.InLine();
}

}  // namespace

TFilesAhead::TFilesAhead(const std::vector<std::string>& names, const TLoadOptions& options, TLoadObserver& observer,
                         const TSiteMarks* site)
    : names_(names), options_(options), observer_(observer), site_(site), files_(names.size())
{
    const auto files = static_cast<std::size_t>(
        std::count_if(names.begin(), names.end(), [](const std::string& name) { return name != kStandardInputName; }));
    const auto count = static_cast<unsigned>(std::min<std::size_t>(options.FilesAtOnce, files));
    for (unsigned i = 0; i < count; ++i) threads_.emplace_back([this](std::stop_token stop) { Work(stop); });
}

// The threads, the last member, are stopped and waited for as they go, and
// so are those made before one that could not be.
TFilesAhead::~TFilesAhead() = default;

void TFilesAhead::Stop()
{
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    roomMade_.notify_all();
}

TOpenedInput* TFilesAhead::TryOpened(std::size_t index, std::chrono::milliseconds wait)
{
    std::vector<std::unique_ptr<TOpenedInput>> done;
    std::unique_lock lock(mutex_);
    if (current_ != index) {
        ReleaseTaken();
        // The readers of the files before go, out of the lock: a plain
        // file's scanning threads end with its reader.
        for (std::size_t i = current_; i < index; ++i) done.push_back(std::move(files_[i].input));
        current_ = index;
        // Its thread may now go beyond the limit.
        if (threadsWaiting_ > 0) roomMade_.notify_all();
    }
    TFile& file = files_[index];
    if (!file.opened) {
        loaderWaits_ = true;
        const bool came = changed_.wait_for(lock, wait, [&] { return file.opened; });
        loaderWaits_ = false;
        if (!came) return nullptr;
    }
    if (!file.input) std::rethrow_exception(file.error);
    return file.input.get();
}

const TLineBatch* TFilesAhead::TBatches::TryNext(std::chrono::milliseconds wait) { return owner_.TryNextBatch(wait); }

const TLineBatch* TFilesAhead::TryNextBatch(std::chrono::milliseconds wait)
{
    std::unique_lock lock(mutex_);
    ReleaseTaken();
    TFile& file = files_[current_];
    if (file.ready.empty() && !file.error) {
        loaderWaits_ = true;
        const bool came = changed_.wait_for(lock, wait, [&] { return !file.ready.empty() || file.error; });
        loaderWaits_ = false;
        if (!came) return nullptr;
    }
    if (file.ready.empty()) std::rethrow_exception(file.error);
    taken_ = std::move(file.ready.front());
    file.ready.pop_front();
    lock.unlock();
    if (!taken_->cut)
        Cut(*file.splitter, taken_->chunk.data(), taken_->chunkSize, loaderScratch_, taken_->found, taken_->batch);
    taken_->found.HandOn(taken_->batch);
    return &taken_->batch;
}

void TFilesAhead::ReleaseTaken()
{
    if (!taken_) return;
    held_ -= taken_->held;
    free_.push_back(std::move(taken_));
    if (threadsWaiting_ > 0) roomMade_.notify_all();
}

std::unique_ptr<TFilesAhead::TBatch> TFilesAhead::FreeBatch()
{
    if (free_.empty()) {
        auto batch = std::make_unique<TBatch>();
        batch->found.Engines = &options_.Engines;
        batch->found.ReadDays = options_.ReadDays;
        batch->found.KeepClicksWithoutPhrase = options_.KeepClicksWithoutPhrase;
        batch->found.Site = site_;
        batch->batch.Sightings = &batch->found.Sightings;
        return batch;
    }
    auto batch = std::move(free_.back());
    free_.pop_back();
    return batch;
}

// The file the loader reads may always have a few batches ready; beyond
// them, any file's thread reads on while the batches waiting stay under
// the limit.
bool TFilesAhead::Room(std::size_t index) const
{
    return stop_ || held_ < options_.HeldAhead || (index == current_ && files_[index].ready.size() < kReadyAtTurn);
}

void TFilesAhead::Work(std::stop_token stop)
{
    const std::stop_callback stopAll(std::move(stop), [this] { Stop(); });
    for (;;) {
        std::size_t index;
        {
            std::unique_lock lock(mutex_);
            while (claimed_ < names_.size() && names_[claimed_] == kStandardInputName) ++claimed_;
            // No file after one that failed is read: the load ends there.
            const auto ended = [&] { return stop_ || claimed_ >= names_.size() || claimed_ > failedAt_; };
            // Files left to the loader stay open until their turn: a list
            // of thousands must not hold thousands of descriptors.
            if (!ended() && claimed_ >= current_ + kOpenAhead) {
                ++threadsWaiting_;
                roomMade_.wait(lock, [&] { return ended() || claimed_ < current_ + kOpenAhead; });
                --threadsWaiting_;
            }
            if (ended()) return;
            index = claimed_++;
        }
        std::unique_ptr<TOpenedInput> input;
        const std::exception_ptr error =
            ExceptionOf([&] { input = std::make_unique<TOpenedInput>(names_[index], observer_); });
        // Decided before the file is handed over: a file left to the loader
        // may be read and closed as soon as the lock is let go.
        TOpenedInput* const readHere = input && input->CompressedFile() ? input.get() : nullptr;
        bool wake;
        {
            std::lock_guard lock(mutex_);
            TFile& file = files_[index];
            file.input = std::move(input);
            file.error = error;
            file.opened = true;
            if (error) failedAt_ = std::min(failedAt_, index);
            wake = loaderWaits_ && current_ == index;
        }
        if (wake) changed_.notify_one();
        if (readHere) Read(index, *readHere);
    }
}

void TFilesAhead::Read(std::size_t index, TOpenedInput& input)
{
    const std::exception_ptr error = ExceptionOf([&] {
        TStream& decoded = input.Decoded();
        TLineSplitter* splitter;
        {
            std::lock_guard lock(mutex_);
            files_[index].splitter = std::make_unique<TLineSplitter>(options_.MaxLineLength);
            splitter = files_[index].splitter.get();
        }
        std::vector<char> buffer(options_.ChunkSize);
        std::vector<char> scratch;  // kept here: a long line's would stay with one batch
        bool handedOver = false;
        for (bool last = false; !last;) {
            std::unique_ptr<TBatch> batch;
            {
                std::unique_lock lock(mutex_);
                if (!Room(index)) {
                    ++threadsWaiting_;
                    roomMade_.wait(lock, [&] { return Room(index); });
                    --threadsWaiting_;
                }
                if (stop_) return;
                batch = FreeBatch();
                // At its turn the file's chunks go to the loader uncut, for
                // good: the splitter is the loader's from then on.
                handedOver = handedOver || index == current_;
            }
            batch->cut = !handedOver;
            if (handedOver) {
                batch->chunk.resize(options_.ChunkSize);
            } else {
                std::vector<char>().swap(batch->chunk);
            }
            char* const target = handedOver ? batch->chunk.data() : buffer.data();
            const std::size_t size = ReadChunk(decoded, target, options_.ChunkSize);
            last = size < options_.ChunkSize;
            batch->chunkSize = size;
            batch->batch.FilePosition = input.Source().Position();
            batch->batch.Last = last;
            if (!handedOver) Cut(*splitter, buffer.data(), size, scratch, batch->found, batch->batch);
            batch->held = HeldBytes(batch->found) + batch->chunk.capacity();
            bool wake;
            {
                std::lock_guard lock(mutex_);
                held_ += batch->held;
                files_[index].ready.push_back(std::move(batch));
                wake = loaderWaits_ && current_ == index;
            }
            if (wake) changed_.notify_one();
        }
    });
    if (!error) return;
    bool wake;
    {
        std::lock_guard lock(mutex_);
        files_[index].error = error;
        failedAt_ = std::min(failedAt_, index);
        wake = loaderWaits_ && current_ == index;
    }
    if (wake) changed_.notify_one();
}

}  // namespace velliqor
