/*
 * Makes the texts, tooltips and alignments of the table cells from a TVisibleList, with numbers in
 * the locale's form. RowTexts fills the number cell first, and only for rows that have an entry
 * fills each shown column through CellText. ColumnCount decides whether the Engine column is among
 * them. FormatScore trims the trailing zeros of a four-decimal number.
 */
#include "rowtexts.h"

#include "results/text/phrasetext.h"
#include "results/text/rowwriters.h"

#include <string>

namespace velliqor {

TNumberSeparators LocaleSeparators(const QLocale& locale)
{
    // The group separator and decimal point are turned into UTF-8 std::strings for
    // TNumberSeparators.
    return {locale.groupSeparator().toStdString(), locale.decimalPoint().toStdString()};
}

QString FormatScore(double value, const QLocale& locale)
{
    // Examples: "2.5000" is chopped to "2.5"; "1,234.0000" becomes "1,234." and then "1,234".
    QString text = FormatNumber(value, 4, locale);
    // Four decimals always follow the separator, so the zeros dropped are
    // decimals only.
    const QString zero = locale.zeroDigit();
    const QString point = locale.decimalPoint();
    // An empty zero digit is skipped, because endsWith of an empty string is always true and the
    // loop would never end.
    if (!zero.isEmpty()) {
        while (text.endsWith(zero)) text.chop(zero.size());
    }
    if (!point.isEmpty() && text.endsWith(point)) text.chop(point.size());
    return text;
}

int ColumnCount(const TVisibleList& list) { return list.ShowsEngines() ? kMaxColumnCount : kColumnCount; }

QString CellText(const TVisibleList& list, std::int32_t row, int column, bool showPercent, const QLocale& locale)
{
    // The number is one-based and computed in 64 bits, so even row 2147483647 gives 2147483648. It
    // is shown whether or not the row has an entry.
    if (column == kColumnNumber) return QString::number(static_cast<std::int64_t>(row) + 1);
    const TRange* entry = list.At(row);
    if (!entry) return {};
    switch (column) {
    case kColumnPhrase:
        return ShownPhraseText(*entry);
    case kColumnHits:
        // Hits 3 out of a total of 8 give 0.375 * 100 = 37.5, shown as "37.5%". When the total is
        // 0 the plain count is shown instead of dividing by zero.
        if (showPercent && list.TotalHits() > 0) {
            // The quotient first, then times 100, as a double.
            const double share = static_cast<double>(entry->Hits) / static_cast<double>(list.TotalHits());
            return FormatScore(share * 100, locale) + u'%';
        }
        return QString::number(entry->Hits);
    case kColumnPosition:
        // A negative position leaves the cell blank.
        return entry->Position < 0 ? QString() : QString::number(entry->Position);
    case kColumnScore:
        return FormatScore(entry->ComputeScore(), locale);
    case kColumnEngine: {
        // The Engine column stays empty while the list does not show engines, even when it is
        // asked for.
        if (!list.ShowsEngines()) return {};
        const std::string_view name = EngineName(*entry);
        return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    }
    default:
        return {};
    }
}

Qt::Alignment ColumnAlignment(int column)
{
    const bool text = column == kColumnPhrase || column == kColumnEngine;
    return (text ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignVCenter;
}

QString CellToolTip(const TVisibleList& list, std::int32_t row, int column)
{
    if (column != kColumnPhrase) return {};
    const TRange* entry = list.At(row);
    if (!entry) return {};
    QString text = ShownPhraseText(*entry);
    if (text.size() > kToolTipLength) {
        // Not between the two halves of a surrogate pair.
        qsizetype length = kToolTipLength - 1;
        if (text.at(length - 1).isHighSurrogate()) --length;
        text.truncate(length);
        text += QChar(0x2026);
    }
    return text;
}

TRowTexts RowTexts(const TVisibleList& list, std::int32_t row, bool showPercent, const QLocale& locale)
{
    TRowTexts texts;
    texts.HasEntry = list.At(row) != nullptr;
    texts.Cells[kColumnNumber] = CellText(list, row, kColumnNumber, showPercent, locale);
    if (!texts.HasEntry) return texts;
    // The loop starts at the phrase column because the number cell is already filled.
    for (int column = kColumnPhrase; column < ColumnCount(list); ++column) {
        texts.Cells[static_cast<std::size_t>(column)] = CellText(list, row, column, showPercent, locale);
    }
    return texts;
}

}  // namespace velliqor
