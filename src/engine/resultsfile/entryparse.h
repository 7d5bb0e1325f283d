#pragma once
// The entries of a results file and the end of its body, parsed into
// batches, every length, position, engine, day and count checked against
// the fields before them and against the lines the file counts.

#include "bodyreader.h"
#include "entrybatch.h"
#include "filehead.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace velliqor::results {

// Parses the entries and the end of the body into `first` and the batches
// that handing on each full one gives, and hands on the last. An entry of
// an empty phrase, an engine's clicks without one, goes into no batch
// unless the head keeps them. Returns their hits by row of the table.
std::vector<std::int64_t> ParseEntries(TBodyReader& body, const TFileHead& head, TEntryBatch& first,
                                       const std::function<TEntryBatch&(TEntryBatch&)>& handOn);

}  // namespace velliqor::results
