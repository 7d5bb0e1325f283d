/*
 * Support for the main window's tests: each case gets scratch settings folders and a log folder,
 * timers poll for the active modal dialog to answer it, a nested event loop waits on a condition,
 * and loader wrappers around LoadLogs either record their requests or hold a load partway. The
 * gate's loader and the test share the held, released and returned flags under one mutex. The test
 * waits until Held is true, acts while the load is paused, then calls Release and waits for the
 * load to end.
 */
#include "formtesting.h"

#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QFile>
#include <QMessageBox>
#include <QTest>

#include <chrono>
#include <thread>
#include <utility>

namespace velliqor::test {

TScratchSettings::TScratchSettings()
{
    // These are set as soon as the scratch folder exists, so any settings object made afterwards
    // reads and writes only under its "user" and "machine" subfolders.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder_.filePath(QStringLiteral("user"))));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(folder_.filePath(QStringLiteral("machine"))));
}

// Set once for the suite; settings located by the application name then resolve to the same file
// names under each case's scratch folders.
void TWindowTestCase::initTestCase() { QApplication::setApplicationName(QStringLiteral("Velliqor")); }

void TWindowTestCase::init()
{
    // A new folder is made for each case, and the previous one was removed in cleanup, so no
    // stored settings carry over from case to case.
    config_ = std::make_unique<TScratchSettings>();
    QVERIFY(config_->IsValid());
    logs_ = std::make_unique<TTempFolder>();
}

void TWindowTestCase::cleanup()
{
    // Each reset deletes its object, and with it that object's temporary folder.
    logs_.reset();
    config_.reset();
}

TModalCloser::TModalCloser(std::function<void(QDialog*)> handle)
{
    // The dialog is found by polling every 10 ms because its exec blocks in its own event loop;
    // the timer still fires inside that loop.
    connect(&timer_, &QTimer::timeout, this, [this, handle] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog) return;
        if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
            Text = box->text();
            Icon = box->icon();
        }
        // The timer stops before the handler runs, so a dialog that the handler itself opens is
        // not handled again; each closer handles one dialog.
        Closed = true;
        timer_.stop();
        handle(dialog);
    });
    timer_.start(10);
}

void TModalCloser::RejectDialog(QDialog* dialog) { dialog->reject(); }

TDialogSteps::TDialogSteps(std::vector<TStep> steps) : steps_(std::move(steps))
{
    connect(&timer_, &QTimer::timeout, this, [this] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // A modal dialog of another class is left alone and does not advance the steps; once every
        // step has run, the timer keeps firing but does nothing.
        if (next_ < steps_.size() && dialog && dialog->metaObject()->inherits(steps_[next_].Class))
            steps_[next_++].Answer(dialog);
    });
    timer_.start(10);
}

bool RunEventsUntil(const std::function<bool()>& condition)
{
    // A real loop sleeps while it waits for events, so idle work queued by the window runs here.
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (condition()) loop.quit();
    });
    // After five seconds the loop quits anyway; the final check of the condition then tells
    // whether it ever came true.
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    check.start(20);
    loop.exec();
    return condition();
}

bool OpenFiles(TMainForm& form, const QStringList& files)
{
    // The chooser is replaced by one that returns the given list, so no file dialog is shown.
    form.SetFileChooser([files](QWidget*) { return files; });
    form.Action(TMainAction::Open)->trigger();
    return RunEventsUntil([&] { return !form.Loading(); });
}

class TLoadGate::THold final : public TLoadObserver {
public:
    THold(TLoadGate& gate, TLoadObserver& window) : gate_(gate), window_(window) {}
    void Preparing() override { window_.Preparing(); }
    void FileStarted(const std::string& fileName) override { window_.FileStarted(fileName); }
    void ProgressChanged(std::int32_t permille) override
    {
        window_.ProgressChanged(permille);
        // Only a positive progress reaches the gate, so the load has begun its work before it is
        // held; Wait lets only the first arrival block.
        if (permille > 0) gate_.Wait(window_);
    }
    void Waiting() override { window_.Waiting(); }
    bool StopRequested() override { return window_.StopRequested(); }

private:
    TLoadGate& gate_;
    TLoadObserver& window_;
};

TLoader TLoadGate::Loader()
{
    return [this](const std::vector<std::string>& fileNames, TRanges& ranges, TLoadObserver& observer,
                  const TLoadOptions& options) {
        THold hold(*this, observer);
        const TLoadResult result = LoadLogs(fileNames, ranges, hold, options);
        std::lock_guard lock(mutex_);
        // Set once LoadLogs has returned, whether the gate was released or a stop request ended
        // the wait.
        returned_ = true;
        return result;
    };
}

bool TLoadGate::Held() const
{
    std::lock_guard lock(mutex_);
    return held_;
}

bool TLoadGate::LoaderReturned() const
{
    std::lock_guard lock(mutex_);
    return returned_;
}

void TLoadGate::Release()
{
    std::lock_guard lock(mutex_);
    released_ = true;
}

void TLoadGate::Wait(TLoadObserver& window)
{
    std::unique_lock lock(mutex_);
    // Any later arrival passes straight through, so at most one hold happens per gate.
    if (held_) return;
    held_ = true;
    while (!released_) {
        // The lock is dropped while sleeping so that Release and Held on the test's side can take
        // it.
        lock.unlock();
        // A stop from the window ends the wait even if the test never releases; the load then sees
        // the stop through StopRequested.
        if (window.StopRequested()) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        lock.lock();
    }
}

TLoader Recording(TLoadRecord& record, bool read)
{
    return [&record, read](const std::vector<std::string>& fileNames, TRanges& ranges, TLoadObserver& observer,
                           const TLoadOptions& options) {
        {
            // The request is noted before any reading, so Count rises as soon as the loader is
            // called.
            std::lock_guard lock(record.Mutex);
            record.Files.push_back(fileNames);
            record.Engines.push_back(options.Engines.Rows());
        }
        // With read false nothing is read, and the caller gets a default TLoadResult.
        return read ? LoadLogs(fileNames, ranges, observer, options) : TLoadResult{};
    };
}

}  // namespace velliqor::test
