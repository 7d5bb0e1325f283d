#pragma once
// Byte searches for the loader's hot path.

#include <cstddef>
#include <string_view>

namespace velliqor {

// The first CR or LF in [begin, end), or end.
const char* FindLineBreak(const char* begin, const char* end);

// The last CR or LF in [begin, end), or nullptr.
const char* FindLastLineBreak(const char* begin, const char* end);

// The first byte in [begin, end) that is a line break or above 0x20 (where
// a run of blanks ends), or end.
const char* FindTextOrBreak(const char* begin, const char* end);

// The last such byte in [begin, end), or nullptr.
const char* FindLastTextOrBreak(const char* begin, const char* end);

// The first occurrence of `needle` (not empty) in [begin, end), or end.
const char* FindText(const char* begin, const char* end, std::string_view needle);

}  // namespace velliqor
