#pragma once
// The entries of a results file and the end of its body, parsed into
// batches, every length, position, engine, day and count checked against
// the fields before them and against the lines the file counts.

#include "bodyreader.h"
#include "entrybatch.h"
#include "filehead.h"

#include <functional>

namespace velliqor::results {

// Parses the entries and the end of the body into `first` and the batches
// that handing on each full one gives, and hands on the last.
void ParseEntries(TBodyReader& body, const TFileHead& head, TEntryBatch& first,
                  const std::function<TEntryBatch&(TEntryBatch&)>& handOn);

}  // namespace velliqor::results
