#pragma once
// Runs a line maker for a number of lines (or bytes) into a sink, through
// one large block so the sink sees few, big writes.

#include "linemaker.h"
#include "sinks.h"

#include <cstdint>
#include <string>

namespace velliqor::loggen {

struct TGenerated {
    std::int64_t Lines = 0;
    std::int64_t Bytes = 0;
};

// Writes `lines` lines; does not close the sink.
TGenerated GenerateLines(TLineMaker& maker, std::int64_t lines, TSink& sink);

// Whole lines until at least `bytes` bytes are held, in memory.
std::string GenerateText(const TLogShape& shape, std::size_t bytes);

}  // namespace velliqor::loggen
