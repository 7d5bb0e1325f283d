/*
 * Makes the cell texts and row texts of the five-column table from a TVisibleList, with numbers
 * written through the TNumberSeparators the caller passes. FormatScore trims the std::string
 * before it becomes a QString. RowTexts fills the number cell, then the other cells only for rows
 * that have an entry.
 */
#include "rowtexts.h"

#include "phrasetext.h"

#include <string>

namespace velliqor {

TNumberSeparators LocaleSeparators(const QLocale& locale)
{
    return {locale.groupSeparator().toStdString(), locale.decimalPoint().toStdString()};
}

QString FormatScore(double value, const TNumberSeparators& separators)
{
    std::string text = FormatNumber(value, 4, separators);
    while (text.size() > 1 && text.back() == '0') text.pop_back();
    const std::string& point = separators.Decimal;
    // The decimal separator is removed only when it is the last thing left, found by comparing the
    // text's end with it.
    if (!point.empty() && text.size() >= point.size() &&
        text.compare(text.size() - point.size(), point.size(), point) == 0) {
        text.resize(text.size() - point.size());
    }
    return QString::fromStdString(text);
}

QString CellText(const TVisibleList& list, std::int32_t row, int column, bool showPercent,
                 const TNumberSeparators& separators)
{
    if (column == kColumnNumber) return QString::number(static_cast<std::int64_t>(row) + 1);
    const TRange* entry = list.At(row);
    if (!entry) return {};
    switch (column) {
    case kColumnPhrase:
        // The phrase's bytes are decoded to text by PhraseText.
        return PhraseText(entry->Phrase);
    case kColumnHits:
        // Hits 3 out of a total of 8 show as "37.5%". A zero total falls through to the plain
        // count, so nothing divides by zero.
        if (showPercent && list.TotalHits() > 0) {
            // The quotient first, then times 100, as a double.
            const double share = static_cast<double>(entry->Hits) / static_cast<double>(list.TotalHits());
            return FormatScore(share * 100, separators) + u'%';
        }
        return QString::number(entry->Hits);
    case kColumnPosition:
        // A negative position leaves the cell blank.
        return entry->Position < 0 ? QString() : QString::number(entry->Position);
    case kColumnScore:
        return FormatScore(entry->ComputeScore(), separators);
    default:
        return {};
    }
}

TRowTexts RowTexts(const TVisibleList& list, std::int32_t row, bool showPercent, const TNumberSeparators& separators)
{
    TRowTexts texts;
    texts.HasEntry = list.At(row) != nullptr;
    texts.Cells[kColumnNumber] = CellText(list, row, kColumnNumber, showPercent, separators);
    if (!texts.HasEntry) return texts;
    // Only the five columns up to kColumnCount are filled.
    for (int column = kColumnPhrase; column < kColumnCount; ++column) {
        texts.Cells[static_cast<std::size_t>(column)] = CellText(list, row, column, showPercent, separators);
    }
    return texts;
}

}  // namespace velliqor
