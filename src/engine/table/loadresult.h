#pragma once
// What a load read besides the phrases it left in the table: its lines and
// the logs they came from, as the loader reports them and a results file
// keeps them.

#include <cstdint>
#include <string>
#include <vector>

namespace velliqor {

// A log as a load read it: its name as given ("-": standard input), the
// bytes read as stored (compressed, for a compressed log) and its lines.
struct TLogRead {
    std::string Name;
    std::int64_t Bytes = 0;
    std::int64_t Lines = 0;
    bool operator==(const TLogRead&) const = default;
};

struct TLoadResult {
    std::int64_t Lines = 0;
    bool Stopped = false;
    // Lines with a phrase and no timestamp: counted, on no day.
    std::int64_t LinesWithoutDate = 0;
    // The logs read, in order; a results file stands for the logs it was
    // made of, as it lists them.
    std::vector<TLogRead> Logs;
    // The lines that gave no phrase but were an engine row's clicks all the
    // same (FindClickWithoutPhrase), by row of the table's engines; counted
    // whether or not the table keeps them.
    std::vector<std::int64_t> ClicksWithoutPhrase;
};

// Adds `count` clicks without a phrase of the engine row `row` (0 or more)
// to `byRow`, which grows to hold it.
inline void CountClicksWithoutPhrase(std::vector<std::int64_t>& byRow, std::int32_t row, std::int64_t count = 1)
{
    const auto at = static_cast<std::size_t>(row);
    if (byRow.size() <= at) byRow.resize(at + 1);
    byRow[at] += count;
}
// Adds the counts of `more`, by row as well.
inline void AddClicksWithoutPhrase(std::vector<std::int64_t>& byRow, const std::vector<std::int64_t>& more)
{
    if (byRow.size() < more.size()) byRow.resize(more.size());
    for (std::size_t row = 0; row < more.size(); ++row) byRow[row] += more[row];
}

}  // namespace velliqor
