// The module that velliqor-report loads for --chart: Qt's GUI on the
// offscreen platform, and the picture the window's Save Chart writes.

#include "ui/chart/chartmodule.h"

#include "results/files/savefile.h"
#include "ui/chart/picture.h"

#include <QApplication>
#include <QtMessageHandler>

namespace {

// Qt's notes about the session it runs in (no runtime folder, say) mean
// nothing to a picture drawn offscreen: only its faults reach the report's
// standard error.
void KeepFaultsOnly(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtCriticalMsg || type == QtFatalMsg) qt_message_output(type, context, text);
}

}  // namespace

std::string VelliqorDrawChartFile(const char* path, const velliqor::TChartData& data)
{
    using namespace velliqor;
    // The offscreen platform whatever the environment names: no window is
    // shown, and none could be without a display.
    char name[] = "velliqor-report";
    char platformOption[] = "-platform";
    char platform[] = "offscreen";
    char* arguments[] = {name, platformOption, platform, nullptr};
    int count = 3;
    qInstallMessageHandler(KeepFaultsOnly);
    const QApplication application(count, arguments);
    const QString file = QString::fromLocal8Bit(path);
    return SaveChartPicture(file, PictureTypeOf(file).value_or(TPictureType::Png), data, QApplication::palette())
        .toLocal8Bit()
        .toStdString();
}
