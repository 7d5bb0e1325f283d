#include "escapes.h"

#include "phrasetext.h"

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
        return json ? "\\\"" : nullptr;
    case '\b':
        return json ? "\\b" : nullptr;
    case '\f':
        return json ? "\\f" : nullptr;
    default:
        return nullptr;
    }
}

// \xHH of a byte, or \uhhhh of a code point below U+10000.
void AppendCode(std::string& out, char32_t code, bool json)
{
    static constexpr char kUpperHex[] = "0123456789ABCDEF";
    static constexpr char kLowerHex[] = "0123456789abcdef";
    const char* hex = json ? kLowerHex : kUpperHex;
    out += json ? "\\u" : "\\x";
    if (json) {
        out += hex[(code >> 12) & 0xF];
        out += hex[(code >> 8) & 0xF];
    }
    out += hex[(code >> 4) & 0xF];
    out += hex[code & 0xF];
}

bool IsLineBreakAt(std::string_view text, std::size_t i)
{
    return text[i] == '\n' || (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n');
}

// The marks and embeddings, overrides and isolates that reorder the text
// around them: a line would show what it does not hold.
bool IsBidiControl(char32_t code)
{
    return code == 0x061C || code == 0x200E || code == 0x200F || (code >= 0x202A && code <= 0x202E) ||
           (code >= 0x2066 && code <= 0x2069);
}

// The character at i, whose first byte is 0x80 or above: a UTF-8 sequence,
// or a byte outside valid UTF-8, which stands for itself.
struct THighCharacter {
    std::size_t Length;
    char32_t Code;
    bool Escaped;
};

// Escaped: a C1 control, in UTF-8 (a UTF-8 terminal may take U+009B as the
// start of an escape sequence) or as a byte of its own (so does an 8-bit
// terminal), and a bidi control.
THighCharacter HighCharacterAt(std::string_view text, std::size_t i)
{
    char32_t code = 0;
    const std::size_t length = Utf8SequenceLength(text, i, code);
    if (length == 0) {
        const auto byte = static_cast<unsigned char>(text[i]);
        return {1, byte, byte <= 0x9F};
    }
    return {length, code, code <= 0x9F || IsBidiControl(code)};
}

}  // namespace

bool NeedsEscapes(std::string_view text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            if (byte < 0x20 || byte == 0x7F || byte == '\\' || byte == '"') return true;
            ++i;
            continue;
        }
        const THighCharacter character = HighCharacterAt(text, i);
        if (character.Escaped) return true;
        i += character.Length;
    }
    return false;
}

void AppendEscaped(std::string& out, std::string_view text, TEscapes escapes)
{
    const bool json = escapes == TEscapes::Json;
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80) {
            const THighCharacter character = HighCharacterAt(text, i);
            if (!character.Escaped) {
                out.append(text, i, character.Length);
            } else if (json) {
                AppendCode(out, character.Code, json);
            } else {
                for (std::size_t k = 0; k < character.Length; ++k)
                    AppendCode(out, static_cast<unsigned char>(text[i + k]), json);
            }
            i += character.Length;
            continue;
        }
        if (escapes == TEscapes::TerminalKeepingLineBreaks && IsLineBreakAt(text, i)) {
            out += text[i];
        } else if (const char* named = NamedEscape(byte, json)) {
            out += named;
        } else if (byte < 0x20 || byte == 0x7F) {
            AppendCode(out, byte, json);
        } else {
            out += text[i];
        }
        ++i;
    }
}

}  // namespace velliqor
