#include "copytext.h"

#include "phrasetext.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace velliqor {

namespace {

void AppendInteger(std::string& out, std::int64_t value)
{
    char digits[24];
    const auto written = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, written.ptr);
}

void AppendQuoted(std::string& out, std::string_view phrase)
{
    out += '"';
    const std::size_t start = out.size();
    AppendPhraseUtf8(out, phrase);
    if (out.find('"', start) != std::string::npos) {
        const std::string text = out.substr(start);
        out.resize(start);
        for (const char c : text) {
            if (c == '"') out += '"';
            out += c;
        }
    }
    out += '"';
}

// The same digits as printf's "%.4f", without its locale look-up.
void AppendScore(std::string& out, double score, const std::string& decimalSeparator)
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

// A file takes any byte: the phrase as the log had it, up to a zero byte.
void AppendBytes(std::string& out, std::string_view phrase) { out += UpToZero(phrase); }

// The fields of a copied line, the phrase as `appendPhrase` writes it.
void AppendLine(std::string& out, std::int32_t row, const TRange& entry, char separator,
                void (*appendPhrase)(std::string&, std::string_view), const std::string& decimalSeparator)
{
    AppendInteger(out, row);
    out += separator;
    appendPhrase(out, entry.Phrase);
    out += separator;
    AppendInteger(out, entry.Hits);
    out += separator;
    AppendInteger(out, entry.Position);
    out += separator;
    AppendScore(out, entry.ComputeScore(), decimalSeparator);
    out += "\r\n";
}

// The spans sorted, merged and cut to the list.
std::vector<TRowSpan> Normalised(std::span<const TRowSpan> selected, std::int32_t count)
{
    std::vector<TRowSpan> spans;
    for (const TRowSpan& span : selected) {
        const std::int32_t first = std::max(span.First, 0);
        const std::int32_t last = std::min(span.Last, count - 1);
        if (first <= last) spans.push_back({first, last});
    }
    std::sort(spans.begin(), spans.end(), [](const TRowSpan& a, const TRowSpan& b) { return a.First < b.First; });
    std::vector<TRowSpan> merged;
    for (const TRowSpan& span : spans) {
        if (!merged.empty() &&
            static_cast<std::int64_t>(span.First) <= static_cast<std::int64_t>(merged.back().Last) + 1) {
            merged.back().Last = std::max(merged.back().Last, span.Last);
        } else {
            merged.push_back(span);
        }
    }
    return merged;
}

}  // namespace

std::string FormatCopyScore(double score, const std::string& decimalSeparator)
{
    std::string out;
    AppendScore(out, score, decimalSeparator);
    return out;
}

void AppendCopyLine(std::string& out, std::int32_t row, const TRange& entry, bool tabDelimited,
                    const std::string& decimalSeparator)
{
    AppendLine(out, row, entry, tabDelimited ? '\t' : ' ', tabDelimited ? AppendPhraseUtf8 : AppendQuoted,
               decimalSeparator);
}

void AppendTabLineBytes(std::string& out, std::int32_t row, const TRange& entry, const std::string& decimalSeparator)
{
    AppendLine(out, row, entry, '\t', AppendBytes, decimalSeparator);
}

std::string CopyTextUtf8(const TVisibleList& list, std::span<const TRowSpan> selected, bool tabDelimited,
                         const TNumberSeparators& separators)
{
    std::string text;
    for (const TRowSpan& span : Normalised(selected, list.Count())) {
        for (std::int64_t row = span.First; row <= span.Last; ++row) {
            const auto index = static_cast<std::int32_t>(row);
            list.FetchAhead(index);
            AppendCopyLine(text, index, list[index], tabDelimited, separators.Decimal);
        }
    }
    return text;
}

QString CopyText(const TVisibleList& list, std::span<const TRowSpan> selected, bool tabDelimited,
                 const TNumberSeparators& separators)
{
    return QString::fromStdString(CopyTextUtf8(list, selected, tabDelimited, separators));
}

}  // namespace velliqor
