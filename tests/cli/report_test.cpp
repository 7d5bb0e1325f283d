// velliqor-report as a whole program: its output, summary and exit codes.

#include "buildversion.h"
#include "support/golden.h"
#include "support/testfiles.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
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
// settings folders inside `dir`, under `env` (its arguments) when given,
// its standard output sent to `output` when given (and then read as empty).
TReportRun Report(const std::string& arguments, const velliqor::test::TTempFolder& dir, const std::string& env = "",
                  const std::string& output = "")
{
    const std::string out = output.empty() ? dir.Path() + "/stdout" : output;
    const std::string err = dir.Path() + "/stderr";
    const std::string command = (env.empty() ? "" : "env " + env + " ") + "XDG_CONFIG_HOME='" + dir.Path() +
                                "/config' XDG_CONFIG_DIRS='" + dir.Path() + "/xdg' '" + VELLIQOR_REPORT + "' " +
                                arguments + " >'" + out + "' 2>'" + err + "'";
    TReportRun run;
    const int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    if (output.empty()) run.out = ReadFile(out);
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
        {"--since 2024-02-30 '" + kSample + "'", "option '--since' needs a date as YYYY-MM-DD, not '2024-02-30'"},
        {"--until=24-03-01 '" + kSample + "'", "option '--until' needs a date as YYYY-MM-DD, not '24-03-01'"},
        {"--since 2024-03-02 --until 2024-03-01 '" + kSample + "'",
         "the day of '--since' comes after the day of '--until'"},
        {"--by fortnight '" + kSample + "'", "unknown period 'fortnight'"},
        {"--days '" + kSample + "'", "option '--days' needs '--format json'"},
        {"--days --format csv '" + kSample + "'", "option '--days' needs '--format json'"},
        {"--chart chart.txt '" + kSample + "'", "option '--chart' needs a file name ending in .svg or .png"},
    };
    for (const auto& c : cases) {
        const TReportRun run = Report(c.arguments, dir);
        EXPECT_EQ(run.status, 2) << c.arguments;
        EXPECT_EQ(run.err, "velliqor-report: " + c.problem + "\nTry 'velliqor-report --help' for more information.\n")
            << c.arguments;
        EXPECT_EQ(run.out, "") << c.arguments;
    }
}

// The charts are drawn offscreen whatever platform the environment names,
// with no display; the report itself is written as without them.
TEST(Report, DrawsTheChartWithoutADisplay)
{
    velliqor::test::TTempFolder dir;
    const std::string noDisplay = "-u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb";
    const TReportRun plain = Report("'" + kSample + "'", dir);
    const std::string svg = dir.Path() + "/chart.svg";
    const TReportRun drawn = Report("--chart '" + svg + "' '" + kSample + "'", dir, noDisplay);
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    EXPECT_EQ(drawn.out, plain.out);
    const std::string picture = ReadFile(svg);
    EXPECT_EQ(picture.rfind("<?xml", 0), 0u);
    EXPECT_NE(picture.find("<svg"), std::string::npos);
    EXPECT_NE(picture.find("</svg>"), std::string::npos);
    EXPECT_NE(picture.find("Hits by result page"), std::string::npos);

    const std::string png = dir.Path() + "/chart.PNG";
    ASSERT_EQ(Report("--chart='" + png + "' '" + kSample + "'", dir, noDisplay).status, 0);
    const std::string image = ReadFile(png);
    ASSERT_GE(image.size(), 24u);
    EXPECT_EQ(image.substr(0, 8), "\x89PNG\r\n\x1A\n");
    // IHDR: width and height, big-endian, after the signature and the chunk's length and type.
    EXPECT_EQ(image.substr(16, 8), std::string("\0\0\x03\xC0\0\0\x01\x68", 8));

    // Beside --save, which writes no report, the chart asked for is still drawn.
    const std::string saved = dir.Path() + "/saved.svg";
    const TReportRun save =
        Report("--save '" + dir.Path() + "/kept.vqr' --chart '" + saved + "' '" + kSample + "'", dir, noDisplay);
    ASSERT_EQ(save.status, 0) << save.err;
    EXPECT_EQ(save.out, "");
    EXPECT_EQ(ReadFile(saved), picture);

    // A file that cannot be written fails the run, naming it.
    const TReportRun failed = Report("--chart '" + dir.Path() + "/none/chart.svg' '" + kSample + "'", dir, noDisplay);
    EXPECT_EQ(failed.status, 1);
    EXPECT_NE(failed.err.find("velliqor-report: Cannot write file \"" + dir.Path() + "/none/chart.svg\""),
              std::string::npos)
        << failed.err;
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
        EXPECT_EQ(run.out, velliqor::test::Golden(fixtures + c.expected, run.out)) << c.options << " " << c.log;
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

// Runs the report with `arguments` and `terminalFd` (standard output or
// standard error) on a pseudo-terminal in raw mode (no line-end
// translation), the other one on /dev/null; `out` is what the terminal
// received.
TReportRun RunOnTerminal(std::vector<std::string> arguments, const velliqor::test::TTempFolder& dir, int terminalFd)
{
    arguments.insert(arguments.begin(), VELLIQOR_REPORT);
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    int master = -1;
    int slave = -1;
    termios raw{};
    cfmakeraw(&raw);
    TReportRun run;
    if (::openpty(&master, &slave, nullptr, &raw, nullptr) != 0) {
        ADD_FAILURE() << "no pseudo-terminal";
        return run;
    }
    const std::string config = dir.Path() + "/config";
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, terminalFd == STDOUT_FILENO ? STDERR_FILENO : STDOUT_FILENO);
        ::dup2(slave, terminalFd);
        ::setenv("XDG_CONFIG_HOME", config.c_str(), 1);
        ::execv(VELLIQOR_REPORT, argv.data());
        ::_exit(127);
    }
    ::close(slave);
    char buffer[4096];
    for (;;) {
        const ssize_t got = ::read(master, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;  // EIO once the child has closed the terminal
        run.out.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(master);
    int status = 0;
    ::waitpid(child, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// What a terminal on standard output receives of the report on `log`.
std::string ReportOnTerminal(const std::string& log, const velliqor::test::TTempFolder& dir,
                             const std::vector<std::string>& options = {})
{
    std::vector<std::string> arguments = options;
    arguments.push_back(log);
    const TReportRun run = RunOnTerminal(arguments, dir, STDOUT_FILENO);
    EXPECT_EQ(run.status, 0);
    return run.out;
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

// Beyond the C0 controls: the byte 0x9B (CSI on an 8-bit terminal), and the
// override U+202E, which reorders the line it stands in. A terminal gets
// both escaped, a pipe the bytes (TSV) or the text (CSV) as they are; JSON
// escapes the override wherever it goes. 0x9B alone is no UTF-8: as text it
// is Windows-1252's U+203A.
TEST(Report, ShowsC1BytesAndBidiControlsEscapedOnATerminal)
{
    velliqor::test::TTempFolder dir;
    const std::string log =
        dir.Write("bidi.log", velliqor::test::LogLine("https://www.google.com/search?q=a%9B%5B2Jb%E2%80%AEc"));
    const std::string header = "N,Search phrase,Hits,Position,Score\r\n";
    const std::string json =
        "[\n{\"phrase\":\"a\xE2\x80\xBA[2Jb\\u202ec\",\"hits\":1,\"position\":null,\"score\":0.0000}\n]\n";
    const struct {
        std::string format;
        std::string piped;
        std::string terminal;
    } cases[] = {
        {"tsv",
         "0\ta\x9B[2Jb\xE2\x80\xAE"
         "c\t1\t-1\t0.0000\n",
         "0\ta\\x9B[2Jb\\xE2\\x80\\xAEc\t1\t-1\t0.0000\n"},
        {"csv",
         header + "1,a\xE2\x80\xBA[2Jb\xE2\x80\xAE"
                  "c,1,,0.0000\r\n",
         header + "1,a\xE2\x80\xBA[2Jb\\xE2\\x80\\xAEc,1,,0.0000\r\n"},
        {"json", json, json},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Report("--format " + c.format + " '" + log + "'", dir).out, c.piped) << c.format;
        EXPECT_EQ(ReportOnTerminal(log, dir, {"--format", c.format}), c.terminal) << c.format;
    }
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
        const std::string out = ReportOnTerminal(fixtures + "hostile.log", dir, {"--format", c.format});
        EXPECT_EQ(out, velliqor::test::Golden(fixtures + c.expected, out)) << c.format;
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

// Lines of a report's TSV as "phrase hits position", without the row number
// and the score.
std::vector<std::string> Counts(const std::string& report)
{
    std::vector<std::string> counts;
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream fields(line);
        std::string row, phrase, hits, position;
        std::getline(fields, row, '\t');
        std::getline(fields, phrase, '\t');
        std::getline(fields, hits, '\t');
        std::getline(fields, position, '\t');
        counts.push_back(phrase + " " + hits + " " + position);
    }
    return counts;
}

const std::string kShop = "'Shop;shop.example/search;q=,query=;page=;page1;20'";
const std::string kGoogleRow = "Google;google.;q=;start=;offset;10;on";
const std::string kSiteShopRow = "Shop;shop.example/search;q=,query=;page=;page1;20;on;;site";

// The rows --list-engines prints for `options`, one a line.
std::vector<std::string> Listed(const std::string& options, const velliqor::test::TTempFolder& dir)
{
    const TReportRun run = Report("--list-engines " + options, dir);
    EXPECT_EQ(run.status, 0) << options << ": " << run.err;
    std::vector<std::string> rows;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) rows.push_back(line);
    return rows;
}

TEST(Report, EngineOptionsChooseTheRowsInForce)
{
    velliqor::test::TTempFolder dir;
    const std::vector<std::string> builtIn = Listed("", dir);
    ASSERT_EQ(builtIn.size(), 16u);
    EXPECT_EQ(builtIn[0], kGoogleRow);
    EXPECT_EQ(builtIn[1], "Bing;bing.com;q=;first=;index1;10;off");
    EXPECT_EQ(builtIn[15], "Daum;search.daum.net;q=;p=;page1;10;off");

    const std::string shopRow = "Shop;shop.example/search;q=,query=;page=;page1;20;on";
    const struct {
        std::string options;
        std::vector<std::string> rows;
    } cases[] = {
        {"--engines google", {kGoogleRow}},
        {"--engines=BING,Google", {"Bing;bing.com;q=;first=;index1;10;on", kGoogleRow}},
        {"--engines yandex --engines ecosia",
         {"Yandex;yandex.;text=;p=;page0;10;on", "Ecosia;ecosia.org;q=;p=;page0;10;on"}},
        {"--engines none --engine " + kShop, {shopRow}},
        {"--engines google --engine " + kShop + " --engine 'Docs; docs.example/find ; s= ;;offset;1;off'",
         {kGoogleRow, shopRow, "Docs;docs.example/find;s=;;offset;1;off"}},
        {"--engines none --engine '" + kSiteShopRow + "' --engine 'Blog;blog.example/;s=;/page/;page1;10;off; ;SITE'",
         {kSiteShopRow, "Blog;blog.example/;s=;/page/;page1;10;off;;site"}},
    };
    for (const auto& c : cases) EXPECT_EQ(Listed(c.options, dir), c.rows) << c.options;

    // The built-in rows stay before a row of one's own, switched as they are.
    const std::vector<std::string> added = Listed("--engine " + kShop, dir);
    ASSERT_EQ(added.size(), 17u);
    EXPECT_EQ(std::vector<std::string>(added.begin(), added.end() - 1), builtIn);
    EXPECT_EQ(added.back(), shopRow);

    const std::vector<std::string> all = Listed("--engines all", dir);
    ASSERT_EQ(all.size(), 16u);
    for (std::size_t i = 0; i < all.size(); ++i) {
        std::string row = builtIn[i];  // every built-in row has 10 a page
        if (const std::size_t off = row.find(";10;off"); off != std::string::npos) row.replace(off, 7, ";10;on");
        EXPECT_EQ(all[i], row);
    }
    EXPECT_EQ(all[4], "Baidu;baidu.com;wd=,word=;pn=;offset;10;on;GB18030");
}

// What --list-engines prints, --engine takes back.
TEST(Report, ListedRowsAreGivenBackAsTheyWere)
{
    velliqor::test::TTempFolder dir;
    const std::vector<std::string> rows =
        Listed("--engines bing,google --engine " + kShop + " --engine 'Site" + kSiteShopRow.substr(4) + "'", dir);
    ASSERT_EQ(rows.size(), 4u);
    std::string options = "--engines none";
    for (const std::string& row : rows) options += " --engine '" + row + "'";
    EXPECT_EQ(Listed(options, dir), rows);
}

TEST(Report, AFaultyEngineOptionIsAUsageErrorNamingIt)
{
    velliqor::test::TTempFolder dir;
    const struct {
        std::string options;
        std::string problem;
    } cases[] = {
        {"--engines gogle", "option '--engines': no built-in engine is named 'gogle'"},
        {"--engines google,", "option '--engines': an engine name in 'google,' is empty"},
        {"--engines=", "option '--engines': an engine name in '' is empty"},
        {"--engines bing,BING", "option '--engines': the engine 'BING' is named twice"},
        {"--engine 'Shop;shop.example/search;q;page=;page1;20'",
         "option '--engine': 'Shop;shop.example/search;q;page=;page1;20' is no engine row: a phrase key 'q' does not "
         "end in '='"},
        {"--engine 'Shop;;q=;page=;page1;20'",
         "option '--engine': 'Shop;;q=;page=;page1;20' is no engine row: the host text is empty"},
        {"--engine 'Shop;shop.example;q=;page=;page1;5000'",
         "option '--engine': 'Shop;shop.example;q=;page=;page1;5000' is no engine row: the page size '5000' is not a "
         "number from 1 to 1000"},
        {"--engine 'Shop;shop.example;q=;page=;pages;20'",
         "option '--engine': 'Shop;shop.example;q=;page=;pages;20' is no engine row: the meaning 'pages' is not "
         "offset, index1, page0 or page1"},
        {"--engine shop.example", "option '--engine': 'shop.example' is no engine row: it has 1 fields, not "
                                  "NAME;HOST;KEYS;POSKEY;MEANING;SIZE with on or off and a charset after "
                                  "them if wanted"},
        // Names are unique, whatever their case, across the built-in rows too.
        {"--engine 'google;shop.example;q=;;offset;10'", "two engines are named 'Google' and 'google'"},
        {"--engines none --engine " + kShop + " --engine 'SHOP;other.example;q=;;offset;10'",
         "two engines are named 'Shop' and 'SHOP'"},
    };
    for (const auto& c : cases) {
        for (const std::string& more : {std::string(" '") + kSample + "'", std::string(" --list-engines")}) {
            const TReportRun run = Report(c.options + more, dir);
            EXPECT_EQ(run.status, 2) << c.options << more;
            EXPECT_EQ(run.err,
                      "velliqor-report: " + c.problem + "\nTry 'velliqor-report --help' for more information.\n")
                << c.options << more;
            EXPECT_EQ(run.out, "") << c.options << more;
        }
    }
}

// A click from a shop's own results page to a product keeps the whole query
// in its referrer: the phrase and the page are counted, the search request
// itself and an empty search are not.
TEST(Report, CountsTheSitesOwnSearch)
{
    velliqor::test::TTempFolder dir;
    const auto line = [](const std::string& request, const std::string& referrer) {
        return "10.0.0.9 - - [12/Dec/2026:10:18:00 +0000] \"GET " + request + " HTTP/1.1\" 200 512 \"" + referrer +
               "\" \"Mozilla/5.0\"\n";
    };
    const std::string log =
        dir.Write("shop.log", line("/product/77", "https://shop.example/search?q=blue+hat&page=3") +
                                  line("/search?q=blue+hat&page=3", "https://shop.example/") +
                                  line("/product/12", "https://shop.example/search?query=red%20scarf") +
                                  line("/product/77", "https://shop.example/search?page=3&q=blue+hat") +
                                  line("/product/5", "https://shop.example/search?q=wool+socks&page=1") +
                                  line("/product/6", "https://shop.example/search?q=&page=2") +
                                  line("/", "https://www.google.com/search?q=hats&start=10"));
    const struct {
        std::string options;
        std::vector<std::string> counts;
    } cases[] = {
        {"--engines none --engine " + kShop, {"blue hat 2 40", "red scarf 1 -1", "wool socks 1 0"}},
        {"", {"hats 1 10"}},  // Google alone, as always
    };
    for (const auto& c : cases) {
        const TReportRun run = Report(c.options + " --sort phrase '" + log + "'", dir);
        EXPECT_EQ(run.status, 0) << c.options << ": " << run.err;
        EXPECT_EQ(Counts(run.out), c.counts) << c.options;
        EXPECT_EQ(run.err.rfind(" Parsed 7 lines for ", 0), 0u) << run.err;
    }
}

// A site's own search counts the clicks on its results alone, not what the
// results page loads, asks its scripts for or pages to, and reads a results
// address without a page key as the first page. As an engine row, the same
// row counts every line, as it always did.
TEST(Report, ASiteRowCountsClicksOnItsResults)
{
    velliqor::test::TTempFolder dir;
    const auto line = [](const std::string& request, const std::string& referrer) {
        return "10.0.0.9 - - [12/Dec/2026:10:18:00 +0000] \"" + request + " HTTP/1.1\" 200 512 \"" + referrer +
               "\" \"Mozilla/5.0\"\n";
    };
    const std::string page3 = "https://shop.example/search?q=blue+hat&page=3";
    const std::string scarf = "https://shop.example/search?query=red%20scarf";
    const std::string log = dir.Write(
        "shop.log", line("GET /product/77", page3) + line("GET /static/app.css?v=2", page3) +
                        line("GET /img/HAT.JPG", page3) + line("GET /search?q=blue+hat&page=4", page3) +
                        line("POST /cart/add", page3) + line("GET /product/12", scarf) +
                        line("GET /api/stock?id=12", scarf) + line("GET /search?sort=price&query=red+scarf", scarf) +
                        // A line without a request field counts as any line.
                        "2026-12-12 10:18:00 10.0.0.9 GET /product/5 200 https://shop.example/search?q=wool+socks\n");
    const struct {
        std::string row;
        std::vector<std::string> counts;
    } cases[] = {
        {kShop, {"blue hat 5 40", "red scarf 3 -1", "wool socks 1 -1"}},
        {"'" + kSiteShopRow + "'", {"blue hat 1 40", "red scarf 1 0", "wool socks 1 0"}},
    };
    for (const auto& c : cases) {
        const TReportRun run = Report("--engines none --engine " + c.row + " --sort phrase '" + log + "'", dir);
        EXPECT_EQ(run.status, 0) << c.row << ": " << run.err;
        EXPECT_EQ(Counts(run.out), c.counts) << c.row;
    }
}

// A shop's log whose own search's results, on a host no row names, got 30
// clicks with 6 phrases; what its results pages load besides is no click.
std::string ShopSearchLog()
{
    const std::vector<std::string> phrases = {"blue+hat", "red+scarf", "boots", "belt", "gloves", "rain+coat"};
    std::string log;
    for (int i = 0; i < 30; ++i) {
        const std::string results = "https://www.shop.example/catalogsearch/result/?q=" +
                                    phrases[static_cast<std::size_t>(i) % phrases.size()] +
                                    (i % 3 == 0 ? "" : "&p=" + std::to_string(1 + i % 3));
        for (const std::string& request : {"GET /product-" + std::to_string(i % 4) + ".html", std::string("GET /a.js")})
            log += "10.0.0.9 - - [12/Dec/2026:10:18:00 +0000] \"" + request + " HTTP/1.1\" 200 512 \"" + results +
                   "\" \"Mozilla/5.0\"\n";
    }
    return log;
}

// --find-site-search prints the row of the site's own search, which, given
// back, reads its clicks on results; nothing where there is none; --site
// and the window's stored host name the site.
TEST(Report, FindsTheSitesOwnSearch)
{
    velliqor::test::TTempFolder dir;
    const std::string path = dir.Write("shop.log", ShopSearchLog());
    const std::string log = "'" + path + "'";
    const std::string row = "Magento 2;shop.example/catalogsearch/result/;q=;p=;page1;12;on;;site";
    const TReportRun found = Report("--find-site-search " + log, dir);
    EXPECT_EQ(found.status, 0) << found.err;
    EXPECT_EQ(found.out, row + "\n");
    EXPECT_EQ(found.err,
              "This site's own search was found: /catalogsearch/result/ (q=, pages of 12): 30 clicks, 6 phrases\n");

    const TReportRun given = Report("--engines none --engine '" + row + "' --sort phrase " + log, dir);
    EXPECT_EQ(given.status, 0) << given.err;
    EXPECT_EQ(Counts(given.out), (std::vector<std::string>{"belt 5 0", "blue hat 5 0", "boots 5 24", "gloves 5 12",
                                                           "rain coat 5 24", "red scarf 5 12"}));

    const struct {
        std::string options;
        std::string out;
    } cases[] = {
        {"--find-site-search '" + kSample + "'", ""},
        {"--find-site-search --site other.example " + log, ""},
        {"--find-site-search --site=https://WWW.shop.example/ " + log, row + "\n"},
        {"--find-site-search --settings " + log, ""},
    };
    const std::string folder = dir.Path() + "/config/velliqor";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/user.reg") << "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Velliqor]\n"
                                           "\"SiteHost\"=\"other.example\"\n";
    for (const auto& c : cases) {
        const TReportRun run = Report(c.options, dir);
        EXPECT_EQ(run.status, 0) << c.options << ": " << run.err;
        EXPECT_EQ(run.out, c.out) << c.options;
    }
    for (const std::string options : {"--site 'shop example'", "--find-site-search --save x.vqr",
                                      "--find-site-search --format csv", "--find-site-search --no-site-search"}) {
        const TReportRun run = Report(options + " " + log, dir);
        EXPECT_EQ(run.status, 2) << options;
        EXPECT_EQ(run.out, "") << options;
    }
}

// The window's engines are read, as its view is, only when asked for; the
// options replace them (--engines) or add to them (--engine).
TEST(Report, StartsFromTheStoredEnginesWhenAsked)
{
    velliqor::test::TTempFolder dir;
    const std::string folder = dir.Path() + "/config/velliqor";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/user.reg") << "REGEDIT4\n\n"
                                           "[HKEY_CURRENT_USER\\Software\\Velliqor\\Engines]\n"
                                           "not a value\n"
                                           "\"0\"=\"Bing;bing.com;q=;first=;index1;10;on\"\n"
                                           "\"1\"=\"Broken;;q=;;offset;10;on\"\n"
                                           "\"2\"=\"Google;google.;q=;start=;offset;10;off\"\n";
    // Each told once, though the file is read for the view and the engines.
    const std::string fileWarning = "velliqor: warning: " + folder +
                                    "/user.reg line 4 cannot be parsed (the line is "
                                    "neither a key nor a value); it is skipped\n";
    const std::string rowWarning =
        "velliqor: warning: the value \"1\" of HKEY_CURRENT_USER\\Software\\Velliqor\\Engines "
        "is no engine row (the host text is empty); it is skipped\n";
    const std::string bing = "Bing;bing.com;q=;first=;index1;10;on";
    const std::string googleOff = "Google;google.;q=;start=;offset;10;off";
    const struct {
        std::string options;
        std::vector<std::string> rows;
        std::string warnings;
    } cases[] = {
        {"--settings", {bing, googleOff}, fileWarning + rowWarning},
        {"--settings --engine " + kShop,
         {bing, googleOff, "Shop;shop.example/search;q=,query=;page=;page1;20;on"},
         fileWarning + rowWarning},
        {"--settings --engines google", {kGoogleRow}, fileWarning},
        {"", {kGoogleRow}, ""},  // the built-in table: only its first row is on
    };
    for (const auto& c : cases) {
        const TReportRun run = Report("--list-engines " + c.options, dir);
        EXPECT_EQ(run.status, 0) << c.options;
        std::vector<std::string> rows;
        std::istringstream lines(run.out);
        for (std::string row; std::getline(lines, row);) {
            if (c.options.empty() && row != kGoogleRow) continue;
            rows.push_back(row);
        }
        EXPECT_EQ(rows, c.rows) << c.options;
        EXPECT_EQ(run.err, c.warnings) << c.options;
    }

    const std::string log = dir.Write("mixed.log", "a \"https://www.bing.com/search?q=kites&first=11\"\n"
                                                   "b \"https://www.google.com/search?q=hats&start=10\"\n");
    EXPECT_EQ(Counts(Report("--settings '" + log + "'", dir).out), std::vector<std::string>{"kites 1 10"});
    EXPECT_EQ(Counts(Report("'" + log + "'", dir).out), std::vector<std::string>{"hats 1 10"});
}

TEST(Report, HelpTellsOfTheEnginesAndASiteSearch)
{
    velliqor::test::TTempFolder dir;
    const TReportRun help = Report("--help", dir);
    EXPECT_EQ(help.status, 0);
    for (const char* mention :
         {"--engines LIST", "--engine ROW", "--list-engines", "NAME;HOST;KEYS;POSKEY;MEANING;SIZE",
          "site makes the row", "--engine 'Shop;shop.example/search;q=,query=;page=;page1;20;on;;site' \\\n"})
        EXPECT_NE(help.out.find(mention), std::string::npos) << mention;
}

// Files that are not quite what they seem: what is read past is told on
// standard error while the log in it is read; what cannot be read fails
// with the reason. One line each, in the voice of the other messages.
TEST(Report, TellsOfWhatItReadsPastAndWhyItCannotRead)
{
    namespace test = velliqor::test;
    test::TTempFolder dir;
    const std::string sample = ReadFile(kSample);
    const std::string expected = ReadFile(std::string(VELLIQOR_FIXTURES) + "/sample.expected");
    const std::string tail = "127.0.0.1 - - \"GET / HTTP/1.1\" 200 -\n";
    const std::string ignored = "Ignored " + std::to_string(tail.size()) + " bytes after the compressed data in ";
    std::string bzip2Damaged = test::CompressedBy("bzip2 -c", [] {
        std::string text;
        for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i * 7919 % 1000) + "\n";
        return text;
    }());
    for (std::size_t i = bzip2Damaged.size() / 2; i < bzip2Damaged.size() / 2 + 64; ++i) bzip2Damaged[i] ^= 0x55;
    const std::string fifo = dir.Path() + "/pipe.log";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    const struct {
        const char* name;
        std::string bytes;  // the file's; none: `path` is named as it is
        bool standardInput;
        int status;
        std::string message;  // naming the file as PATH; empty for none
        std::string out;
    } cases[] = {
        {"text after a gzip file", test::Gzip(sample) + tail, false, 0, ignored + "file \"PATH\"", expected},
        {"text after gzip data on standard input", test::Gzip(sample) + tail, true, 0, ignored + "standard input",
         expected},
        {"text after a bzip2 file", test::CompressedBy("bzip2 -c", sample) + tail, false, 0, ignored + "file \"PATH\"",
         expected},
        {"a zip file named .gz", std::string("PK\x03\x04\x14\0\0\0\x08\0\n", 11) + sample, false, 0,
         "File \"PATH\" does not look like text", expected},
        {"a gzip name longer than standard input's first block", test::GzipNamed(sample, std::string(200 * 1024, 'n')),
         true, 0, "", expected},
        {"gzip cut inside its magic number", "\x1F\x8B", false, 1, "Cannot read file \"PATH\": unexpected end of file",
         ""},
        {"xz cut inside its magic number on standard input",
         "\xFD"
         "7zXZ",
         true, 1, "Cannot read standard input: unexpected end of file", ""},
        {"a gzip header whose CRC does not match", test::GzipNamed(sample, "access.log", test::THeaderCrc::Wrong),
         false, 1, "Cannot read file \"PATH\": header crc mismatch", ""},
        {"a gzip header whose CRC matches", test::GzipNamed(sample, "access.log", test::THeaderCrc::Matching), false, 0,
         "", expected},
        {"damaged bzip2 data", bzip2Damaged, false, 1, "Cannot read file \"PATH\": Data is corrupt", ""},
        {"a pipe named as a file", "", false, 1,
         "Cannot open file \"PATH\": Not a regular file; to read a pipe, name it as - and redirect it to standard "
         "input",
         ""},
        {"a file of /proc", "", false, 0, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = std::string(c.name) == "a pipe named as a file" ? fifo : "/proc/self/status";
        if (!c.bytes.empty()) path = dir.Write("access.log", c.bytes);
        const TReportRun run = Report(c.standardInput ? "- <'" + path + "'" : "'" + path + "'", dir);
        EXPECT_EQ(run.status, c.status) << run.err;
        EXPECT_EQ(run.out, c.out);
        std::string message = c.message;
        if (const std::size_t at = message.find("PATH"); at != std::string::npos) message.replace(at, 4, path);
        const std::string told = message.empty() ? "" : "velliqor-report: " + message + "\n";
        if (c.status == 0) {
            EXPECT_EQ(run.err.substr(0, told.size() + 8), told + " Parsed ");
        } else {
            EXPECT_EQ(run.err, told);
        }
    }
}

// A file name may hold control bytes. On a terminal the messages show them
// as escapes, as the phrases are shown; elsewhere they are kept as they are.
TEST(Report, ShowsControlBytesOfFileNamesEscapedOnATerminal)
{
    velliqor::test::TTempFolder dir;
    const std::string hostile = "red\x1B[31m\x07";
    const std::string shown = "red\\x1B[31m\\x07";
    const std::string missing = dir.Path() + "/" + hostile + ".log";
    const std::string trailing = dir.Write(hostile + ".gz", velliqor::test::Gzip(ReadFile(kSample)) + "\n");
    // CSI as an 8-bit terminal reads it, and a right-to-left override.
    const std::string reordering = "csi\x9B"
                                   "2J\xE2\x80\xAE"
                                   "gol";
    const struct {
        std::string path;
        std::string name;  // the bytes that must not reach a terminal
        int status;
        std::string message;  // as a terminal shows it
    } cases[] = {
        {missing, hostile, 1, "Cannot open file \"" + dir.Path() + "/" + shown + ".log\": No such file or directory"},
        {trailing, hostile, 0,
         "Ignored 1 byte after the compressed data in file \"" + dir.Path() + "/" + shown + ".gz\""},
        {dir.Path() + "/" + reordering + ".log", reordering, 1,
         "Cannot open file \"" + dir.Path() + "/csi\\x9B2J\\xE2\\x80\\xAEgol.log\": No such file or directory"},
    };
    for (const auto& c : cases) {
        const TReportRun terminal = RunOnTerminal({c.path}, dir, STDERR_FILENO);
        EXPECT_EQ(terminal.status, c.status);
        EXPECT_NE(terminal.out.find("velliqor-report: " + c.message + "\n"), std::string::npos) << terminal.out;
        EXPECT_EQ(terminal.out.find(c.name), std::string::npos) << "the name's own bytes reached the terminal";

        const TReportRun piped = Report("'" + c.path + "'", dir);
        EXPECT_NE(piped.err.find(c.path), std::string::npos) << "elsewhere the name is kept: " << piped.err;
    }
}

// A dated log: two spellings of one phrase on different days, a year's
// end, a line without a timestamp. Each line is kept with its day.
struct TDatedLine {
    std::string day;  // YYYY-MM-DD; empty: none
    std::string text;
};

std::vector<TDatedLine> DatedLog()
{
    const struct {
        std::string day, stamp, referrer;
    } lines[] = {
        {"2024-02-28", "[28/Feb/2024:23:59:59 +0100]", "q=Red+Shoes&start=10"},
        {"2024-02-29", "[29/Feb/2024:08:00:00 +0100]", "q=red+shoes&start=10"},
        {"2024-02-29", "[29/Feb/2024:09:00:00 +0100]", "q=blue+hat&start=30"},
        {"", "-", "q=blue+hat&start=30"},
        {"2024-03-01", "[01/Mar/2024:00:00:00 +0100]", "q=red+shoes&start=10"},
        {"2024-03-01", "[01/Mar/2024:00:00:01 +0100]", "q=green"},
        {"2024-03-04", "[04/Mar/2024:10:00:00 +0100]", "q=blue+hat&start=0"},
        {"2024-03-04", "[04/Mar/2024:10:00:01 +0100]", "q=red+shoes&start=20"},
        {"2024-12-29", "[29/Dec/2024:10:00:00 +0100]", "q=green"},
        {"2024-12-30", "[30/Dec/2024:10:00:00 +0100]", "q=green"},
        {"2025-01-01", "[01/Jan/2025:10:00:00 +0100]", "q=Blue+Hat&start=30"},
    };
    std::vector<TDatedLine> log;
    for (const auto& line : lines) {
        log.push_back({line.day, "10.0.0.1 - - " + line.stamp +
                                     " \"GET / HTTP/1.1\" 200 5 \"https://www.google.com/search?" + line.referrer +
                                     "\" \"Mozilla/5.0\"\n"});
        log.push_back({line.day, "10.0.0.2 - - " + line.stamp + " \"GET /a HTTP/1.1\" 200 5 \"-\" \"Mozilla/5.0\"\n"});
    }
    return log;
}

std::string LinesOf(const std::vector<TDatedLine>& log, const std::string& first, const std::string& last)
{
    std::string text;
    for (const TDatedLine& line : log) {
        if (!line.day.empty() && line.day >= first && line.day <= last) text += line.text;
    }
    return text;
}

// The options of a span of days, where a day given is "" for none.
std::string SpanOptions(const std::string& since, const std::string& until)
{
    return (since.empty() ? "" : "--since " + since + " ") + (until.empty() ? "" : "--until=" + until + " ");
}

// The report of a span of days is the report of a file of only its lines,
// in every format and under other options.
TEST(Report, ASpanOfDaysIsALoadOfItsLines)
{
    velliqor::test::TTempFolder dir;
    const auto log = DatedLog();
    const std::string whole = dir.Write("whole.log", LinesOf(log, "0000", "9999") + log[6].text + log[7].text);
    const struct {
        std::string since, until, others;
    } cases[] = {
        {"2024-02-29", "", ""},
        {"", "2024-02-29", ""},
        {"2024-03-01", "2024-03-04", ""},
        {"2024-03-01", "2024-03-01", "--format csv"},
        {"2024-02-29", "2024-12-31", "--format json --sort hits"},
        {"2024-01-01", "", "--hide-single-words --reverse"},
        {"2026-01-01", "", ""},
    };
    for (const auto& c : cases) {
        const std::string only =
            dir.Write("only.log", LinesOf(log, c.since.empty() ? "0000" : c.since, c.until.empty() ? "9999" : c.until));
        const TReportRun ranged = Report(SpanOptions(c.since, c.until) + c.others + " '" + whole + "'", dir);
        const TReportRun loaded = Report(c.others + " '" + only + "'", dir);
        EXPECT_EQ(ranged.status, 0) << ranged.err;
        EXPECT_EQ(ranged.out, loaded.out) << c.since << ".." << c.until << " " << c.others;
    }
    // The line without a timestamp is counted in the whole, and told.
    const TReportRun all = Report("'" + whole + "'", dir);
    EXPECT_NE(all.out.find("\tblue hat\t3\t30\t"), std::string::npos) << all.out;
    EXPECT_NE(all.err.find(" lines/sec; 1 line without a date\n"), std::string::npos) << all.err;
    const std::string datedOnly = dir.Write("dated.log", LinesOf(log, "0000", "9999"));
    const TReportRun dated = Report("'" + datedOnly + "'", dir);
    EXPECT_EQ(dated.err.find("without a date"), std::string::npos) << dated.err;
}

// One block per period, oldest first, each the report of only that
// period's lines (within the span asked for), with the period first on
// every row.
TEST(Report, EachPeriodIsABlockAsALoadOfItsLines)
{
    velliqor::test::TTempFolder dir;
    const auto log = DatedLog();
    std::string all;
    for (const TDatedLine& line : log) all += line.text;
    const std::string whole = dir.Write("whole.log", all);
    struct TBlock {
        std::string period, first, last;  // the days of the period's lines
    };
    const struct {
        std::string by, since, until, others;
        std::vector<TBlock> blocks;
    } cases[] = {
        {"day",
         "",
         "2024-03-01",
         "",
         {{"2024-02-28", "2024-02-28", "2024-02-28"},
          {"2024-02-29", "2024-02-29", "2024-02-29"},
          {"2024-03-01", "2024-03-01", "2024-03-01"}}},
        {"week",
         "",
         "",
         "",
         {{"2024-W09", "2024-02-26", "2024-03-03"},
          {"2024-W10", "2024-03-04", "2024-03-10"},
          {"2024-W52", "2024-12-23", "2024-12-29"},
          {"2025-W01", "2024-12-30", "2025-01-05"}}},
        {"month",
         "2024-02-29",
         "",
         "--sort phrase",
         {{"2024-02", "2024-02-29", "2024-02-29"},
          {"2024-03", "2024-03-01", "2024-03-31"},
          {"2024-12", "2024-12-01", "2024-12-31"},
          {"2025-01", "2025-01-01", "2025-01-31"}}},
        {"year", "", "", "", {{"2024", "2024-01-01", "2024-12-31"}, {"2025", "2025-01-01", "2025-12-31"}}},
    };
    for (const auto& c : cases) {
        const TReportRun run =
            Report("--by " + c.by + " " + SpanOptions(c.since, c.until) + c.others + " '" + whole + "'", dir);
        EXPECT_EQ(run.status, 0) << run.err;
        std::string expected;
        for (const TBlock& block : c.blocks) {
            const TReportRun alone =
                Report(c.others + " '" + dir.Write("only.log", LinesOf(log, block.first, block.last)) + "'", dir);
            std::istringstream rows(alone.out);
            for (std::string row; std::getline(rows, row);) expected += block.period + "\t" + row + "\n";
        }
        EXPECT_EQ(run.out, expected) << c.by;
    }
}

TEST(Report, PeriodsAndDaysInCsvAndJson)
{
    velliqor::test::TTempFolder dir;
    std::string all;
    for (const TDatedLine& line : DatedLog()) all += line.text;
    const std::string whole = dir.Write("whole.log", all);
    const TReportRun csv = Report("--by year --format csv '" + whole + "'", dir);
    EXPECT_EQ(csv.out.substr(0, csv.out.find('\n') + 1), "Period,N,Search phrase,Hits,Position,Score\r\n");
    EXPECT_NE(csv.out.find("\r\n2025,1,Blue Hat,1,30,"), std::string::npos) << csv.out;

    const TReportRun json = Report(
        "--by month --since 2024-03-01 --until 2024-03-31 --format json --days --sort phrase '" + whole + "'", dir);
    EXPECT_EQ(json.out, "[\n"
                        "{\"period\":\"2024-03\",\"phrase\":\"blue hat\",\"hits\":1,\"position\":0,\"score\":0.0000,"
                        "\"days\":{\"2024-03-04\":1}},\n"
                        "{\"period\":\"2024-03\",\"phrase\":\"green\",\"hits\":1,\"position\":null,\"score\":0.0000,"
                        "\"days\":{\"2024-03-01\":1}},\n"
                        "{\"period\":\"2024-03\",\"phrase\":\"red shoes\",\"hits\":1,\"position\":10,\"score\":2.3026,"
                        "\"days\":{\"2024-03-01\":1}},\n"
                        "{\"period\":\"2024-03\",\"phrase\":\"red shoes\",\"hits\":1,\"position\":20,\"score\":2.9957,"
                        "\"days\":{\"2024-03-04\":1}}\n"
                        "]\n");
    // The whole table's days leave out the line without one.
    const TReportRun days = Report("--format json --days --include 'blue hat' '" + whole + "'", dir);
    EXPECT_NE(days.out.find("\"phrase\":\"blue hat\",\"hits\":3,\"position\":30,"), std::string::npos) << days.out;
    EXPECT_NE(days.out.find("\"days\":{\"2024-02-29\":1,\"2025-01-01\":1}}"), std::string::npos) << days.out;
    // No dated line: no block, and the forms stay whole.
    const TReportRun none = Report("--by day --format json '" + whole + "' --since 2030-01-01", dir);
    EXPECT_EQ(none.out, "[]\n");
}

// The daily job: one results file that each run adds a day's log to, read
// and written by the same run, reports what a run over all the logs does.
TEST(Report, AResultsFileGrowsByTheLogsAddedToIt)
{
    velliqor::test::TTempFolder dir;
    std::vector<std::string> days;
    std::string all;
    for (const TDatedLine& line : DatedLog()) {
        days.push_back(dir.Write("day" + std::to_string(days.size()) + ".log", line.text));
        all += "'" + days.back() + "' ";
    }
    const std::string kept = dir.Path() + "/all.vqr";
    for (std::size_t i = 0; i < days.size(); ++i) {
        const std::string inputs = (i == 0 ? "" : "'" + kept + "' ") + "'" + days[i] + "'";
        const TReportRun save = Report("--save '" + kept + "' " + inputs, dir);
        EXPECT_EQ(save.status, 0) << save.err;
        // Nothing is written but the file.
        EXPECT_EQ(save.out, "");
        EXPECT_EQ(save.err, "");
    }
    for (const std::string options : {"", "--format json --days --by month ", "--engines all --since 2024-03-01 "}) {
        const TReportRun fromKept = Report(options + "'" + kept + "'", dir);
        const TReportRun fromLogs = Report(options + all, dir);
        EXPECT_EQ(fromKept.status, 0) << fromKept.err;
        EXPECT_EQ(fromKept.out, fromLogs.out) << options;
        const auto lines = [](const std::string& err) { return err.substr(0, err.find(" for ")); };
        EXPECT_EQ(lines(fromKept.err), lines(fromLogs.err)) << options;
        EXPECT_FALSE(fromKept.out.empty());
    }

    // With a format named, the report comes as without --save.
    const TReportRun both = Report("--format tsv --save '" + dir.Path() + "/again.vqr' " + all, dir);
    EXPECT_EQ(both.out, Report(all, dir).out);
    EXPECT_EQ(both.err.rfind(" Parsed ", 0), 0u) << both.err;
}

// A run that fails after its load leaves the results file as it was: the
// next day's retry would count the day twice otherwise.
TEST(Report, ARunThatFailsLeavesTheResultsFileAsItWas)
{
    velliqor::test::TTempFolder dir;
    const std::string kept = dir.Path() + "/all.vqr";
    ASSERT_EQ(Report("--save '" + kept + "' '" + kSample + "'", dir).status, 0);
    const std::string before = ReadFile(kept);
    const std::string day = dir.Write("day2.log", ReadFile(kSample));
    const std::string addDay = "--save '" + kept + "' '" + kept + "' '" + day + "'";
    const struct {
        std::string options;
        std::string output;
    } failing[] = {
        {"--chart '" + dir.Path() + "/none/chart.png'", ""},  // a chart that cannot be written
        {"--format tsv", "/dev/full"},                        // a report that cannot be written
    };
    for (const auto& c : failing) {
        EXPECT_EQ(Report(c.options + " " + addDay, dir, "", c.output).status, 1) << c.options;
        EXPECT_EQ(ReadFile(kept), before) << c.options;
    }
    ASSERT_EQ(Report(addDay, dir).status, 0);
    EXPECT_NE(ReadFile(kept), before);
}

// A results file gzip'ed after its save, as a file or on standard input,
// gives the report the file itself gives.
TEST(Report, AResultsFileGzippedAfterItsSaveIsReadAsOne)
{
    velliqor::test::TTempFolder dir;
    const std::string kept = dir.Path() + "/sample.vqr";
    ASSERT_EQ(Report("--save '" + kept + "' '" + kSample + "'", dir).status, 0);
    const std::string packed = dir.Write("sample.vqr.gz", velliqor::test::Gzip(ReadFile(kept)));
    const TReportRun plain = Report("'" + kept + "'", dir);
    EXPECT_EQ(plain.out, ReadFile(std::string(VELLIQOR_FIXTURES) + "/sample.expected"));
    for (const std::string& input : {"'" + packed + "'", "- <'" + packed + "'"}) {
        const TReportRun run = Report(input, dir);
        EXPECT_EQ(run.status, 0) << input;
        EXPECT_EQ(run.out, plain.out) << input;
        EXPECT_EQ(run.err.rfind(" Parsed 6 lines for ", 0), 0u) << run.err;
    }
}

TEST(Report, AResultsFileThatCannotBeWrittenOrReadFails)
{
    velliqor::test::TTempFolder dir;
    const std::string missing = dir.Path() + "/no/such.vqr";
    const TReportRun unwritable = Report("--save '" + missing + "' '" + kSample + "'", dir);
    EXPECT_EQ(unwritable.status, 1);
    EXPECT_EQ(unwritable.err, "velliqor-report: Cannot write file \"" + missing + "\": No such file or directory\n");

    const std::string kept = dir.Path() + "/sample.vqr";
    ASSERT_EQ(Report("--save '" + kept + "' '" + kSample + "'", dir).status, 0);
    const std::string bytes = ReadFile(kept);
    const std::string cut = dir.Write("cut.vqr", bytes.substr(0, bytes.size() - 1));
    const TReportRun broken = Report("'" + kSample + "' '" + cut + "'", dir);
    EXPECT_EQ(broken.status, 1);
    EXPECT_EQ(broken.out, "");
    EXPECT_EQ(broken.err, "velliqor-report: Cannot read file \"" + cut + "\": results file cut short\n");

    const TReportRun usage = Report("--save - '" + kSample + "'", dir);
    EXPECT_EQ(usage.status, 2);
}

// A rename would put the results file where a device, a FIFO or a looping
// link was (--save /dev/stdout, say): the save is refused instead.
TEST(Report, ASaveOverWhatIsNoRegularFileIsRefused)
{
    velliqor::test::TTempFolder dir;
    std::filesystem::create_directory(dir.Path() + "/nodes");
    for (const velliqor::test::TNoFileName& name : velliqor::test::MakeNamesOfNoFile(dir.Path() + "/nodes")) {
        const std::string before = velliqor::test::NodeIdentity(name.Path);
        const TReportRun save = Report("--save '" + name.Path + "' '" + kSample + "'", dir);
        EXPECT_EQ(save.status, 1) << name.Path;
        EXPECT_EQ(save.err, "velliqor-report: Cannot write file \"" + name.Path + "\": " + name.Reason + "\n");
        EXPECT_EQ(velliqor::test::NodeIdentity(name.Path), before) << name.Path;
    }
}

// Each line of a report that holds `separator`, from it on: without the row
// number, which the rows before it decide (JSON's objects have none, and
// its brackets stand on lines of their own).
std::vector<std::string> WithoutRowNumbers(const std::string& report, char separator)
{
    std::vector<std::string> rows;
    std::istringstream lines(report);
    for (std::string line; std::getline(lines, line);) {
        if (const std::size_t at = line.find(separator); at != std::string::npos) rows.push_back(line.substr(at));
    }
    return rows;
}

// A log of Google's and Bing's clicks without a phrase, Google 4 at no
// position and 1 at 20, Bing 2, and of their phrases where asked for.
std::string ClicksLog(bool phrases)
{
    const auto line = [](const std::string& referrer) {
        return "10.0.0.9 - - [12/Dec/2026:10:18:00 +0000] \"GET / HTTP/1.1\" 200 512 \"" + referrer +
               "\" \"Mozilla/5.0\"\n";
    };
    std::string log;
    if (phrases) {
        for (int i = 0; i < 3; ++i) log += line("https://www.google.com/search?q=red+shoes&start=10");
        for (int i = 0; i < 2; ++i) log += line("https://www.google.com/search?q=hat");
        log += line("https://www.bing.com/search?q=boots&first=1");
    }
    for (int i = 0; i < 4; ++i) log += line("https://www.google.com/");
    log += line("https://www.google.de/?start=20");
    for (int i = 0; i < 2; ++i) log += line("https://www.bing.com/");
    return log + line("-") + line("https://example.org/");
}

// Asked for, an engine's clicks without a phrase are rows of an empty phrase
// beside the phrase rows, which stay exactly as they are without them, in
// every format; scored by the phrase rows' maxima alone (3 hits, position
// 10), and marked "provided": false in JSON alone.
TEST(Report, ClicksWithoutAPhraseBesideTheSamePhraseRows)
{
    velliqor::test::TTempFolder dir;
    const std::string path = dir.Write("access.log", ClicksLog(true));
    const std::string log = "'" + path + "'";
    const struct {
        const char* format;
        char separator;
        std::vector<std::string> clicks;  // sorted
    } cases[] = {
        {"tsv", '\t', {"\t\t1\t20\t4.0943\tGoogle", "\t\t2\t-1\t0.6931\tBing", "\t\t4\t-1\t1.3863\tGoogle"}},
        {"csv", ',', {",,1,20,4.0943,Google\r", ",,2,,0.6931,Bing\r", ",,4,,1.3863,Google\r"}},
        {"json",
         '{',
         {"{\"phrase\":\"\",\"provided\":false,\"hits\":1,\"position\":20,\"score\":4.0943,\"engine\":\"Google\"}",
          "{\"phrase\":\"\",\"provided\":false,\"hits\":2,\"position\":null,\"score\":0.6931,\"engine\":\"Bing\"}",
          "{\"phrase\":\"\",\"provided\":false,\"hits\":4,\"position\":null,\"score\":1.3863,\"engine\":\"Google\"}"}},
    };
    for (const auto& c : cases) {
        const std::string options = std::string("--engines google,bing --format ") + c.format + " ";
        const TReportRun without = Report(options + log, dir);
        const TReportRun with = Report("--not-provided " + options + log, dir);
        ASSERT_EQ(with.status, 0) << with.err;
        EXPECT_EQ(with.err.rfind(" Parsed 15 lines for ", 0), 0u) << with.err;
        EXPECT_EQ(with.err.find("\n"), with.err.size() - 1) << "the summary alone: " << with.err;
        std::vector<std::string> phraseRows;
        std::vector<std::string> clickRows;
        for (std::string row : WithoutRowNumbers(with.out, c.separator)) {
            // The separator between JSON's objects is no part of them.
            if (c.separator == '{' && row.ends_with(",")) row.pop_back();
            const bool click = c.separator == '{' ? row.find("\"provided\"") != std::string::npos
                                                  : row.starts_with(std::string(2, c.separator));
            (click ? clickRows : phraseRows).push_back(row);
        }
        std::vector<std::string> expected;
        for (std::string row : WithoutRowNumbers(without.out, c.separator)) {
            if (c.separator == '{' && row.ends_with(",")) row.pop_back();
            expected.push_back(row);
        }
        EXPECT_EQ(phraseRows, expected) << c.format;
        std::sort(clickRows.begin(), clickRows.end());
        EXPECT_EQ(clickRows, c.clicks) << c.format;
    }
}

// A report of no row tells why in one line after the summary: the lines
// read and the clicks each engine sent without a phrase.
TEST(Report, AReportOfNoRowTellsWhy)
{
    velliqor::test::TTempFolder dir;
    const std::string path = dir.Write("clicks.log", ClicksLog(false));
    const std::string log = "'" + path + "'";
    const struct {
        std::string options;
        std::string told;  // after the summary; empty: nothing
    } cases[] = {
        {"", "No search phrase in 9 lines read. 5 search engine clicks came without a phrase: Google 5. "
             "--not-provided shows them.\n"},
        {"--engines bing,google ", "No search phrase in 9 lines read. 7 search engine clicks came without a phrase: "
                                   "Google 5, Bing 2. --not-provided shows them.\n"},
        {"--engines none ", "No search phrase in 9 lines read.\n"},
        {"--not-provided ", ""},
    };
    for (const auto& c : cases) {
        const TReportRun run = Report(c.options + log, dir);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out.empty(), !c.told.empty()) << c.options;
        EXPECT_EQ(run.err.rfind(" Parsed 9 lines for ", 0), 0u) << run.err;
        EXPECT_EQ(run.err.substr(run.err.find('\n') + 1), c.told) << c.options;
    }

    // The site's own search found, as --find-site-search tells it.
    std::string shop;
    const char* const phrases[] = {"blue+hat", "red+scarf", "boots", "belt", "gloves", "rain+coat"};
    for (int i = 0; i < 30; ++i) {
        shop += "192.0.2.1 - - [03/Mar/2025:10:00:00 +0000] \"GET /product-" + std::to_string(i % 4) +
                ".html HTTP/1.1\" 200 5 \"https://www.shop.example/catalogsearch/result/?q=" + phrases[i % 6] +
                "&p=" + std::to_string(1 + i % 3) + "\" \"Mozilla/5.0\"\n";
    }
    const std::string shopPath = dir.Write("shop.log", shop);
    const std::string shopLog = "'" + shopPath + "'";
    const TReportRun found = Report("--find-site-search " + shopLog, dir);
    ASSERT_EQ(found.err.rfind("This site's own search was found: ", 0), 0u) << found.err;
    const TReportRun run = Report(shopLog, dir);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.substr(run.err.find('\n') + 1), "No search phrase in 30 lines read. " + found.err);
    // Not looked for: not offered.
    const TReportRun notLooked = Report("--no-site-search " + shopLog, dir);
    EXPECT_EQ(notLooked.out, "");
    EXPECT_EQ(notLooked.err.substr(notLooked.err.find('\n') + 1), "No search phrase in 30 lines read.\n");
}

}  // namespace
