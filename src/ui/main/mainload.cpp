// The Open and Reload commands, the sets opened last, and the load they
// start: the files are read on a worker thread while the window shows the
// progress it reports.

#include "mainform.h"

#include "progresswidget.h"
#include "resultsmodel.h"

#include "results/text/filesettext.h"
#include "results/text/loadsummary.h"
#include "results/text/progresspanel.h"
#include "settings/lastfolder.h"
#include "ui/common/messageboxes.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>

namespace velliqor {

void TMainForm::OpenActionExecute() { StartLoad(fileChooser_(this)); }

void TMainForm::ReloadActionExecute() { StartLoad(reloadFiles_); }

QString TMainForm::DialogFolder() const { return QFile::decodeName(StartFolder(lastFolder_).c_str()); }

void TMainForm::ShowRecentFiles()
{
    recentMenu_->clear();
    for (std::size_t index = 0; index < recentFiles_.size(); ++index) {
        QStringList files;
        for (const std::string& name : recentFiles_[index]) files << QFile::decodeName(name.c_str());
        QAction* entry = recentMenu_->addAction(RecentEntryText(static_cast<int>(index) + 1, files));
        entry->setStatusTip(files.join(QStringLiteral(", ")));
        connect(entry, &QAction::triggered, this, [this, files] { StartLoad(files); });
    }
}

void TMainForm::StartLoad(const QStringList& files)
{
    // One load at a time: a drop or a command line may come during one.
    if (Loading() || files.isEmpty()) return;
    TLoadRequest request;
    QStringList names;
    for (const QString& file : files) {
        // Named as the Open dialog names files: one typed on the command line
        // relative to the current folder is made absolute ("-" stays standard input).
        const QString name = file == QLatin1String(kStandardInputName) ? file : QFileInfo(file).absoluteFilePath();
        request.FileNames.push_back(QFile::encodeName(name).toStdString());
        names << name;
    }
    loadingFiles_ = names;
    loadingTitle_ = TitleWithFiles(title_, names);
    if (std::string folder = LastFileFolder(request.FileNames); !folder.empty()) lastFolder_ = std::move(folder);
    // Standard input is read once: a load of it cannot be repeated.
    reloadFiles_ = files.contains(QLatin1String(kStandardInputName)) ? QStringList() : files;
    request.Options = loadOptions_;
    request.Loader = loader_;
    request.View = view_;
    request.Locale = QLocale::system();

    loadStart_ = std::chrono::steady_clock::now();
    statusBar()->clearMessage();
    // The load clears the table, so the list and the span's table that
    // refer into it go first; a new load shows all dates.
    model_->Reset([this] { visibleList_.Clear(); });
    dayPart_.Clear();
    dayRange_.reset();
    ShowDayRangeText();
    setWindowTitle(loadingTitle_);
    progressPanel_->ShowProgress(-1);

    load_ = std::make_unique<TLoadThread>(ranges_, std::move(request));
    connect(load_.get(), &TLoadThread::ProgressChanged, this, &TMainForm::ShowLoadProgress, Qt::QueuedConnection);
    connect(load_.get(), &TLoadThread::Finished, this, &TMainForm::FinishLoad, Qt::QueuedConnection);
    load_->Start();
    UpdateActions();
}

void TMainForm::RequestStop()
{
    if (load_) load_->RequestStop();
}

void TMainForm::ShowLoadProgress()
{
    const TLoadProgress progress = load_->Progress();
    switch (progress.Stage) {
    case TLoadStage::Starting:
        break;
    case TLoadStage::Preparing:
        statusLabel_->setText(QStringLiteral(" Prepare to loading..."));
        break;
    case TLoadStage::Reading:
        statusLabel_->setText(QStringLiteral(" Parsing: ") + QFile::decodeName(progress.FileName.c_str()));
        break;
    }
    if (progress.LinesRead) {
        progressPanel_->ShowLinesRead(*progress.LinesRead);
        setWindowTitle(FormatLinesRead(*progress.LinesRead) + QStringLiteral(" - ") + loadingTitle_);
        return;
    }
    const bool showsLines = progressPanel_->LinesRead().has_value();
    if (progress.Permille < 0 || (progress.Permille == progressPanel_->Permille() && !showsLines)) return;
    progressPanel_->ShowProgress(progress.Permille);
    setWindowTitle(FormatProgress(progress.Permille) + QStringLiteral(" - ") + loadingTitle_);
}

void TMainForm::FinishLoad()
{
    TLoadOutcome outcome = load_->TakeOutcome();
    const std::int32_t permille = load_->Progress().Permille;  // the last figure
    load_.reset();

    statusLabel_->clear();
    progressPanel_->ShowText();
    // A load that failed leaves no table, and so no file, to name.
    loadedTitle_ = outcome.Result ? loadingTitle_ : title_;
    loadedFiles_ = outcome.Result ? loadingFiles_ : QStringList();
    savableLoad_.reset();
    if (outcome.Result) {
        // Standard input cannot be opened again.
        if (!loadedFiles_.contains(QLatin1String(kStandardInputName))) {
            TFileSet set;
            for (const QString& file : loadedFiles_) set.push_back(QFile::encodeName(file).toStdString());
            AddRecentSet(recentFiles_, set);
            ShowRecentFiles();
        }
        if (!outcome.Result->Stopped) savableLoad_ = outcome.Result;
        // A new table: nothing of the old selection applies to it.
        model_->Reset([&] { visibleList_ = std::move(outcome.List); });
        if (outcome.Result->Stopped) {
            // The partial table stays, as asked; the status bar and the title say
            // that it is partial.
            const QString stopped = FormatStoppedSummary(outcome.Result->Lines, permille, QLocale());
            statusLabel_->setText(WithLoadWarnings(
                WithLinesWithoutDate(stopped, outcome.Result->LinesWithoutDate, QLocale()), outcome.Warnings));
            loadedTitle_ = stopped.trimmed() + QStringLiteral(" - ") + loadingTitle_;
        } else {
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - loadStart_).count();
            const QString summary = FormatLoadSummary(outcome.Result->Lines, seconds, QLocale(), ":");
            statusLabel_->setText(WithLoadWarnings(
                WithLinesWithoutDate(summary, outcome.Result->LinesWithoutDate, QLocale()), outcome.Warnings));
        }
    }
    ShowDayRangeText();
    UpdateActions();
    if (!outcome.Error.isEmpty()) ShowError(this, outcome.Error);
    if (closePending_) {
        closePending_ = false;
        close();
    }
}

}  // namespace velliqor
