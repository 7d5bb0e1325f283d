#include "reportoptions.h"

#include <stdexcept>
#include <string_view>

namespace velliqor {

const char* const ReportUsage =
    "Usage: velliqor-report [options] FILE...\n"
    "Reads web-server access logs (plain or gzip) and writes every counted\n"
    "(search phrase, position) pair to standard output, one per line:\n"
    "row, phrase, hits, position, score, separated by TABs.\n"
    "\n"
    "Options:\n"
    "  -h, --help   show this text\n"
    "  --           end of options\n";

ReportOptions ParseReportOptions(int argc, const char* const argv[])
{
    ReportOptions options;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            options.Files.emplace_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "-h" || arg == "--help") {
            options.Help = true;
        } else {
            throw std::invalid_argument("unknown option '" + std::string(arg) + "'");
        }
    }
    if (!options.Help && options.Files.empty()) throw std::invalid_argument("no log file given");
    return options;
}

}  // namespace velliqor
