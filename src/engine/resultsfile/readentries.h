#pragma once
// The entries of a results file added to the table: parsed on a thread of
// their own where there is more than one core, and added batch by batch on
// the calling thread as they come.

#include "bodyreader.h"
#include "filehead.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace velliqor {

class TRanges;

namespace results {

// Reads the entries and the end of the body into `ranges`; `progress` is
// told the file's bytes read after each batch. Returns the hits of the
// clicks without a phrase by row of the table (ParseEntries).
std::vector<std::int64_t> ReadEntries(TBodyReader& body, TRanges& ranges, const TFileHead& head,
                                      const std::function<void(std::int64_t)>& progress);

}  // namespace results
}  // namespace velliqor
