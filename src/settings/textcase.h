#pragma once
// Text rules of the settings: trimming and the case-insensitive equality of
// whole texts that decides whether a history already holds a text.

#include <string>
#include <string_view>

namespace velliqor {

// Without the leading and trailing bytes of value 32 or less.
std::string TrimText(std::string_view text);

// Equal when the UTF-8 texts differ at most in letter case, by Unicode case
// rules.
bool SameTextIgnoringCase(std::string_view a, std::string_view b);

}  // namespace velliqor
