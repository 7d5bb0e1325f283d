#pragma once
// The substring test of filters and find. Both sides are phrase text (see
// phrasetext.h); ignoring case upper-cases both with the locale, so 'ä'
// finds 'Ä' whether the phrase spells it in UTF-8 or in Latin-1. An empty
// needle matches nothing, nothing matches in an empty phrase, and a match
// never begins inside a character.

#include <QLocale>
#include <QString>

#include <optional>
#include <string>
#include <string_view>

namespace velliqor {

// A phrase tried against several needles: decoded and upper-cased at most
// once, and only when a needle needs it. Every needle tried on one haystack
// must use the same locale.
class TPhraseHaystack {
public:
    // `charset`: the fallback of the engine row that read the phrase.
    explicit TPhraseHaystack(std::string_view phrase, std::string_view charset = {});

    std::string_view Bytes() const { return bytes_; }  // up to the first zero byte
    bool Ascii() const { return ascii_; }
    // Whether an ASCII needle may be searched in the bytes: each ASCII byte
    // is the character it codes (see AsciiBytesAreCharacters).
    bool AsciiBytesAreText() const { return asciiBytesAreText_; }
    const QString& Text() const;
    const QString& Upper(const QLocale& locale) const;

private:
    std::string_view bytes_;
    std::string_view charset_;
    bool ascii_;
    bool asciiBytesAreText_;
    mutable std::optional<QString> text_;
    mutable std::optional<QString> upper_;
};

// A needle prepared once: upper-cased when case is ignored, and kept as bytes
// when it is ASCII, so that an ASCII phrase is searched without decoding.
class TTextNeedle {
public:
    TTextNeedle(std::string_view needle, bool caseSensitive, const QLocale& locale = QLocale::system());
    TTextNeedle(const QString& needle, bool caseSensitive, const QLocale& locale = QLocale::system());
    TTextNeedle(const char* needle, bool caseSensitive, const QLocale& locale = QLocale::system())
        : TTextNeedle(std::string_view(needle), caseSensitive, locale)
    {
    }

    bool FoundIn(std::string_view phrase) const;
    bool FoundIn(const TPhraseHaystack& phrase) const;
    bool Empty() const { return text_.isEmpty(); }

private:
    void Prepare(QString text);

    bool caseSensitive_;
    QLocale locale_;
    bool plainAsciiUpper_ = false;      // the locale upper-cases ASCII as ASCII does
    QString text_;                      // as matched: upper-cased unless case-sensitive
    std::optional<std::string> ascii_;  // text_ as bytes when it is all ASCII
};

bool TextMatches(std::string_view needle, std::string_view haystack, bool caseSensitive,
                 const QLocale& locale = QLocale::system());

}  // namespace velliqor
