/*
 * Turns stored engine rows into the engine table and back. EngineRowsOf parses each stored text
 * and checks it against earlier rows, while SaveStoredEngines formats rows and hands them to
 * SaveEngineList.
 */
#include "storedengines.h"

#include "engine/referrers/enginerow.h"
#include "results/text/phrasetext.h"
#include "settings/warning.h"

#include <algorithm>

namespace velliqor {

std::vector<TSearchEngine> EngineRowsOf(const std::optional<TStoredEngines>& stored)
{
    // Only an absent list gives the built-in rows; a stored empty list gives no rows.
    if (!stored) return DefaultSearchEngines().Rows();
    std::vector<TSearchEngine> rows;
    for (const TStoredEngineRow& value : *stored) {
        try {
            TSearchEngine row = ParseEngineRow(value.Text);
            // Names are compared only with rows already accepted, so of two rows sharing a name
            // the first is kept.
            if (std::any_of(rows.begin(), rows.end(),
                            [&](const TSearchEngine& earlier) { return SameEngineName(earlier.Name, row.Name); }))
                throw EEngineRow("an earlier engine has the name '" + row.Name + "'");
            if (std::string fault = UnknownCharsetFault(row.Charset); !fault.empty()) throw EEngineRow(fault);
            rows.push_back(std::move(row));
        } catch (const EEngineRow& e) {
            // Every rejection is an EEngineRow, so this one catch warns with the stored value's
            // Where and skips just that row.
            SettingsWarning(value.Where + " is no engine row (" + e.what() + "); it is skipped");
        }
    }
    return rows;
}

std::vector<std::string> StoredEngineRowsOf(std::span<const TSearchEngine> rows)
{
    std::vector<std::string> stored;
    stored.reserve(rows.size());
    // Each row is formatted in the order given, one stored text per row.
    for (const TSearchEngine& row : rows) stored.push_back(FormatEngineRow(row));
    return stored;
}

bool SaveStoredEngines(std::span<const TSearchEngine> rows) { return SaveEngineList(StoredEngineRowsOf(rows)); }

}  // namespace velliqor
