// An engine row read from any text: either it is refused with EEngineRow, or
// the row read keeps the rules and its text reads back as the same row, so
// that what is stored or listed can always be given back.

#include "engine/referrers/enginerow.h"
#include "fuzzcheck.h"

#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    velliqor::TSearchEngine row;
    try {
        row = velliqor::ParseEngineRow(text);
    } catch (const velliqor::EEngineRow&) {
        return 0;
    }
    FUZZ_CHECK(velliqor::EngineRowFault(row).empty());
    const std::string written = velliqor::FormatEngineRow(row);
    const velliqor::TSearchEngine back = velliqor::ParseEngineRow(written);
    FUZZ_CHECK(back.Name == row.Name && back.Host == row.Host && back.PhraseKeys == row.PhraseKeys &&
               back.PositionKey == row.PositionKey && back.PositionMeaning == row.PositionMeaning &&
               back.PageSize == row.PageSize && back.On == row.On && back.Kind == row.Kind);
    FUZZ_CHECK(velliqor::FormatEngineRow(back) == written);
    return 0;
}
