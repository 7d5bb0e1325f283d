/*
 * Builds the vocabulary from the three word lists, escaping each word once in UTF-8 and once in
 * Latin-1, each in three letter cases. Utf8ToLatin1 throws on a word it cannot map, so such a list
 * entry makes the constructor throw.
 */
#include "vocabulary.h"

#include "words.h"

#include <stdexcept>

namespace velliqor::loggen {

namespace {

bool IsUnreserved(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '~';
}

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Escapes keep their hex digits in upper case, so only the letters outside
// them change.
std::string WithCase(const std::string& escaped, ELetterCase letterCase)
{
    std::string out = escaped;
    if (letterCase == ELetterCase::Upper) {
        // Only ASCII letters change, and escapes already use upper-case hex, so größe in UTF-8
        // becomes GR%C3%B6%C3%9FE.
        for (char& c : out) c = Upper(c);
    } else if (letterCase == ELetterCase::Title && !out.empty()) {
        // Only the first byte is raised, so a word that starts with an escape, such as %231 for
        // #1, stays unchanged.
        out[0] = Upper(out[0]);
    }
    return out;
}

}  // namespace

std::string EscapeQueryBytes(std::string_view bytes)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (IsUnreserved(c)) {
            out += ch;
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string Utf8ToLatin1(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < text.size()) {
            const auto next = static_cast<unsigned char>(text[++i]);
            // The lead's low two bits and the next byte's low six give the Latin-1 byte; for
            // example, C3 B6 gives F6.
            out += static_cast<char>(((c & 0x03) << 6) | (next & 0x3F));
        } else {
            throw std::invalid_argument("word outside Latin-1: " + std::string(text));
        }
    }
    return out;
}

TVocabulary::TVocabulary()
{
    const auto add = [this](std::string_view word, EWordKind kind) {
        TVocabularyWord entry;
        entry.Text = std::string(word);
        entry.Kind = kind;
        const std::string utf8 = EscapeQueryBytes(word);
        const std::string latin1 = EscapeQueryBytes(Utf8ToLatin1(word));
        // The inner index is cast to ELetterCase, so it follows Lower, Title, Upper; the outer
        // index follows ECharset, with UTF-8 first.
        for (int c = 0; c < 3; ++c) {
            entry.Escaped[0][c] = WithCase(utf8, static_cast<ELetterCase>(c));
            entry.Escaped[1][c] = WithCase(latin1, static_cast<ELetterCase>(c));
        }
        // Each index is taken before push_back, so it equals the word's position in words_; being
        // uint16_t, it needs all lists together to stay below 65536 words.
        byKind_[static_cast<int>(kind)].push_back(static_cast<std::uint16_t>(words_.size()));
        words_.push_back(std::move(entry));
    };
    for (const auto word : PlainWords()) add(word, EWordKind::Plain);
    for (const auto word : AccentedWords()) add(word, EWordKind::Accented);
    for (const auto word : SymbolWords()) add(word, EWordKind::Symbol);
}

}  // namespace velliqor::loggen
