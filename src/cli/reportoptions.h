#pragma once

#include <string>
#include <vector>

namespace velliqor {

struct ReportOptions {
    std::vector<std::string> Files;
    bool Help = false;
};

// Throws std::invalid_argument with a message for the user on bad usage.
ReportOptions ParseReportOptions(int argc, const char* const argv[]);

extern const char* const ReportUsage;

}  // namespace velliqor
