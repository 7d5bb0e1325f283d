/*
 * Writes text byte by byte with control characters replaced by escapes. Each byte takes the first
 * rule that fits, in this order: a kept line break (TerminalKeepingLineBreaks only), a named
 * escape, C0 or DEL as a hex code, a C1 pair as codes, otherwise the byte itself. NeedsEscapes
 * scans for the same classes, plus the quotation mark.
 */
#include "escapes.h"

namespace velliqor {

namespace {

// The short escapes of a form, or nullptr.
const char* NamedEscape(unsigned char byte, bool json)
{
    switch (byte) {
    case '\t':
        return "\\t";
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    case '\\':
        return "\\\\";
    case '"':
        // The terminal forms have no named escape for these. A quotation mark is then written as
        // it is, while \b and \f fall through to a \xHH code.
        return json ? "\\\"" : nullptr;
    case '\b':
        return json ? "\\b" : nullptr;
    case '\f':
        return json ? "\\f" : nullptr;
    default:
        return nullptr;
    }
}

void AppendCode(std::string& out, unsigned char byte, bool json)
{
    static constexpr char kUpperHex[] = "0123456789ABCDEF";
    static constexpr char kLowerHex[] = "0123456789abcdef";
    const char* hex = json ? kLowerHex : kUpperHex;
    out += json ? "\\u00" : "\\x";
    out += hex[byte >> 4];
    out += hex[byte & 0xF];
}

bool IsLineBreakAt(std::string_view text, std::size_t i)
{
    // A lone CR does not count as a line break, so it is still escaped as \r.
    return text[i] == '\n' || (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n');
}

// A C1 control in UTF-8 starts at i: a UTF-8 terminal may take U+009B as
// the start of an escape sequence.
bool IsC1At(std::string_view text, std::size_t i)
{
    if (static_cast<unsigned char>(text[i]) != 0xC2 || i + 1 >= text.size()) return false;
    const auto next = static_cast<unsigned char>(text[i + 1]);
    return next >= 0x80 && next <= 0x9F;
}

}  // namespace

bool NeedsEscapes(std::string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x20 || byte == 0x7F || byte == '\\' || byte == '"' || IsC1At(text, i)) return true;
    }
    return false;
}

void AppendEscaped(std::string& out, std::string_view text, TEscapes escapes)
{
    const bool json = escapes == TEscapes::Json;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        // Tested before the named escapes, which would otherwise turn LF into \n.
        if (escapes == TEscapes::TerminalKeepingLineBreaks && IsLineBreakAt(text, i)) {
            out += text[i];
        } else if (const char* named = NamedEscape(byte, json)) {
            out += named;
        } else if (byte < 0x20 || byte == 0x7F) {
            AppendCode(out, byte, json);
        } else if (IsC1At(text, i)) {
            if (!json) AppendCode(out, byte, json);
            AppendCode(out, static_cast<unsigned char>(text[++i]), json);
        } else {
            out += text[i];
        }
    }
}

}  // namespace velliqor
