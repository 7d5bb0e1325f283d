/*
 * Writes one result row into a std::string in several forms: delimited lines (the copy and the TSV
 * forms), CSV records and JSON objects. Numbers go through to_chars, so no locale is consulted;
 * only the decimal separator passed in varies. Delimited lines pick the phrase's form through
 * AppendPhrase. CSV and JSON write the phrase in place and rewrite it only when it needs quoting
 * or escaping. CopyForm, ExportTsvForm and ReportTsvForm fix the separator, phrase form, decimal
 * separator and line end of each use.
 */
#include "rowwriters.h"

#include "escapes.h"
#include "phrasetext.h"

#include <charconv>

namespace velliqor {

namespace {

void AppendInteger(std::string& out, std::int64_t value)
{
    // 24 characters hold any int64, whose longest text is 20 characters including the sign.
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, written.ptr);
}

// The same digits as printf's "%.4f", without its locale look-up.
void AppendScore(std::string& out, double score, std::string_view decimalSeparator)
{
    char digits[512];  // room for any double in fixed notation
    // 2.30258 gives "2.3026", and with "," as the separator it is written "2,3026".
    const auto written = std::to_chars(digits, digits + sizeof digits, score, std::chars_format::fixed, 4);
    const std::string_view text(digits, static_cast<std::size_t>(written.ptr - digits));
    const std::size_t point = text.find('.');
    // Text with no point, such as to_chars's inf or nan, is copied as it stands.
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
        // For example, a"b is written as "a""b".
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void AppendPhrase(std::string& out, std::string_view phrase, TPhraseForm form)
{
    switch (form) {
    case TPhraseForm::Bytes:
        out += phrase;
        return;
    case TPhraseForm::EscapedBytes:
        AppendEscaped(out, phrase, TEscapes::Terminal);
        return;
    case TPhraseForm::Text:
        AppendPhraseUtf8(out, phrase);
        return;
    case TPhraseForm::QuotedText: {
        std::string text;
        AppendPhraseUtf8(text, phrase);
        AppendQuoted(out, text);
        return;
    }
    }
}

}  // namespace

TDelimitedForm CopyForm(bool tabDelimited, std::string decimal)
{
    // A tab-delimited copy writes the phrase as plain text; a space-delimited copy quotes it so
    // that spaces inside it stay within the field. Both end lines in CRLF.
    return {tabDelimited ? '\t' : ' ', tabDelimited ? TPhraseForm::Text : TPhraseForm::QuotedText, std::move(decimal),
            "\r\n"};
}

TDelimitedForm ExportTsvForm(std::string decimal) { return {'\t', TPhraseForm::Bytes, std::move(decimal), "\r\n"}; }

TDelimitedForm ReportTsvForm(TTextTarget target)
{
    // The report always uses "." and LF whatever the locale, and on a terminal its phrase bytes
    // are escaped.
    return {'\t', target == TTextTarget::Terminal ? TPhraseForm::EscapedBytes : TPhraseForm::Bytes, ".", "\n"};
}

void AppendDelimitedLine(std::string& out, std::int32_t row, const TRange& entry, const TDelimitedForm& form)
{
    // The row is written as passed, not plus one as in CSV.
    AppendInteger(out, row);
    out += form.Separator;
    AppendPhrase(out, entry.Phrase, form.Phrase);
    out += form.Separator;
    AppendInteger(out, entry.Hits);
    out += form.Separator;
    // A negative Position is written as it is here, whereas CSV leaves the field empty and JSON
    // writes null.
    AppendInteger(out, entry.Position);
    out += form.Separator;
    AppendScore(out, entry.ComputeScore(), form.Decimal);
    out += form.LineEnd;
}

void AppendCsvRecord(std::string& out, std::int32_t row, const TRange& entry, TTextTarget target, TCsvFormulas formulas)
{
    // CSV records number rows from one.
    AppendInteger(out, static_cast<std::int64_t>(row) + 1);
    out += ',';
    // Written in place; only a phrase that needs quoting or escaping is
    // taken out again, so most rows allocate nothing.
    const std::size_t start = out.size();
    // A phrase starting with = + - @ tab or CR gets an apostrophe in front, so that a spreadsheet
    // reads the field as text rather than as a formula.
    if (formulas == TCsvFormulas::Guarded && !entry.Phrase.empty() &&
        std::string_view("=+-@\t\r").find(entry.Phrase.front()) != std::string_view::npos) {
        out += '\'';
    }
    AppendPhraseUtf8(out, entry.Phrase);
    const std::string_view written = std::string_view(out).substr(start);
    // A comma, quote, CR or LF in the phrase puts the field in quotes; for example, a,b becomes
    // "a,b".
    const bool quoted = written.find_first_of(",\"\r\n") != std::string_view::npos;
    if (quoted || (target == TTextTarget::Terminal && NeedsEscapes(written))) {
        std::string field;
        if (quoted) {
            AppendQuoted(field, written);
        } else {
            field = written;
        }
        // The output is cut back to the field's start and the quoted or escaped field is appended
        // in its place.
        out.resize(start);
        // The line breaks of a quoted phrase stay: on a terminal they move
        // no more than the cursor, and they are the field's own.
        if (target == TTextTarget::Terminal) {
            AppendEscaped(out, field, TEscapes::TerminalKeepingLineBreaks);
        } else {
            out += field;
        }
    }
    out += ',';
    AppendInteger(out, entry.Hits);
    out += ',';
    if (entry.Position >= 0) AppendInteger(out, entry.Position);
    out += ',';
    // The score always uses ".", since "," separates the fields.
    AppendScore(out, entry.ComputeScore(), ".");
    out += "\r\n";
}

void AppendJsonObject(std::string& out, const TRange& entry)
{
    out += "{\"phrase\":\"";
    const std::size_t start = out.size();
    AppendPhraseUtf8(out, entry.Phrase);
    // The text is escaped for JSON only when NeedsEscapes finds a need; otherwise it stays as
    // already written.
    if (NeedsEscapes(std::string_view(out).substr(start))) {
        const std::string text = out.substr(start);
        out.resize(start);
        AppendEscaped(out, text, TEscapes::Json);
    }
    out += "\",\"hits\":";
    AppendInteger(out, entry.Hits);
    out += ",\"position\":";
    if (entry.Position >= 0) {
        AppendInteger(out, entry.Position);
    } else {
        // A negative Position becomes null.
        out += "null";
    }
    out += ",\"score\":";
    AppendScore(out, entry.ComputeScore(), ".");
    out += '}';
}

std::string FormatCopyScore(double score, std::string_view decimalSeparator)
{
    std::string out;
    // The score alone, in the same digits a copy line would use.
    AppendScore(out, score, decimalSeparator);
    return out;
}

}  // namespace velliqor
