// velliqor-report as a whole program: its output, summary and exit codes.

#include "engine/testfiles.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct ReportRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the report with `arguments` (already quoted for the shell), its
// settings folders inside `dir`.
ReportRun Report(const std::string& arguments, const velliqor::test::TempDir& dir)
{
    const std::string out = dir.Path() + "/stdout";
    const std::string err = dir.Path() + "/stderr";
    const std::string command = "XDG_CONFIG_HOME='" + dir.Path() + "/config' XDG_CONFIG_DIRS='" + dir.Path() +
                                "/xdg' '" + VELLIQOR_REPORT + "' " + arguments + " >'" + out + "' 2>'" + err + "'";
    ReportRun run;
    const int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadFile(out);
    run.err = ReadFile(err);
    return run;
}

const std::string kSample = std::string(VELLIQOR_FIXTURES) + "/sample.log";

// The phrase column of a report, in order.
std::vector<std::string> Phrases(const std::string& report)
{
    std::vector<std::string> phrases;
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        const std::size_t first = line.find('\t');
        phrases.push_back(line.substr(first + 1, line.find('\t', first + 1) - first - 1));
    }
    return phrases;
}

TEST(Report, WritesTheTableAndTheSummary)
{
    velliqor::test::TempDir dir;
    const ReportRun run = Report("'" + kSample + "'", dir);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, ReadFile(std::string(VELLIQOR_FIXTURES) + "/sample.expected"));
    EXPECT_EQ(run.err.rfind(" Parsed 6 lines for ", 0), 0u) << run.err;
}

TEST(Report, ReadsGzipAndSeveralFilesAsOneTable)
{
    velliqor::test::TempDir dir;
    const std::string packed = dir.Write("sample.log.gz", velliqor::test::Gzip(ReadFile(kSample)));
    const ReportRun one = Report("'" + packed + "'", dir);
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(one.out, ReadFile(std::string(VELLIQOR_FIXTURES) + "/sample.expected"));

    const ReportRun both = Report("'" + kSample + "' '" + packed + "'", dir);
    EXPECT_EQ(both.status, 0) << both.err;
    EXPECT_NE(both.out.find("\tred shoes\t4\t10\t"), std::string::npos) << both.out;
    EXPECT_EQ(both.err.rfind(" Parsed 12 lines for ", 0), 0u) << both.err;
}

TEST(Report, ExitCodesTellReadErrorsFromBadUsage)
{
    velliqor::test::TempDir dir;
    const std::string missing = dir.Path() + "/missing.log";
    const struct {
        std::string arguments;
        int status;
        std::string message;
    } cases[] = {
        {"'" + missing + "'", 1, missing},
        {"'" + kSample + "' '" + missing + "'", 1, "No such file or directory"},
        {"'" + dir.Write("bad.gz", std::string("\x1F\x8B\x08\0\0\0\0\0\0\x03\x07\0\0\0\0", 15)) + "'", 1, "data error"},
        {"", 2, "no log file given"},
        {"--bogus '" + kSample + "'", 2, "unknown option '--bogus'"},
    };
    for (const auto& c : cases) {
        const ReportRun run = Report(c.arguments, dir);
        EXPECT_EQ(run.status, c.status) << c.arguments;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.arguments << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.arguments;
    }
    const ReportRun help = Report("--help", dir);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: velliqor-report", 0), 0u);
}

}  // namespace

namespace {

using Phrases_ = std::vector<std::string>;

TEST(Report, ShowsTheViewTheOptionsAskFor)
{
    velliqor::test::TempDir dir;
    const std::string apfel = "\xE4pfel";  // Latin-1 in the log
    const struct {
        std::string options;
        Phrases_ phrases;
    } cases[] = {
        {"", {"red shoes", apfel, "green", "blue sky"}},
        {"--sort phrase", {"blue sky", "green", "red shoes", apfel}},
        {"--sort phrase --reverse", {apfel, "red shoes", "green", "blue sky"}},
        {"--sort hits", {"red shoes", apfel, "green", "blue sky"}},
        {"--sort position", {apfel, "red shoes", "blue sky", "green"}},
        {"--sort position --reverse", {"green", "blue sky", "red shoes", apfel}},
        {"--hide-single-words", {"red shoes", "blue sky"}},
        {"--include SHOE", {"red shoes"}},
        {"--include-case SHOE", {}},
        {"--include shoe --include sky", {"red shoes", "blue sky"}},
        {"--exclude o", {apfel, "green", "blue sky"}},
        {"--include e --exclude-case G", {"red shoes", apfel, "green", "blue sky"}},
        {"--include e --exclude-case g", {"red shoes", apfel, "blue sky"}},
        {"--include '\xC3\x84'", {apfel}},  // UTF-8 upper-case A umlaut, ignoring case
    };
    for (const auto& c : cases) {
        const ReportRun run = Report(c.options + " '" + kSample + "'", dir);
        EXPECT_EQ(run.status, 0) << c.options << ": " << run.err;
        EXPECT_EQ(Phrases(run.out), c.phrases) << c.options;
    }
}

TEST(Report, StartsFromTheStoredViewWhenAsked)
{
    velliqor::test::TempDir dir;
    const std::string folder = dir.Path() + "/config/velliqor";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/user.reg") << "REGEDIT4\n\n"
                                           "[HKEY_CURRENT_USER\\Software\\Velliqor]\n"
                                           "\"Sorting\"=dword:00000001\n"
                                           "\"Hidding\"=dword:00000001\n\n"
                                           "[HKEY_CURRENT_USER\\Software\\Velliqor\\Filters\\.Default]\n"
                                           "\"0\"=\"0,s\"\n";
    const struct {
        std::string options;
        Phrases_ phrases;
    } cases[] = {
        {"--settings", {"blue sky", "red shoes"}},
        {"--settings --reverse", {"red shoes", "blue sky"}},
        {"--settings --exclude sky", {"red shoes"}},
        {"", {"red shoes", "\xE4pfel", "green", "blue sky"}},  // stored view only when asked
    };
    for (const auto& c : cases) {
        const ReportRun run = Report(c.options + " '" + kSample + "'", dir);
        EXPECT_EQ(run.status, 0) << c.options << ": " << run.err;
        EXPECT_EQ(Phrases(run.out), c.phrases) << c.options;
    }
}

}  // namespace
