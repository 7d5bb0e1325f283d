#pragma once

#include "engine/referrers/searchengines.h"
#include "engine/table/days.h"
#include "results/files/listexport.h"
#include "results/view/filter.h"
#include "results/view/sortorder.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velliqor {

struct TReportOptions {
    std::vector<std::string> Files;
    bool Help = false;
    bool Version = false;
    TExportFormat Format = TExportFormat::Tsv;
    TCsvFormulas CsvFormulas = TCsvFormulas::Guarded;
    std::optional<TSortKey> SortKey;
    bool Reverse = false;
    bool HideSingleWords = false;
    // --not-provided: the engines' clicks that gave no phrase are rows too.
    bool ClicksWithoutPhrase = false;
    bool FromSettings = false;  // start from the window's stored view
    TFilterList Filters;        // in the order given
    // The built-in rows that --engines names, in the order given; none: the
    // stored or built-in table.
    std::optional<std::vector<TSearchEngine>> Presets;
    std::vector<TSearchEngine> AddedEngines;  // --engine, in the order given
    bool ListEngines = false;
    // --since and --until: the first and last day of the hits shown.
    std::optional<TDay> Since;
    std::optional<TDay> Until;
    std::optional<TPeriod> By;  // a block of rows per period
    bool Days = false;          // JSON objects with their hits by day
    bool FormatGiven = false;   // --format was named
    // --save: the results file to write; the report then only with --format.
    std::optional<std::string> SaveFile;
    std::string Chart;  // --chart: the picture file of the charts; empty: none
    // --find-site-search: the rows of the site's own search found, in place
    // of the report.
    bool FindSiteSearch = false;
    // --no-site-search: the load does not look for the site's own search.
    bool LookForSiteSearch = true;
    // --site: the site's host, as SiteHostOf gives it; empty: the load
    // finds it (or, with --settings, the window's stored one).
    std::string SiteHost;

    // The span of days that --since and --until leave; none without them.
    std::optional<TDaySpan> DaySpan() const;
    // The report and its summary are written: always, but with --save alone
    // and with --find-site-search.
    bool ReportWanted() const { return !FindSiteSearch && (!SaveFile || FormatGiven); }
};

// Takes "--option value" and "--option=value". Throws std::invalid_argument
// with a one-line message for the user on bad usage.
TReportOptions ParseReportOptions(int argc, const char* const argv[]);

// The rows the report reads with: those that --engines names, else `base`
// (the stored table with --settings, the built-in one otherwise), then the
// --engine rows. Throws std::invalid_argument when two rows share a name.
std::vector<TSearchEngine> EnginesInForce(const TReportOptions& options, std::vector<TSearchEngine> base);

extern const char* const ReportUsage;
// What follows a usage error's message.
extern const char* const ReportUsageHint;

}  // namespace velliqor
