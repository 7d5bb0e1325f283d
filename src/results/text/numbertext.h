#pragma once
// Numbers as the user's locale writes them. Every number the window shows
// with decimals or thousands grouping goes through FormatNumber, that is
// through QLocale: never through printf, whose decimal separator follows the
// C library's LC_NUMERIC (which QApplication takes from the environment), so
// that a grouping step after it would take a comma for a digit.

#include <QLocale>
#include <QString>

#include <string>

namespace velliqor {

// A locale's two separators as text. The copy text and the TSV export write
// their scores with the decimal one and no grouping, whatever the locale
// groups by.
struct TNumberSeparators {
    std::string Thousands = ",";
    std::string Decimal = ".";
};

// "%.Nn": fixed-point with `decimals` digits after the locale's decimal
// separator and the integer digits grouped as the locale groups them (by
// three in most, 3;2 in hi_IN), also in the C locale, which QLocale would
// otherwise leave ungrouped.
QString FormatNumber(double value, int decimals, const QLocale& locale);

}  // namespace velliqor
