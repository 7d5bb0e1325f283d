// velliqor-report: the engine of the window program, run from a shell.

#include "buildversion.h"
#include "engine/loader.h"
#include "engine/ranges.h"
#include "progressbar.h"
#include "reportoptions.h"
#include "results/escapes.h"
#include "results/listexport.h"
#include "results/loadsummary.h"
#include "results/viewstate.h"
#include "results/visiblelist.h"
#include "settings/mainsettings.h"
#include "storedview/storedview.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <unistd.h>

using namespace velliqor;

namespace {

// One line on standard error. On a terminal its control bytes are shown as
// escapes, as phrases are: a file name may hold any byte but '/' and NUL.
void PrintMessage(const std::string& text)
{
    std::string line = "velliqor-report: ";
    if (isatty(STDERR_FILENO) != 0) {
        AppendEscaped(line, text, TEscapes::Terminal);
    } else {
        line += text;
    }
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
}

class TTerminalObserver final : public TLoadObserver {
public:
    explicit TTerminalObserver(bool showProgress)
    {
        if (showProgress) bar_.emplace(stderr);
    }
    ~TTerminalObserver() override { Done(); }
    void ProgressChanged(std::int32_t permille) override
    {
        if (bar_) bar_->Show(permille);
    }
    // The bar comes back with the next figure.
    void Warning(const std::string& /*fileName*/, const std::string& text) override
    {
        Done();
        PrintMessage(text);
    }
    void Done()
    {
        if (bar_) bar_->Erase();
    }

private:
    std::optional<TProgressBar> bar_;
};

// The view the window would show: its stored state when asked for, with the
// options of the command line on top.
TViewState ViewOf(const TReportOptions& options)
{
    TMainSettings settings;
    TStoredFilters stored;
    if (options.FromSettings) LoadMainWindowSettings(settings, stored);
    TViewState view = ViewStateOf(settings, stored);
    if (options.SortKey) view.Order = {*options.SortKey};
    if (options.Reverse) view.Order = ReversedOrder(view.Order);
    view.HideSingleWords = view.HideSingleWords || options.HideSingleWords;
    view.Filters.insert(view.Filters.end(), options.Filters.begin(), options.Filters.end());
    return view;
}

bool WriteOutput(const TVisibleList& list, const TReportOptions& options)
{
    const TTextTarget target = isatty(STDOUT_FILENO) != 0 ? TTextTarget::Terminal : TTextTarget::File;
    const auto toStdout = [](std::string_view piece) {
        return std::fwrite(piece.data(), 1, piece.size(), stdout) == piece.size();
    };
    return WriteList(list, ReportText(options.Format, target, options.CsvFormulas), toStdout) &&
           std::fflush(stdout) == 0;
}

int Run(const TReportOptions& options)
{
    const TViewState view = ViewOf(options);
    TRanges ranges;
    TTerminalObserver observer(isatty(STDERR_FILENO) != 0);
    const auto start = std::chrono::steady_clock::now();
    const TLoadResult result = LoadLogs(options.Files, ranges, observer);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    observer.Done();

    TVisibleList list;
    view.Rebuild(list, ranges);
    if (!WriteOutput(list, options)) {
        std::perror("velliqor-report: writing the report failed");
        return 1;
    }
    std::fprintf(stderr, "%s\n",
                 FormatLoadSummary(result.Lines, seconds, QLocale::system(), ":").toLocal8Bit().constData());
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    TReportOptions options;
    try {
        options = ParseReportOptions(argc, argv);
    } catch (const std::invalid_argument& e) {
        PrintMessage(e.what());
        std::fputs(ReportUsageHint, stderr);
        return 2;
    }
    if (options.Help) {
        std::fputs(ReportUsage, stdout);
        return 0;
    }
    if (options.Version) {
        std::printf("velliqor-report %s\n", generated::kVersionText);
        return 0;
    }
    try {
        return Run(options);
    } catch (const std::exception& e) {
        PrintMessage(e.what());
        return 1;
    }
}
