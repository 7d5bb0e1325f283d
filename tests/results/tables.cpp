#include "tables.h"

namespace velliqor::test {

void Fill(TRanges& ranges, const std::vector<TEntryFields>& entries)
{
    for (const TEntryFields& entry : entries) {
        for (std::int32_t i = 0; i < entry.Hits; ++i) ranges.Add(entry.Phrase, entry.Position);
    }
    ranges.BuildOrder();
    ranges.StoreMaxima();
}

QLocale German() { return QLocale(QLocale::German, QLocale::Germany); }

}  // namespace velliqor::test
