#include "results/text/phrasetext.h"
#include "results/view/textmatch.h"
#include "tables.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace velliqor {
namespace {

using namespace std::string_literals;

struct TMatchCase {
    std::string needle;
    std::string haystack;
    bool caseSensitive;
    bool expected;
};

void ExpectMatches(const QLocale& locale, std::initializer_list<TMatchCase> cases)
{
    for (const TMatchCase& c : cases) {
        EXPECT_EQ(TextMatches(c.needle, c.haystack, c.caseSensitive, locale), c.expected)
            << '"' << c.needle << "\" in \"" << c.haystack << "\" case " << (c.caseSensitive ? "sensitive" : "ignored")
            << ", locale " << locale.name().toStdString();
    }
}

TEST(TextMatches, FindsTheNeedleWithOrWithoutCase)
{
    ExpectMatches(QLocale::c(), {
                                    {"shoe", "Red SHOES", false, true},
                                    {"SHOE", "red shoes", false, true},
                                    {"SHOE", "red shoes", true, false},
                                    {"Boot", "boots", true, false},
                                    {"Boot", "Boots", true, true},
                                    {"red shoes", "red shoes", true, true},
                                    {"red shoes!", "red shoes", false, false},  // longer than the phrase
                                    {" shoe ", "shoe lace", false, false},      // blanks count
                                    {"e l", "shoe lace", false, true},
                                });
}

TEST(TextMatches, EmptyNeedlesAndPhrasesAndZeroBytes)
{
    ExpectMatches(QLocale::c(), {
                                    {"", "abc", false, false},
                                    {"", "abc", true, false},
                                    {"", "", false, false},
                                    {"a", "", false, false},
                                    {"b", "a\0b"s, true, false},  // the phrase ends at its zero byte
                                    {"b", "a\0b"s, false, false},
                                    {"a\0zzz"s, "xa", true, true},  // so does the needle
                                    {"\0a"s, "a", false, false},    // a needle that is empty up to its zero byte
                                    {"x", "\0x"s, false, false},
                                });
}

TEST(TextMatches, TreatsUtf8AndLatin1SpellingsAsTheSameText)
{
    const std::string aUml = "\xC3\xA4";  // ä in UTF-8
    const std::string AUml = "\xC3\x84";  // Ä in UTF-8
    ExpectMatches(QLocale::c(), {
                                    {aUml, "\xC4PFEL", false, true},  // Latin-1 Ä
                                    {aUml, AUml + "PFEL", false, true},
                                    {"\xE4", AUml + "PFEL", false, true},  // a Latin-1 needle
                                    {"\xE4", "gr\xFCn \xC4pfel", false, true},
                                    {aUml, "\xC4PFEL", true, false},
                                    {aUml, "\xE4pfel", true, true},  // same character, other encoding
                                    {"\xE4pf", aUml + "pfel", true, true},
                                    {"\xE4PF", aUml + "pfel", false, true},
                                    {"PFEL", "\xE4pfel", false, true},  // ASCII needle, Latin-1 phrase
                                });
}

TEST(TextMatches, NeverBeginsInsideACharacter)
{
    ExpectMatches(QLocale::c(), {
                                    {"\xA4", "\xC3\xA4", true, false},  // ¤ is the second byte of UTF-8 ä
                                    {"\xA4", "\xC3\xA4", false, false},
                                    {"\xA4", "x\xA4", true, true},  // a real ¤
                                    {"\x84", "\xC3\x84", false, false},
                                    {"\x98\x80", "\xF0\x9F\x98\x80", true, false},
                                    {"\xF0\x9F\x98\x80", "a\xF0\x9F\x98\x80", true, true},
                                });
}

TEST(TextMatches, UpperCasesWithTheLocaleBeyondAscii)
{
    ExpectMatches(QLocale::c(), {
                                    {"strasse",
                                     "Stra\xC3\x9F"
                                     "e",
                                     false, true},                   // ß upper-cases to SS
                                    {"s", "\xC5\xBF", false, true},  // the long s upper-cases to S
                                    {"S", "\xC5\xBF", true, false},
                                    {"i", "DIM", false, true},
                                });
    const QLocale turkish(QLocale::Turkish, QLocale::Turkey);
    ExpectMatches(turkish, {
                               {"i", "DIM", false, false},  // i upper-cases to İ, the phrase's I stays
                               {"I", "fix", false, false},
                               {"i", "fix", false, true},
                               {"\xC4\xB0", "fix", false, true},  // İ in an ASCII phrase
                               {"i", "\xC4\xB0stanbul", false, true},
                           });
    ExpectMatches(test::German(), {
                                      {"\xC3\xA4", "\xC4PFEL", false, true},
                                      {"i", "DIM", false, true},
                                  });
}

// A phrase in a row's charset is matched as it is shown: an ASCII byte
// inside one of its characters is no match.
TEST(TextMatches, APhraseInAnEnginesCharsetMatchesAsShown)
{
    const struct {
        std::string needle;
        std::string charset;
        bool caseSensitive;
        bool expected;
    } cases[] = {
        {"@", "GB18030", true, false},                                               // 0x40 is the second byte of 丂
        {"@", "GB18030", false, false},    {"\xE4\xB8\x82", "GB18030", true, true},  // 丂 in UTF-8
        {"\xE4\xB8\x82", "", true, false}, {"@", "", true, true},  // Windows-1252 reads every byte alone
        {"x", "GB18030", false, true},
    };
    const std::string phrase = "\x81\x40x";
    for (const auto& c : cases) {
        const TPhraseHaystack haystack(phrase, c.charset);
        EXPECT_EQ(TTextNeedle(c.needle, c.caseSensitive, QLocale::c()).FoundIn(haystack), c.expected)
            << c.needle << " with " << c.charset << (c.caseSensitive ? ", case" : "");
    }
}

// The shortcuts for ASCII needles and phrases must answer as the plain rule
// does: end both at a zero byte, decode both, upper-case both with the
// locale when case is ignored, and look for an occurrence that starts a
// character.
bool ReferenceMatch(const std::string& needle, const std::string& haystack, bool caseSensitive, const QLocale& locale)
{
    QString n = PhraseText(needle.substr(0, needle.find('\0')));
    QString h = PhraseText(haystack.substr(0, haystack.find('\0')));
    if (!caseSensitive) {
        n = locale.toUpper(n);
        h = locale.toUpper(h);
    }
    if (n.isEmpty()) return false;
    for (qsizetype i = 0; i + n.size() <= h.size(); ++i) {
        if (i > 0 && h[i].isLowSurrogate() && h[i - 1].isHighSurrogate()) continue;
        if (QStringView(h).mid(i, n.size()) == n) return true;
    }
    return false;
}

TEST(TextMatches, AgreesWithThePlainRuleOnRandomTexts)
{
    std::mt19937 random(17);
    const std::string pieces[] = {"a",
                                  "A",
                                  "i",
                                  "I",
                                  "s",
                                  "S",
                                  " ",
                                  "x",
                                  "\xC3\xA4",
                                  "\xC3\x84",
                                  "\xE4",
                                  "\xC4",
                                  "\xC3\x9F",
                                  "\xC5\xBF",
                                  "\xC4\xB1",
                                  "\xC4\xB0",
                                  "\xA4",
                                  "\xC3",
                                  "\xF0\x9F\x98\x80",
                                  "\x80",
                                  std::string(1, '\0')};
    const auto draw = [&](int most) {
        std::string text;
        const int count = static_cast<int>(random() % static_cast<unsigned>(most + 1));
        for (int i = 0; i < count; ++i) text += pieces[random() % std::size(pieces)];
        return text;
    };
    const QLocale locales[] = {QLocale::c(), test::German(), QLocale(QLocale::Turkish, QLocale::Turkey)};
    for (const QLocale& locale : locales) {
        for (const bool caseSensitive : {false, true}) {
            for (int round = 0; round < 3000; ++round) {
                const std::string needle = draw(2);
                const std::string haystack = draw(6);
                ASSERT_EQ(TextMatches(needle, haystack, caseSensitive, locale),
                          ReferenceMatch(needle, haystack, caseSensitive, locale))
                    << '"' << needle << "\" in \"" << haystack << "\" case " << caseSensitive << ", "
                    << locale.name().toStdString();
            }
        }
    }
}

// A needle prepared once and a phrase decoded once give the same answers as
// the one-off test, whatever order several needles try the phrase in.
TEST(TextMatches, PreparedNeedlesShareOneHaystack)
{
    const QLocale locale = QLocale::c();
    const TTextNeedle upper("\xC3\xA4", false, locale);
    const TTextNeedle exact("\xC3\xA4", true, locale);
    const TTextNeedle typed(QString::fromUtf8("PFEL"), false, locale);
    const TPhraseHaystack latin1("\xC4pfel");
    EXPECT_FALSE(exact.FoundIn(latin1));
    EXPECT_TRUE(upper.FoundIn(latin1));
    EXPECT_TRUE(typed.FoundIn(latin1));
    EXPECT_FALSE(exact.FoundIn(latin1));
    EXPECT_TRUE(TTextNeedle(QString(), false, locale).Empty());
    EXPECT_TRUE(TTextNeedle(QString(QChar(u'\0')) + QChar(u'x'), false, locale).Empty());
}

}  // namespace
}  // namespace velliqor
