#pragma once
// Counts lines without cutting them: a line starts at the first byte above
// 0x20 after a line break (CR or LF) or at the start of the data, however
// many breaks, blanks and control bytes stand between.

#include <cstddef>
#include <cstdint>

namespace velliqor {

// Counts the lines that start in [data, data + size). `betweenLines` says on
// entry whether the data begins after a break (or at the start of a file) and
// on return whether its end lies after a break, before any further line.
std::int64_t CountLineStarts(const char* data, std::size_t size, bool& betweenLines);

}  // namespace velliqor
