// velliqor-report as a whole program: its output, summary and exit codes.

#include "engine/testfiles.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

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

// Runs the report with `arguments` (already quoted for the shell).
ReportRun Report(const std::string& arguments, const velliqor::test::TempDir& dir)
{
    const std::string out = dir.Path() + "/stdout";
    const std::string err = dir.Path() + "/stderr";
    const std::string command =
        std::string("'") + VELLIQOR_REPORT + "' " + arguments + " >'" + out + "' 2>'" + err + "'";
    ReportRun run;
    const int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = ReadFile(out);
    run.err = ReadFile(err);
    return run;
}

const std::string kSample = std::string(VELLIQOR_FIXTURES) + "/sample.log";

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
