#pragma once

#include <cstdio>

namespace velliqor {

class TVisibleList;

// Writes every row in display order: row from 0, the phrase bytes, hits,
// position (-1 when none) and the score with four decimals and a point,
// TAB-separated. False on a write error.
bool WriteReport(std::FILE* out, const TVisibleList& list);

}  // namespace velliqor
