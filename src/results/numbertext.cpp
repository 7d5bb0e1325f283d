/*
 * Writes a double in fixed notation with printf, then rebuilds the text with the caller's
 * thousands and decimal separators. The integer digits are grouped by three, counted from the
 * right.
 */
#include "numbertext.h"

#include <cstdio>
#include <string_view>

namespace velliqor {

std::string FormatNumber(double value, int decimals, const TNumberSeparators& separators)
{
    char plain[512];
    const int length = std::snprintf(plain, sizeof plain, "%.*f", decimals, value);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof plain) return plain;
    std::string_view text(plain, static_cast<std::size_t>(length));

    std::string out;
    // The sign is kept apart so that it is not counted as a digit when the groups are placed.
    if (!text.empty() && text.front() == '-') {
        out += '-';
        text.remove_prefix(1);
    }
    const std::size_t point = text.find('.');
    const std::string_view digits = text.substr(0, point);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // For "1234567" (7 digits) a separator goes before i=1 (6 % 3 == 0) and before i=4 (3 % 3
        // == 0), giving 1,234,567.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += separators.Thousands;
        out += digits[i];
    }
    if (point != std::string_view::npos) {
        out += separators.Decimal;
        out += text.substr(point + 1);
    }
    return out;
}

}  // namespace velliqor
