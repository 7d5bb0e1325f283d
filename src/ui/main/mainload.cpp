// The Open command and the load it starts: the files are read on a worker
// thread while the window shows the progress it reports.

#include "mainform.h"

#include "progresswidget.h"
#include "resultsmodel.h"

#include "results/loadsummary.h"
#include "results/rowtexts.h"
#include "settings/lastfolder.h"
#include "ui/common/messageboxes.h"

#include <QFile>
#include <QLabel>
#include <QStatusBar>

namespace velliqor {

void TMainForm::OpenActionExecute() { StartLoad(fileChooser_(this)); }

QString TMainForm::DialogFolder() const { return QFile::decodeName(StartFolder(lastFolder_).c_str()); }

void TMainForm::StartLoad(const QStringList& files)
{
    // One load at a time: a drop or a command line may come during one.
    if (Loading() || files.isEmpty()) return;
    TLoadRequest request;
    for (const QString& file : files) request.FileNames.push_back(QFile::encodeName(file).toStdString());
    if (std::string folder = LastFileFolder(request.FileNames); !folder.empty()) lastFolder_ = std::move(folder);
    request.Options = loadOptions_;
    request.Loader = loader_;
    request.View = view_;
    request.Locale = QLocale::system();

    loadStart_ = std::chrono::steady_clock::now();
    titleBeforeLoad_ = windowTitle();
    statusBar()->clearMessage();
    // The load clears the table, so the list that refers into it goes first.
    model_->Reset([this] { visibleList_.Clear(); });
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
    if (progress.Permille < 0 || progress.Permille == progressPanel_->Permille()) return;
    progressPanel_->ShowProgress(progress.Permille);
    setWindowTitle(QString::fromStdString(FormatNumber(progress.Permille / 10.0, 1, LocaleSeparators())) +
                   QLatin1Char('%'));
}

void TMainForm::FinishLoad()
{
    TLoadOutcome outcome = load_->TakeOutcome();
    load_.reset();

    statusLabel_->clear();
    progressPanel_->ShowText();
    setWindowTitle(titleBeforeLoad_);
    if (outcome.Result) {
        // A new table: nothing of the old selection applies to it.
        model_->Reset([&] { visibleList_ = std::move(outcome.List); });
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - loadStart_).count();
        statusLabel_->setText(QFile::decodeName(
            WithLoadWarnings(FormatLoadSummary(outcome.Result->Lines, seconds, LocaleSeparators(), ":"),
                             outcome.Warnings)
                .c_str()));
    }
    UpdateActions();
    if (!outcome.Error.isEmpty()) ShowMessage(this, outcome.Error);
    if (closePending_) {
        closePending_ = false;
        close();
    }
}

}  // namespace velliqor
