/*
 * Throws the reader's two failures as EResultsFileError, each carrying only its reason.
 */
#include "readerrors.h"

#include "resultsfile.h"

namespace velliqor::results {

void Damaged(const std::string& why) { throw EResultsFileError("damaged results file (" + why + ")"); }

void CutShort() { throw EResultsFileError("results file cut short"); }

}  // namespace velliqor::results
