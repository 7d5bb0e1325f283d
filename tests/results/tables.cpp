#include "tables.h"

#include <algorithm>

namespace velliqor::test {

void Fill(TRanges& ranges, const std::vector<TEntryFields>& entries)
{
    for (const TEntryFields& entry : entries) {
        for (std::int32_t i = 0; i < entry.Hits; ++i) ranges.Add(entry.Phrase, entry.Position);
    }
    ranges.MaxHits = 0;
    ranges.MaxPosition = 0;
    for (std::int32_t i = 0; i < ranges.Count(); ++i) {
        ranges.MaxHits = std::max(ranges.MaxHits, ranges.Get(i).Hits);
        ranges.MaxPosition = std::max(ranges.MaxPosition, ranges.Get(i).Position);
    }
}

QLocale German() { return QLocale(QLocale::German, QLocale::Germany); }

}  // namespace velliqor::test
