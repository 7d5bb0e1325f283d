#pragma once
// One entry of the user's filter list. The settings library stores the same
// pairs on its own; this plain shape keeps the two easy to convert.

#include <cstdint>
#include <string>
#include <vector>

namespace velliqor {

inline constexpr std::uint32_t kFilterExclude = 1u;        // clear: include
inline constexpr std::uint32_t kFilterCaseSensitive = 2u;  // clear: ignore case

struct TFilter {
    std::string Text;  // phrase bytes, as the filter dialog stored them
    std::uint32_t Flags = 0;

    bool Excludes() const { return (Flags & kFilterExclude) != 0; }
    bool CaseSensitive() const { return (Flags & kFilterCaseSensitive) != 0; }
};

using TFilterList = std::vector<TFilter>;

}  // namespace velliqor
