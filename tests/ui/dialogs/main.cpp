// One executable for the dialog suites. The settings store is pointed at a
// temporary folder before anything can read it.

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

// Each runner is defined in its suite's file and returns QTest::qExec's result for that suite.
int RunMessageBoxTests(int argc, char** argv);
int RunFindFormTests(int argc, char** argv);
int RunFilterEditFormTests(int argc, char** argv);
int RunFilterFormTests(int argc, char** argv);
int RunEngineEditFormTests(int argc, char** argv);
int RunEnginesFormTests(int argc, char** argv);
int RunHistoryBoxTests(int argc, char** argv);
int RunAboutTests(int argc, char** argv);
int RunDateRangeFormTests(int argc, char** argv);

// Both XDG variables are set before QApplication exists: home receives the user's settings and etc
// the machine-wide ones. A nonzero result from any runner makes the exit code 1.
int main(int argc, char** argv)
{
    QTemporaryDir folder;
    if (!folder.isValid()) return 1;
    ::setenv("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath(QStringLiteral("home"))).constData(), 1);
    ::setenv("XDG_CONFIG_DIRS", QFile::encodeName(folder.filePath(QStringLiteral("etc"))).constData(), 1);
    // Offscreen unless the caller already chose a platform, so the suites run without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velliqor"));

    int failed = 0;
    failed += RunMessageBoxTests(argc, argv);
    failed += RunFindFormTests(argc, argv);
    failed += RunFilterEditFormTests(argc, argv);
    failed += RunFilterFormTests(argc, argv);
    failed += RunEngineEditFormTests(argc, argv);
    failed += RunEnginesFormTests(argc, argv);
    failed += RunHistoryBoxTests(argc, argv);
    failed += RunAboutTests(argc, argv);
    failed += RunDateRangeFormTests(argc, argv);
    return failed == 0 ? 0 : 1;
}
