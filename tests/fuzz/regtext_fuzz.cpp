// The settings file parser over arbitrary text: it refuses a text that is no
// registry file as a whole and skips the lines of one that it cannot read;
// a skipped line adds nothing to the document; what it reads is written back
// as text that parses, with nothing skipped, to the same document and is
// written back unchanged.

#include "fuzzcheck.h"
#include "settings/regdocument.h"

#include <algorithm>
#include <string>

namespace {

// The text without the skipped lines (their first lines: what went on with
// a skipped value is then a stray line, itself skipped).
std::string WithoutSkippedLines(std::string_view text, const std::vector<velliqor::TRegSkippedLine>& skipped)
{
    std::string kept;
    std::size_t start = 0;
    std::size_t next = 0;
    for (int number = 1; start < text.size(); ++number, start = next) {
        const std::size_t end = text.find('\n', start);
        next = end == std::string_view::npos ? text.size() : end + 1;
        const bool skip = std::any_of(skipped.begin(), skipped.end(),
                                      [&](const velliqor::TRegSkippedLine& line) { return line.Line == number; });
        if (!skip) kept.append(text.substr(start, next - start));
    }
    return kept;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const velliqor::TRegParseResult parsed = velliqor::ParseRegText(text);
    if (!parsed.Ok) {
        FUZZ_CHECK(parsed.ErrorLine >= 1 && !parsed.Error.empty());
        FUZZ_CHECK(parsed.Document.Keys().empty() && parsed.Skipped.empty());
        return 0;
    }
    int previous = 0;
    for (const velliqor::TRegSkippedLine& line : parsed.Skipped) {
        FUZZ_CHECK(line.Line > previous && !line.Reason.empty());
        previous = line.Line;
    }
    FUZZ_CHECK(velliqor::ParseRegText(WithoutSkippedLines(text, parsed.Skipped)).Document == parsed.Document);

    const std::string written = velliqor::FormatRegText(parsed.Document);
    const velliqor::TRegParseResult again = velliqor::ParseRegText(written);
    FUZZ_CHECK(again.Ok && again.Skipped.empty());
    FUZZ_CHECK(again.Document == parsed.Document);
    FUZZ_CHECK(velliqor::FormatRegText(again.Document) == written);
    return 0;
}
