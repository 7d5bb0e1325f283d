// The settings file parser over arbitrary text: it never accepts part of a
// file, and what it accepts is written back as text that parses to the same
// document and is written back unchanged.

#include "fuzzcheck.h"
#include "settings/regdocument.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const velliqor::TRegParseResult parsed = velliqor::ParseRegText(text);
    if (!parsed.Ok) {
        FUZZ_CHECK(parsed.ErrorLine >= 1 && !parsed.Error.empty());
        FUZZ_CHECK(parsed.Document.Keys().empty());
        return 0;
    }
    const std::string written = velliqor::FormatRegText(parsed.Document);
    const velliqor::TRegParseResult again = velliqor::ParseRegText(written);
    FUZZ_CHECK(again.Ok);
    FUZZ_CHECK(again.Document == parsed.Document);
    FUZZ_CHECK(velliqor::FormatRegText(again.Document) == written);
    return 0;
}
