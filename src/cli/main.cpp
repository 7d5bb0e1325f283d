// velliqor-report: the engine of the window program, run from a shell.

#include "engine/loader.h"
#include "engine/loadsummary.h"
#include "engine/ranges.h"
#include "progressbar.h"
#include "reportoptions.h"
#include "reportoutput.h"

#include <QLocale>

#include <chrono>
#include <cstdio>
#include <exception>
#include <optional>
#include <stdexcept>
#include <unistd.h>

using namespace velliqor;

namespace {

class TerminalObserver final : public LoadObserver {
public:
    explicit TerminalObserver(bool showProgress)
    {
        if (showProgress) bar_.emplace(stderr);
    }
    ~TerminalObserver() override { Done(); }
    void ProgressChanged(std::int32_t permille) override
    {
        if (bar_) bar_->Show(permille);
    }
    void Done()
    {
        if (bar_) bar_->Erase();
    }

private:
    std::optional<TProgressBar> bar_;
};

int Run(const ReportOptions& options)
{
    TRanges ranges;
    TerminalObserver observer(isatty(STDERR_FILENO) != 0);
    const auto start = std::chrono::steady_clock::now();
    const LoadResult result = LoadLogs(options.Files, ranges, observer);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    observer.Done();

    if (!WriteReport(stdout, ranges)) {
        std::perror("velliqor-report: writing the report failed");
        return 1;
    }
    const QLocale locale = QLocale::system();
    const NumberSeparators separators{locale.groupSeparator().toStdString(),
                                      locale.decimalPoint().toStdString()};
    std::fprintf(stderr, "%s\n", FormatLoadSummary(result.Lines, seconds, separators, ":").c_str());
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    ReportOptions options;
    try {
        options = ParseReportOptions(argc, argv);
    } catch (const std::invalid_argument& e) {
        std::fprintf(stderr, "velliqor-report: %s\n%s", e.what(), ReportUsage);
        return 2;
    }
    if (options.Help) {
        std::fputs(ReportUsage, stdout);
        return 0;
    }
    try {
        return Run(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velliqor-report: %s\n", e.what());
        return 1;
    }
}
