/*
 * Writes lists as one CSV, TSV or JSON text through TListWriter. The constructor puts the header
 * or the opening bracket in the buffer. Each Write appends one list's rows and hands the buffer to
 * the sink whenever it reaches 64 KiB. Finish closes the JSON array and sends the rest. Once the
 * sink refuses a piece, the writer stays failed and sends nothing more.
 */
#include "listexport.h"

#include "results/view/visiblelist.h"

#include <cstdint>
#include <string>
#include <utility>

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

TListWriter::TListWriter(const TListText& text, bool showsEngines, TTextSink sink) : text_(text), sink_(std::move(sink))
{
    // Leaves room for a full piece plus the record that pushes the buffer past kPieceSize.
    buffer_.reserve(kPieceSize + 4096);
    if (text_.Format == TExportFormat::Csv) {
        if (text_.Periods) buffer_ += kCsvPeriodField;
        buffer_ += showsEngines ? kCsvHeaderWithEngine : kCsvHeader;
    }
    if (text_.Format == TExportFormat::Json) buffer_ += '[';
}

bool TListWriter::Write(const TVisibleList& list, std::string_view period)
{
    // Without periods the text has no period field, so any period passed in is ignored.
    if (!text_.Periods) period = {};
    for (std::int32_t row = 0; row < list.Count() && !failed_; ++row) {
        list.FetchAhead(row);
        const TRange& entry = list[row];
        switch (text_.Format) {
        case TExportFormat::Csv:
            AppendCsvRecord(buffer_, row, entry, text_.Target, text_.Formulas, period);
            break;
        case TExportFormat::Tsv:
            AppendDelimitedLine(buffer_, row, entry, text_.TsvLine, period);
            break;
        case TExportFormat::Json:
            // Keyed on rows_, which counts across lists, so the first object of a second list
            // still follows a comma.
            buffer_ += rows_ == 0 ? "\n" : ",\n";
            AppendJsonObject(buffer_, entry, period, text_.Days);
            break;
        }
        ++rows_;
        if (buffer_.size() >= kPieceSize) Flush();
    }
    return !failed_;
}

bool TListWriter::Finish()
{
    if (text_.Format == TExportFormat::Json) buffer_ += rows_ == 0 ? "]\n" : "\n]\n";
    return Flush();
}

bool TListWriter::Flush()
{
    // The buffer is cleared even on failure, so a failed writer stops holding text.
    if (!failed_ && !buffer_.empty()) failed_ = !sink_(buffer_);
    buffer_.clear();
    return !failed_;
}

bool WriteList(const TVisibleList& list, const TListText& text, const TTextSink& sink)
{
    TListWriter writer(text, list.ShowsEngines(), sink);
    // Finish runs only when Write succeeded.
    return writer.Write(list) && writer.Finish();
}

}  // namespace velliqor
