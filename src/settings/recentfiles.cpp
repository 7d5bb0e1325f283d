/*
 * Keeps the recent-file list, at most kRecentSetCount sets of file names with the newest first, as
 * values named "SET.FILE". Reading groups the values by their two numbers in numeric order, so
 * gaps in the numbering close up. Writing clears the key and numbers the sets again from zero.
 */
#include "recentfiles.h"

#include "readorskip.h"
#include "registry.h"
#include "warning.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <utility>

namespace velliqor {

namespace {

// "SET.FILE", two numbers without sign or blanks.
std::optional<std::pair<std::size_t, std::size_t>> ParseValueName(const std::string& name)
{
    const std::size_t dot = name.find('.');
    if (dot == std::string::npos) return std::nullopt;
    std::size_t set = 0;
    std::size_t file = 0;
    const char* begin = name.data();
    const char* end = begin + name.size();
    // Both parts must be used up completely: "1.0" gives (1, 0), while "1", "1.", "+1.0" and
    // "1.0x" give nothing.
    const auto [setEnd, setError] = std::from_chars(begin, begin + dot, set);
    const auto [fileEnd, fileError] = std::from_chars(begin + dot + 1, end, file);
    if (setError != std::errc() || setEnd != begin + dot || fileError != std::errc() || fileEnd != end)
        return std::nullopt;
    return std::pair{set, file};
}

}  // namespace

void AddRecentSet(std::vector<TFileSet>& recent, const TFileSet& set)
{
    if (set.empty()) return;
    // Sets match only when they hold the same names in the same order. The match is removed before
    // the insert, so the set appears once.
    recent.erase(std::remove(recent.begin(), recent.end(), set), recent.end());
    recent.insert(recent.begin(), set);
    if (recent.size() > kRecentSetCount) recent.resize(kRecentSetCount);
}

std::vector<TFileSet> ReadRecentFiles(TRegistry& registry)
{
    const std::string key = std::string(RootKeyName(registry.Root())) + "\\" + registry.CurrentPath();
    // The ordered maps sort by number, not by enumeration order: "0.0", "2.0" and "2.1" become two
    // sets, and the second one holds two files.
    std::map<std::size_t, std::map<std::size_t, std::string>> sets;
    for (const std::string& name : registry.GetValueNames()) {
        const auto place = ParseValueName(name);
        if (!place) {
            SettingsWarning("the value \"" + name + "\" of " + key + " names no file of a set; it is skipped");
            continue;
        }
        std::string file;
        if (ReadOrSkip([&] { file = registry.ReadString(name); })) sets[place->first][place->second] = std::move(file);
    }
    std::vector<TFileSet> recent;
    for (const auto& [number, files] : sets) {
        TFileSet& set = recent.emplace_back();
        for (const auto& [index, file] : files) set.push_back(file);
        // Sets past kRecentSetCount are dropped, starting with the highest numbers.
        if (recent.size() == kRecentSetCount) break;
    }
    return recent;
}

void WriteRecentFiles(TRegistry& registry, const std::vector<TFileSet>& recent)
{
    for (const std::string& name : registry.GetValueNames()) registry.DeleteValue(name);
    for (std::size_t set = 0; set < recent.size(); ++set) {
        for (std::size_t file = 0; file < recent[set].size(); ++file)
            registry.WriteString(std::to_string(set) + "." + std::to_string(file), recent[set][file]);
    }
}

}  // namespace velliqor
