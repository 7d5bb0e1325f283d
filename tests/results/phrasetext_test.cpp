#include "results/text/phrasetext.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace velliqor {
namespace {

using namespace std::string_literals;

// A phrase read with a row's charset, as shown and as written in UTF-8.
struct TCharsetCase {
    std::string charset;
    std::string bytes;
    std::u16string text;
};

void ExpectReadAsWritten(const TCharsetCase& c)
{
    SCOPED_TRACE(c.charset + ": " + c.bytes);
    EXPECT_EQ(PhraseText(c.bytes, c.charset), QString::fromStdU16String(c.text));
    std::string utf8;
    AppendPhraseUtf8(utf8, c.bytes, c.charset);
    EXPECT_EQ(QString::fromStdString(utf8), QString::fromStdU16String(c.text));
}

TEST(PhraseText, DecodesUtf8WhereValidAndWindows1252ByteByByteElsewhere)
{
    struct TCase {
        std::string bytes;
        std::u16string text;
    };
    const TCase cases[] = {
        {"red shoes", u"red shoes"},
        {"\xC3\xA4pfel", u"äpfel"},             // UTF-8
        {"\xE4pfel", u"äpfel"},                 // Latin-1: E4 starts no sequence here
        {"\xE4 und \xC3\xA4", u"ä und ä"},      // each where it is valid
        {"\x80\x81\x8A\x9F", u"€\u0081ŠŸ"},     // the 0x80..0x9F row, unassigned bytes kept
        {"\xC3", u"Ã"},                         // cut short at the end
        {"\xC3(", u"Ã("},                       // lead byte without continuation
        {"\xC0\x80", u"À€"},                    // overlong
        {"\xE0\x80\xAF", u"à€¯"},               // overlong, three bytes
        {"\xED\xA0\x80", u"í\u00A0€"},          // a surrogate is no character
        {"\xF4\x90\x80\x80", u"ô\u0090€€"},     // beyond U+10FFFF
        {"\xF0\x9F\x98\x80!", u"\U0001F600!"},  // four bytes: a surrogate pair
        {"\xEF\xBF\xBF", u"\uFFFF"},
        {"ab\0cd"s, u"ab\uFFFDcd"},  // a zero byte is no text, and no end
        {"\0\xE4"s, u"\uFFFD\u00E4"},
        {"", u""},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(PhraseText(c.bytes), QString::fromStdU16String(c.text)) << c.bytes;
    }
}

// A row's fallback charset reads a phrase that is not all UTF-8 whole; a
// phrase of valid UTF-8 stays UTF-8, and a charset unknown here leaves the
// default.
TEST(PhraseText, AnEnginesCharsetReadsWhatIsNotUtf8)
{
    const TCharsetCase cases[] = {
        {"GB18030", "\xC4\xE3\xBA\xC3", u"你好"},
        {"gb18030", "\xE4\xBD\xA0\xE5\xA5\xBD", u"你好"},  // valid UTF-8 wins
        {"GB18030", "red shoes", u"red shoes"},
        {"GB18030", "\x81\x40 @", u"丂 @"},  // a second byte in the ASCII range
        {"GB18030", "\xC4\xE3\0\xBA\xC3"s, u"你\uFFFD好"},
        {"GB18030", "\xC4", u"\uFFFD"},  // cut short
        {"Shift_JIS", "\x82\xA0", u"あ"},
        {"", "\xC4\xE3", u"Äã"},
        {"x-no-such-charset", "\xE4pfel", u"äpfel"},
    };
    for (const TCharsetCase& c : cases) ExpectReadAsWritten(c);
    for (const char* known : {"", "GB18030", "gb18030", "Shift_JIS", "windows-1251"}) EXPECT_TRUE(KnownCharset(known));
    EXPECT_FALSE(KnownCharset("x-no-such-charset"));
}

// A charset whose line feed is no 0x0A byte, or whose characters span
// several bytes, reads to exactly the phrase's characters: a character cut
// short at the end is one U+FFFD, and nothing of it reaches the next phrase.
TEST(PhraseText, AFallbackCharsetReadsExactlyThePhrasesCharacters)
{
    const TCharsetCase cases[] = {
        {"UTF-16LE", "\xE4\0p\0"s, u"äp"},
        {"UTF-16LE", "\xE4\0p"s, u"ä\uFFFD"},  // cut short: one byte of two
        {"UTF-16BE", "\0\xE4\0p"s, u"äp"},
        {"UTF-16BE", "\xD8\x3D\xDE\0"s, u"\U0001F600"},
        {"UTF-16BE", "\0\xE4\xD8\x3D"s, u"ä\uFFFD"},  // a high surrogate without its low half
        {"UTF-16", "\xFF\xFE\xE4\0"s, u"ä"},          // byte order mark, little-endian
        {"UTF-16", "\xFE\xFF\0\xE4"s, u"ä"},          // byte order mark, big-endian
        {"UTF-16", "\xFE\xFF\0\xE4\0"s, u"ä\uFFFD"},
        {"IBM037", "\xC1\x43\x40\xC2", u"Aä B"},
        {"HZ-GB-2312", "\xE4~{<R~}", u"\uFFFD家"},
        {"HZ-GB-2312", "~{<R~}\xE4", u"家\uFFFD"},
        {"HZ-GB-2312", "\xE4~{<R", u"\uFFFD家"},  // ends inside its segment
        {"Shift_JIS", "\x82\xA0\x82", u"あ\uFFFD"},
        {"Shift_JIS", "\x82\xA0", u"あ"},
        {"GB18030", "\xC4\xE3\x81\x30", u"你\uFFFD"},  // two bytes of four
        {"GB18030", "\x81\x30\x81\x30", u"\u0080"},
        {"GB18030", "\xFF\xC4\xE3\x81\x30\x81", u"\uFFFD你\uFFFD"},
        {"GB18030", "\xC4\xE3\xFF", u"你\uFFFD"},  // a byte that is no character, not a cut short one
        {"GB18030", "\xC4\xE3\xFF\xBA", u"你\uFFFD\uFFFD"},
    };
    for (const TCharsetCase& c : cases) ExpectReadAsWritten(c);
}

// The copy writes this UTF-8 form; it must be the shown text, byte for byte.
TEST(PhraseText, Utf8FormIsTheTextEncoded)
{
    std::mt19937 random(3);
    const std::string pieces[] = {"a",
                                  " ",
                                  "\"",
                                  "\xC3\xA4",
                                  "\xE4",
                                  "\xC3",
                                  "\x80",
                                  "\x9D",
                                  "\xF0\x9F\x98\x80",
                                  "\xED\xA0\x80",
                                  "\xE2\x82",
                                  "\xBF",
                                  std::string(1, '\0'),
                                  "\xFF"};
    for (int round = 0; round < 2000; ++round) {
        std::string bytes;
        const int count = static_cast<int>(random() % 8);
        for (int i = 0; i < count; ++i) bytes += pieces[random() % std::size(pieces)];
        std::string utf8 = "prefix:";
        AppendPhraseUtf8(utf8, bytes);
        EXPECT_EQ(utf8, "prefix:" + PhraseText(bytes).toStdString()) << bytes;
    }
}

}  // namespace
}  // namespace velliqor
