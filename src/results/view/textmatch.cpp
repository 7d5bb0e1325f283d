#include "textmatch.h"

#include "results/text/phrasetext.h"

namespace velliqor {

namespace {

unsigned char FoldAscii(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 'a' && byte <= 'z') ? static_cast<unsigned char>(byte - 0x20) : byte;
}

// Whether the locale maps every ASCII character to its ASCII upper case (not
// so where 'i' becomes a dotted capital). Only then can an ASCII phrase be
// upper-cased byte by byte.
bool UpperCasesAsciiPlainly(const QLocale& locale)
{
    QString all;
    QString folded;
    for (int c = 1; c < 0x80; ++c) {
        all += QLatin1Char(static_cast<char>(c));
        folded += QLatin1Char(static_cast<char>(FoldAscii(static_cast<char>(c))));
    }
    return locale.toUpper(all) == folded;
}

// The upper-case ASCII needle in the ASCII phrase, with the phrase's letters folded.
bool ContainsFolded(std::string_view phrase, std::string_view upperNeedle)
{
    const std::size_t n = upperNeedle.size();
    if (n > phrase.size()) return false;
    const auto first = static_cast<unsigned char>(upperNeedle[0]);
    for (std::size_t i = 0; i + n <= phrase.size(); ++i) {
        if (FoldAscii(phrase[i]) != first) continue;
        std::size_t k = 1;
        while (k < n && FoldAscii(phrase[i + k]) == static_cast<unsigned char>(upperNeedle[k])) ++k;
        if (k == n) return true;
    }
    return false;
}

// An occurrence that starts on the second half of a surrogate pair is inside
// a character: the search goes on after it.
bool ContainsAtCharacterStart(QStringView haystack, QStringView needle)
{
    for (qsizetype from = 0;;) {
        const qsizetype at = haystack.indexOf(needle, from);
        if (at < 0) return false;
        if (!(at > 0 && haystack[at].isLowSurrogate() && haystack[at - 1].isHighSurrogate())) return true;
        from = at + 1;
    }
}

}  // namespace

TPhraseHaystack::TPhraseHaystack(std::string_view phrase, std::string_view charset)
    : bytes_(UpToZero(phrase)),
      charset_(charset),
      ascii_(IsAscii(bytes_)),
      asciiBytesAreText_(ascii_ || AsciiBytesAreCharacters(bytes_, charset))
{
}

const QString& TPhraseHaystack::Text() const
{
    if (!text_) text_ = PhraseText(bytes_, charset_);
    return *text_;
}

const QString& TPhraseHaystack::Upper(const QLocale& locale) const
{
    if (!upper_) upper_ = locale.toUpper(Text());
    return *upper_;
}

TTextNeedle::TTextNeedle(std::string_view needle, bool caseSensitive, const QLocale& locale)
    : caseSensitive_(caseSensitive), locale_(locale)
{
    Prepare(PhraseText(UpToZero(needle)));
}

TTextNeedle::TTextNeedle(const QString& needle, bool caseSensitive, const QLocale& locale)
    : caseSensitive_(caseSensitive), locale_(locale)
{
    const qsizetype zero = needle.indexOf(QChar(u'\0'));
    Prepare(zero < 0 ? needle : needle.left(zero));
}

void TTextNeedle::Prepare(QString text)
{
    text_ = caseSensitive_ ? std::move(text) : locale_.toUpper(text);
    if (!caseSensitive_) plainAsciiUpper_ = UpperCasesAsciiPlainly(locale_);
    bool ascii = true;
    for (const QChar c : std::as_const(text_)) ascii = ascii && c.unicode() < 0x80;
    if (ascii) ascii_ = text_.toStdString();
}

bool TTextNeedle::FoundIn(std::string_view phrase) const { return FoundIn(TPhraseHaystack(phrase)); }

bool TTextNeedle::FoundIn(const TPhraseHaystack& phrase) const
{
    if (text_.isEmpty() || phrase.Bytes().empty()) return false;
    if (caseSensitive_) {
        // ASCII bytes decode to themselves and every other byte to a character
        // beyond ASCII, so an ASCII needle can be searched in the bytes.
        if (ascii_ && phrase.AsciiBytesAreText()) return phrase.Bytes().find(*ascii_) != std::string_view::npos;
        if (phrase.Ascii()) return false;
        return ContainsAtCharacterStart(phrase.Text(), text_);
    }
    // Characters beyond ASCII can upper-case into ASCII (the long s into 'S'),
    // so only an ASCII phrase may skip the locale's upper-casing.
    if (plainAsciiUpper_ && phrase.Ascii()) return ascii_ && ContainsFolded(phrase.Bytes(), *ascii_);
    return ContainsAtCharacterStart(phrase.Upper(locale_), text_);
}

bool TextMatches(std::string_view needle, std::string_view haystack, bool caseSensitive, const QLocale& locale)
{
    return TTextNeedle(needle, caseSensitive, locale).FoundIn(haystack);
}

}  // namespace velliqor
