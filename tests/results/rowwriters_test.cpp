// Every text form of a row read back into its fields: the window's cells,
// both copy formats, and each output of Export and velliqor-report must
// agree, field for field, on rows that need quoting, escaping or decoding,
// with one engine row on (no engine field) and with several (the engine
// last).

#include "results/rows/copytext.h"
#include "results/rows/rowtexts.h"
#include "results/text/escapes.h"
#include "results/text/phrasetext.h"
#include "results/text/rowwriters.h"
#include "results/view/visiblelist.h"
#include "tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace velliqor {
namespace {

// A row as every form must give it back; the phrase and the engine as UTF-8
// text, the position -1 when none, the score to four decimals, the engine
// empty when the form has no such field.
struct TFields {
    std::int64_t Row = 0;
    std::string Phrase;
    std::int64_t Hits = 0;
    std::int64_t Position = -1;
    double Score = 0;
    std::string Engine;

    bool operator==(const TFields& other) const
    {
        return Row == other.Row && Phrase == other.Phrase && Hits == other.Hits && Position == other.Position &&
               std::abs(Score - other.Score) < 0.00005 && Engine == other.Engine;
    }
};

std::ostream& operator<<(std::ostream& out, const TFields& f)
{
    return out << "{" << f.Row << ", \"" << f.Phrase << "\", " << f.Hits << ", " << f.Position << ", " << f.Score
               << ", \"" << f.Engine << "\"}";
}

std::string TextOf(std::string_view bytes, std::string_view charset = {})
{
    std::string text;
    AppendPhraseUtf8(text, bytes, charset);
    return text;
}

// A number as a form writes it: an optional thousands separator (ignored)
// and a decimal separator.
double NumberOf(std::string text, const std::string& thousands, const std::string& decimal)
{
    if (!thousands.empty()) {
        for (std::size_t at; (at = text.find(thousands)) != std::string::npos;) text.erase(at, thousands.size());
    }
    // Joined anew rather than replaced in place, which GCC 12 warns about
    // falsely (-Wrestrict) once it inlines the call.
    if (const std::size_t at = text.find(decimal); at != std::string::npos)
        text = text.substr(0, at) + "." + text.substr(at + decimal.size());
    return std::stod(text);
}

// The bytes behind a terminal's escapes: \t \n \r \\ \xHH.
std::string Unescaped(std::string_view text)
{
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            bytes += text[i];
            continue;
        }
        const char kind = text[++i];
        if (kind == 'x') {
            bytes += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            bytes += kind == 't' ? '\t' : kind == 'n' ? '\n' : kind == 'r' ? '\r' : kind;
        }
    }
    return bytes;
}

// A field in quotation marks, its own doubled, as the text it holds.
std::string Unquoted(const std::string& field)
{
    EXPECT_TRUE(field.size() >= 2 && field.front() == '"' && field.back() == '"') << field;
    std::string inner;
    for (std::size_t i = 1; i + 1 < field.size(); ++i) {
        inner += field[i];
        if (field[i] == '"') ++i;  // doubled
    }
    return inner;
}

// A delimited line, read with the engine field or without. Quoted, the
// fields part at separators outside the quotation marks; else the phrase,
// which may hold the separator, is what stands between the row and the
// fields after it.
TFields FromDelimited(std::string line, const TDelimitedForm& form, bool withEngine, std::string_view charset)
{
    EXPECT_TRUE(line.ends_with(form.LineEnd)) << line;
    line.resize(line.size() - form.LineEnd.size());
    std::vector<std::string> values;
    if (form.Phrase == TPhraseForm::QuotedText) {
        values.emplace_back();
        bool quoted = false;
        for (const char c : line) {
            if (c == '"') quoted = !quoted;  // a doubled one turns it back at once
            if (!quoted && c == form.Separator) {
                values.emplace_back();
            } else {
                values.back() += c;
            }
        }
    } else {
        const std::size_t first = line.find(form.Separator);
        std::vector<std::string> tail;
        std::size_t end = line.size();
        for (std::size_t n = withEngine ? 4 : 3; n > 0; --n) {
            const std::size_t cut = line.rfind(form.Separator, end - 1);
            tail.insert(tail.begin(), line.substr(cut + 1, end - cut - 1));
            end = cut;
        }
        values = {line.substr(0, first), line.substr(first + 1, end - first - 1)};
        values.insert(values.end(), tail.begin(), tail.end());
    }
    EXPECT_EQ(values.size(), withEngine ? 6u : 5u) << line;
    values.resize(6);
    const auto text = [&form, charset](const std::string& value) {
        switch (form.Phrase) {
        case TPhraseForm::Bytes:
        case TPhraseForm::ShownBytes:
            return TextOf(value, charset);
        case TPhraseForm::EscapedBytes:
            return TextOf(Unescaped(value), charset);
        case TPhraseForm::Text:
            return value;
        case TPhraseForm::QuotedText:
            return Unquoted(value);
        }
        return value;
    };
    return {std::stoll(values[0]),
            text(values[1]),
            std::stoll(values[2]),
            std::stoll(values[3]),
            NumberOf(values[4], "", form.Decimal),
            withEngine ? text(values[5]) : ""};
}

// One CSV record as RFC 4180 reads it; the row counts from 1, and the ' that
// keeps a formula-like phrase text is not the phrase's.
TFields FromCsv(const std::string& record, bool withEngine)
{
    std::vector<std::string> values(1);
    bool quoted = false;
    for (std::size_t i = 0; i < record.size(); ++i) {
        const char c = record[i];
        if (quoted && c == '"' && i + 1 < record.size() && record[i + 1] == '"') {
            values.back() += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && c == ',') {
            values.emplace_back();
        } else if (!quoted && c == '\r' && record.substr(i) == "\r\n") {
            break;
        } else {
            values.back() += c;
        }
    }
    EXPECT_EQ(values.size(), withEngine ? 6u : 5u) << record;
    values.resize(6);
    for (std::string& text : {std::ref(values[1]), std::ref(values[5])}) {
        if (text.size() > 1 && text[0] == '\'' && std::string_view("=+-@").find(text[1]) != std::string::npos)
            text.erase(0, 1);
    }
    return {std::stoll(values[0]) - 1,    values[1],
            std::stoll(values[2]),        values[3].empty() ? -1 : std::stoll(values[3]),
            NumberOf(values[4], "", "."), values[5]};
}

// The JSON string that begins at `at`, unescaped; \uXXXX below U+0100 only.
std::string JsonString(const std::string& object, std::size_t at)
{
    std::string text;
    for (std::size_t i = at; i < object.size() && object[i] != '"'; ++i) {
        if (object[i] != '\\') {
            text += object[i];
            continue;
        }
        const char kind = object[++i];
        if (kind == 'u') {
            const auto code = static_cast<char32_t>(std::stoi(object.substr(i + 1, 4), nullptr, 16));
            EXPECT_LT(code, 0x100u);
            text += TextOf(code < 0x80 ? std::string(1, static_cast<char>(code))
                                       : std::string{'\xC2', static_cast<char>(code)});
            i += 4;
        } else {
            text += kind == 't'   ? '\t'
                    : kind == 'n' ? '\n'
                    : kind == 'r' ? '\r'
                    : kind == 'b' ? '\b'
                    : kind == 'f' ? '\f'
                                  : kind;
        }
    }
    return text;
}

// One JSON object of the form the writer makes.
TFields FromJson(const std::string& object, bool withEngine)
{
    TFields fields;
    const std::string start = "{\"phrase\":\"";
    EXPECT_TRUE(object.starts_with(start)) << object;
    fields.Phrase = JsonString(object, start.size());
    const std::string engineKey = "\"engine\":\"";
    const std::size_t engine = object.rfind(engineKey);
    EXPECT_EQ(engine != std::string::npos, withEngine) << object;
    if (engine != std::string::npos) {
        EXPECT_TRUE(object.ends_with("\"}")) << "the engine comes last: " << object;
        fields.Engine = JsonString(object, engine + engineKey.size());
    }
    const auto number = [&object](const std::string& key) {
        const std::size_t at = object.find("\"" + key + "\":") + key.size() + 3;
        return object.substr(at, object.find_first_of(",}", at) - at);
    };
    fields.Hits = std::stoll(number("hits"));
    fields.Position = number("position") == "null" ? -1 : std::stoll(number("position"));
    fields.Score = NumberOf(number("score"), "", ".");
    return fields;  // JSON carries no row number: the caller's stands
}

// The parameter: several engine rows on, each entry from one of them.
class RowForms : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        std::vector<test::TEntryFields> entries = test::AwkwardEntries();
        entries.push_back({"lone\rcr, bell\x07", 60, 1});
        entries.push_back({"=1+2", 123456, 1});
        const auto engines = static_cast<std::int32_t>(test::AwkwardEngineNames().size());
        for (std::size_t i = 0; i < entries.size(); ++i) entries[i].Engine = static_cast<std::int32_t>(i) % engines;
        // "你好" in GBK bytes, from a row whose charset reads them.
        entries.push_back({"\xC4\xE3\xBA\xC3 \xE4", 70, 1, engines});
        std::vector<TEngineLabel> labels;
        for (const std::string& name : test::AwkwardEngineNames()) labels.push_back({name, ""});
        labels.push_back({"Baidu", "GB18030"});
        ranges.SetEngines(std::move(labels), GetParam());
        test::Fill(ranges, entries);
        RebuildVisibleList(list, ranges, {}, false, {TSortKey::Score});
    }
    TRanges ranges;
    TVisibleList list;
};

INSTANTIATE_TEST_SUITE_P(Engines, RowForms, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Several" : "One"; });

TEST_P(RowForms, EveryFormGivesTheSameFields)
{
    const bool engines = GetParam();
    ASSERT_EQ(list.ShowsEngines(), engines);
    const TNumberSeparators german{".", ","};
    const auto cells = [&](std::int32_t row) {
        const TRowTexts texts = RowTexts(list, row, false, test::German());
        const auto text = [&](TColumn column) { return texts.Cells[static_cast<std::size_t>(column)].toStdString(); };
        return TFields{std::stoll(text(kColumnNumber)) - 1,
                       text(kColumnPhrase),
                       std::stoll(text(kColumnHits)),
                       text(kColumnPosition).empty() ? -1 : std::stoll(text(kColumnPosition)),
                       NumberOf(text(kColumnScore), ".", ","),
                       text(kColumnEngine)};
    };
    const auto delimited = [&](const TDelimitedForm& form) {
        return [this, form, engines](std::int32_t row) {
            std::string line;
            AppendDelimitedLine(line, row, list[row], form);
            return FromDelimited(line, form, engines, PhraseCharset(list[row]));
        };
    };
    const auto copied = [&](bool tabs) {
        return [this, tabs, german, engines](std::int32_t row) {
            const TRowSpan span{row, row};
            return FromDelimited(CopyTextUtf8(list, {&span, 1}, tabs, german), CopyForm(tabs, german.Decimal), engines,
                                 PhraseCharset(list[row]));
        };
    };
    const auto csv = [&](TTextTarget target) {
        return [this, target, engines](std::int32_t row) {
            std::string record;
            AppendCsvRecord(record, row, list[row], target);
            return FromCsv(target == TTextTarget::Terminal ? Unescaped(record) : record, engines);
        };
    };
    const auto json = [&](std::int32_t row) {
        std::string object;
        AppendJsonObject(object, list[row]);
        TFields fields = FromJson(object, engines);
        fields.Row = row;
        return fields;
    };
    const struct {
        const char* form;
        std::function<TFields(std::int32_t)> read;
    } forms[] = {
        {"copy, TABs", copied(true)},
        {"copy, blanks", copied(false)},
        {"Export TSV", delimited(ExportTsvForm(german.Decimal))},
        {"report TSV", delimited(ReportTsvForm(TTextTarget::File))},
        {"report TSV on a terminal", delimited(ReportTsvForm(TTextTarget::Terminal))},
        {"CSV", csv(TTextTarget::File)},
        {"CSV on a terminal", csv(TTextTarget::Terminal)},
        {"JSON", json},
    };
    ASSERT_EQ(list.Count(), 12);
    for (std::int32_t row = 0; row < list.Count(); ++row) {
        const TFields shown = cells(row);
        EXPECT_EQ(shown.Phrase, TextOf(list[row].Phrase, PhraseCharset(list[row]))) << "row " << row;
        EXPECT_EQ(shown.Engine, engines ? std::string(ranges.EngineName(list[row].Engine)) : std::string())
            << "row " << row;
        for (const auto& f : forms) EXPECT_EQ(f.read(row), shown) << f.form << ", row " << row;
    }
}

// A row's charset shows its phrases that are not UTF-8; the bytes stay.
TEST_P(RowForms, AnEnginesCharsetShowsItsPhrase)
{
    std::int32_t row = 0;
    while (list[row].Position != 70) ++row;
    EXPECT_EQ(RowTexts(list, row, false, test::German()).Cells[kColumnPhrase], QString::fromUtf16(u"你好 \uFFFD"));
    std::string line;
    AppendDelimitedLine(line, row, list[row], ReportTsvForm(TTextTarget::File));
    EXPECT_NE(line.find("\t\xC4\xE3\xBA\xC3 \xE4\t"), std::string::npos);
    // The window's Export writes what the window shows.
    line.clear();
    AppendDelimitedLine(line, row, list[row], ExportTsvForm("."));
    EXPECT_NE(line.find("\t\xE4\xBD\xA0\xE5\xA5\xBD \xEF\xBF\xBD\t"), std::string::npos);
}

// The phrase after a zero byte is never lost: bytes keep it, text shows the
// byte as U+FFFD, and a terminal sees it escaped.
TEST_P(RowForms, AZeroByteEndsNoPhrase)
{
    const std::string zero("zero\0byte", 9);
    std::int32_t row = 0;
    while (list[row].Phrase != zero) ++row;
    std::string line;
    AppendDelimitedLine(line, row, list[row], ReportTsvForm(TTextTarget::File));
    EXPECT_NE(line.find(zero), std::string::npos);
    line.clear();
    AppendDelimitedLine(line, row, list[row], ReportTsvForm(TTextTarget::Terminal));
    EXPECT_NE(line.find("zero\\x00byte"), std::string::npos);
    EXPECT_EQ(TextOf(list[row].Phrase), "zero\xEF\xBF\xBD"
                                        "byte");
}

// Clicks without a phrase: the window shows "(not provided)", every form
// writes an empty phrase, and JSON says "provided": false of them alone.
TEST(RowFormsWithoutPhrase, WriteAnEmptyPhrase)
{
    TRanges ranges;
    ranges.SetEngines({{"Google", ""}, {"Bing", ""}}, true);
    test::Fill(ranges, {{"", -1, 4, 0}, {"hat", 20, 2, 1}});
    TVisibleList list;
    RebuildVisibleList(list, ranges, {}, false, {TSortKey::Phrase});
    ASSERT_TRUE(list[0].WithoutPhrase());
    EXPECT_EQ(RowTexts(list, 0, false).Cells[kColumnPhrase], QStringLiteral("(not provided)"));
    EXPECT_EQ(CellToolTip(list, 0, kColumnPhrase), QStringLiteral("(not provided)"));

    const std::string score = FormatCopyScore(list[0].ComputeScore(), ".");
    const TRowSpan first{0, 0};
    const auto line = [&](const TDelimitedForm& form) {
        std::string text;
        AppendDelimitedLine(text, 0, list[0], form);
        return text;
    };
    std::string csv;
    AppendCsvRecord(csv, 0, list[0], TTextTarget::File);
    std::string json;
    AppendJsonObject(json, list[0]);
    std::string phraseJson;
    AppendJsonObject(phraseJson, list[1]);
    const struct {
        const char* form;
        std::string got;
        std::string expected;
    } cases[] = {
        {"report TSV", line(ReportTsvForm(TTextTarget::File)), "0\t\t4\t-1\t" + score + "\tGoogle\n"},
        {"Export TSV", line(ExportTsvForm(".")), "0\t\t4\t-1\t" + score + "\tGoogle\r\n"},
        {"copy, TABs", CopyTextUtf8(list, {&first, 1}, true, {}), "0\t\t4\t-1\t" + score + "\tGoogle\r\n"},
        {"copy, blanks", CopyTextUtf8(list, {&first, 1}, false, {}), "0 \"\" 4 -1 " + score + " \"Google\"\r\n"},
        {"CSV", csv, "1,,4,," + score + ",Google\r\n"},
        {"JSON", json,
         "{\"phrase\":\"\",\"provided\":false,\"hits\":4,\"position\":null,\"score\":" + score +
             ",\"engine\":\"Google\"}"},
        {"JSON of a phrase", phraseJson,
         "{\"phrase\":\"hat\",\"hits\":2,\"position\":20,\"score\":" + FormatCopyScore(list[1].ComputeScore(), ".") +
             ",\"engine\":\"Bing\"}"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected) << c.form;
}

// A spreadsheet runs a field that begins like a formula: guarded, it gets a
// leading ' (and is quoted when it must be); raw, it stays as it is.
TEST(CsvRecord, GuardsWhatASpreadsheetWouldRun)
{
    TRanges ranges;
    const struct {
        std::string phrase;
        std::string guarded;
    } cases[] = {
        {"=1+2", "'=1+2"},
        {"+plus", "'+plus"},
        {"-minus", "'-minus"},
        {"@at", "'@at"},
        {"\tx", "'\tx"},
        {"\rx", "\"'\rx\""},
        {"=HYPERLINK(\"http://x/\")", "\"'=HYPERLINK(\"\"http://x/\"\")\""},
        {"a=b", "a=b"},
        {"'=x", "'=x"},
    };
    for (const auto& c : cases) ranges.Add(c.phrase, -1);
    ranges.BuildOrder();
    ranges.StoreMaxima();
    for (const auto& c : cases) {
        std::int32_t index = -1;
        ASSERT_TRUE(ranges.Find(c.phrase, -1, index));
        std::string guarded;
        std::string raw;
        AppendCsvRecord(guarded, 0, ranges.Get(index), TTextTarget::File, TCsvFormulas::Guarded);
        AppendCsvRecord(raw, 0, ranges.Get(index), TTextTarget::File, TCsvFormulas::Raw);
        EXPECT_EQ(guarded, "1," + c.guarded + ",1,,0.0000\r\n") << c.phrase;
        const bool quoted = c.phrase.find_first_of("\"\r") != std::string::npos;
        EXPECT_EQ(raw, "1," + (quoted ? guarded.substr(2, guarded.find(",1,,") - 2).replace(1, 1, "") : c.phrase) +
                           ",1,,0.0000\r\n")
            << c.phrase;
    }
}

// The guard reads the text that the CSV holds, as the engine row's charset
// reads the bytes: a first byte that is no '=' may begin a text with one, and
// the other way round; a period is guarded as a phrase is.
TEST(CsvRecord, GuardsTheTextAsWrittenNotTheBytes)
{
    const struct {
        std::string charset;
        std::string phrase;
        std::string period;
        // The record up to its phrase's text; the hits, no position and the
        // score follow.
        std::string guarded;
        std::string raw;
    } cases[] = {
        {"HZ-GB-2312", "~}=1+2\xFF", "", "1,'=1+2\xEF\xBF\xBD", "1,=1+2\xEF\xBF\xBD"},
        {"UTF-16BE",
         std::string("\0=\0"
                     "1\0+\0"
                     "2\0\xE9",
                     10),
         "", "1,'=1+2\xC3\xA9", "1,=1+2\xC3\xA9"},
        {"UTF-16",
         std::string("\xFE\xFF\0=\0"
                     "1\0+\0"
                     "2\0\xE9",
                     12),
         "", "1,'=1+2\xC3\xA9", "1,=1+2\xC3\xA9"},
        {"IBM037", "\x7E\xF1\x4E\xF2", "", "1,'=1+2", "1,=1+2"},
        // U+3D41 U+00E9: the first byte is '=', the text is no formula.
        {"UTF-16BE", std::string("=A\0\xE9", 4), "", "1,\xE3\xB5\x81\xC3\xA9", "1,\xE3\xB5\x81\xC3\xA9"},
        {"", "x", "-001-W52", "'-001-W52,1,x", "-001-W52,1,x"},
        {"", "x", "2024-W10", "2024-W10,1,x", "2024-W10,1,x"},
    };
    for (const auto& c : cases) {
        TRanges ranges;
        ranges.SetEngines({{"Engine", c.charset}}, false);
        test::Fill(ranges, {{c.phrase, -1, 1, 0}});
        ASSERT_EQ(ranges.Count(), 1);
        std::string guarded;
        std::string raw;
        AppendCsvRecord(guarded, 0, ranges.Get(0), TTextTarget::File, TCsvFormulas::Guarded, c.period);
        AppendCsvRecord(raw, 0, ranges.Get(0), TTextTarget::File, TCsvFormulas::Raw, c.period);
        EXPECT_EQ(guarded, c.guarded + ",1,,0.0000\r\n") << c.charset;
        EXPECT_EQ(raw, c.raw + ",1,,0.0000\r\n") << c.charset;
    }
}

TEST(Escapes, EachFormEscapesItsOwnSet)
{
    const std::string text = "a\"b\\c\td\ne\r\nf\rg\x01h\x7Fi\xC2\x9Bj\xC2\xA0k\bl\fm";
    const struct {
        TEscapes form;
        std::string expected;
    } cases[] = {
        {TEscapes::Terminal, "a\"b\\\\c\\td\\ne\\r\\nf\\rg\\x01h\\x7Fi\\xC2\\x9Bj\xC2\xA0k\\x08l\\x0Cm"},
        {TEscapes::TerminalKeepingLineBreaks, "a\"b\\\\c\\td\ne\r\nf\\rg\\x01h\\x7Fi\\xC2\\x9Bj\xC2\xA0k\\x08l\\x0Cm"},
        {TEscapes::Json, "a\\\"b\\\\c\\td\\ne\\r\\nf\\rg\\u0001h\\u007fi\\u009bj\xC2\xA0k\\bl\\fm"},
    };
    for (const auto& c : cases) {
        std::string out;
        AppendEscaped(out, text, c.form);
        EXPECT_EQ(out, c.expected) << static_cast<int>(c.form);
    }
    EXPECT_FALSE(NeedsEscapes("plain text \xC3\xA4 \xC2\xA0"));
    for (const char* needs : {"\"", "\\", "\x1F", "\x7F", "\xC2\x80"}) EXPECT_TRUE(NeedsEscapes(needs)) << needs;
}

// Beyond ASCII a terminal is driven by a C1 control, in UTF-8 or as a byte of
// its own (CSI 0x9B on an 8-bit terminal), and a bidi control reorders the
// line; the other characters, whose UTF-8 bytes may lie in 0x80..0x9F too,
// stay as they are.
TEST(Escapes, EscapesC1AndBidiControlsOnly)
{
    const struct {
        std::string text;
        std::string terminal;
        std::string json;
    } cases[] = {
        {"a\x9B[2J", "a\\x9B[2J", "a\\u009b[2J"},
        {"\xE2\x80", "\xE2\\x80", "\xE2\\u0080"},  // a sequence cut short
        {"x\xE2\x80\xAEy", "x\\xE2\\x80\\xAEy", "x\\u202ey"},
        {"\xE2\x80\xAA \xE2\x80\xAD", "\\xE2\\x80\\xAA \\xE2\\x80\\xAD", "\\u202a \\u202d"},
        {"\xE2\x81\xA6\xE2\x81\xA9", "\\xE2\\x81\\xA6\\xE2\\x81\\xA9", "\\u2066\\u2069"},
        {"\xE2\x80\x8E\xE2\x80\x8F", "\\xE2\\x80\\x8E\\xE2\\x80\\x8F", "\\u200e\\u200f"},
        {"\xD8\x9C", "\\xD8\\x9C", "\\u061c"},
        // Their neighbours: Ä, Û, a zero width joiner, U+202F, U+2065, U+061B,
        // a Latin-1 byte, a character beyond the BMP.
        {"\xC3\x84\xC3\x9B", "\xC3\x84\xC3\x9B", "\xC3\x84\xC3\x9B"},
        {"\xE2\x80\x8D\xE2\x80\xAF\xE2\x81\xA5\xD8\x9B", "\xE2\x80\x8D\xE2\x80\xAF\xE2\x81\xA5\xD8\x9B",
         "\xE2\x80\x8D\xE2\x80\xAF\xE2\x81\xA5\xD8\x9B"},
        {"\xE4 \xF0\x9F\x98\x80", "\xE4 \xF0\x9F\x98\x80", "\xE4 \xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        for (const TEscapes form : {TEscapes::Terminal, TEscapes::TerminalKeepingLineBreaks, TEscapes::Json}) {
            std::string out;
            AppendEscaped(out, c.text, form);
            EXPECT_EQ(out, form == TEscapes::Json ? c.json : c.terminal) << static_cast<int>(form) << " " << c.text;
        }
        EXPECT_EQ(NeedsEscapes(c.text), c.terminal != c.text) << c.text;
    }
}

}  // namespace
}  // namespace velliqor
