// Files reaching the window and the list leaving it: drops from a file
// manager, the folder the Open dialog starts in, Export and Save Results. Run as root, the
// tests drop to "nobody" first, so that a read-only folder refuses the export.

#include "support/formtesting.h"
#include "ui/main/mainform.h"
#include "unprivileged.h"

#include "results/rows/rowtexts.h"
#include "support/testfiles.h"
#include "ui/main/resultsmodel.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

using namespace velliqor;
using test::RunEventsUntil;
using test::TLoadGate;
using test::TModalCloser;

namespace {

QByteArray Search(const std::string& query)
{
    return QByteArray::fromStdString(test::LogLine("https://www.google.com/search?q=" + query));
}

// blue (1 hit at 20), green tea (2, no position), red shoes (3 at 10).
QByteArray SmallLog()
{
    return Search("red+shoes&start=10").repeated(3) + Search("blue&start=20") + Search("green+tea").repeated(2);
}

QString Cell(const TMainForm& form, int row, int column)
{
    return form.Model()->data(form.Model()->index(row, column)).toString();
}

// Every cell of every row, a row a line.
QStringList Rows(const TMainForm& form)
{
    QStringList rows;
    for (int row = 0; row < form.Model()->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < form.Model()->columnCount(); ++column) cells << Cell(form, row, column);
        rows << cells.join(QLatin1Char('\t'));
    }
    return rows;
}

QStringList Phrases(const TMainForm& form)
{
    QStringList phrases;
    for (int row = 0; row < form.Model()->rowCount(); ++row) phrases << Cell(form, row, kColumnPhrase);
    return phrases;
}

struct TDragOutcome {
    bool EnterTaken = false;
    bool MoveTaken = false;
    bool DropTaken = false;
    Qt::DropAction Action = Qt::IgnoreAction;
};

// What a file manager sends over the table: the drag enters, moves, and is
// dropped (sent here even when the window refused the drag, to see it refuse
// the drop too). Qt hands each event on to the window.
TDragOutcome DragAndDrop(TMainForm& form, const QList<QUrl>& urls)
{
    QMimeData data;
    data.setUrls(urls);
    QWidget* table = form.ListView()->viewport();
    const QPoint at = table->rect().center();
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
    TDragOutcome outcome;
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, {});
    enter.setDropAction(Qt::MoveAction);
    QApplication::sendEvent(table, &enter);
    outcome.EnterTaken = enter.isAccepted();
    QDragMoveEvent move(at, offered, &data, Qt::LeftButton, {});
    QApplication::sendEvent(table, &move);
    outcome.MoveTaken = move.isAccepted();
    QDropEvent drop(at, offered, &data, Qt::LeftButton, {});
    drop.setDropAction(Qt::MoveAction);
    QApplication::sendEvent(table, &drop);
    outcome.DropTaken = drop.isAccepted();
    outcome.Action = drop.dropAction();
    return outcome;
}

struct TOpenDialogSeen {
    QString Folder;
    QStringList Filters;
};

// Opens the Open dialog, notes where it starts and what it filters, cancels.
TOpenDialogSeen ShowOpenDialog(TMainForm& form)
{
    TOpenDialogSeen seen;
    TModalCloser closer([&seen](QDialog* dialog) {
        if (auto* files = qobject_cast<QFileDialog*>(dialog)) {
            seen.Folder = files->directory().absolutePath();
            seen.Filters = files->nameFilters();
        }
        dialog->reject();
    });
    form.Action(TMainAction::Open)->trigger();
    return seen;
}

// Answers a save dialog: chooses the file type of that index and the file.
std::function<void(QDialog*)> ChooseInSaveDialog(int type, const QString& path)
{
    return [type, path](QDialog* dialog) {
        auto* files = static_cast<QFileDialog*>(dialog);
        QCOMPARE(files->acceptMode(), QFileDialog::AcceptSave);
        files->selectNameFilter(files->nameFilters().value(type));
        // Told as the user's choice in the type box tells it; choosing
        // it from code does not.
        emit files->filterSelected(files->selectedNameFilter());
        // The dialog leaves a name box that has the focus as the user typed it.
        if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
        files->selectFile(path);
        // QFileDialog's own accept, through the base; queued, so that a box
        // it opens is answered by the next step.
        QMetaObject::invokeMethod(dialog, &QDialog::accept, Qt::QueuedConnection);
    };
}

// Writes through the save dialog of the command (Export, Save Results),
// choosing the file type of that index and the file; keeps the text of a
// message box that follows, and its icon.
QString SaveThrough(TMainForm& form, TMainAction command, int type, const QString& path,
                    QMessageBox::Icon* icon = nullptr)
{
    QString message;
    test::TDialogSteps steps({
        {&QFileDialog::staticMetaObject, ChooseInSaveDialog(type, path)},
        {&QMessageBox::staticMetaObject,
         [&](QDialog* box) {
             message = static_cast<QMessageBox*>(box)->text();
             if (icon) *icon = static_cast<QMessageBox*>(box)->icon();
             box->accept();
         }},
    });
    form.UpdateActions();
    if (!form.Action(command)->isEnabled()) return form.Action(command)->objectName() + QStringLiteral(" is off");
    form.Action(command)->trigger();
    return message;
}

struct TSaveDialogSeen {
    QString Folder;
    QString Name;  // the name it suggests
};

// Opens the command's save dialog and notes where it starts and the name it
// suggests; then writes to `path` through it, or cancels for none.
TSaveDialogSeen ShowSaveDialog(TMainForm& form, TMainAction command, const QString& path = {})
{
    TSaveDialogSeen seen;
    test::TDialogSteps steps({{&QFileDialog::staticMetaObject, [&](QDialog* dialog) {
                                   auto* files = static_cast<QFileDialog*>(dialog);
                                   seen.Folder = files->directory().absolutePath();
                                   seen.Name = QFileInfo(files->selectedFiles().value(0)).fileName();
                                   if (path.isEmpty())
                                       dialog->reject();
                                   else
                                       ChooseInSaveDialog(0, path)(dialog);
                               }}});
    form.UpdateActions();
    if (form.Action(command)->isEnabled()) form.Action(command)->trigger();
    return seen;
}

QStringList RecentEntries(TMainForm& form)
{
    QStringList texts;
    for (QAction* entry : form.findChild<QMenu*>(QStringLiteral("RecentFilesMenu"))->actions()) texts << entry->text();
    return texts;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(cannot read)");
}

}  // namespace

class TFileCommandsTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<test::TScratchSettings> config_;
    std::unique_ptr<QTemporaryDir> logs_;
    QString home_;

    QString WriteLog(const QString& name, const QByteArray& bytes) const
    {
        const QString path = logs_->filePath(name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {};
        return path;
    }

    static void StartLoad(TMainForm& form, const QStringList& files)
    {
        form.StartLoad(files);
        QVERIFY(RunEventsUntil([&] { return !form.Loading(); }));
    }

private slots:
    void initTestCase()
    {
        QApplication::setApplicationName(QStringLiteral("Velliqor"));
        QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    }

    // Each test starts from no stored settings and a home folder of its own.
    void init()
    {
        config_ = std::make_unique<test::TScratchSettings>();
        logs_ = std::make_unique<QTemporaryDir>();
        QVERIFY(config_->IsValid() && logs_->isValid());
        home_ = config_->FilePath(QStringLiteral("home"));
        QVERIFY(QDir().mkpath(home_));
        qputenv("HOME", QFile::encodeName(home_));
    }

    void cleanup()
    {
        logs_.reset();
        config_.reset();
    }

    // Files dropped anywhere on the window, the table included, load as one
    // Open of them; the window takes them as a copy, never a move.
    void dropLoadsLocalFiles()
    {
        TMainForm form;
        form.show();
        const QString plain = WriteLog(QStringLiteral("access.log"), Search("red+shoes").repeated(2));
        const QString packed = WriteLog(QStringLiteral("access.log.1.gz"),
                                        QByteArray::fromStdString(test::Gzip(Search("blue+sky").toStdString())));

        const TDragOutcome outcome = DragAndDrop(form, {QUrl::fromLocalFile(plain), QUrl::fromLocalFile(packed)});
        QVERIFY(outcome.EnterTaken && outcome.MoveTaken && outcome.DropTaken);
        QCOMPARE(outcome.Action, Qt::CopyAction);
        QVERIFY(form.Loading());
        QVERIFY(RunEventsUntil([&] { return !form.Loading(); }));
        QCOMPARE(Phrases(form), QStringList({"red shoes", "blue sky"}));
    }

    // A folder or an address elsewhere is named in a message, and the drop
    // changes nothing, not even for the files that came with it.
    void refusedDropNamesWhatItCannotOpen_data()
    {
        QTest::addColumn<QStringList>("urls");
        QTest::addColumn<QStringList>("named");
        QTest::newRow("a folder") << QStringList{"logs"} << QStringList{"logs (a folder)"};
        QTest::newRow("an address elsewhere") << QStringList{"https://example.org/access.log"}
                                              << QStringList{"https://example.org/access.log (not on this computer)"};
        QTest::newRow("files with a folder")
            << QStringList{"elsewhere/new.log", "logs", "ftp://host/a.log"}
            << QStringList{"logs (a folder)", "ftp://host/a.log (not on this computer)"};
    }

    void refusedDropNamesWhatItCannotOpen()
    {
        QFETCH(QStringList, urls);
        QFETCH(QStringList, named);
        QVERIFY(QDir(logs_->path()).mkdir(QStringLiteral("logs")));
        WriteLog(QStringLiteral("elsewhere/new.log"), Search("purple"));
        TMainForm form;
        form.show();
        StartLoad(form, {WriteLog(QStringLiteral("old.log"), SmallLog())});
        const QStringList before = Phrases(form);
        const QString status = form.StatusText();

        QList<QUrl> dropped;
        for (const QString& url : urls)
            dropped << (url.contains(QLatin1Char(':')) ? QUrl(url) : QUrl::fromLocalFile(logs_->filePath(url)));
        TModalCloser closer;
        const TDragOutcome outcome = DragAndDrop(form, dropped);
        QVERIFY(!outcome.DropTaken);
        QCOMPARE(outcome.Action, Qt::IgnoreAction);
        QVERIFY(RunEventsUntil([&] { return closer.Closed; }));
        QCOMPARE(closer.Icon, QMessageBox::NoIcon);
        for (QString name : named) {
            if (!name.contains(QLatin1Char(':'))) name = logs_->filePath(name);
            QVERIFY2(closer.Text.contains(name), qPrintable(closer.Text));
        }
        QVERIFY(!form.Loading());
        QCOMPARE(Phrases(form), before);
        QCOMPARE(form.StatusText(), status);
        QCOMPARE(ShowOpenDialog(form).Folder, logs_->path());
    }

    void dropDuringALoadIsRefused()
    {
        TLoadGate gate;
        TMainForm form;
        form.show();
        TLoadOptions options;
        options.ChunkSize = 4096;
        form.SetLoadOptions(options);
        form.SetLoader(gate.Loader());
        QByteArray big;
        for (int i = 0; i < 3000; ++i) big += Search("phrase+" + std::to_string(i));
        form.StartLoad({WriteLog(QStringLiteral("big.log"), big)});
        QVERIFY(RunEventsUntil([&] { return gate.Held(); }));

        const TDragOutcome outcome =
            DragAndDrop(form, {QUrl::fromLocalFile(WriteLog(QStringLiteral("other.log"), Search("other")))});
        QVERIFY(!outcome.EnterTaken);
        QVERIFY(!outcome.MoveTaken);
        QVERIFY(!outcome.DropTaken);
        gate.Release();
        QVERIFY(RunEventsUntil([&] { return !form.Loading(); }));
        QCOMPARE(form.Model()->rowCount(), 3000);
    }

    // The first filter shows rotated logs and kept results too.
    void openDialogShowsRotatedLogs()
    {
        TMainForm form;
        form.show();
        const QString filter = ShowOpenDialog(form).Filters.value(0);
        const QString patterns = filter.section(QLatin1Char('('), 1).section(QLatin1Char(')'), 0, 0);
        QVERIFY2(!patterns.isEmpty(), qPrintable(filter));
        const auto shown = [&](const QString& name) {
            for (const QString& pattern : patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                if (QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern)).match(name).hasMatch())
                    return true;
            }
            return false;
        };
        for (const char* name : {"access.log", "access.log.1", "access.log.2.gz", "error.log.3.xz", "logfile.txt",
                                 "site.gz", "site.zst", "kept.vqr"})
            QVERIFY2(shown(QLatin1String(name)), name);
        QVERIFY(!shown(QStringLiteral("notes.txt")));
    }

    // It starts in the folder of the last file opened by any means, kept
    // for the next start while that folder exists; at home otherwise.
    void openDialogStartsInTheLastFolder()
    {
        const QString dropped = WriteLog(QStringLiteral("dropped/access.log.1"), Search("red"));
        const QString named = WriteLog(QStringLiteral("named/access.log"), Search("blue"));
        {
            TMainForm form;
            form.show();
            QCOMPARE(ShowOpenDialog(form).Folder, home_);
            DragAndDrop(form, {QUrl::fromLocalFile(dropped)});
            QVERIFY(RunEventsUntil([&] { return !form.Loading(); }));
            QCOMPARE(ShowOpenDialog(form).Folder, QFileInfo(dropped).absolutePath());
            // As the command line opens them.
            StartLoad(form, {named});
            QCOMPARE(ShowOpenDialog(form).Folder, QFileInfo(named).absolutePath());
        }
        {
            TMainForm next;
            next.show();
            QCOMPARE(ShowOpenDialog(next).Folder, QFileInfo(named).absolutePath());
        }
        QVERIFY(QDir(QFileInfo(named).absolutePath()).removeRecursively());
        TMainForm last;
        last.show();
        QCOMPARE(ShowOpenDialog(last).Folder, home_);
    }

    // The list as shown (sorted by phrase here), in the type chosen.
    void exportWritesTheListInTheChosenType_data()
    {
        const QString point = QString::fromStdString(LocaleSeparators().Decimal);
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("CSV") << 0 << "phrases.csv"
                             << QByteArray("N,Search phrase,Hits,Position,Score\r\n"
                                           "1,blue,1,20,4.0943\r\n"
                                           "2,green tea,2,,0.6931\r\n"
                                           "3,red shoes,3,10,7.4955\r\n");
        QTest::newRow("TSV") << 1 << "phrases.tsv"
                             << QByteArray("0\tblue\t1\t20\t4.0943\r\n"
                                           "1\tgreen tea\t2\t-1\t0.6931\r\n"
                                           "2\tred shoes\t3\t10\t7.4955\r\n")
                                    .replace('.', point.toUtf8());
    }

    void exportWritesTheListInTheChosenType()
    {
        QFETCH(int, type);
        QFETCH(QString, name);
        QFETCH(QByteArray, text);
        TMainForm form;
        form.show();
        StartLoad(form, {WriteLog(QStringLiteral("access.log"), SmallLog())});
        form.Action(TMainAction::ByPh)->trigger();
        const QString path = logs_->filePath(name);
        QCOMPARE(SaveThrough(form, TMainAction::Export, type, path), QString());
        QCOMPARE(ReadAll(path), text);
    }

    // A name typed without a suffix gets the chosen type's; one with a
    // suffix keeps it, and a suffix of a type offered, in any case, chooses
    // that type.
    void exportNamesAFileWithoutASuffixByItsType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("CSV") << 0 << "phrases"
                             << "phrases.csv" << QByteArray("N,Search phrase");
        QTest::newRow("TSV") << 1 << "phrases"
                             << "phrases.tsv" << QByteArray("0\tblue");
        QTest::newRow("own suffix") << 1 << "phrases.txt"
                                    << "phrases.txt" << QByteArray("0\tblue");
        QTest::newRow("TSV typed, CSV chosen") << 0 << "phrases.tsv"
                                               << "phrases.tsv" << QByteArray("0\tblue");
        QTest::newRow("CSV typed, TSV chosen") << 1 << "phrases.CSV"
                                               << "phrases.CSV" << QByteArray("N,Search phrase");
    }

    void exportNamesAFileWithoutASuffixByItsType()
    {
        QFETCH(int, type);
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(QByteArray, start);
        TMainForm form;
        form.show();
        StartLoad(form, {WriteLog(QStringLiteral("access.log"), SmallLog())});
        form.Action(TMainAction::ByPh)->trigger();
        QCOMPARE(SaveThrough(form, TMainAction::Export, type, logs_->filePath(typed)), QString());
        QVERIFY(ReadAll(logs_->filePath(written)).startsWith(start));
        QVERIFY(typed == written || !QFileInfo::exists(logs_->filePath(typed)));
    }

    // A file of the name that will be written is replaced only when the
    // user says so; No goes back to the dialog.
    void exportAsksBeforeReplacingTheFileItWrites_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("yes") << "&Yes";
        QTest::newRow("no") << "&No";
    }

    void exportAsksBeforeReplacingTheFileItWrites()
    {
        QFETCH(QString, answer);
        TMainForm form;
        form.show();
        StartLoad(form, {WriteLog(QStringLiteral("access.log"), SmallLog())});
        const QString existing = WriteLog(QStringLiteral("phrases.tsv"), "kept");
        QString question;
        int dialogs = 0;
        const auto choose = ChooseInSaveDialog(1, logs_->filePath(QStringLiteral("phrases")));
        test::TDialogSteps steps({
            {&QFileDialog::staticMetaObject,
             [&](QDialog* dialog) {
                 ++dialogs;
                 choose(dialog);
             }},
            {&QMessageBox::staticMetaObject,
             [&](QDialog* dialog) {
                 auto* box = static_cast<QMessageBox*>(dialog);
                 question = box->text();
                 for (QAbstractButton* button : box->buttons()) {
                     if (button->text() == answer) return button->click();
                 }
                 box->reject();
             }},
            {&QFileDialog::staticMetaObject,
             [&](QDialog* dialog) {
                 ++dialogs;
                 dialog->reject();
             }},
        });
        form.UpdateActions();
        form.Action(TMainAction::Export)->trigger();
        QCOMPARE(question, QStringLiteral("File \"%1\" already exists. Replace it?").arg(existing));
        QCOMPARE(dialogs, answer == QLatin1String("&Yes") ? 1 : 2);
        // Replaced, it holds the list as TSV.
        const QByteArray start = answer == QLatin1String("&Yes") ? QByteArray("0\t") : QByteArray("kept");
        QCOMPARE(ReadAll(existing).left(start.size()), start);
        QCOMPARE(QDir(logs_->path()).entryList({QStringLiteral("phrases*")}), QStringList{"phrases.tsv"});
    }

    // The table kept in a results file (named by its type when typed without
    // a suffix) and opened with a newer log is the table of both logs: the
    // spelling first seen, the hits of both, their scores.
    void savedResultsOpenWithNewLogsAsOneLoad()
    {
        const QString older = WriteLog(QStringLiteral("access.log.1"), Search("Red+Shoes&start=10") + SmallLog());
        const QString newer =
            WriteLog(QStringLiteral("access.log"), Search("red+shoes&start=10").repeated(5) + Search("sky&start=90"));
        TMainForm whole;
        whole.show();
        StartLoad(whole, {older, newer});

        TMainForm form;
        form.show();
        form.UpdateActions();
        QVERIFY(!form.Action(TMainAction::SaveResults)->isEnabled());
        StartLoad(form, {older});
        const QString kept = logs_->filePath(QStringLiteral("kept"));
        QCOMPARE(SaveThrough(form, TMainAction::SaveResults, 0, kept), QString());
        StartLoad(form, {kept + QStringLiteral(".vqr"), newer});

        QCOMPARE(Rows(form), Rows(whole));
        QVERIFY(Rows(form).join(QLatin1Char('\n')).contains(QStringLiteral("Red Shoes\t9")));
    }

    // The File menu lists the sets of files opened last, newest first and
    // each once, but none that failed; an entry opens its set again, and the
    // list is there at the next start.
    void recentFilesOpenTheSetsOpenedLast()
    {
        const QString a = WriteLog(QStringLiteral("a.log"), Search("alpha"));
        const QString b = WriteLog(QStringLiteral("R&D/b.log"), Search("bravo"));
        const QString c = WriteLog(QStringLiteral("c.log"), Search("charlie"));
        QString escapedB = b;
        escapedB.replace(QLatin1Char('&'), QStringLiteral("&&"));
        {
            TMainForm form;
            form.show();
            QMenu* menu = form.findChild<QMenu*>(QStringLiteral("RecentFilesMenu"));
            QVERIFY(menu);
            form.UpdateActions();
            QVERIFY(!menu->menuAction()->isEnabled());
            StartLoad(form, {a});
            StartLoad(form, {b, c});
            StartLoad(form, {a});
            {
                TModalCloser error;
                StartLoad(form, {logs_->filePath(QStringLiteral("missing.log"))});
                QVERIFY(error.Closed);
            }
            QCOMPARE(RecentEntries(form), QStringList({"&1 " + a, "&2 " + escapedB + " and 1 more"}));
            form.UpdateActions();
            QVERIFY(menu->menuAction()->isEnabled());
            menu->actions().at(1)->trigger();
            QVERIFY(RunEventsUntil([&] { return !form.Loading(); }));
            QStringList phrases = Phrases(form);
            phrases.sort();
            QCOMPARE(phrases, QStringList({"bravo", "charlie"}));
            QCOMPARE(RecentEntries(form), QStringList({"&1 " + escapedB + " and 1 more", "&2 " + a}));
        }
        TMainForm next;
        next.show();
        QCOMPARE(RecentEntries(next), QStringList({"&1 " + escapedB + " and 1 more", "&2 " + a}));
    }

    // The save dialogs suggest the log's name with the type's suffix, and
    // start where one of them last wrote, at first in the log's folder; the
    // Open dialog keeps its own folder.
    void saveDialogsSuggestTheLogsNameAndKeepTheirFolder()
    {
        const QString log = WriteLog(QStringLiteral("logs/access.log.1"), SmallLog());
        const QString logFolder = QFileInfo(log).absolutePath();
        const QString out = logs_->filePath(QStringLiteral("out"));
        QVERIFY(QDir().mkpath(out));
        {
            TMainForm form;
            form.show();
            StartLoad(form, {log});
            const TSaveDialogSeen first = ShowSaveDialog(form, TMainAction::Export, out + QStringLiteral("/list.csv"));
            QCOMPARE(first.Folder, logFolder);
            QCOMPARE(first.Name, QStringLiteral("access.csv"));
            QVERIFY(QFileInfo::exists(out + QStringLiteral("/list.csv")));
            const TSaveDialogSeen results = ShowSaveDialog(form, TMainAction::SaveResults);
            QCOMPARE(results.Folder, out);
            QCOMPARE(results.Name, QStringLiteral("access.vqr"));
            QCOMPARE(ShowOpenDialog(form).Folder, logFolder);
        }
        TMainForm next;
        next.show();
        StartLoad(next, {log});
        QCOMPARE(ShowSaveDialog(next, TMainAction::Export).Folder, out);
    }

    // A folder the program may not write to: a message names the file, and
    // neither the file nor a temporary one is left there.
    void failedExportLeavesNoFileAndNamesIt()
    {
        TMainForm form;
        form.show();
        StartLoad(form, {WriteLog(QStringLiteral("access.log"), SmallLog())});
        const QString locked = logs_->filePath(QStringLiteral("locked"));
        QVERIFY(QDir().mkpath(locked));
        QVERIFY(::chmod(QFile::encodeName(locked).constData(), 0555) == 0);
        const auto restore = qScopeGuard([&] { ::chmod(QFile::encodeName(locked).constData(), 0755); });
        QVERIFY(::access(QFile::encodeName(locked).constData(), W_OK) != 0);  // the premise

        const QString path = locked + QStringLiteral("/phrases.csv");
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        const QString message = SaveThrough(form, TMainAction::Export, 0, path, &icon);
        QVERIFY2(message.contains(QLatin1Char('"') + path + QLatin1Char('"')), qPrintable(message));
        QCOMPARE(icon, QMessageBox::Critical);
        QCOMPARE(QDir(locked).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }
};

namespace {

int RunTests(int argc, char** argv)
{
    QApplication app(argc, argv);
    TFileCommandsTest test;
    return QTest::qExec(&test, argc, argv);
}

}  // namespace

int main(int argc, char** argv)
{
    return test::RunUnprivileged([&] { return RunTests(argc, argv); });
}

#include "filecommands_test.moc"
