#include "rowwriters.h"

#include "escapes.h"
#include "phrasetext.h"

#include "engine/table/days.h"

#include <charconv>

namespace velliqor {

namespace {

void AppendInteger(std::string& out, std::int64_t value)
{
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, written.ptr);
}

// The same digits as printf's "%.4f", without its locale look-up.
void AppendScore(std::string& out, double score, std::string_view decimalSeparator)
{
    char digits[512];  // room for any double in fixed notation
    const auto written = std::to_chars(digits, digits + sizeof digits, score, std::chars_format::fixed, 4);
    const std::string_view text(digits, static_cast<std::size_t>(written.ptr - digits));
    const std::size_t point = text.find('.');
    if (point == std::string_view::npos) {
        out += text;
        return;
    }
    out += text.substr(0, point);
    out += decimalSeparator;
    out += text.substr(point + 1);
}

// `text` between quotation marks, each of its own doubled.
void AppendQuoted(std::string& out, std::string_view text)
{
    out += '"';
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void AppendPhrase(std::string& out, std::string_view phrase, TPhraseForm form, std::string_view charset = {})
{
    switch (form) {
    case TPhraseForm::Bytes:
        out += phrase;
        return;
    case TPhraseForm::ShownBytes:
        if (AsciiBytesAreCharacters(phrase, charset)) {
            out += phrase;
        } else {
            AppendPhraseUtf8(out, phrase, charset);
        }
        return;
    case TPhraseForm::EscapedBytes:
        AppendEscaped(out, phrase, TEscapes::Terminal);
        return;
    case TPhraseForm::Text:
        AppendPhraseUtf8(out, phrase, charset);
        return;
    case TPhraseForm::QuotedText: {
        std::string text;
        AppendPhraseUtf8(text, phrase, charset);
        AppendQuoted(out, text);
        return;
    }
    }
}

// A CSV field of text: quoted where it must be, a formula guarded, control
// characters escaped on a terminal. Written in place; only a field that
// needs quoting or escaping is taken out again, so most rows allocate
// nothing.
void AppendCsvText(std::string& out, std::string_view bytes, TTextTarget target, TCsvFormulas formulas,
                   std::string_view charset = {})
{
    const std::size_t start = out.size();
    AppendPhraseUtf8(out, bytes, charset);
    // The text decides, not its bytes: read in UTF-16 or IBM037, a phrase
    // whose first byte is no '=' may begin with one.
    if (formulas == TCsvFormulas::Guarded && out.size() > start &&
        std::string_view("=+-@\t\r").find(out[start]) != std::string_view::npos) {
        out.insert(start, 1, '\'');
    }
    const std::string_view written = std::string_view(out).substr(start);
    const bool quoted = written.find_first_of(",\"\r\n") != std::string_view::npos;
    if (quoted || (target == TTextTarget::Terminal && NeedsEscapes(written))) {
        std::string field;
        if (quoted) {
            AppendQuoted(field, written);
        } else {
            field = written;
        }
        out.resize(start);
        // The line breaks of a quoted field stay: on a terminal they move
        // no more than the cursor, and they are the field's own.
        if (target == TTextTarget::Terminal) {
            AppendEscaped(out, field, TEscapes::TerminalKeepingLineBreaks);
        } else {
            out += field;
        }
    }
}

// A JSON string's inside: the text, every control character escaped.
void AppendJsonText(std::string& out, std::string_view bytes, std::string_view charset = {})
{
    const std::size_t start = out.size();
    AppendPhraseUtf8(out, bytes, charset);
    if (NeedsEscapes(std::string_view(out).substr(start))) {
        const std::string text = out.substr(start);
        out.resize(start);
        AppendEscaped(out, text, TEscapes::Json);
    }
}

}  // namespace

bool ShowsEngine(const TRange& entry) { return entry.Owner && entry.Owner->SeveralEngines(); }

std::string_view EngineName(const TRange& entry)
{
    return entry.Owner ? entry.Owner->EngineName(entry.Engine) : std::string_view();
}

TDelimitedForm CopyForm(bool tabDelimited, std::string decimal)
{
    return {tabDelimited ? '\t' : ' ', tabDelimited ? TPhraseForm::Text : TPhraseForm::QuotedText, std::move(decimal),
            "\r\n"};
}

TDelimitedForm ExportTsvForm(std::string decimal)
{
    return {'\t', TPhraseForm::ShownBytes, std::move(decimal), "\r\n"};
}

TDelimitedForm ReportTsvForm(TTextTarget target)
{
    return {'\t', target == TTextTarget::Terminal ? TPhraseForm::EscapedBytes : TPhraseForm::Bytes, ".", "\n"};
}

void AppendDelimitedLine(std::string& out, std::int32_t row, const TRange& entry, const TDelimitedForm& form,
                         std::string_view period)
{
    if (!period.empty()) {
        out += period;
        out += form.Separator;
    }
    AppendInteger(out, row);
    out += form.Separator;
    AppendPhrase(out, entry.Phrase, form.Phrase, PhraseCharset(entry));
    out += form.Separator;
    AppendInteger(out, entry.Hits);
    out += form.Separator;
    AppendInteger(out, entry.Position);
    out += form.Separator;
    AppendScore(out, entry.ComputeScore(), form.Decimal);
    if (ShowsEngine(entry)) {
        out += form.Separator;
        AppendPhrase(out, EngineName(entry), form.Phrase);
    }
    out += form.LineEnd;
}

void AppendCsvRecord(std::string& out, std::int32_t row, const TRange& entry, TTextTarget target, TCsvFormulas formulas,
                     std::string_view period)
{
    if (!period.empty()) {
        // A week of year 0 is "-001-W52".
        AppendCsvText(out, period, target, formulas);
        out += ',';
    }
    AppendInteger(out, static_cast<std::int64_t>(row) + 1);
    out += ',';
    AppendCsvText(out, entry.Phrase, target, formulas, PhraseCharset(entry));
    out += ',';
    AppendInteger(out, entry.Hits);
    out += ',';
    if (entry.Position >= 0) AppendInteger(out, entry.Position);
    out += ',';
    AppendScore(out, entry.ComputeScore(), ".");
    if (ShowsEngine(entry)) {
        out += ',';
        AppendCsvText(out, EngineName(entry), target, formulas);
    }
    out += "\r\n";
}

void AppendJsonObject(std::string& out, const TRange& entry, std::string_view period, bool withDays)
{
    out += '{';
    if (!period.empty()) {
        out += "\"period\":\"";
        out += period;
        out += "\",";
    }
    out += "\"phrase\":\"";
    AppendJsonText(out, entry.Phrase, PhraseCharset(entry));
    // Only clicks without a phrase say so: every other object stays as it was.
    out += entry.WithoutPhrase() ? "\",\"provided\":false,\"hits\":" : "\",\"hits\":";
    AppendInteger(out, entry.Hits);
    out += ",\"position\":";
    if (entry.Position >= 0) {
        AppendInteger(out, entry.Position);
    } else {
        out += "null";
    }
    out += ",\"score\":";
    AppendScore(out, entry.ComputeScore(), ".");
    if (ShowsEngine(entry)) {
        out += ",\"engine\":\"";
        AppendJsonText(out, EngineName(entry));
        out += '"';
    }
    if (withDays && entry.Owner) {
        out += ",\"days\":{";
        bool first = true;
        for (const TDayHits& day : entry.Owner->DaysOf(entry)) {
            if (!first) out += ',';
            first = false;
            out += '"';
            out += FormatDay(day.Day);
            out += "\":";
            AppendInteger(out, day.Hits);
        }
        out += '}';
    }
    out += '}';
}

std::string FormatCopyScore(double score, std::string_view decimalSeparator)
{
    std::string out;
    AppendScore(out, score, decimalSeparator);
    return out;
}

}  // namespace velliqor
