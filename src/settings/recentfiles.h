#pragma once
// The sets of files opened last, newest first, for the File menu to open
// again: "\Software\Velliqor\RecentFiles", one string value per file, named
// "SET.FILE" ("0.0", "1.0", "1.1": the newest set of one file, then a set of
// two). A store without the key lists none. Names are the file system's
// bytes.

#include <cstddef>
#include <string>
#include <vector>

namespace velliqor {

class TRegistry;

inline constexpr char kRecentFilesKey[] = "\\Software\\Velliqor\\RecentFiles";
// How many sets the list keeps.
inline constexpr std::size_t kRecentSetCount = 8;

using TFileSet = std::vector<std::string>;

// The set goes first; the same set listed before leaves its place, and the
// list keeps kRecentSetCount sets at most. An empty set changes nothing.
void AddRecentSet(std::vector<TFileSet>& recent, const TFileSet& set);

// The open key's sets, by their numbers; a value of another type than
// string, or named otherwise, is skipped with a warning naming it.
std::vector<TFileSet> ReadRecentFiles(TRegistry& registry);
// Deletes every value of the key opened for writing and writes the sets.
void WriteRecentFiles(TRegistry& registry, const std::vector<TFileSet>& recent);

}  // namespace velliqor
