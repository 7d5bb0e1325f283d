/*
 * Turns the program's arguments into a TWindowCommandLine: either the files to load, or an exit
 * status with text for standard output or standard error. Qt's own options are registered as
 * hidden options, so the parser accepts them instead of reporting them as unknown, and
 * QApplication still reads them. Single-dash words are parsed as long options, so both "-platform"
 * and "-help" work. When parsing fails on an unknown option, TypedOption recovers the spelling the
 * user typed for the message. Bad usage ends with status 2; help and version end with status 0.
 */
#include "commandline.h"

#include "ui/about/version.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

namespace velliqor {

namespace {

// The options every Qt program takes; QApplication reads them itself.
const char* const kQtValueOptions[] = {
    "platform",    "platformpluginpath", "platformtheme", "plugin",  "qmljsdebugger", "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "session",       "display", "geometry",      "style",
    "stylesheet",
};
// These take no value; kept apart so the parser does not swallow the next argument as their value.
const char* const kQtFlagOptions[] = {"reverse", "widgetcount"};

QCommandLineOption QtOption(const char* name, bool takesValue)
{
    QCommandLineOption option(QString::fromLatin1(name));
    if (takesValue) option.setValueName(QStringLiteral("value"));
    // Hidden so that --help lists only the program's own options.
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    return option;
}

// The unknown option as the user typed it: "--bogus", "-x".
QString TypedOption(const QStringList& arguments, const QString& name)
{
    // mid(1) skips the program's name.
    for (const QString& argument : arguments.mid(1)) {
        // After "--" every argument is positional, so none can be the unknown option.
        if (argument == QLatin1String("--")) break;
        if (!argument.startsWith(QLatin1Char('-'))) continue;
        // Example: "--bogus=3" gives "--bogus", stripped to "bogus"; if that matches name,
        // "--bogus" is returned.
        QString bare = argument.section(QLatin1Char('='), 0, 0);
        while (bare.startsWith(QLatin1Char('-'))) bare.remove(0, 1);
        if (bare == name) return argument.section(QLatin1Char('='), 0, 0);
    }
    // With no matching argument, the bare name is reported.
    return name;
}

}  // namespace

TWindowCommandLine ParseWindowCommandLine(const QStringList& arguments)
{
    QCommandLineParser parser;
    // Qt's options are words after one dash; so are ours, then.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("Counts the search phrases and result positions found in web-server access logs\n"
                       "(plain, gzip, xz, bzip2 or zstd). The files named are loaded as one table as\n"
                       "soon as the window shows. Qt's own options, such as -platform and -style, are\n"
                       "accepted too. See velliqor(1)."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version and exit."));
    parser.addOption(help);
    parser.addOption(version);
    for (const char* name : kQtValueOptions) parser.addOption(QtOption(name, true));
    for (const char* name : kQtFlagOptions) parser.addOption(QtOption(name, false));
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("Log files to load; - reads standard input."),
                                 QStringLiteral("[FILE...]"));

    TWindowCommandLine result;
    if (!parser.parse(arguments)) {
        // Only the first unknown option is named in the message.
        const QStringList unknown = parser.unknownOptionNames();
        const QString problem =
            unknown.isEmpty() ? parser.errorText()
                              : QStringLiteral("unknown option '%1'").arg(TypedOption(arguments, unknown.first()));
        result.Error = QStringLiteral("velliqor: %1\nTry 'velliqor --help' for more information.\n").arg(problem);
        result.ExitStatus = 2;
    } else if (parser.isSet(help)) {
        result.Output = parser.helpText();
        result.ExitStatus = 0;
    } else if (parser.isSet(version)) {
        result.Output = QStringLiteral("velliqor %1\n").arg(GetVersionString(true));
        result.ExitStatus = 0;
    } else {
        // Any "-" stays in the list as typed; ExitStatus stays empty, which means the window
        // opens.
        result.Files = parser.positionalArguments();
    }
    return result;
}

}  // namespace velliqor
