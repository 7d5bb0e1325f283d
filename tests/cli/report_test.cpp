// velliqor-report as a whole program: its output, summary and exit codes.

#include "buildversion.h"
#include "engine/testfiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct TReportRun {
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
TReportRun Report(const std::string& arguments, const velliqor::test::TTempFolder& dir)
{
    const std::string out = dir.Path() + "/stdout";
    const std::string err = dir.Path() + "/stderr";
    const std::string command = "XDG_CONFIG_HOME='" + dir.Path() + "/config' XDG_CONFIG_DIRS='" + dir.Path() +
                                "/xdg' '" + VELLIQOR_REPORT + "' " + arguments + " >'" + out + "' 2>'" + err + "'";
    TReportRun run;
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
    velliqor::test::TTempFolder dir;
    const TReportRun run = Report("'" + kSample + "'", dir);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, ReadFile(std::string(VELLIQOR_FIXTURES) + "/sample.expected"));
    EXPECT_EQ(run.err.rfind(" Parsed 6 lines for ", 0), 0u) << run.err;
}

TEST(Report, ReadsGzipAndSeveralFilesAsOneTable)
{
    velliqor::test::TTempFolder dir;
    const std::string packed = dir.Write("sample.log.gz", velliqor::test::Gzip(ReadFile(kSample)));
    const TReportRun one = Report("'" + packed + "'", dir);
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(one.out, ReadFile(std::string(VELLIQOR_FIXTURES) + "/sample.expected"));

    const TReportRun both = Report("'" + kSample + "' '" + packed + "'", dir);
    EXPECT_EQ(both.status, 0) << both.err;
    EXPECT_NE(both.out.find("\tred shoes\t4\t10\t"), std::string::npos) << both.out;
    EXPECT_EQ(both.err.rfind(" Parsed 12 lines for ", 0), 0u) << both.err;
}

TEST(Report, ReadsStandardInputInAnyFormatBesideFiles)
{
    velliqor::test::TTempFolder dir;
    const std::string sample = ReadFile(kSample);
    const std::string forms[] = {sample, velliqor::test::Gzip(sample), velliqor::test::CompressedBy("xz -c", sample),
                                 velliqor::test::CompressedBy("zstd -q -c", sample)};
    for (const std::string& form : forms) {
        const std::string input = dir.Write("stdin", form);
        const TReportRun alone = Report("- <'" + input + "'", dir);
        EXPECT_EQ(alone.status, 0) << alone.err;
        EXPECT_EQ(alone.out, ReadFile(std::string(VELLIQOR_FIXTURES) + "/sample.expected"));

        const TReportRun mixed = Report("'" + kSample + "' - <'" + input + "'", dir);
        EXPECT_EQ(mixed.status, 0) << mixed.err;
        EXPECT_NE(mixed.out.find("\tred shoes\t4\t10\t"), std::string::npos) << mixed.out;
        EXPECT_EQ(mixed.err.rfind(" Parsed 12 lines for ", 0), 0u) << mixed.err;
    }
    const std::string packed = velliqor::test::Gzip(sample);
    const TReportRun cut = Report("- <'" + dir.Write("cut", packed.substr(0, packed.size() - 4)) + "'", dir);
    EXPECT_EQ(cut.status, 1);
    EXPECT_EQ(cut.err, "velliqor-report: Cannot read standard input: unexpected end of file\n");
}

TEST(Report, ExitCodesTellReadErrorsFromBadUsage)
{
    velliqor::test::TTempFolder dir;
    const std::string missing = dir.Path() + "/missing.log";
    const std::string damaged = dir.Write("bad.gz", std::string("\x1F\x8B\x08\0\0\0\0\0\0\x03\x07\0\0\0\0", 15));
    const struct {
        std::string arguments;
        int status;
        std::string message;
    } cases[] = {
        {"'" + missing + "'", 1, missing},
        {"'" + kSample + "' '" + missing + "'", 1, "No such file or directory"},
        {"'" + damaged + "'", 1, "data error"},
        {"", 2, "no log file given"},
        {"--bogus '" + kSample + "'", 2, "unknown option '--bogus'"},
    };
    for (const auto& c : cases) {
        const TReportRun run = Report(c.arguments, dir);
        EXPECT_EQ(run.status, c.status) << c.arguments;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << c.arguments << ": " << run.err;
        EXPECT_EQ(run.out, "") << c.arguments;
    }
    const TReportRun help = Report("--help", dir);
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: velliqor-report", 0), 0u);
    for (const char* mention : {"--format FORMAT", "-V, --version", "See velliqor-report(1)."})
        EXPECT_NE(help.out.find(mention), std::string::npos) << mention;
}

// A usage error is one line naming the problem and a pointer to the help,
// never the help itself.
TEST(Report, AUsageErrorNamesTheProblemAndPointsToTheHelp)
{
    velliqor::test::TTempFolder dir;
    const struct {
        std::string arguments;
        std::string problem;
    } cases[] = {
        {"", "no log file given"},
        {"-x '" + kSample + "'", "unknown option '-x'"},
        {"--bogus=1 '" + kSample + "'", "unknown option '--bogus'"},
        {"--format xml '" + kSample + "'", "unknown format 'xml'"},
        {"--sort=rank '" + kSample + "'", "unknown sort key 'rank'"},
        {"--sort= '" + kSample + "'", "unknown sort key ''"},
        {"--reverse=yes '" + kSample + "'", "option '--reverse' takes no value"},
        {"'" + kSample + "' --format", "option '--format' needs a value"},
        // An empty filter would match every phrase (or none): the window refuses it too.
        {"--include '' '" + kSample + "'", "option '--include' needs a text that is not blank"},
        {"--exclude=' ' '" + kSample + "'", "option '--exclude' needs a text that is not blank"},
        {"--include-case= '" + kSample + "'", "option '--include-case' needs a text that is not blank"},
    };
    for (const auto& c : cases) {
        const TReportRun run = Report(c.arguments, dir);
        EXPECT_EQ(run.status, 2) << c.arguments;
        EXPECT_EQ(run.err, "velliqor-report: " + c.problem + "\nTry 'velliqor-report --help' for more information.\n")
            << c.arguments;
        EXPECT_EQ(run.out, "") << c.arguments;
    }
}

TEST(Report, PrintsItsVersion)
{
    velliqor::test::TTempFolder dir;
    for (const char* option : {"-V", "--version"}) {
        const TReportRun run = Report(option, dir);
        EXPECT_EQ(run.status, 0) << option;
        EXPECT_EQ(run.out, std::string("velliqor-report ") + velliqor::generated::kVersionText + "\n") << option;
        EXPECT_EQ(run.err, "") << option;
    }
}

// The outputs of every format, pinned byte for byte: a plain sample, and
// phrases with quotation marks, commas, control bytes, a zero byte, Latin-1
// bytes and formula-like starts.
TEST(Report, WritesEachFormat)
{
    velliqor::test::TTempFolder dir;
    const std::string fixtures = std::string(VELLIQOR_FIXTURES) + "/";
    const struct {
        std::string options;
        std::string log;
        std::string expected;
    } cases[] = {
        {"", "sample.log", "sample.expected"},
        {"--format tsv", "sample.log", "sample.expected"},
        {"--format csv", "sample.log", "sample.csv"},
        {"--format json", "sample.log", "sample.json"},
        {"", "hostile.log", "hostile.tsv"},
        {"--format csv", "hostile.log", "hostile.csv"},
        {"--format json", "hostile.log", "hostile.json"},
        {"--format csv --csv-raw", "hostile.log", "hostile.raw.csv"},
    };
    for (const auto& c : cases) {
        const TReportRun run = Report(c.options + " '" + fixtures + c.log + "'", dir);
        EXPECT_EQ(run.status, 0) << c.options << ": " << run.err;
        EXPECT_EQ(run.out, ReadFile(fixtures + c.expected)) << c.options << " " << c.log;
    }
}

// "--option=value" and "--option value" are the same; the value is all
// that follows the first equals sign, and may be empty.
TEST(Report, AValueFollowsAnEqualsSignOrComesNext)
{
    velliqor::test::TTempFolder dir;
    const struct {
        std::string joined;
        std::string apart;
    } cases[] = {
        {"--sort=phrase --reverse", "--sort phrase --reverse"},
        {"--format=csv --include=sky", "--format csv --include sky"},
        {"--exclude-case=e --include-case='a b'", "--exclude-case e --include-case 'a b'"},
        {"--include=a=b", "--include a=b"},
    };
    for (const auto& c : cases) {
        const TReportRun joined = Report(c.joined + " '" + kSample + "'", dir);
        const TReportRun apart = Report(c.apart + " '" + kSample + "'", dir);
        EXPECT_EQ(joined.status, 0) << c.joined << ": " << joined.err;
        EXPECT_EQ(joined.out, apart.out) << c.joined;
        EXPECT_EQ(apart.status, 0) << c.apart << ": " << apart.err;
    }
}

// Runs the report on `log` with standard output on a pseudo-terminal in raw
// mode (no line-end translation), and returns what the terminal received.
std::string ReportOnTerminal(const std::string& log, const velliqor::test::TTempFolder& dir,
                             const std::vector<std::string>& options = {})
{
    std::vector<std::string> arguments = {VELLIQOR_REPORT};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back(log);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    int master = -1;
    int slave = -1;
    termios raw{};
    cfmakeraw(&raw);
    if (::openpty(&master, &slave, nullptr, &raw, nullptr) != 0) {
        ADD_FAILURE() << "no pseudo-terminal";
        return {};
    }
    const std::string config = dir.Path() + "/config";
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(slave, STDOUT_FILENO);
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDERR_FILENO);
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        ::execv(VELLIQOR_REPORT, argv.data());
        ::_exit(127);
    }
    ::close(slave);
    std::string received;
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(master, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;  // EIO once the child has closed the terminal
        received.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(master);
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    return received;
}

TEST(Report, ShowsControlBytesEscapedOnATerminalAndExactOtherwise)
{
    velliqor::test::TTempFolder dir;
    // ESC [31m, BEL, a backslash, a TAB, a CR, DEL, and the C1 control U+009B
    // as UTF-8, each decoded from the address into the phrase.
    const std::string log = dir.Write(
        "hostile.log",
        velliqor::test::LogLine("https://www.google.com/search?q=red%1B%5B31m%07a%5Cb%09c%0Dd%7Fe%C2%9Bf+%C3%A4"));
    const std::string exact = "red\x1B[31m\x07"
                              "a\\b\tc\rd\x7F"
                              "e\xC2\x9B"
                              "f \xC3\xA4";
    const std::string escaped = "red\\x1B[31m\\x07a\\\\b\\tc\\rd\\x7Fe\\xC2\\x9Bf \xC3\xA4";

    const TReportRun piped = Report("'" + log + "'", dir);
    ASSERT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(piped.out, "0\t" + exact + "\t1\t-1\t0.0000\n");

    EXPECT_EQ(ReportOnTerminal(log, dir), "0\t" + escaped + "\t1\t-1\t0.0000\n");

    // CSV keeps its record ends on a terminal and escapes the rest, DEL and
    // the C1 control included; JSON escapes them wherever it goes.
    const std::string header = "N,Search phrase,Hits,Position,Score\r\n";
    EXPECT_EQ(ReportOnTerminal(log, dir, {"--format", "csv"}), header + "1,\"" + escaped + "\",1,,0.0000\r\n");
    const TReportRun csv = Report("--format csv '" + log + "'", dir);
    EXPECT_EQ(csv.out, header + "1,\"" + exact + "\",1,,0.0000\r\n");
    EXPECT_EQ(ReportOnTerminal(log, dir, {"--format", "json"}), Report("--format json '" + log + "'", dir).out);
}

// What a terminal receives of the hostile phrases, pinned byte for byte.
TEST(Report, WritesEachFormatToATerminal)
{
    velliqor::test::TTempFolder dir;
    const std::string fixtures = std::string(VELLIQOR_FIXTURES) + "/";
    const struct {
        std::string format;
        std::string expected;
    } cases[] = {
        {"tsv", "hostile.terminal.tsv"},
        {"csv", "hostile.terminal.csv"},
        {"json", "hostile.json"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReportOnTerminal(fixtures + "hostile.log", dir, {"--format", c.format}),
                  ReadFile(fixtures + c.expected))
            << c.format;
    }
}
}  // namespace

namespace {

using Phrases_ = std::vector<std::string>;

TEST(Report, ShowsTheViewTheOptionsAskFor)
{
    velliqor::test::TTempFolder dir;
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
        const TReportRun run = Report(c.options + " '" + kSample + "'", dir);
        EXPECT_EQ(run.status, 0) << c.options << ": " << run.err;
        EXPECT_EQ(Phrases(run.out), c.phrases) << c.options;
    }
}

TEST(Report, StartsFromTheStoredViewWhenAsked)
{
    velliqor::test::TTempFolder dir;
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
        const TReportRun run = Report(c.options + " '" + kSample + "'", dir);
        EXPECT_EQ(run.status, 0) << c.options << ": " << run.err;
        EXPECT_EQ(Phrases(run.out), c.phrases) << c.options;
    }
}

}  // namespace
