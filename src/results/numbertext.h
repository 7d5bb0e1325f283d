#pragma once
// Numbers as the user's locale writes them; the caller supplies the
// separators, so this stays free of any locale library.

#include <string>

namespace velliqor {

struct TNumberSeparators {
    std::string Thousands = ",";
    std::string Decimal = ".";
};

// Fixed-point with `decimals` digits after the decimal separator and the
// integer digits grouped by three.
std::string FormatNumber(double value, int decimals, const TNumberSeparators& separators);

}  // namespace velliqor
