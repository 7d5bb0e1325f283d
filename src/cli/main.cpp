// velliqor-report: the engine of the window program, run from a shell.

#include "base/largebuffers.h"
#include "buildversion.h"
#include "engine/load/loader.h"
#include "engine/referrers/enginerow.h"
#include "engine/resultsfile/resultsfile.h"
#include "engine/sitesearch/finder.h"
#include "engine/table/periods.h"
#include "engine/table/ranges.h"
#include "progressbar.h"
#include "reportchart.h"
#include "reportoptions.h"
#include "results/files/listexport.h"
#include "results/text/emptytabletext.h"
#include "results/text/escapes.h"
#include "results/text/loadsummary.h"
#include "results/text/sitesearchtext.h"
#include "results/view/viewstate.h"
#include "results/view/visiblelist.h"
#include "settings/mainsettings.h"
#include "storedview/storedengines.h"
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

// What the window stored, read only when asked for (--settings), so that a
// report without it does not change with what the window last stored.
struct TStored {
    TMainSettings Settings;
    TStoredFilters Filters;
    std::optional<TStoredEngines> Engines;
};

// The view the window would show: its stored state when asked for, with the
// options of the command line on top.
TViewState ViewOf(const TReportOptions& options, const TStored& stored)
{
    TViewState view = ViewStateOf(stored.Settings, stored.Filters);
    if (options.SortKey) view.Order = {*options.SortKey};
    if (options.Reverse) view.Order = ReversedOrder(view.Order);
    view.HideSingleWords = view.HideSingleWords || options.HideSingleWords;
    view.Filters.insert(view.Filters.end(), options.Filters.begin(), options.Filters.end());
    return view;
}

// The rows the view shows of the table, or of its hits on the days asked
// for, or one block of them per period: each as a load of only those days'
// lines would give them.
bool WriteOutput(const TRanges& whole, const TViewState& view, const TReportOptions& options)
{
    const TTextTarget target = isatty(STDOUT_FILENO) != 0 ? TTextTarget::Terminal : TTextTarget::File;
    TListText text = ReportText(options.Format, target, options.CsvFormulas);
    text.Periods = options.By.has_value();
    text.Days = options.Days;
    TListWriter writer(text, whole.SeveralEngines(), [](std::string_view piece) {
        return std::fwrite(piece.data(), 1, piece.size(), stdout) == piece.size();
    });
    TVisibleList list;
    TRanges part;
    if (!options.By) {
        view.Rebuild(list, whole, options.DaySpan(), part);
        return writer.Write(list) && writer.Finish() && std::fflush(stdout) == 0;
    }
    for (const TPeriodPart& period : SplitByPeriod(whole, *options.By, options.DaySpan())) {
        list.Clear();
        part.FillFromDays(whole, period.Days, period.Entries);
        view.Rebuild(list, part);
        if (!writer.Write(list, FormatPeriod(period.Days.First, *options.By))) return false;
    }
    return writer.Finish() && std::fflush(stdout) == 0;
}

// The engines in force, from the stored ones or the built-in ones (as the
// window starts when nothing is stored). std::invalid_argument when two rows
// share a name.
TSearchEngines EnginesOf(const TReportOptions& options, const TStored& stored)
{
    std::vector<TSearchEngine> base;
    if (!options.Presets) base = EngineRowsOf(stored.Engines);
    return TSearchEngines(EnginesInForce(options, std::move(base)));
}

// Rows one a line, as --engine takes them back. A stored name may hold any
// byte but a C0 control: on a terminal, rows are shown escaped as phrases
// are. False when they could not be written.
bool WriteRows(const std::vector<TSearchEngine>& rows)
{
    const bool terminal = isatty(STDOUT_FILENO) != 0;
    std::string text;
    for (const TSearchEngine& row : rows) {
        if (terminal) {
            AppendEscaped(text, FormatEngineRow(row), TEscapes::Terminal);
        } else {
            text += FormatEngineRow(row);
        }
        text += '\n';
    }
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
}

int ListEngines(const TSearchEngines& engines)
{
    if (WriteRows(engines.Rows())) return 0;
    std::perror("velliqor-report: writing the engines failed");
    return 1;
}

// The rows of the site's own search found, and on standard error what each
// read, in the same order.
int PrintSiteSearch(const std::vector<TFoundSiteSearch>& found)
{
    std::vector<TSearchEngine> rows;
    for (const TFoundSiteSearch& search : found) rows.push_back(search.Row);
    if (!WriteRows(rows)) {
        std::perror("velliqor-report: writing the rows failed");
        return 1;
    }
    const QLocale locale = QLocale::system();
    for (const TFoundSiteSearch& search : found)
        std::fprintf(stderr, "%s\n", SiteSearchFoundText(search, locale).toLocal8Bit().constData());
    return 0;
}

int Run(const TReportOptions& options, const TStored& stored, const TSearchEngines& engines)
{
    const TViewState view = ViewOf(options, stored);
    TRanges ranges;
    TTerminalObserver observer(isatty(STDERR_FILENO) != 0);
    TLoadOptions loadOptions;
    loadOptions.Engines = engines;
    loadOptions.KeepClicksWithoutPhrase =
        options.ClicksWithoutPhrase || (options.FromSettings && stored.Settings.ClicksWithoutPhrase);
    // Every load looks for the site's own search, as the window's do.
    TSiteSearchFinder siteSearch(!options.SiteHost.empty() ? options.SiteHost : stored.Settings.SiteHost);
    if (options.LookForSiteSearch) loadOptions.SiteSearch = &siteSearch;
    const auto start = std::chrono::steady_clock::now();
    const TLoadResult result = LoadLogs(options.Files, ranges, observer, loadOptions);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    observer.Done();
    if (options.FindSiteSearch) return PrintSiteSearch(siteSearch.Found());

    if (options.ReportWanted() && !WriteOutput(ranges, view, options)) {
        std::perror("velliqor-report: writing the report failed");
        return 1;
    }
    // A chart asked for is drawn with --save too, which alone writes no report.
    if (!options.Chart.empty()) {
        TVisibleList list;
        TRanges part;
        view.Rebuild(list, ranges, options.DaySpan(), part);
        if (const std::string error = WriteReportChart(options.Chart, list, ranges, options.DaySpan(), engines);
            !error.empty()) {
            PrintMessage(error);
            return 1;
        }
    }
    // Saved last: a run that fails leaves the results file as it was, so
    // that a retry does not count the same logs twice.
    if (options.SaveFile) WriteResultsFile(*options.SaveFile, ranges, result);
    if (!options.ReportWanted()) return 0;
    const QLocale locale = QLocale::system();
    const QString summary =
        WithLinesWithoutDate(FormatLoadSummary(result.Lines, seconds, locale, ":"), result.LinesWithoutDate, locale);
    std::fprintf(stderr, "%s\n", summary.toLocal8Bit().constData());
    // No row at all: why, in one line after the summary.
    if (ranges.Count() == 0) {
        TEmptyTableFacts facts = EmptyTableFacts(ranges, result);
        for (const TFoundSiteSearch& found : siteSearch.Found()) {
            if (ReadByRows(found, engines)) continue;
            facts.SiteSearch = SiteSearchFoundText(found, locale);
            break;
        }
        std::fprintf(stderr, "%s\n", EmptyReportText(facts, locale).toLocal8Bit().constData());
    }
    return 0;
}

}  // namespace

int main(int argc, char* argv[])
{
    MapLargeBuffersAlone();
    TReportOptions options;
    TStored stored;
    TSearchEngines engines;
    try {
        options = ParseReportOptions(argc, argv);
        if (options.FromSettings && !options.Help && !options.Version)
            LoadMainWindowSettings(stored.Settings, stored.Filters, stored.Engines);
        if (!options.Help && !options.Version) engines = EnginesOf(options, stored);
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
    if (options.ListEngines) return ListEngines(engines);
    try {
        return Run(options, stored, engines);
    } catch (const std::exception& e) {
        PrintMessage(e.what());
        return 1;
    }
}
