#include "listexport.h"

#include "copytext.h"
#include "phrasetext.h"
#include "visiblelist.h"

#include <charconv>
#include <cstdint>

namespace velliqor {

namespace {

constexpr std::size_t kPieceSize = 64 * 1024;

void AppendInteger(std::string& out, std::int64_t value)
{
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, written.ptr);
}

void AppendCsvField(std::string& out, std::string_view text)
{
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        out += text;
        return;
    }
    out += '"';
    for (const char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void AppendCsvRecord(std::string& out, std::int32_t row, const TRange& entry, std::string& phrase)
{
    AppendInteger(out, static_cast<std::int64_t>(row) + 1);
    out += ',';
    phrase.clear();
    AppendPhraseUtf8(phrase, entry.Phrase);
    AppendCsvField(out, phrase);
    out += ',';
    AppendInteger(out, entry.Hits);
    out += ',';
    if (entry.Position >= 0) AppendInteger(out, entry.Position);
    out += ',';
    out += FormatCopyScore(entry.ComputeScore(), ".");
    out += "\r\n";
}

// `text` is UTF-8. Besides what JSON requires (quotation mark, backslash,
// U+0000 to U+001F), DEL and the C1 controls are escaped too, so that no
// control character reaches a terminal that shows the output.
void AppendJsonString(std::string& out, std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    const auto escape = [&out](unsigned code) {
        out += "\\u00";
        out += kHex[code >> 4];
        out += kHex[code & 0xF];
    };
    out += '"';
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        switch (byte) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (byte < 0x20 || byte == 0x7F) {
                escape(byte);
            } else if (byte == 0xC2 && i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
                // Valid UTF-8 here, so the next byte is 0x80 or above: U+0080 to U+009F.
                escape(static_cast<unsigned char>(text[++i]));
            } else {
                out += text[i];
            }
        }
    }
    out += '"';
}

void AppendJsonObject(std::string& out, const TRange& entry, std::string& phrase)
{
    out += "{\"phrase\":";
    phrase.clear();
    AppendPhraseUtf8(phrase, entry.Phrase);
    AppendJsonString(out, phrase);
    out += ",\"hits\":";
    AppendInteger(out, entry.Hits);
    out += ",\"position\":";
    if (entry.Position >= 0) {
        AppendInteger(out, entry.Position);
    } else {
        out += "null";
    }
    out += ",\"score\":";
    out += FormatCopyScore(entry.ComputeScore(), ".");
    out += '}';
}

}  // namespace

bool WriteList(const TVisibleList& list, TExportFormat format, const TTextSink& sink,
               const TNumberSeparators& separators)
{
    std::string buffer;
    buffer.reserve(kPieceSize + 4096);
    std::string phrase;  // the text of a phrase, made in the same room for every row

    if (format == TExportFormat::Csv) buffer += "N,Search phrase,Hits,Position,Score\r\n";
    if (format == TExportFormat::Json) buffer += '[';
    for (std::int32_t row = 0; row < list.Count(); ++row) {
        list.FetchAhead(row);
        const TRange& entry = list[row];
        switch (format) {
        case TExportFormat::Csv:
            AppendCsvRecord(buffer, row, entry, phrase);
            break;
        case TExportFormat::Tsv:
            AppendTabLineBytes(buffer, row, entry, separators.Decimal);
            break;
        case TExportFormat::Json:
            buffer += row == 0 ? "\n" : ",\n";
            AppendJsonObject(buffer, entry, phrase);
            break;
        }
        if (buffer.size() >= kPieceSize) {
            if (!sink(buffer)) return false;
            buffer.clear();
        }
    }
    if (format == TExportFormat::Json) buffer += list.Empty() ? "]\n" : "\n]\n";
    return buffer.empty() || sink(buffer);
}

}  // namespace velliqor
