/*
 * Starts the window program: answers help, version and usage errors from a bare QCoreApplication,
 * then builds QApplication under a TDisplayOpening, gives the desktop its id and icon, shows the
 * main form with the command line's files and runs the event loop.
 */
#include "app/commandline.h"
#include "app/displayopening.h"
#include "app/windowstart.h"
#include "base/largebuffers.h"
#include "ui/main/mainform.h"

#include <QApplication>
#include <QCoreApplication>

#include <cstdio>
#include <optional>

int main(int argc, char* argv[])
{
    using namespace velliqor;
    MapLargeBuffersAlone();
    // Help, version and usage errors need no display, and QApplication does:
    // they are answered before it exists.
    TWindowCommandLine commandLine;
    {
        // Scoped so that it is gone before QApplication is built: Qt allows one application object
        // at a time.
        const QCoreApplication shell(argc, argv);
        commandLine = ParseWindowCommandLine(QCoreApplication::arguments());
    }
    if (commandLine.ExitStatus) {
        std::fputs(commandLine.Output.toLocal8Bit().constData(), stdout);
        std::fputs(commandLine.Error.toLocal8Bit().constData(), stderr);
        return *commandLine.ExitStatus;
    }

    std::optional<TDisplayOpening> opening(std::in_place);
    QApplication app(argc, argv);
    opening.reset();
    QApplication::setApplicationName(QStringLiteral("Velliqor"));
    SetDesktopIdentity();
    TMainForm form;
    ShowWithFiles(form, commandLine.Files);
    return app.exec();
}
