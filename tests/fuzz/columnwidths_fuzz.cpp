// The column widths text against a reference reading of its rules, and the
// round trip of the widths through their text.

#include "fuzzcheck.h"
#include "settings/columnwidths.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// strtol's reading, held to the rules: a sign, then decimal digits only.
bool ReferenceWidth(const std::string& token, std::int32_t& width)
{
    const std::size_t digits = token[0] == '+' || token[0] == '-' ? 1 : 0;
    if (digits == token.size()) return false;
    for (std::size_t i = digits; i < token.size(); ++i) {
        if (token[i] < '0' || token[i] > '9') return false;
    }
    errno = 0;
    const long long value = std::strtoll(token.c_str(), nullptr, 10);
    if (errno == ERANGE || value < INT32_MIN || value > INT32_MAX) return false;
    width = static_cast<std::int32_t>(value);
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    velliqor::fuzz::TInput input(data, size);
    std::vector<std::int32_t> columns(input.Byte() % 8);
    for (std::size_t i = 0; i < columns.size(); ++i) columns[i] = static_cast<std::int32_t>(i * 7 + 3);
    const std::string_view text = input.Rest();

    std::vector<std::int32_t> expected = columns;
    std::size_t column = 0;
    std::string token;
    for (std::size_t i = 0; i <= text.size() && column < expected.size(); ++i) {
        if (i < text.size() && static_cast<unsigned char>(text[i]) > 32) {
            token += text[i];
        } else if (!token.empty()) {
            ReferenceWidth(token, expected[column++]);
            token.clear();
        }
    }
    velliqor::SetColumnWidths(text, columns);
    FUZZ_CHECK(columns == expected);

    std::vector<std::int32_t> back(columns.size(), -5);
    velliqor::SetColumnWidths(velliqor::GetColumnWidths(columns), back);
    FUZZ_CHECK(back == columns);
    return 0;
}
