// The REGEDIT4 text form: what is read, what is written, what is refused, and
// that writing what was read and reading it again changes nothing.

#include "settings/regdocument.h"
#include "support/storefolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace velliqor {
namespace {

using test::RegText;

// Key path shared by most tests; values are set under it and looked up with FindKey and
// ValueLines, so a written header must read back to this same path.
const std::string kKey = "HKEY_CURRENT_USER\\Software\\Velliqor";

// Parses text that must be clean: it expects Ok and no skipped lines, and on failure prints the
// line and reason so the broken input shows in the test log.
TRegDocument MustParse(const std::string& text)
{
    TRegParseResult parsed = ParseRegText(text);
    EXPECT_TRUE(parsed.Ok) << "line " << parsed.ErrorLine << ": " << parsed.Error << "\n" << text;
    // The streamed message is evaluated only when the expectation fails, that is when Skipped is
    // non-empty, so indexing its first element cannot run on an empty vector.
    EXPECT_TRUE(parsed.Skipped.empty()) << "line " << parsed.Skipped[0].Line << ": " << parsed.Skipped[0].Reason;
    return std::move(parsed.Document);
}

// Writing a document and reading it back gives the same document and the
// same text again.
void ExpectFixedPoint(const TRegDocument& document)
{
    // Formats, reparses and formats again; comparing both the document and the second text catches
    // a writer whose output a reader takes differently, and a format that drifts from one round to
    // the next.
    const std::string text = FormatRegText(document);
    const TRegParseResult again = ParseRegText(text);
    ASSERT_TRUE(again.Ok) << "line " << again.ErrorLine << ": " << again.Error << "\n" << text;
    EXPECT_TRUE(again.Skipped.empty()) << text;
    EXPECT_TRUE(again.Document == document) << text;
    EXPECT_EQ(FormatRegText(again.Document), text);
}

// The text without the skipped lines (their first lines: what follows a
// skipped value's first line is then a stray line, skipped too).
std::string WithoutSkippedLines(const std::string& text, const std::vector<TRegSkippedLine>& skipped)
{
    std::string kept;
    std::size_t start = 0;
    std::size_t next = 0;
    // Line numbers start at 1, like TRegSkippedLine::Line; the loop stops once start reaches the
    // end, so a trailing '\n' does not count an extra empty line.
    for (int number = 1; start < text.size(); ++number, start = next) {
        const std::size_t end = text.find('\n', start);
        // A last line without '\n' runs to the end of the text instead of past it.
        next = end == std::string::npos ? text.size() : end + 1;
        const bool skip = std::any_of(skipped.begin(), skipped.end(),
                                      [&](const TRegSkippedLine& line) { return line.Line == number; });
        if (!skip) kept.append(text, start, next - start);
    }
    return kept;
}

TEST(RegText, EveryTypeComesBackAsWritten)
{
    TRegDocument document;
    TRegKey& key = document.AddKey(kKey);
    // The empty name is the default value, written with the @ form seen below.
    key.Set({"", kRegSz, "the default"});
    key.Set({"Text", kRegSz, "plain"});
    key.Set({"Empty", kRegSz, ""});
    // 42 is 0x2a, written as eight lower-case hex digits: dword:0000002a.
    key.Set({"Answer", kRegDword, DwordData(42)});
    key.Set({"Minus", kRegDword, DwordData(0xFFFFFFFFu)});
    // "%HOME%" as UTF-16LE with a two-byte terminator: 7 units, 14 bytes, written as hex(2) and
    // not as text.
    key.Set({"Path", kRegExpandSz, std::string("%\0H\0O\0M\0E\0%\0\0\0", 14)});
    key.Set({"Blob", kRegBinary, std::string("\x00\xFF\x10", 3)});
    // A dword of two bytes cannot take the dword:XXXXXXXX form, so it falls back to hex(4) and
    // keeps its length.
    key.Set({"Short", kRegDword, std::string("\x01\x02", 2)});
    // Type 7 has no named constant here; a type without a text form is written as hex(N) with its
    // number.
    key.Set({"Multi", 7, std::string("a\0b\0\0", 5)});
    key.Set({"None", kRegNone, ""});
    // A key without values still gets its own header line.
    document.AddKey(kKey + "\\Empty key");

    const std::string text = FormatRegText(document);
    // rfind from position 0 returning 0 means the text starts with the header and the first key.
    EXPECT_EQ(text.rfind("REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Velliqor]\n", 0), 0u) << text;
    for (const char* line : {"@=\"the default\"\n", "\"Answer\"=dword:0000002a\n", "\"Minus\"=dword:ffffffff\n",
                             "\"Path\"=hex(2):25,00,48,00,4f,00,4d,00,45,00,25,00,00,00\n", "\"Blob\"=hex:00,ff,10\n",
                             "\"Short\"=hex(4):01,02\n", "\"Multi\"=hex(7):61,00,62,00,00\n", "\"None\"=hex(0):\n",
                             "\"Empty\"=\"\"\n", "[HKEY_CURRENT_USER\\Software\\Velliqor\\Empty key]\n"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
    }
    ExpectFixedPoint(document);
}

TEST(RegText, TextsComeBackByteForByte)
{
    const std::string texts[] = {
        "say \"hi\"",
        "C:\\Temp\\",
        "\\\\server\\share",
        "\"",
        "\\",
        "Gr\xC3\xBC\xC3\x9F"
        "e \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80",
        "Latin-1 \xE4pfel",
        "tab\there",
        "two\nlines",
        "cr\r",
        "\r\n",
        "bell\x07 and \x1F",
        std::string("zero\0inside", 11),
        std::string("ends in zero\0", 13),
        "  blanks kept  ",
        "[not a key]",
        "@=\"not a value\"",
        "hex:00",
        ";not a comment",
    };
    for (const std::string& text : texts) {
        TRegDocument document;
        // A name cannot be given in hex form; the accessor refuses line
        // breaks and zero bytes in names.
        const bool nameable = text.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
        // Both Sets target the same path, and the checks below expect both values under the one
        // key that FindKey returns.
        document.AddKey(kKey).Set({"v", kRegSz, text});
        if (nameable) document.AddKey(kKey).Set({text, kRegSz, "as a name"});
        const std::string file = FormatRegText(document);
        // Control bytes go in hex form: the only line breaks are the file's own.
        EXPECT_EQ(file.find('\r'), std::string::npos) << file;
        EXPECT_EQ(file.find(std::string(1, '\0')), std::string::npos) << file;
        const TRegDocument back = MustParse(file);
        const TRegKey* key = back.FindKey(kKey);
        ASSERT_NE(key, nullptr) << file;
        ASSERT_NE(key->Find("v"), nullptr) << file;
        EXPECT_EQ(key->Find("v")->Data, text) << file;
        EXPECT_EQ(key->Find("v")->Type, kRegSz);
        if (nameable) {
            ASSERT_NE(key->Find(text), nullptr) << file;
            EXPECT_EQ(key->Find(text)->Data, "as a name");
        }
    }
}

TEST(RegText, EscapesOnlyQuotesAndBackslashes)
{
    TRegDocument document;
    // The UTF-8 bytes of "ä" stay as they are; only the quotes and backslashes in name and data
    // gain a backslash.
    document.AddKey(kKey).Set({"a \"b\"", kRegSz, "C:\\x \"y\" \xC3\xA4"});
    EXPECT_EQ(FormatRegText(document),
              RegText({"[" + kKey + "]", "\"a \\\"b\\\"\"=\"C:\\\\x \\\"y\\\" \xC3\xA4\"", ""}));
}

TEST(RegText, ReadsWhatRegeditWrites)
{
    // CR LF line ends, a comment, REG_EXPAND_SZ in UTF-16 over continuation
    // lines, upper-case hex digits, an unescaped backslash written by hand.
    const std::string text = "\xEF\xBB\xBFREGEDIT4\r\n"
                             "\r\n"
                             "; exported by hand\r\n"
                             "[HKEY_LOCAL_MACHINE\\Software\\Velliqor]\r\n"
                             "@=\"default\"\r\n"
                             "\"Top\"=dword:0000002A\r\n"
                             "\"Expand\"=hex(2):25,00,53,00,79,00,73,00,74,00,65,00,6d,00,52,00,6f,00,6f,00,\\\r\n"
                             "  74,00,25,00,5c,00,e4,00,00,00\r\n"
                             "\"Hand\"=\"C:\\Temp\"\r\n"
                             "  \"Spaced\" = \"yes\"  \r\n"
                             "\r\n"
                             "[HKEY_LOCAL_MACHINE\\Software\\Velliqor\\FindText]\r\n"
                             "\"0\"=hex(1):61,62,00\r\n";
    // The input opens with a UTF-8 byte order mark and uses CR LF; both are accepted.
    const TRegDocument document = MustParse(text);
    const TRegKey* key = document.FindKey("HKEY_LOCAL_MACHINE\\Software\\Velliqor");
    ASSERT_NE(key, nullptr);
    // dword:0000002A reads as 42; the hex(2) bytes are 15 UTF-16 units, 30 bytes, joined over the
    // continuation line; the hand-written C:\Temp keeps its lone backslash; blanks around "=" and
    // at the line end are dropped.
    EXPECT_EQ(test::ValueLines(document, key->Path()),
              (std::vector<std::string>{"=REG_SZ:default", "Top=REG_DWORD:42",
                                        "Expand=REG_EXPAND_SZ:" +
                                            std::string("%\0S\0y\0s\0t\0e\0m\0R\0o\0o\0t\0%\0\\\0\xE4\0\0\0", 30),
                                        "Hand=REG_SZ:C:\\Temp", "Spaced=REG_SZ:yes"}));
    // hex(1) data 61,62,00 reads as REG_SZ "ab": the terminating zero is not part of the text.
    EXPECT_EQ(test::ValueLines(document, "HKEY_LOCAL_MACHINE\\Software\\Velliqor\\FindText"),
              (std::vector<std::string>{"0=REG_SZ:ab"}));
    // The document from CR LF input is written in the writer's own form, which must then stay
    // fixed.
    ExpectFixedPoint(document);
}

TEST(RegText, NamesIgnoreAsciiCaseAndRepeatsMerge)
{
    // The second header differs only in ASCII case and a trailing backslash, so it reopens the
    // first key; the two UTF-8 letters differ in more than ASCII case and stay two keys.
    const TRegDocument document = MustParse(RegText({
        "[HKEY_CURRENT_USER\\Software\\Velliqor]",
        "\"Top\"=dword:00000001",
        "\"Left\"=dword:00000002",
        "[hkey_current_user\\SOFTWARE\\velliqor\\]",
        "\"TOP\"=dword:00000003",
        "\"Width\"=dword:00000004",
        "[HKEY_CURRENT_USER\\Software\\Velliqor\\\xC3\x84]",
        "[HKEY_CURRENT_USER\\Software\\Velliqor\\\xC3\xA4]",
    }));
    ASSERT_EQ(document.Keys().size(), 3u) << "only ASCII letters fold";
    EXPECT_EQ(document.Keys()[0].Path(), kKey);
    // TOP overwrites Top's data but keeps the first spelling and its place before Left.
    EXPECT_EQ(test::ValueLines(document, "hkey_current_user\\software\\VELLIQOR"),
              (std::vector<std::string>{"Top=REG_DWORD:3", "Left=REG_DWORD:2", "Width=REG_DWORD:4"}));
    // An ancestor of a stored key exists, matched by whole path parts: "Soft" is only a prefix of
    // one and does not.
    EXPECT_TRUE(document.KeyExists("HKEY_CURRENT_USER\\software"));
    EXPECT_FALSE(document.KeyExists("HKEY_CURRENT_USER\\Soft"));
}

TEST(RegText, AcceptsEmptyFiles)
{
    // Blank lines, a lone header, CR LF and a byte order mark all yield an empty document without
    // error.
    for (const std::string text : {"", "\n\n  \t\r\n", "REGEDIT4", "REGEDIT4\r\n\r\n", "\xEF\xBB\xBFREGEDIT4\n"}) {
        const TRegParseResult parsed = ParseRegText(text);
        EXPECT_TRUE(parsed.Ok) << parsed.Error;
        EXPECT_TRUE(parsed.Document.Keys().empty());
    }
}

TEST(RegText, RefusesWhatIsNoRegistryFile)
{
    const struct {
        std::string text;
        int line;
    } cases[] = {
        {"Windows Registry Editor Version 5.00\n[HKEY_CURRENT_USER\\Software]\n", 1},
        {"[HKEY_CURRENT_USER\\Software]\nREGEDIT4\n", 1},
        {"; settings\n\nREGEDIT 4\n", 3},
        {std::string("R\0E\0G\0E\0D\0I\0T\0"
                     "4\0\n\0",
                     18),
         1},
        {"\x89PNG\r\n\x1A\n", 1},
    };
    for (const auto& c : cases) {
        const TRegParseResult parsed = ParseRegText(c.text);
        EXPECT_FALSE(parsed.Ok) << c.text;
        EXPECT_EQ(parsed.ErrorLine, c.line) << c.text;
        EXPECT_FALSE(parsed.Error.empty()) << c.text;
        // A refused text leaves no partial document behind.
        EXPECT_TRUE(parsed.Document.Keys().empty()) << c.text;
    }
}

// A line typed wrong by hand costs that line alone: the values around it are
// read, and a value continued over lines is skipped whole.
TEST(RegText, SkipsTheLinesItCannotRead)
{
    const std::string key = "[" + kKey + "]";
    // Line 5 is the bad one, between two good values.
    const auto badValue = [&](const std::string& line) {
        return std::vector<std::string>{key, "\"before\"=\"1\"", line, "\"after\"=\"2\""};
    };
    // Line 5 is a bad key line; the value under it has no key to go to.
    const auto badKey = [&](const std::string& line) {
        // The second copy of the key header gives "after" a key again, so only the bad line and
        // the orphan under it are lost.
        return std::vector<std::string>{key, "\"before\"=\"1\"", line, "\"orphan\"=\"x\"", key, "\"after\"=\"2\""};
    };
    const struct {
        std::vector<std::string> lines;  // from line 3, after REGEDIT4 and a blank line
        std::vector<int> skipped;
    } cases[] = {
        {badValue("\"Width\"=dwrod:00000250"), {5}},
        {badValue("\"a\"=-"), {5}},
        {badValue("\"a=\"b\""), {5}},
        {badValue("\"a\"=\"b"), {5}},
        {badValue("\"a\"=\"b\"c"), {5}},
        {badValue("\"a\"\"b\""), {5}},
        {badValue("\"a\"=dword:123456789"), {5}},
        {badValue("\"a\"=dword:"), {5}},
        {badValue("\"a\"=dword:12x"), {5}},
        {badValue("\"a\"=hex:0g"), {5}},
        {badValue("\"a\"=hex:123"), {5}},
        {badValue("\"a\"=hex:01,,02"), {5}},
        {badValue("\"a\"=hex(2:01"), {5}},
        {badValue("\"a\"=hex(123456789):01"), {5}},
        {badValue("\"a\"=text"), {5}},
        {badValue("@x=\"b\""), {5}},
        {badValue("Top=dword:1"), {5}},
        {badValue("a stray line of text"), {5}},
        {badValue(std::string("\0", 1)), {5}},
        // Continued hex data: broken on its last line, broken in its head,
        // or with the lines that should go on with it missing.
        {badValue("\"a\"=hex:01,\\\n  02,\\\n  zz"), {5}},
        {badValue("\"a\"=hex(2:01,\\\n  02,\\\n  03"), {5}},
        {badValue("\"a\"=hex:01,\\"), {5}},
        {badValue("\"a\"=hex:01,\\\n"), {5}},
        // A broken text ending in a backslash does not swallow the next value.
        {badValue("\"a\"=\"C:\\Temp\\"), {5}},
        {badKey("[" + kKey), {5, 6}},
        {badKey("[]"), {5, 6}},
        {badKey("[\\\\]"), {5, 6}},
        {badKey("[-" + kKey + "]"), {5, 6}},
        {{"\"orphan\"=\"x\"", key, "\"before\"=\"1\"", "\"after\"=\"2\""}, {3}},
    };
    for (const auto& c : cases) {
        const std::string text = RegText(c.lines);
        const TRegParseResult parsed = ParseRegText(text);
        ASSERT_TRUE(parsed.Ok) << parsed.Error << "\n" << text;
        std::vector<int> skipped;
        for (const TRegSkippedLine& line : parsed.Skipped) {
            skipped.push_back(line.Line);
            EXPECT_FALSE(line.Reason.empty()) << text;
        }
        EXPECT_EQ(skipped, c.skipped) << text;
        // Whatever was skipped, the values on either side are read unchanged.
        EXPECT_EQ(test::ValueLines(parsed.Document, kKey),
                  (std::vector<std::string>{"before=REG_SZ:1", "after=REG_SZ:2"}))
            << text;
        // A document read around skipped lines must also survive writing and reading again.
        ExpectFixedPoint(parsed.Document);
    }
}

TEST(RegText, LongHexDataIsWrappedAndReadBack)
{
    std::string data;
    // i * 7 wraps when cast to char, so the 500 bytes spread over most byte values.
    for (int i = 0; i < 500; ++i) data += static_cast<char>(i * 7);
    TRegDocument document;
    document.AddKey(kKey).Set({"Long", kRegBinary, data});
    document.AddKey(kKey).Set({"After", kRegDword, DwordData(7)});
    const std::string text = FormatRegText(document);
    std::size_t start = 0;
    int lines = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        // Every written line, wrapped hex included, stays within 80 characters.
        EXPECT_LE(end - start, 80u) << text.substr(start, end - start);
        start = end + 1;
        ++lines;
    }
    // 500 bytes at three characters each ("ff,") is about 1500 characters, at least 19 wrapped
    // lines, plus the header, blank, key and After lines: more than 20.
    EXPECT_GT(lines, 20);
    ExpectFixedPoint(document);
    // The value after the wrapped one checks that the continuation ends where it should.
    EXPECT_EQ(MustParse(text).FindKey(kKey)->Find("Long")->Data, data);
}

// Mutated registry files and random bytes: whatever parses must come back
// unchanged through writing and parsing again, what was skipped must have
// added nothing, and a text that is refused must say where.
TEST(RegText, WritingWhatWasReadIsAFixedPoint)
{
    // The seed holds each form the reader knows: default, dword, escaped text, continued hex(2),
    // hex, hex(1) and a second key.
    const std::string seed = "REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Velliqor]\n@=\"d\"\n"
                             "\"Top\"=dword:0000002a\n\"Widths\"=\"50 300 \\\"x\\\" \\\\ 70\"\n"
                             "\"E\"=hex(2):41,00,\\\n  42,00,00,00\n\"B\"=hex:01,02\n\"S\"=hex(1):0a,00\n\n"
                             "[HKEY_CURRENT_USER\\Software\\Velliqor\\Filters\\.Default]\n\"0\"=\"3,abc\"\n";
    // The alphabet includes a zero byte inside the literal; sizeof minus 1 drops only the
    // literal's terminator.
    static const char kAlphabet[] = "\"\\[]@=:,-;()\n\r\t \0xX09afAFhexdword";
    const std::string alphabet(kAlphabet, sizeof kAlphabet - 1);
    // A fixed seed makes each round and each failing input repeat from run to run.
    std::mt19937 random(20240501);
    int parsed = 0;
    for (int round = 0; round < 4000; ++round) {
        std::string text = seed;
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) {
            // Insertion may go at the very end; replacement and erasure need a byte at that
            // position, hence their guards.
            const std::size_t at = random() % (text.size() + 1);
            const char c =
                (random() % 4 == 0) ? static_cast<char>(random() % 256) : alphabet[random() % alphabet.size()];
            switch (random() % 3) {
            case 0:
                text.insert(text.begin() + static_cast<std::ptrdiff_t>(at), c);
                break;
            case 1:
                if (at < text.size()) text[at] = c;
                break;
            default:
                if (at < text.size()) text.erase(at, 1 + random() % 8);
                break;
            }
        }
        // Every 8th round, 500 in all, replaces the text with up to 199 random bytes.
        if (round % 8 == 0) {
            text.clear();
            for (std::size_t n = random() % 200; n > 0; --n) text += static_cast<char>(random() % 256);
        }
        const TRegParseResult result = ParseRegText(text);
        // A refused text must name a line from 1 up and a reason, and return no keys.
        if (!result.Ok) {
            EXPECT_GE(result.ErrorLine, 1) << text;
            EXPECT_FALSE(result.Error.empty()) << text;
            EXPECT_TRUE(result.Document.Keys().empty()) << text;
            continue;
        }
        ++parsed;
        // A skipped line adds nothing: without it the document is the same.
        EXPECT_TRUE(ParseRegText(WithoutSkippedLines(text, result.Skipped)).Document == result.Document) << text;
        ExpectFixedPoint(result.Document);
        // Stops at the first failing input and prints it once, instead of thousands of repeats.
        if (HasFailure()) {
            ADD_FAILURE() << "from the input:\n" << text;
            return;
        }
    }
    // Enough mutants stay valid for the fixed point to have been exercised.
    EXPECT_GT(parsed, 400);
}

}  // namespace
}  // namespace velliqor
