/*
 * Turns the rows of a visible list into TAB-separated report text, and escapes phrase bytes so
 * that control bytes reach a terminal only as visible escapes. WriteReport builds rows in a string
 * buffer, writes it out whenever it passes 64 KiB, then writes the rest and flushes.
 * AppendTerminalCsv splits CSV text at its line breaks and runs AppendEscaped on each stretch
 * between them.
 */
#include "reportoutput.h"

#include "results/copytext.h"
#include "results/visiblelist.h"

#include <algorithm>
#include <string>

namespace velliqor {

void AppendEscaped(std::string& out, std::string_view phrase)
{
    // Each escaped byte gives its two hex digits, high half first: 0x1B becomes \x1B.
    static constexpr char kHex[] = "0123456789ABCDEF";
    const auto hex = [&out](unsigned char byte) {
        out += "\\x";
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
    };
    for (std::size_t i = 0; i < phrase.size(); ++i) {
        const auto byte = static_cast<unsigned char>(phrase[i]);
        switch (byte) {
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\\':
            out += "\\\\";
            break;
        default:
            if (byte < 0x20 || byte == 0x7F) {
                hex(byte);
            } else if (byte == 0xC2 && i + 1 < phrase.size() && static_cast<unsigned char>(phrase[i + 1]) <= 0x9F &&
                       static_cast<unsigned char>(phrase[i + 1]) >= 0x80) {
                // The C1 controls in UTF-8: a UTF-8 terminal may take U+009B
                // as the start of an escape sequence.
                hex(byte);
                // The continuation byte is taken here, so the loop's own ++i moves past both
                // bytes. A C2 with no next byte, or with one outside 80 to 9F, is copied as it is.
                hex(static_cast<unsigned char>(phrase[++i]));
            } else {
                out += phrase[i];
            }
        }
    }
}

void AppendTerminalCsv(std::string& out, std::string_view csv)
{
    for (std::size_t start = 0; start < csv.size();) {
        // find gives npos when no LF is left, and min turns that into the end, so a last record
        // without a line break is still escaped.
        const std::size_t lf = std::min(csv.find('\n', start), csv.size());
        // A CR stays out of the escaped text only right before an LF; a lone CR is escaped as \r.
        // For "a\r\nb" from 0, lf is 2 and textEnd 1, so "a" is escaped and "\r\n" is copied.
        const std::size_t textEnd = lf < csv.size() && lf > start && csv[lf - 1] == '\r' ? lf - 1 : lf;
        AppendEscaped(out, csv.substr(start, textEnd - start));
        // Past the last byte, next clamps to the size, so the copied break is empty and the loop
        // ends.
        const std::size_t next = std::min(lf + 1, csv.size());
        out.append(csv.substr(textEnd, next - textEnd));
        start = next;
    }
}

bool WriteReport(std::FILE* out, const TVisibleList& list, TPhraseBytes phraseBytes)
{
    constexpr std::size_t kFlushAt = 64 * 1024;
    std::string buffer;
    // The room beyond the threshold takes the row that crosses it before the flush.
    buffer.reserve(kFlushAt + 4096);
    for (std::int32_t row = 0; row < list.Count(); ++row) {
        list.FetchAhead(row);
        const TRange& entry = list[row];
        buffer += std::to_string(row);
        buffer += '\t';
        // A shell pipeline may want the bytes as the log had them.
        if (phraseBytes == TPhraseBytes::Escaped) {
            AppendEscaped(buffer, entry.Phrase);
        } else {
            buffer += entry.Phrase;
        }
        buffer += '\t';
        buffer += std::to_string(entry.Hits);
        buffer += '\t';
        buffer += std::to_string(entry.Position);
        buffer += '\t';
        buffer += FormatCopyScore(entry.ComputeScore(), ".");
        buffer += '\n';
        // A short fwrite stops the report at once with false; rows already written stay written.
        if (buffer.size() >= kFlushAt) {
            if (std::fwrite(buffer.data(), 1, buffer.size(), out) != buffer.size()) return false;
            buffer.clear();
        }
    }
    if (std::fwrite(buffer.data(), 1, buffer.size(), out) != buffer.size()) return false;
    // Rows may still sit in the FILE's buffer after fwrite; the flush lets a failure there show in
    // the result.
    return std::fflush(out) == 0;
}

}  // namespace velliqor
