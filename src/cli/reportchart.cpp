/*
 * Builds a report's chart data here and hands it to a separately loaded chart module, whose draw
 * function is looked up by symbol. The module's path comes from the running program's own
 * location, read from /proc/self/exe. The program's folder is tried first, then a folder relative
 * to it. A failed load or lookup returns the loader's error text instead of drawing.
 */
#include "reportchart.h"

#include "ui/chart/chartmodule.h"

#include <QLibrary>

#include <unistd.h>

namespace velliqor {

namespace {

// The module beside the program (the build tree), else where the install
// puts it relative to the program's folder.
QString ModulePath(const QString& programFolder)
{
    const QString beside = programFolder + QStringLiteral("/" VELLIQOR_CHART_MODULE);
    if (access(beside.toLocal8Bit().constData(), R_OK) == 0) return beside;
    return programFolder + QStringLiteral("/" VELLIQOR_CHART_MODULE_FROM_BIN "/" VELLIQOR_CHART_MODULE);
}

QString ProgramFolder()
{
    char buffer[4096];
    // One byte is kept spare; readlink writes no terminator, so only the returned length bounds
    // the name.
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return QStringLiteral(".");
    const QString program = QString::fromLocal8Bit(buffer, static_cast<qsizetype>(length));
    return program.left(program.lastIndexOf(QLatin1Char('/')));
}

}  // namespace

std::string WriteReportChart(const std::string& path, const TVisibleList& list, const TRanges& whole,
                             const std::optional<TDaySpan>& days, const TSearchEngines& engines)
{
    const TChartData data = BuildChart(list, {}, {whole.DaysSeen(), days, EnginePageSizes(whole, engines.Rows())});
    QLibrary module(ModulePath(ProgramFolder()));
    auto* draw = reinterpret_cast<TDrawChartFile*>(module.resolve(kDrawChartFileSymbol));
    if (!draw) return "cannot draw the chart: " + module.errorString().toLocal8Bit().toStdString();
    return draw(path.c_str(), data);
}

}  // namespace velliqor
