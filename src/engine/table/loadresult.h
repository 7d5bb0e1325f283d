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
};

}  // namespace velliqor
