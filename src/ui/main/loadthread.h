#pragma once
// The load of a set of log files on a thread of its own: the loader fills the
// table, then the visible list is built over it, so the window's thread only
// swaps the finished list in. What the load reports is kept here under a
// mutex; the window's thread learns of it through queued signals that carry
// no data, and takes the table and the list only once the thread has ended.

#include "engine/load/loader.h"
#include "engine/sitesearch/finder.h"
#include "results/view/viewstate.h"
#include "results/view/visiblelist.h"

#include <QLocale>
#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace velliqor {

class TRanges;

// LoadLogs or a stand-in with its signature.
using TLoader = std::function<TLoadResult(const std::vector<std::string>& fileNames, TRanges& ranges,
                                          TLoadObserver& observer, const TLoadOptions& options)>;

struct TLoadRequest {
    std::vector<std::string> FileNames;
    TLoadOptions Options;
    TLoader Loader;
    // How the new visible list is built: the view's state when the load
    // began (the commands that change it are off while it runs).
    TViewState View;
    QLocale Locale;
    // The load looks for the site's own search on this host; empty: on the
    // one its first lines name.
    std::string SiteHost;
};

enum class TLoadStage { Starting, Preparing, Reading };

// What the window shows of a running load.
struct TLoadProgress {
    TLoadStage Stage = TLoadStage::Starting;
    std::string FileName;        // the file being read
    std::int32_t Permille = -1;  // -1: nothing read yet
    // While standard input is read: the lines read so far, in place of the
    // figure, which its bytes do not move.
    std::optional<std::int64_t> LinesRead;
};

struct TLoadOutcome {
    std::optional<TLoadResult> Result;  // empty after an error
    QString Error;
    std::vector<std::string> Warnings;  // as the loader told them, in order
    TVisibleList List;                  // over the table, when there is a result
    // The site's own search found, most clicks first (TSiteSearchFinder).
    std::vector<TFoundSiteSearch> SiteSearch;
};

class TLoadThread : public QObject {
    Q_OBJECT
public:
    // `ranges` belongs to the thread from Start until TakeOutcome.
    TLoadThread(TRanges& ranges, TLoadRequest request);
    // Stops a load still running and waits for its end.
    ~TLoadThread() override;
    TLoadThread(const TLoadThread&) = delete;
    TLoadThread& operator=(const TLoadThread&) = delete;

    // Connect to the signals first: they may come at once.
    void Start();
    // Any thread; the loader reads it once per chunk.
    void RequestStop() { stop_.store(true, std::memory_order_relaxed); }
    TLoadProgress Progress() const;
    // After Finished: waits for the thread to end and hands over what it left.
    TLoadOutcome TakeOutcome();

signals:
    // Emitted on the loading thread: connect queued. One signal stands for
    // all the news until Progress() is read.
    void ProgressChanged();
    void Finished();

private:
    class TObserver;

    void Run();
    template <class Change>
    void Report(Change change);

    TRanges& ranges_;
    TLoadRequest request_;
    std::atomic<bool> stop_ = false;
    mutable std::mutex progressMutex_;
    TLoadProgress progress_;
    // A ProgressChanged is on its way that Progress() has not answered yet.
    mutable std::atomic<bool> newsPending_ = false;
    TLoadOutcome outcome_;  // the thread's until it has ended
    std::jthread thread_;
};

}  // namespace velliqor
