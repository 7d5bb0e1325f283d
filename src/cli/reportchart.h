#pragma once
// --chart: the charts of the rows a report shows, drawn into a picture file
// offscreen, so that no display is needed. Drawing needs Qt's GUI, whose
// libraries take longer to load than a report of a small log takes to run:
// it lives in a module of its own, loaded only when a chart is asked for.

#include "engine/referrers/searchengines.h"
#include "engine/table/ranges.h"
#include "results/chart/chartbuilder.h"
#include "results/chart/chartdata.h"
#include "results/view/visiblelist.h"

#include <optional>
#include <string>

namespace velliqor {

// Counts the charts of `list`, rows of a table drawn from `whole` (its days
// span the time axis; `days`, the span asked for, is marked on it; the pages
// are those of the `engines` that read it), and has the module draw them. An
// empty text on success; otherwise the message for the user.
std::string WriteReportChart(const std::string& path, const TVisibleList& list, const TRanges& whole,
                             const std::optional<TDaySpan>& days, const TSearchEngines& engines);

}  // namespace velliqor
