#pragma once
// The results file (.vqr): what a load leaves in the phrase table, kept so
// that a later load can go on from it instead of reading its logs again.
// A load counts a results file as the lines it was made of, at its place in
// the list, so any mix of logs and results files gives the table that one
// load of all the underlying logs, in that order, gives. The layout is in
// docs/results-file.md.
//
// A results file is told by its first bytes, not by its name: LoadLogs
// takes one wherever a log may stand.

#include "engine/table/loadresult.h"

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace velliqor {

class TRanges;
class TStream;

// The name ending that the dialogs offer; the file is told by its bytes.
inline constexpr char kResultsFileSuffix[] = ".vqr";

// The first bytes of every results file, whatever its version.
inline constexpr std::string_view kResultsFileMagic{"\x89VQR\r\n\x1a\n", 8};

// The version that WriteResultsFile writes and the newest ReadResults reads.
inline constexpr std::uint32_t kResultsFileVersion = 2;

// True when `head` (the first bytes of a file, at least the magic's size)
// starts a results file.
bool StartsResultsFile(std::string_view head);
// True when the file can be opened and starts a results file.
bool IsResultsFile(const std::string& fileName);

// A results file that could not be written: 'Cannot write file "NAME":
// REASON', in the form of the load's errors.
class EResultsWriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes the table and what the load read (lines, lines without a date, the
// logs read) into `fileName`, atomically: into a temporary file in the same
// folder, synced, then renamed over the name, so the name always holds a
// whole file, old or new; a load may read the file that it replaces. A
// symbolic link is written through. `ranges` needs BuildOrder, as after
// LoadLogs. Throws EResultsWriteError.
void WriteResultsFile(const std::string& fileName, const TRanges& ranges, const TLoadResult& load);

// A results file that is damaged, cut short, of a newer version or no
// results file at all: the reason alone, which the loader puts in its
// 'Cannot read file "NAME": REASON'.
class EResultsFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a results file holds beside its entries, but for its lines without
// a date: the table counts those itself, as the entries' hits on no day.
struct TResultsSummary {
    std::int64_t Lines = 0;
    std::vector<TLogRead> Logs;
    // The hits of its entries of an empty phrase, by row of the table.
    std::vector<std::int64_t> ClicksWithoutPhrase;
};

// Adds a results file's entries to `ranges` as though its lines were read
// now, after those the table holds: hits and hits by day add up, an entry
// made here keeps the spelling the file has. The file's engine rows are
// matched to the table's by name, letter case aside, charset, and host text
// where both have one; a row the table lacks is appended to its rows (as a
// label: no load reads with it), named apart by its charset or its host
// text where another engine has its name, and the table shows engines apart
// when the file did or when a row was appended. `file` stands at the first
// byte of the magic, and is read once, from there to its end. `progress`
// is told the bytes of `file` read so far. An entry of an empty phrase is
// an engine's clicks without a phrase: counted in the summary, and added
// only with `keepClicksWithoutPhrase`. Throws EResultsFileError; the
// table may then hold part of the file, and the caller clears it (LoadLogs
// does).
TResultsSummary ReadResults(TStream& file, TRanges& ranges, const std::function<void(std::int64_t)>& progress = {},
                            bool keepClicksWithoutPhrase = true);

}  // namespace velliqor
