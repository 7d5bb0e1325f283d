// The query value decoding and the position conversion against plain
// reference versions written from their rules.

#include "engine/referrers/extract.h"
#include "fuzzcheck.h"

#include <cstdint>
#include <optional>
#include <string>

namespace {

// Maps one hex digit to its value 0 to 15, or -1 for any other character; both references judge
// digits through it.
int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Turns '+' into a space and "%XY" into the byte with that hex value. A '%' without two hex digits
// after it ends the decoding and drops the rest, so "a%2Gb" gives "a".
std::string ReferenceDecode(std::string_view value)
{
    std::string out;
    std::size_t i = 0;
    while (i < value.size()) {
        if (value[i] == '%') {
            if (i + 2 >= value.size()) break;  // fewer than two bytes follow
            const int high = HexValue(value[i + 1]);
            const int low = HexValue(value[i + 2]);
            if (high < 0 || low < 0) break;
            // For example, "%41" gives 4 * 16 + 1 = 65.
            out += static_cast<char>(high * 16 + low);
            i += 3;
        } else {
            out += value[i] == '+' ? ' ' : value[i];
            ++i;
        }
    }
    return out;
}

// Digits are read whole, leading zeros dropped, and the value judged by its
// number of significant digits, rather than digit by digit.
std::optional<std::int32_t> ReferenceConvert(std::string_view text)
{
    // Only spaces are skipped, not tabs; an empty or all-space text has no number.
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string_view::npos) return std::nullopt;
    text.remove_prefix(i);
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    // The sign comes before any prefix, so "-0x10" and "-$10" read as hex.
    if (text.starts_with("0x") || text.starts_with("0X")) {
        base = 16;
        text.remove_prefix(2);
    } else if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X')) {
        base = 16;
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    for (const char c : text) {
        const int digit = HexValue(c);
        if (digit < 0 || digit >= base) return std::nullopt;
    }
    const std::size_t first = text.find_first_not_of('0');
    const std::string_view significant = first == std::string_view::npos ? "" : text.substr(first);
    // At most 8 hex or 10 decimal digits may follow the leading zeros, so "000000000012" still
    // reads as 12.
    if (significant.size() > (base == 16 ? 8u : 10u)) return std::nullopt;
    std::uint64_t value = 0;
    for (const char c : significant) value = value * static_cast<unsigned>(base) + static_cast<unsigned>(HexValue(c));
    if (base == 16) {
        // Hex wraps to 32 bits instead of failing: "0xFFFFFFFF" and "-0x1" both give -1.
        const auto bits = static_cast<std::uint32_t>(negative ? 0u - value : value);
        return static_cast<std::int32_t>(bits);
    }
    // Decimal must fit the int32 range: "2147483648" fails, while "-2147483648" reads.
    if (value > (negative ? 2147483648u : 2147483647u)) return std::nullopt;
    return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(value) : static_cast<std::int64_t>(value));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    // Exactly as long as the input, so that a write past it is caught.
    std::string out(text.size(), '\0');
    // Each output byte takes at least one input byte, so the output can never be longer than the
    // input.
    const std::size_t length = velliqor::DecodeQueryValue(text, out.data());
    FUZZ_CHECK(length <= text.size());
    out.resize(length);
    FUZZ_CHECK(out == ReferenceDecode(text));
    // The overload that returns a string must give the same bytes.
    FUZZ_CHECK(velliqor::DecodeQueryValue(text) == out);

    FUZZ_CHECK(velliqor::ConvertInteger(text) == ReferenceConvert(text));
    // Only the ends of the trimmed text are checked, and only when it is not empty.
    const std::string_view trimmed = velliqor::TrimBlanks(text);
    FUZZ_CHECK(trimmed.empty() || (static_cast<unsigned char>(trimmed.front()) > 0x20 &&
                                   static_cast<unsigned char>(trimmed.back()) > 0x20));
    return 0;
}
