#pragma once
// The texts of a table row, made anew for every paint. Numbers of the row
// number, hits and position columns are plain decimals; the score and the
// percentages follow the locale's separators.

#include "visiblelist.h"

#include "results/numbertext.h"

#include <QLocale>
#include <QString>

#include <array>
#include <cstdint>

namespace velliqor {

// The column tags; each is also the number of the sort key that a click on
// its header chooses (SortKeyOfColumn).
enum TColumn : int {
    kColumnNumber = 0,
    kColumnPhrase = 1,
    kColumnHits = 2,
    kColumnPosition = 3,
    kColumnScore = 4,
};
inline constexpr int kColumnCount = 5;

TNumberSeparators LocaleSeparators(const QLocale& locale = QLocale::system());

// Four decimals with separators, then the zeros behind the decimal separator
// dropped, and the separator too when nothing follows it: 2.5, 2.3026, 1,234.
QString FormatScore(double value, const TNumberSeparators& separators = LocaleSeparators());

// The text of one cell. A row outside the list shows its number only. With
// showPercent and a positive TotalHits the hits column shows the entry's
// share in percent.
QString CellText(const TVisibleList& list, std::int32_t row, int column, bool showPercent,
                 const TNumberSeparators& separators = LocaleSeparators());

struct TRowTexts {
    bool HasEntry = false;                    // false: only the number is filled in
    std::array<QString, kColumnCount> Cells;  // indexed by TColumn
};
TRowTexts RowTexts(const TVisibleList& list, std::int32_t row, bool showPercent,
                   const TNumberSeparators& separators = LocaleSeparators());

}  // namespace velliqor
