/*
 * Reads and writes the column widths setting: the text is split into tokens at blanks, each token
 * sets the next column's width, and the widths are joined back with single spaces.
 */
#include "columnwidths.h"

#include <charconv>

namespace velliqor {

namespace {

// Every byte up to 32 counts as a blank, so tabs and other control bytes separate tokens just as
// spaces do.
bool Blank(char c) { return static_cast<unsigned char>(c) <= 32; }

// Optional sign, then decimal digits only, within 32 bits.
bool ParseWidth(std::string_view token, std::int32_t& width)
{
    // from_chars accepts a leading '-' but not a '+', so one '+' is removed here; "+-5" and "++5"
    // are refused so that the removal does not let a second sign through.
    if (!token.empty() && token.front() == '+') {
        token.remove_prefix(1);
        if (token.empty() || token.front() == '-' || token.front() == '+') return false;
    }
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
    // "70x" fails the end check, and an out-of-range value fails through the error code; either
    // way the width is left untouched.
    if (error != std::errc() || end != token.data() + token.size()) return false;
    width = value;
    return true;
}

}  // namespace

void SetColumnWidths(std::string_view text, std::vector<std::int32_t>& columns)
{
    std::size_t column = 0;
    while (!text.empty() && column < columns.size()) {
        while (!text.empty() && Blank(text.front())) text.remove_prefix(1);
        if (text.empty()) break;
        std::size_t length = 0;
        while (length < text.size() && !Blank(text[length])) ++length;
        // A failed parse still uses up its token, so "50 x 70" on three columns sets the first and
        // third and leaves the second as it was.
        ParseWidth(text.substr(0, length), columns[column]);
        text.remove_prefix(length);
        ++column;
    }
}

std::string GetColumnWidths(const std::vector<std::int32_t>& columns)
{
    std::string text;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (i > 0) text += ' ';
        text += std::to_string(columns[i]);
    }
    return text;
}

}  // namespace velliqor
