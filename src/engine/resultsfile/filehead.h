#pragma once
// The fields of a results file before its entries: the header with the
// version, the summary of the logs, the engine rows and the days, each read
// and checked in turn.

#include "bodyreader.h"
#include "engine/table/days.h"
#include "resultsfile.h"

#include <cstdint>
#include <vector>

namespace velliqor {

class TRanges;

namespace results {

// What the entries are read against: the fields before them.
struct TFileHead {
    std::uint32_t Version = 0;
    std::int64_t Lines = 0;
    std::int64_t LinesWithoutDate = 0;
    // The table's row for each of the file's.
    std::vector<std::int32_t> Engines;
    std::vector<TDay> Days;
    // The entries of an empty phrase, an engine's clicks without one, go to
    // the table; off, they are only counted.
    bool KeepClicksWithoutPhrase = true;
};

// The file's version, from the header at the start of `file`.
std::uint32_t ReadHeader(TStream& file);
// The lines and logs, into the summary and `head`.
TResultsSummary ReadSummary(TBodyReader& body, TFileHead& head);
// The file's engine rows as rows of the table (TEngineRowsByName), which
// takes those it lacks; from version 2 on, each with its host text.
std::vector<std::int32_t> ReadEngines(TBodyReader& body, std::uint32_t version, TRanges& ranges);
// The days the runs number, each one a table can keep, none twice.
std::vector<TDay> ReadDays(TBodyReader& body);

}  // namespace results
}  // namespace velliqor
