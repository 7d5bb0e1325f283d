#pragma once
// The texts of a table row, made anew for every paint, and how the columns
// stand. Numbers of the row number, hits and position columns are plain
// decimals; the score and the percentages are written as the locale writes
// numbers (FormatNumber).

#include "results/view/visiblelist.h"

#include "results/text/numbertext.h"

#include <QLocale>
#include <QString>
#include <Qt>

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
    kColumnEngine = 5,  // only while the list shows engines
};
// The columns always shown, whose widths the settings keep.
inline constexpr int kColumnCount = 5;
inline constexpr int kMaxColumnCount = 6;
// The columns the list shows: the Engine column too while it shows engines.
int ColumnCount(const TVisibleList& list);

// The locale's separators, for the copy text and the TSV export.
TNumberSeparators LocaleSeparators(const QLocale& locale = QLocale::system());

// "%.4n", then the zeros behind the decimal separator dropped, and the
// separator too when nothing follows it: 2.5, 2.3026, 1,234.
QString FormatScore(double value, const QLocale& locale = QLocale());

// The text of one cell. A row outside the list shows its number only. With
// showPercent and a positive TotalHits the hits column shows the entry's
// share in percent.
QString CellText(const TVisibleList& list, std::int32_t row, int column, bool showPercent,
                 const QLocale& locale = QLocale());

// The number columns (N, Hits, Position, Score) stand right-aligned, so that
// magnitudes line up; the phrase and the engine stand left. All centred
// vertically.
Qt::Alignment ColumnAlignment(int column);

// The tip of a cell: the phrase column's whole text, for a phrase that its
// column cuts short (a phrase of a hostile log, beyond kToolTipLength
// characters, is cut there and ends in an ellipsis); empty for the other
// columns and rows outside the list.
inline constexpr qsizetype kToolTipLength = 1000;
QString CellToolTip(const TVisibleList& list, std::int32_t row, int column);

struct TRowTexts {
    bool HasEntry = false;                       // false: only the number is filled in
    std::array<QString, kMaxColumnCount> Cells;  // indexed by TColumn; the engine's empty while not shown
};
TRowTexts RowTexts(const TVisibleList& list, std::int32_t row, bool showPercent, const QLocale& locale = QLocale());

}  // namespace velliqor
