#pragma once
// Every word ready to paste into a query string: escaped once, up front, in
// each character set and letter case a browser might send, so making a line
// is only copying.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velliqor::loggen {

enum class ECharset : std::uint8_t { Utf8, Latin1 };
enum class ELetterCase : std::uint8_t { Lower, Title, Upper };

enum class EWordKind : std::uint8_t { Plain, Accented, Symbol };

struct TVocabularyWord {
    std::string Text;  // UTF-8, lower case, unescaped
    EWordKind Kind = EWordKind::Plain;
    std::string Escaped[2][3];  // [charset][letter case]
};

class TVocabulary {
public:
    TVocabulary();

    std::size_t Size() const { return words_.size(); }
    const TVocabularyWord& Word(std::size_t index) const { return words_[index]; }
    // Indices of the words of one kind, for drawing.
    const std::vector<std::uint16_t>& OfKind(EWordKind kind) const { return byKind_[static_cast<int>(kind)]; }

private:
    std::vector<TVocabularyWord> words_;
    std::vector<std::uint16_t> byKind_[3];
};

// %XX-escapes everything but letters, digits and "-_.~"; hex in upper case.
std::string EscapeQueryBytes(std::string_view bytes);
// The Latin-1 bytes of UTF-8 text whose characters all lie below U+0100.
std::string Utf8ToLatin1(std::string_view text);

}  // namespace velliqor::loggen
