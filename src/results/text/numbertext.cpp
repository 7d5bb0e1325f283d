/*
 * Formats numbers through a copy of the locale with group separators forced on, leaving the
 * caller's locale unchanged.
 */
#include "numbertext.h"

namespace velliqor {

QString FormatNumber(double value, int decimals, const QLocale& locale)
{
    QLocale grouped = locale;
    grouped.setNumberOptions(locale.numberOptions() & ~QLocale::NumberOptions(QLocale::OmitGroupSeparator));
    return grouped.toString(value, 'f', decimals);
}

}  // namespace velliqor
