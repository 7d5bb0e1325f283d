#pragma once
// The loads of the window's table: the worker that reads a set of files
// (TLoadThread), the options and the engine rows every load reads with, the
// files that Reload reads again, those of the table shown, and whether the
// table is the count of the last load's files, which a results file keeps.

#include "loadthread.h"

#include "engine/load/loader.h"

#include <QObject>
#include <QStringList>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>

namespace velliqor {

class TRanges;
struct TViewState;

// What a finished load leaves for the window to show.
struct TFinishedLoad {
    TLoadOutcome Outcome;
    std::int32_t Permille = -1;  // the last figure it reported
};

class TLoadController : public QObject {
    Q_OBJECT
public:
    // `table` is the window's; a load holds it from Start until Finish.
    explicit TLoadController(TRanges& table, QObject* parent = nullptr);
    // A load still running is stopped and waited for.
    ~TLoadController() override;

    const TLoadOptions& Options() const { return options_; }
    // The engines in `options` replace the stored ones.
    void SetOptions(const TLoadOptions& options) { options_ = options; }
    // The engine rows that every later load reads.
    void SetEngines(TSearchEngines engines) { options_.Engines = std::move(engines); }
    // Whether every later load keeps the engines' clicks without a phrase.
    void SetClicksWithoutPhrase(bool keep) { options_.KeepClicksWithoutPhrase = keep; }
    // LoadLogs unless a test puts a stand-in in its place.
    void SetLoader(TLoader loader) { loader_ = std::move(loader); }
    // The host of the site whose own search every later load looks for, as
    // SiteHostOf gives it; empty: each load finds it.
    const std::string& SiteHost() const { return siteHost_; }
    void SetSiteHost(std::string host) { siteHost_ = std::move(host); }

    bool Loading() const { return load_ != nullptr; }
    // Reads `files` on a worker thread into the table, which nothing may
    // read meanwhile; the new visible list is built as `view` says.
    void Start(const QStringList& files, const TViewState& view);
    // Stop loading: the load ends like a normal one with what it read.
    void RequestStop();
    // A load still running is stopped and waited for; its outcome is dropped.
    void StopAndWait() { load_.reset(); }
    // While a load runs.
    TLoadProgress Progress() const { return load_->Progress(); }
    // After Finished: the load's outcome, the table the window's again.
    TFinishedLoad Finish();
    // Since the last load started.
    double SecondsSinceStart() const;

    // The running load's files, named in full.
    const QStringList& LoadingFiles() const { return loadingFiles_; }
    // Those of the table shown; none after a load that failed.
    const QStringList& LoadedFiles() const { return loadedFiles_; }
    // The files of the last load, as Start was given them; none before any
    // load and after one of standard input, which cannot be read again.
    const QStringList& ReloadFiles() const { return reloadFiles_; }
    bool CanReload() const { return !reloadFiles_.isEmpty(); }

    // A results file keeps what the last load read: not before a load, after
    // one that failed, nor after one stopped short, whose table is no count
    // of its files.
    bool CanSaveResults() const { return savableLoad_.has_value(); }
    // The whole table, whatever the view or the span of days shows; the
    // error's text, empty when written.
    QString SaveResults(const QString& path) const;

signals:
    // Queued from the loading thread; one signal stands for all the news
    // until Progress() is read.
    void ProgressChanged();
    void Finished();

private:
    TRanges& table_;
    TLoadOptions options_;
    std::string siteHost_;
    TLoader loader_;
    std::unique_ptr<TLoadThread> load_;
    std::chrono::steady_clock::time_point loadStart_;
    QStringList reloadFiles_;
    QStringList loadingFiles_;
    QStringList loadedFiles_;
    std::optional<TLoadResult> savableLoad_;
};

}  // namespace velliqor
