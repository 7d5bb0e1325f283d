/*
 * Runs one TLoadThread at a time over the window's table with the stored options, loader and site
 * host, and passes its queued signals on. Finish takes the outcome and settles which files the
 * table shows and whether it may be saved. Progress and Finish read load_ directly, so they need a
 * load that was started and has not been finished yet.
 */
#include "loadcontroller.h"

#include "engine/resultsfile/resultsfile.h"

#include <QFile>
#include <QFileInfo>

namespace velliqor {

TLoadController::TLoadController(TRanges& table, QObject* parent) : QObject(parent), table_(table), loader_(LoadLogs) {}

TLoadController::~TLoadController() = default;

void TLoadController::Start(const QStringList& files, const TViewState& view)
{
    TLoadRequest request;
    QStringList names;
    for (const QString& file : files) {
        // Named as the Open dialog names files: one typed on the command line
        // relative to the current folder is made absolute ("-" stays standard input).
        const QString name = file == QLatin1String(kStandardInputName) ? file : QFileInfo(file).absoluteFilePath();
        // Encoded for the file system the way QFile names files on disk.
        request.FileNames.push_back(QFile::encodeName(name).toStdString());
        names << name;
    }
    loadingFiles_ = names;
    // Standard input is read once: a load of it cannot be repeated.
    reloadFiles_ = files.contains(QLatin1String(kStandardInputName)) ? QStringList() : files;
    request.Options = options_;
    request.Loader = loader_;
    request.View = view;
    request.Locale = QLocale::system();
    request.SiteHost = siteHost_;

    loadStart_ = std::chrono::steady_clock::now();
    // Replacing an earlier thread destroys it, which stops it and waits for its end.
    load_ = std::make_unique<TLoadThread>(table_, std::move(request));
    connect(load_.get(), &TLoadThread::ProgressChanged, this, &TLoadController::ProgressChanged, Qt::QueuedConnection);
    connect(load_.get(), &TLoadThread::Finished, this, &TLoadController::Finished, Qt::QueuedConnection);
    load_->Start();
}

void TLoadController::RequestStop()
{
    if (load_) load_->RequestStop();
}

TFinishedLoad TLoadController::Finish()
{
    // The figure is read before the thread is destroyed.
    TFinishedLoad finished{load_->TakeOutcome(), load_->Progress().Permille};
    load_.reset();
    const std::optional<TLoadResult>& result = finished.Outcome.Result;
    loadedFiles_ = result ? loadingFiles_ : QStringList();
    savableLoad_.reset();
    // A stopped load keeps its table on screen but cannot be saved.
    if (result && !result->Stopped) savableLoad_ = result;
    return finished;
}

double TLoadController::SecondsSinceStart() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - loadStart_).count();
}

QString TLoadController::SaveResults(const QString& path) const
{
    try {
        // Needs CanSaveResults; only the write's own error type is turned into text here.
        WriteResultsFile(QFile::encodeName(path).toStdString(), table_, *savableLoad_);
    } catch (const EResultsWriteError& error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

}  // namespace velliqor
