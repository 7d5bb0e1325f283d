#pragma once
// The two ways a results file fails to read as one, thrown from every part
// of its reader.

#include <string>

namespace velliqor::results {

// "damaged results file (WHY)".
[[noreturn]] void Damaged(const std::string& why);
// "results file cut short".
[[noreturn]] void CutShort();

}  // namespace velliqor::results
