/*
 * Turns the argument list into TOptions and throws EUsageError on anything malformed, so main can
 * print the reason and the usage. Counts accept a k or M suffix, numbers must be consumed whole
 * and be finite, and each option checks its own range as it is parsed. Options may be written as
 * "--name value" or "--name=value". Once all are read, a --days span becomes the clock's mean
 * step.
 */
#include "options.h"

#include <charconv>
#include <cmath>

namespace velliqor::loggen {

namespace {

// A count, with an optional k or M suffix (thousands, millions).
std::int64_t ParseCount(const std::string& name, const std::string& text)
{
    std::int64_t value = 0;
    const char* const end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data(), end, value);
    std::int64_t scale = 1;
    // Only one suffix character may follow the digits: "12k" gives 12000 and "3M" gives 3000000,
    // while "12kb" and "12m" are rejected.
    if (rest != end && rest + 1 == end && (*rest == 'k' || *rest == 'K')) {
        scale = 1000;
    } else if (rest != end && rest + 1 == end && *rest == 'M') {
        scale = 1000000;
    } else if (rest != end) {
        throw EUsageError(name + ": not a count: " + text);
    }
    // This check comes after the suffix, so an empty text or a bare "k" is also rejected, because
    // from_chars reports an error when there are no digits. A leading minus fails the value check.
    if (error != std::errc() || value < 0) throw EUsageError(name + ": not a count: " + text);
    return value * scale;
}

double ParseNumber(const std::string& name, const std::string& text)
{
    std::size_t used = 0;
    double value = 0;
    try {
        // std::stod throws on text with no number or a number out of range. used is then reset to
        // 0, so the check below rejects it.
        value = std::stod(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // The whole text must be consumed: "1.5x" stops after 3 of its 4 characters and fails.
    // Infinities and NaN, which stod accepts, fail the finiteness test.
    if (used != text.size() || text.empty() || !std::isfinite(value)) {
        throw EUsageError(name + ": not a number: " + text);
    }
    return value;
}

}  // namespace

const char* UsageText()
{
    return "usage: velliqor-loggen [options]\n"
           "Writes a synthetic web-server access log (Combined Log Format) with search\n"
           "referrers; the same options and seed give the same bytes.\n"
           "  --lines N            lines to write (default 1000000; k and M suffixes)\n"
           "  --search-percent P   share of lines with a results-page referrer (default 10)\n"
           "  --phrases D          distinct phrases (default 50000)\n"
           "  --days N             spread the time stamps over about N days (default: 8 ms a line)\n"
           "  --zipf S             popularity exponent of the phrases (default 0.9)\n"
           "  --seed N             seed (default 1)\n"
           "  --gzip               write gzip\n"
           "  --level L            gzip level 1..9 (default 6)\n"
           "  -o, --output FILE    output file; '-' or none is stdout\n"
           "  --stats              print to stderr what a correct reader should count\n";
}

TOptions ParseOptions(const std::vector<std::string>& arguments)
{
    TOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string name = arguments[i];
        std::string value;
        bool hasValue = false;
        // Only a "--" option splits at '='. "--lines=5k" gives the name "--lines" and the value
        // "5k", while "-o=x" stays whole and is reported as unknown.
        if (const auto eq = name.find('='); name.starts_with("--") && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
            hasValue = true;
        }
        // Takes the '=' value if there was one. Otherwise it consumes the next argument and
        // advances i so the loop skips it. A missing last value throws.
        const auto takeValue = [&]() -> const std::string& {
            if (!hasValue) {
                if (i + 1 >= arguments.size()) throw EUsageError(name + " needs a value");
                value = arguments[++i];
                hasValue = true;
            }
            return value;
        };

        if (name == "--lines") {
            options.Lines = ParseCount(name, takeValue());
        } else if (name == "--search-percent") {
            options.Shape.SearchPercent = ParseNumber(name, takeValue());
            if (options.Shape.SearchPercent < 0 || options.Shape.SearchPercent > 100) {
                throw EUsageError("--search-percent must lie in 0..100");
            }
        } else if (name == "--phrases") {
            const std::int64_t phrases = ParseCount(name, takeValue());
            if (phrases < 1 || phrases > 100000000) throw EUsageError("--phrases must lie in 1..100M");
            options.Shape.Phrases = static_cast<std::uint32_t>(phrases);
        } else if (name == "--zipf") {
            options.Shape.ZipfExponent = ParseNumber(name, takeValue());
            if (options.Shape.ZipfExponent <= 0) throw EUsageError("--zipf must be above 0");
        } else if (name == "--seed") {
            options.Shape.Seed = static_cast<std::uint64_t>(ParseCount(name, takeValue()));
        } else if (name == "--days") {
            options.Days = ParseCount(name, takeValue());
            if (options.Days < 1 || options.Days > 100000) throw EUsageError("--days must lie in 1..100000");
        } else if (name == "--gzip") {
            options.Gzip = true;
        } else if (name == "--level") {
            options.Level = static_cast<int>(ParseCount(name, takeValue()));
            if (options.Level < 1 || options.Level > 9) throw EUsageError("--level must lie in 1..9");
        } else if (name == "-o" || name == "--output") {
            options.Output = takeValue();
        } else if (name == "--stats") {
            options.Stats = true;
        } else if (name == "-h" || name == "--help") {
            options.Help = true;
        } else {
            throw EUsageError("unknown option: " + arguments[i]);
        }
        // This check runs after the branch, so a flag written as "--stats=1" is rejected even
        // though it was already set. "-h" can never carry a value, since only "--" options split.
        if (hasValue && (name == "--gzip" || name == "--stats" || name == "--help")) {
            throw EUsageError(name + " takes no value");
        }
    }
    // The mean step is known only once the line count is.
    if (options.Days > 0 && options.Lines > 0)
        options.Shape.MeanStepMilliseconds =
            static_cast<std::uint64_t>(options.Days) * 86400000 / static_cast<std::uint64_t>(options.Lines);
    // With --days 1 and 1M lines, the mean step above is 86400000 / 1000000 = 86 ms. The integer
    // division rounds down, to 0 when there are more lines than milliseconds in the span, and then
    // every stamp is the same.
    return options;
}

}  // namespace velliqor::loggen
