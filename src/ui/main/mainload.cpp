// The Open and Reload commands, the sets opened last, and the load they
// start: the files are read on a worker thread while the window shows the
// progress it reports.

#include "mainform.h"

#include "progresswidget.h"
#include "resultsmodel.h"
#include "sitesearchbar.h"

#include "results/text/emptytabletext.h"
#include "results/text/filesettext.h"
#include "results/text/loadsummary.h"
#include "results/text/progresspanel.h"
#include "results/text/sitesearchtext.h"
#include "settings/lastfolder.h"
#include "ui/common/messageboxes.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>

namespace velliqor {

namespace {

// The files by their names as the settings keep them.
TFileSet FileSetOf(const QStringList& files)
{
    TFileSet set;
    for (const QString& file : files) set.push_back(QFile::encodeName(file).toStdString());
    return set;
}

}  // namespace

void TMainForm::OpenActionExecute() { StartLoad(fileChooser_(this)); }

void TMainForm::ReloadActionExecute() { StartLoad(loads_->ReloadFiles()); }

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
    statusBar()->clearMessage();
    // The load clears the table, so the list and the span's table that
    // refer into it go first; a new load shows all dates.
    Model()->Reset([this] { visibleList_.Clear(); });
    resultsPane_->SetEmptyTableNote({});
    resultsPane_->SiteSearchBar()->hide();
    dayPart_.Clear();
    daySpan_.reset();
    loads_->Start(files, view_);

    loadingTitle_ = TitleWithFiles(title_, loads_->LoadingFiles());
    if (std::string folder = LastFileFolder(FileSetOf(loads_->LoadingFiles())); !folder.empty())
        lastFolder_ = std::move(folder);
    ShowDaySpanText();
    setWindowTitle(loadingTitle_);
    progressPanel_->ShowProgress(-1);
    UpdateActions();
}

void TMainForm::RequestStop() { loads_->RequestStop(); }

void TMainForm::ShowLoadProgress()
{
    const TLoadProgress progress = loads_->Progress();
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
    TFinishedLoad finished = loads_->Finish();
    TLoadOutcome& outcome = finished.Outcome;

    statusLabel_->clear();
    progressPanel_->ShowText();
    // A load that failed leaves no table, and so no file, to name.
    loadedTitle_ = outcome.Result ? loadingTitle_ : title_;
    if (outcome.Result) {
        // Standard input cannot be opened again.
        if (const QStringList& loaded = loads_->LoadedFiles(); !loaded.contains(QLatin1String(kStandardInputName))) {
            AddRecentSet(recentFiles_, FileSetOf(loaded));
            ShowRecentFiles();
        }
        // A new table: nothing of the old selection applies to it.
        Model()->Reset([&] { visibleList_ = std::move(outcome.List); });
        OfferSiteSearch(outcome.SiteSearch);
        if (ranges_.Count() == 0) {
            TEmptyTableFacts facts = EmptyTableFacts(ranges_, *outcome.Result);
            if (const TSiteSearchBar* bar = resultsPane_->SiteSearchBar(); !bar->isHidden())
                facts.SiteSearch = SiteSearchFoundText(bar->Offered(), QLocale());
            resultsPane_->SetEmptyTableNote(EmptyTableText(facts, QLocale()));
        }
        if (outcome.Result->Stopped) {
            // The partial table stays, as asked; the status bar and the title say
            // that it is partial.
            const QString stopped = FormatStoppedSummary(outcome.Result->Lines, finished.Permille, QLocale());
            statusLabel_->setText(WithLoadWarnings(
                WithLinesWithoutDate(stopped, outcome.Result->LinesWithoutDate, QLocale()), outcome.Warnings));
            loadedTitle_ = stopped.trimmed() + QStringLiteral(" - ") + loadingTitle_;
        } else {
            const QString summary =
                FormatLoadSummary(outcome.Result->Lines, loads_->SecondsSinceStart(), QLocale(), ":");
            statusLabel_->setText(WithLoadWarnings(
                WithLinesWithoutDate(summary, outcome.Result->LinesWithoutDate, QLocale()), outcome.Warnings));
        }
    }
    ShowDaySpanText();
    UpdateActions();
    if (!outcome.Error.isEmpty()) ShowError(this, outcome.Error);
    if (closePending_) {
        closePending_ = false;
        close();
    }
}

}  // namespace velliqor
