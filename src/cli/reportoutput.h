#pragma once

#include <cstdio>

namespace velliqor {

class TRanges;

// Writes every entry in table order: row from 0, phrase, hits, position and
// the score with four decimals and a point, TAB-separated. False on a write error.
bool WriteReport(std::FILE* out, const TRanges& ranges);

}  // namespace velliqor
