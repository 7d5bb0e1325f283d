#pragma once
// Small phrase tables for the results tests.

#include "engine/table/ranges.h"

#include <QLocale>
#include <QRect>
#include <QString>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace velliqor::test {

struct TEntryFields {
    std::string Phrase;
    std::int32_t Position;
    std::int32_t Hits;
    std::int32_t Engine = -1;  // the engine row; -1: none
};

// Adds each entry with its hits, then sets the maxima as a finished load does.
void Fill(TRanges& ranges, const std::vector<TEntryFields>& entries);

// Engine rows whose names need quoting or escaping in some output, as a
// load with all of them on names them.
const std::vector<std::string>& AwkwardEngineNames();

// Phrases that need quoting or escaping in some output, one in Latin-1 (not
// UTF-8), one with a zero byte; with and without positions.
const std::vector<TEntryFields>& AwkwardEntries();

// Comma as decimal separator, point as thousands separator.
QLocale German();

}  // namespace velliqor::test

// Readable failure messages for QString and QRect values.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }
inline void PrintTo(const QRect& rect, std::ostream* out)
{
    *out << rect.width() << "x" << rect.height() << " at (" << rect.x() << ", " << rect.y() << ")";
}
