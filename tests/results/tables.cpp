/*
 * Builds small phrase tables for the results tests. Fill turns each entry into repeated single
 * hits in a TRanges, then orders it and stores its maxima as a finished load does. The other
 * helpers return fixed awkward phrases, engine names and a German locale.
 */
#include "tables.h"

namespace velliqor::test {

void Fill(TRanges& ranges, const std::vector<TEntryFields>& entries)
{
    for (const TEntryFields& entry : entries) {
        // One Add per hit, so an entry with Hits 4 is added four times and a Hits of 0 adds
        // nothing.
        for (std::int32_t i = 0; i < entry.Hits; ++i) ranges.Add(entry.Phrase, entry.Position, entry.Engine);
    }
    ranges.BuildOrder();
    ranges.StoreMaxima();
}

const std::vector<TEntryFields>& AwkwardEntries()
{
    // Built on the first call and kept after that. The last phrase is built with its length, 9, so
    // its zero byte and "byte" stay in the string.
    static const std::vector<TEntryFields> entries = {
        {"red shoes", 10, 3},
        {"shoes, red", -1, 2},
        {"12\" tyre", 20, 1},
        {"two\nlines", -1, 1},
        {"cr\r\nlf", 0, 1},
        {"tab\there", 30, 2},
        {"\xE4pfel", 40, 1},
        {"esc\x1B[1m \\ caf\xC3\xA9 \x7F\xC2\x9B", 50, 1},
        {std::string("zero\0byte", 9), -1, 4},
    };
    return entries;
}

const std::vector<std::string>& AwkwardEngineNames()
{
    static const std::vector<std::string> names = {"Google", "Shop, \"new\"", "Caf\xC3\xA9 =\x07"};
    return names;
}

QLocale German() { return QLocale(QLocale::German, QLocale::Germany); }

}  // namespace velliqor::test
