#include "loadthread.h"

#include "engine/table/ranges.h"

#include <exception>

namespace velliqor {

// Runs on the loading thread: every hook changes the progress under the
// mutex and tells the window's thread that there is news.
class TLoadThread::TObserver final : public TLoadObserver {
public:
    explicit TObserver(TLoadThread& thread) : thread_(thread) {}

    void Preparing() override
    {
        thread_.Report([](TLoadProgress& progress) { progress.Stage = TLoadStage::Preparing; });
    }

    void FileStarted(const std::string& fileName) override
    {
        thread_.Report([&fileName](TLoadProgress& progress) {
            progress.Stage = TLoadStage::Reading;
            progress.FileName = fileName;
            progress.LinesRead.reset();
        });
    }

    void ProgressChanged(std::int32_t permille) override
    {
        thread_.Report([permille](TLoadProgress& progress) { progress.Permille = permille; });
    }

    // After every batch of standard input: the signals are not, see Report.
    void LinesRead(std::int64_t lines) override
    {
        thread_.Report([lines](TLoadProgress& progress) { progress.LinesRead = lines; });
    }

    bool StopRequested() override { return thread_.stop_.load(std::memory_order_relaxed); }

    // Shown when the load ends; the outcome is the thread's until then.
    void Warning(const std::string& /*fileName*/, const std::string& text) override
    {
        thread_.outcome_.Warnings.push_back(text);
    }

private:
    TLoadThread& thread_;
};

TLoadThread::TLoadThread(TRanges& ranges, TLoadRequest request) : ranges_(ranges), request_(std::move(request)) {}

TLoadThread::~TLoadThread()
{
    RequestStop();
    // Here, while the whole object is there for the signals it sends.
    if (thread_.joinable()) thread_.join();
}

void TLoadThread::Start()
{
    thread_ = std::jthread([this] { Run(); });
}

TLoadProgress TLoadThread::Progress() const
{
    // Cleared first: news that comes after the copy below sends a signal.
    newsPending_.store(false);
    std::lock_guard lock(progressMutex_);
    return progress_;
}

TLoadOutcome TLoadThread::TakeOutcome()
{
    if (thread_.joinable()) thread_.join();
    return std::move(outcome_);
}

template <class Change>
void TLoadThread::Report(Change change)
{
    {
        std::lock_guard lock(progressMutex_);
        change(progress_);
    }
    // Standard input reports each batch: while the window has a signal to
    // answer, it will read this news with it.
    if (!newsPending_.exchange(true)) emit ProgressChanged();
}

void TLoadThread::Run()
{
    TObserver observer(*this);
    // Every load looks for the site's own search.
    TSiteSearchFinder siteSearch(request_.SiteHost);
    TLoadOptions options = request_.Options;
    options.SiteSearch = &siteSearch;
    try {
        outcome_.Result = request_.Loader(request_.FileNames, ranges_, observer, options);
        outcome_.SiteSearch = siteSearch.Found();
        // Sorting a big table takes longer than a frame: it is done here too.
        request_.View.Rebuild(outcome_.List, ranges_, request_.Locale);
    } catch (const std::exception& e) {
        outcome_.Result.reset();
        outcome_.Error = QString::fromUtf8(e.what());
    }
    emit Finished();
}

}  // namespace velliqor
