// The Open command: the load of the chosen log files with its progress.

#include "mainform.h"

#include "progresswidget.h"
#include "resultsmodel.h"

#include "engine/loadsummary.h"
#include "results/rowtexts.h"
#include "ui/common/messageboxes.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>

#include <chrono>
#include <optional>

namespace velliqor {

// Shows the load's steps; the window's events run each time the progress
// figure rises, which is where Escape or a close can ask for a stop.
class TMainForm::TLoadObserver final : public LoadObserver {
public:
    explicit TLoadObserver(TMainForm& form) : form_(form), separators_(LocaleSeparators()) {}

    void Preparing() override { form_.statusLabel_->setText(QStringLiteral(" Prepare to loading...")); }

    void FileStarted(const std::string& fileName) override
    {
        form_.statusLabel_->setText(QStringLiteral(" Parsing: ") + QFile::decodeName(fileName.c_str()));
    }

    void ProgressChanged(std::int32_t permille) override
    {
        form_.progressPanel_->ShowProgress(permille);
        form_.setWindowTitle(QString::fromStdString(FormatNumber(permille / 10.0, 1, separators_)) +
                             QLatin1Char('%'));
        QCoreApplication::processEvents();
    }

    // Slow data (a network share) must not freeze the window either.
    void Waiting() override { QCoreApplication::processEvents(); }

    bool StopRequested() override { return form_.stopRequested_; }

private:
    TMainForm& form_;
    NumberSeparators separators_;
};

void TMainForm::OpenActionExecute()
{
    if (loading_) return;
    const QStringList files = fileChooser_(this);
    if (files.isEmpty()) return;
    std::vector<std::string> names;
    for (const QString& file : files) names.push_back(QFile::encodeName(file).toStdString());

    const auto start = std::chrono::steady_clock::now();
    loading_ = true;
    stopRequested_ = false;
    // The load clears the table, so the list that refers into it goes first.
    model_->Reset([this] { visibleList_.Clear(); });
    progressPanel_->ShowProgress(-1);
    const QString savedTitle = windowTitle();
    // Events run inside the load: the commands must be off before the first.
    UpdateActions();

    std::optional<LoadResult> result;
    QString error;
    TLoadObserver observer(*this);
    try {
        result = LoadLogs(names, ranges_, observer, loadOptions_);
    } catch (const ELoadError& e) {
        error = QString::fromUtf8(e.what());
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    }

    statusLabel_->clear();
    progressPanel_->ShowText();
    setWindowTitle(savedTitle);
    loading_ = false;
    if (result) {
        RebuildVisibleList();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        statusLabel_->setText(
            QString::fromStdString(FormatLoadSummary(result->Lines, seconds, LocaleSeparators(), ":")));
    }
    UpdateActions();
    if (!error.isEmpty()) ShowMessage(this, error);
    if (closePending_) {
        closePending_ = false;
        // Closed during the load: close now, once this command has returned.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
}

}  // namespace velliqor
