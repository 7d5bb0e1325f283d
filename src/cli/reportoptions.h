#pragma once

#include "results/filter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velliqor {

struct ReportOptions {
    std::vector<std::string> Files;
    bool Help = false;
    std::optional<std::int32_t> SortKey;  // 1 phrase, 2 hits, 3 position, 4 score
    bool Reverse = false;
    bool HideSingleWords = false;
    bool FromSettings = false;  // start from the window's stored view
    TFilterList Filters;        // in the order given
};

// Throws std::invalid_argument with a message for the user on bad usage.
ReportOptions ParseReportOptions(int argc, const char* const argv[]);

extern const char* const ReportUsage;

}  // namespace velliqor
