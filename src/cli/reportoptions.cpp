#include "reportoptions.h"

#include <stdexcept>
#include <string_view>

namespace velliqor {

const char* const ReportUsage =
    "Usage: velliqor-report [options] FILE...\n"
    "Reads web-server access logs (plain, gzip, xz, bzip2 or zstd; FILE - is\n"
    "standard input) and writes every counted (search phrase, position) pair that\n"
    "the view shows to standard output, one per line: row, phrase, hits, position\n"
    "(-1 when none), score, separated by TABs.\n"
    "\n"
    "Options:\n"
    "  --sort KEY            phrase, hits, position or score (the default)\n"
    "  --reverse             reverse the order\n"
    "  --hide-single-words   leave out one-word phrases\n"
    "  --include TEXT        show only phrases holding one of the include texts\n"
    "  --exclude TEXT        leave out phrases holding TEXT\n"
    "  --include-case TEXT   as --include, matching letter case\n"
    "  --exclude-case TEXT   as --exclude, matching letter case\n"
    "  --settings            start from the window's stored sort, single-word\n"
    "                        option and filters; the options above add to them\n"
    "  -h, --help            show this text\n"
    "  --                    end of options\n"
    "Filters may be given many times; they apply in the order given.\n"
    "\n"
    "Written to a pipe or a file, phrases are the exact bytes of the logs. On a\n"
    "terminal, their control bytes are shown escaped (\\t, \\n, \\r, \\xHH, and \\\\\n"
    "for a backslash), so that a log line cannot drive the terminal.\n";

namespace {

std::int32_t SortKeyOf(std::string_view name)
{
    if (name == "phrase") return 1;
    if (name == "hits") return 2;
    if (name == "position") return 3;
    if (name == "score") return 4;
    throw std::invalid_argument("unknown sort key '" + std::string(name) + "'");
}

}  // namespace

ReportOptions ParseReportOptions(int argc, const char* const argv[])
{
    ReportOptions options;
    bool optionsEnded = false;
    const auto valueOf = [&](int& i, std::string_view option) {
        if (i + 1 >= argc) throw std::invalid_argument("option '" + std::string(option) + "' needs a value");
        return std::string(argv[++i]);
    };
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            options.Files.emplace_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "-h" || arg == "--help") {
            options.Help = true;
        } else if (arg == "--sort") {
            options.SortKey = SortKeyOf(valueOf(i, arg));
        } else if (arg == "--reverse") {
            options.Reverse = true;
        } else if (arg == "--hide-single-words") {
            options.HideSingleWords = true;
        } else if (arg == "--settings") {
            options.FromSettings = true;
        } else if (arg == "--include") {
            options.Filters.push_back({valueOf(i, arg), 0});
        } else if (arg == "--exclude") {
            options.Filters.push_back({valueOf(i, arg), kFilterExclude});
        } else if (arg == "--include-case") {
            options.Filters.push_back({valueOf(i, arg), kFilterCaseSensitive});
        } else if (arg == "--exclude-case") {
            options.Filters.push_back({valueOf(i, arg), kFilterExclude | kFilterCaseSensitive});
        } else {
            throw std::invalid_argument("unknown option '" + std::string(arg) + "'");
        }
    }
    if (!options.Help && options.Files.empty()) throw std::invalid_argument("no log file given");
    return options;
}

}  // namespace velliqor
