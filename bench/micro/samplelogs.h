#pragma once
// Generated logs shared by the benchmarks: made once, on first use, from the
// generator's default shape and a fixed seed.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velliqor::bench {

// About 64 MiB of whole lines, in memory.
const std::string& GeneratedLog();

// The same kind of log written to a temporary folder as a plain file and as
// gzip; removed when the program ends.
struct TLogFiles {
    std::string Plain;
    std::string Gzip;
    std::int64_t Lines = 0;
    std::int64_t PlainBytes = 0;
    std::int64_t GzipBytes = 0;
};
const TLogFiles& LogFiles();

// Views of the lines of `text`, without their '\n'.
std::vector<std::string_view> SplitLines(std::string_view text);

}  // namespace velliqor::bench
