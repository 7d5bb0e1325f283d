#pragma once
// What the window's tests share: a settings store of their own, log lines
// of a day, answering modal dialogs, serving events as the program's loop
// does, and holding a load while a test acts.

#include "testfiles.h"
#include "ui/main/loadthread.h"
#include "ui/main/mainform.h"

#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QDialog;

namespace velliqor::test {

// A combined-format line of that day ("05/Mar/2024") from Google's results
// page for `query`.
inline std::string DatedSearch(const std::string& day, const std::string& query)
{
    return "10.0.0.1 - - [" + day +
           ":10:18:00 +0100] \"GET / HTTP/1.1\" 200 512 \"https://www.google.com/search?q=" + query +
           "\" \"Mozilla/5.0\"\n";
}

// The user's and the machine's settings folders inside a temporary folder
// (XDG_CONFIG_HOME is its "user", XDG_CONFIG_DIRS its "machine"), so that a
// test starts from no stored settings and touches no real ones.
class TScratchSettings {
public:
    TScratchSettings();
    bool IsValid() const { return folder_.isValid(); }
    // A path inside the temporary folder.
    QString FilePath(const QString& name) const { return folder_.filePath(name); }

private:
    QTemporaryDir folder_;
};

// What the window suites share: every case starts from no stored settings
// and an empty folder for the logs it writes. A suite derives from it, and
// Qt Test runs these slots for the suite.
class TWindowTestCase : public QObject {
    Q_OBJECT

protected:
    // Writes a log into the case's folder; its path.
    QString WriteLog(const std::string& name, const std::string& bytes) const
    {
        return QString::fromStdString(logs_->Write(name, bytes));
    }

    std::unique_ptr<TScratchSettings> config_;
    std::unique_ptr<TTempFolder> logs_;

private slots:
    void initTestCase();
    void init();
    void cleanup();
};

// Handles the next modal dialog as soon as it shows, keeping a message box's
// text and icon; by default it rejects the dialog.
class TModalCloser : public QObject {
public:
    explicit TModalCloser(std::function<void(QDialog*)> handle = RejectDialog);
    QString Text;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    bool Closed = false;

private:
    static void RejectDialog(QDialog* dialog);
    QTimer timer_;
};

// Answers modal dialogs in turn, one step per dialog: each step waits for a
// dialog of its class. A step that opens another dialog must queue the
// command that does, so that the next step can run.
class TDialogSteps : public QObject {
public:
    struct TStep {
        const QMetaObject* Class;
        std::function<void(QDialog*)> Answer;
    };

    explicit TDialogSteps(std::vector<TStep> steps);
    bool Done() const { return next_ == steps_.size(); }

private:
    std::vector<TStep> steps_;
    std::size_t next_ = 0;
    QTimer timer_;
};

// Runs a real event loop (one that waits, as the program's does) until the
// condition holds or five seconds pass. QTest's waits never block, so the
// idle updates would not run under them.
bool RunEventsUntil(const std::function<bool()>& condition);

// Opens the files through the Open command and runs events until the load
// ends; false when it has not ended after five seconds.
bool OpenFiles(TMainForm& form, const QStringList& files);

// What each load was asked to read, and with which engine rows.
struct TLoadRecord {
    std::mutex Mutex;
    std::vector<std::vector<std::string>> Files;
    std::vector<std::vector<TSearchEngine>> Engines;

    std::size_t Count()
    {
        std::lock_guard lock(Mutex);
        return Files.size();
    }
};

// LoadLogs that notes its requests in `record` first; with `read` false it
// reads nothing (standard input, say) and gives an empty table.
TLoader Recording(TLoadRecord& record, bool read = true);

// Runs the real loader but holds the load at its first progress until
// released, so that a test acts while the load surely runs. A stop request
// lets it go too, so a window that stops its load never waits for the test.
class TLoadGate {
public:
    TLoader Loader();
    // The load has come to the gate (and may have passed it since).
    bool Held() const;
    bool LoaderReturned() const;
    void Release();

private:
    class THold;
    void Wait(TLoadObserver& window);

    mutable std::mutex mutex_;
    bool held_ = false;
    bool released_ = false;
    bool returned_ = false;
};

}  // namespace velliqor::test
