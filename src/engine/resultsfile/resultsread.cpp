// Reading a results file into a table: the header checked, the body
// decoded as it is parsed, every number and length checked before it is
// used, and the frame and the file required to end where the body does.

#include "bodyreader.h"
#include "filehead.h"
#include "readentries.h"
#include "resultsfile.h"
#include "streams/filestream.h"
#include "streams/stream.h"

#include <array>

namespace velliqor {

bool StartsResultsFile(std::string_view head) { return head.starts_with(kResultsFileMagic); }

bool IsResultsFile(const std::string& fileName)
{
    try {
        TFileStream file(fileName);
        std::array<char, kResultsFileMagic.size()> head;
        return StartsResultsFile(std::string_view(head.data(), file.Read(head.data(), head.size())));
    } catch (const EStreamError&) {
        return false;
    }
}

TResultsSummary ReadResults(TStream& file, TRanges& ranges, const std::function<void(std::int64_t)>& progress,
                            bool keepClicksWithoutPhrase)
{
    results::TFileHead head;
    head.KeepClicksWithoutPhrase = keepClicksWithoutPhrase;
    head.Version = results::ReadHeader(file);
    results::TBodyReader body(file);
    TResultsSummary summary = results::ReadSummary(body, head);
    head.Engines = results::ReadEngines(body, head.Version, ranges);
    head.Days = results::ReadDays(body);
    summary.ClicksWithoutPhrase = results::ReadEntries(body, ranges, head, progress);
    return summary;
}

}  // namespace velliqor
