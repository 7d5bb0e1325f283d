#pragma once
// Why a load left the table without a row: the lines it read, the search
// engines' clicks that came without a phrase, and the site's own search
// found. The window shows it where the table would be; velliqor-report
// writes it in one line on standard error.

#include "engine/table/loadresult.h"
#include "engine/table/ranges.h"

#include <QLocale>
#include <QString>

#include <cstdint>
#include <string>
#include <vector>

namespace velliqor {

struct TEngineClicks {
    std::string Engine;  // the engine row's name
    std::int64_t Clicks = 0;
    bool operator==(const TEngineClicks&) const = default;
};

struct TEmptyTableFacts {
    std::int64_t Lines = 0;
    // The engine rows' clicks without a phrase, most first; rows without
    // any are left out.
    std::vector<TEngineClicks> ClicksWithoutPhrase;
    // The site's own search found that no row reads (SiteSearchFoundText);
    // empty: none.
    QString SiteSearch;
};

// The lines of `result` and its clicks without a phrase, by the names of
// the engine rows of `table`, which the load filled; of rows as many, the
// first in the table first.
TEmptyTableFacts EmptyTableFacts(const TRanges& table, const TLoadResult& result);

// "No search phrase in 2,000,000 lines read.", then "12,408 search engine
// clicks came without a phrase: Google 11,901, Bing 507." and "View > Clicks
// without a phrase shows them." where there were any, then the site's own
// search found; one a line.
QString EmptyTableText(const TEmptyTableFacts& facts, const QLocale& locale);
// The same in one line, "--not-provided shows them." in place of the
// window's command.
QString EmptyReportText(const TEmptyTableFacts& facts, const QLocale& locale);

}  // namespace velliqor
