/*
 * Writes a whole list as CSV, TSV or JSON into a buffer that is handed to the sink in pieces of at
 * least 64 KiB. The last piece holds the rest, including the closing bracket of a JSON array.
 */
#include "listexport.h"

#include "visiblelist.h"

#include <cstdint>
#include <string>

namespace velliqor {

namespace {

constexpr std::size_t kPieceSize = 64 * 1024;

}  // namespace

TListText ExportText(TExportFormat format, const TNumberSeparators& separators)
{
    return {format, ExportTsvForm(separators.Decimal), TTextTarget::File, TCsvFormulas::Guarded};
}

TListText ReportText(TExportFormat format, TTextTarget target, TCsvFormulas formulas)
{
    return {format, ReportTsvForm(target), target, formulas};
}

bool WriteList(const TVisibleList& list, const TListText& text, const TTextSink& sink)
{
    std::string buffer;
    buffer.reserve(kPieceSize + 4096);
    if (text.Format == TExportFormat::Csv) buffer += list.ShowsEngines() ? kCsvHeaderWithEngine : kCsvHeader;
    if (text.Format == TExportFormat::Json) buffer += '[';
    for (std::int32_t row = 0; row < list.Count(); ++row) {
        list.FetchAhead(row);
        const TRange& entry = list[row];
        switch (text.Format) {
        case TExportFormat::Csv:
            AppendCsvRecord(buffer, row, entry, text.Target, text.Formulas);
            break;
        case TExportFormat::Tsv:
            AppendDelimitedLine(buffer, row, entry, text.TsvLine);
            break;
        case TExportFormat::Json:
            // A newline opens the first object and a comma plus newline opens each later one, so
            // the array has no trailing comma.
            buffer += row == 0 ? "\n" : ",\n";
            AppendJsonObject(buffer, entry);
            break;
        }
        if (buffer.size() >= kPieceSize) {
            // A refused piece ends the writing at once, and nothing further reaches the sink.
            if (!sink(buffer)) return false;
            buffer.clear();
        }
    }
    // An empty list gives the text "[]" followed by a newline.
    if (text.Format == TExportFormat::Json) buffer += list.Empty() ? "]\n" : "\n]\n";
    // An empty buffer, such as the TSV of an empty list, is not sent.
    return buffer.empty() || sink(buffer);
}

}  // namespace velliqor
