#pragma once

#include "results/filter.h"
#include "results/listexport.h"
#include "results/sortorder.h"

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
    bool FromSettings = false;  // start from the window's stored view
    TFilterList Filters;        // in the order given
};

// Takes "--option value" and "--option=value". Throws std::invalid_argument
// with a one-line message for the user on bad usage.
TReportOptions ParseReportOptions(int argc, const char* const argv[]);

extern const char* const ReportUsage;
// What follows a usage error's message.
extern const char* const ReportUsageHint;

}  // namespace velliqor
