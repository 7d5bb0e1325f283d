#pragma once
// The window program's command line: velliqor [options] [FILE...].

#include <QString>
#include <QStringList>

#include <optional>

namespace velliqor {

struct TWindowCommandLine {
    // Loaded as one table once the window shows.
    QStringList Files;
    // Set when the program ends without a window: help, version, bad usage.
    std::optional<int> ExitStatus;
    QString Output;  // for standard output
    QString Error;   // for standard error
};

// Reads the arguments (the program's name first). Qt's own options, such as
// -platform and -style, are accepted and left to QApplication.
TWindowCommandLine ParseWindowCommandLine(const QStringList& arguments);

}  // namespace velliqor
