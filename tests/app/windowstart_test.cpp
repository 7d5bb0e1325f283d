// The window program's start: its command line answered without a display,
// the files it names loaded once the window shows, and its icon.

#include "app/windowstart.h"
#include "ui/main/mainform.h"
#include "ui/main/resultsmodel.h"

#include "results/rows/rowtexts.h"
#include "support/formtesting.h"
#include "support/testfiles.h"
#include "ui/about/version.h"

#include <QApplication>
#include <QImage>
#include <QProcess>
#include <QTest>

#include <memory>

using namespace velliqor;

namespace {

// Wraps a search for `query` into one log line through test::LogLine; the '+' in "red+shoes" comes
// back as a space in the phrase column, as the load test expects.
std::string Search(const std::string& query) { return test::LogLine("https://www.google.com/search?q=" + query); }

// Reads the model's default (display) role for one cell, as text.
QString Cell(const TMainForm& form, int row, int column)
{
    return form.Model()->data(form.Model()->index(row, column)).toString();
}

// Holds what one child run left behind; the defaults describe a run that never finished.
struct TRun {
    bool Finished = false;
    QProcess::ExitStatus ExitStatus = QProcess::CrashExit;
    int ExitCode = -1;
    QString Out;
    QString Err;
};

// The window program as a shell starts it where there is no display, with
// `environment` (NAME=VALUE) added.
TRun RunWithoutDisplay(const QStringList& arguments, const QStringList& environment = {})
{
    QProcess program;
    // env first unsets DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM and then applies the
    // NAME=VALUE pairs in `environment`, which must come before the program's name. A case such as
    // "DISPLAY=:97" can therefore put back a display setting that points nowhere.
    program.start(QStringLiteral("env"),
                  QStringList{"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM"} + environment +
                      QStringList{QStringLiteral(VELLIQOR_WINDOW_PROGRAM)} + arguments);
    TRun run;
    // Waits at most 10000 ms; a hung program gives false here, and the fields below are still
    // read.
    run.Finished = program.waitForFinished(10000);
    run.ExitStatus = program.exitStatus();
    run.ExitCode = program.exitCode();
    run.Out = QString::fromLocal8Bit(program.readAllStandardOutput());
    run.Err = QString::fromLocal8Bit(program.readAllStandardError());
    return run;
}

}  // namespace

class TWindowStartTest : public QObject {
    Q_OBJECT

private slots:
    // initTestCase runs once, before the first test function.
    void initTestCase() { QApplication::setApplicationName(QStringLiteral("Velliqor")); }

    void init()
    {
        // init runs before every test function and cleanup after it, so each test gets fresh
        // scratch settings.
        config_ = std::make_unique<test::TScratchSettings>();
        QVERIFY(config_->IsValid());
    }

    void cleanup() { config_.reset(); }

    // The program as a shell starts it where there is no display at all.
    void commandLineWithoutDisplay_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("output");  // standard output holds this; empty: nothing
        QTest::addColumn<QString>("error");   // standard error holds this; empty: nothing
        // The exact version line, so the "--version" and "-v" rows test the whole line and not a
        // fragment.
        const QString version = QStringLiteral("velliqor %1\n").arg(GetVersionString(true));
        const QString tryHelp = QStringLiteral("\nTry 'velliqor --help' for more information.\n");
        // Help wins over the file named after it, and the run ends with status 0.
        QTest::newRow("--help") << QStringList{"--help", "a.log"} << 0 << "[options] [FILE...]"
                                << "";
        QTest::newRow("-h") << QStringList{"-h"} << 0 << "-v, --version"
                            << "";
        QTest::newRow("--help names standard input") << QStringList{"--help"} << 0 << "- reads standard input"
                                                     << "";
        QTest::newRow("--version") << QStringList{"--version"} << 0 << version << "";
        // The option still counts when it comes after a file name.
        QTest::newRow("-v") << QStringList{"a.log", "-v"} << 0 << version << "";
        // The message names only "--bogus", without its "=1", and ends with the pointer to --help;
        // status 2 marks a bad command line.
        QTest::newRow("unknown long option") << QStringList{"--bogus=1", "a.log"} << 2 << ""
                                             << "velliqor: unknown option '--bogus'" + tryHelp;
        QTest::newRow("unknown short option") << QStringList{"-x"} << 2 << ""
                                              << "velliqor: unknown option '-x'" + tryHelp;
        // Only the tail of this message is checked, so its opening words are free to change.
        QTest::newRow("Qt option without its value") << QStringList{"-style"} << 2 << ""
                                                     << "'-style'." + tryHelp;
    }

    void commandLineWithoutDisplay()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, output);
        QFETCH(QString, error);
        const TRun run = RunWithoutDisplay(arguments);
        QVERIFY(run.Finished);
        QCOMPARE(run.ExitStatus, QProcess::NormalExit);
        QCOMPARE(run.ExitCode, status);
        // An empty expectation means the stream must be wholly empty; otherwise standard output
        // must contain the text and standard error must end with it.
        if (output.isEmpty())
            QCOMPARE(run.Out, QString());
        else
            QVERIFY2(run.Out.contains(output), qPrintable(run.Out));
        if (error.isEmpty())
            QCOMPARE(run.Err, QString());
        else
            QVERIFY2(run.Err.endsWith(error), qPrintable(run.Err));
    }

    // Where no display opens, the window program says so in one line that
    // points to the shell's program, and ends with status 1.
    void noDisplayIsOneLine_data()
    {
        QTest::addColumn<QStringList>("environment");
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("no display at all") << QStringList{} << QStringList{};
        QTest::newRow("files named") << QStringList{} << QStringList{"a.log"};
        // A display that is named but cannot be reached must give the same single line as having
        // no display at all.
        QTest::newRow("a display that is not there") << QStringList{"DISPLAY=:97"} << QStringList{};
    }

    void noDisplayIsOneLine()
    {
        QFETCH(QStringList, environment);
        QFETCH(QStringList, arguments);
        const TRun run = RunWithoutDisplay(arguments, environment);
        QVERIFY(run.Finished);
        QCOMPARE(run.ExitStatus, QProcess::NormalExit);
        // Status 1 keeps this case apart from the status 2 given for a bad command line.
        QCOMPARE(run.ExitCode, 1);
        QCOMPARE(run.Out, QString());
        QCOMPARE(run.Err, QStringLiteral("velliqor: cannot open a display; use velliqor-report for a shell\n"));
    }

    // As one Open of those files: one table, the summary, the files named
    // before the program's title.
    void loadsTheFilesOfTheCommandLineOnceShown()
    {
        const test::TTempFolder logs;
        // "red shoes" is in both files and "blue" only in the plain one. That gives 2 hits for row
        // 0, 1 for row 1, and 3 lines parsed in all, the gzip file included.
        const QStringList files = {
            QString::fromStdString(logs.Write("access.log", Search("red+shoes") + Search("blue"))),
            QString::fromStdString(logs.Write("access.log.1.gz", test::Gzip(Search("red+shoes")))),
        };
        TMainForm form;
        const QString title = form.windowTitle();
        ShowWithFiles(form, files);
        QVERIFY(form.isVisible());
        QVERIFY(!form.Loading());  // the load waits for the event loop
        // Both conditions are needed, because Loading() is already false before the queued load
        // starts.
        QVERIFY(test::RunEventsUntil([&] { return !form.Loading() && form.Model()->rowCount() > 0; }));
        QCOMPARE(form.Model()->rowCount(), 2);
        QCOMPARE(Cell(form, 0, kColumnPhrase), QStringLiteral("red shoes"));
        QCOMPARE(Cell(form, 0, kColumnHits), QStringLiteral("2"));
        QCOMPARE(Cell(form, 1, kColumnPhrase), QStringLiteral("blue"));
        QVERIFY2(form.StatusText().startsWith(QStringLiteral(" Parsed 3 lines for ")), qPrintable(form.StatusText()));
        // The title gives the first file's name and how many other files there are, ahead of the
        // title the form started with.
        QCOMPARE(form.windowTitle(), QStringLiteral("access.log and 1 more - ") + title);
    }

    void iconIsDrawnFromTheResource()
    {
        const QIcon icon = ApplicationIcon();
        QVERIFY(!icon.isNull());
        const QImage image = icon.pixmap(48, 48).toImage();
        QCOMPARE(image.size(), QSize(48, 48));
        // The tile fills the middle; the corners stay clear.
        QCOMPARE(image.pixelColor(24, 24).alpha(), 255);
        // A corner pixel fully transparent shows that the drawing leaves the edges clear.
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    }

private:
    std::unique_ptr<test::TScratchSettings> config_;
};

// The moc include supplies the meta-object code for the Q_OBJECT class declared in this file.
QTEST_MAIN(TWindowStartTest)
#include "windowstart_test.moc"
