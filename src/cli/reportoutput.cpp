#include "reportoutput.h"

#include "engine/ranges.h"

#include <cstdio>
#include <string>

namespace velliqor {

bool WriteReport(std::FILE* out, const TRanges& ranges)
{
    std::string buffer;
    buffer.reserve(1 << 20);
    char number[64];
    for (std::int32_t i = 0; i < ranges.Count(); ++i) {
        const TRange& entry = ranges.Get(i);
        buffer += std::to_string(i);
        buffer += '\t';
        buffer += entry.Phrase;
        buffer += '\t';
        buffer += std::to_string(entry.Hits);
        buffer += '\t';
        buffer += std::to_string(entry.Position);
        buffer += '\t';
        const int n = std::snprintf(number, sizeof number, "%.4f", entry.ComputeScore());
        buffer.append(number, static_cast<std::size_t>(n));
        buffer += '\n';
        if (buffer.size() >= (1 << 20) - 4096) {
            if (std::fwrite(buffer.data(), 1, buffer.size(), out) != buffer.size()) return false;
            buffer.clear();
        }
    }
    if (std::fwrite(buffer.data(), 1, buffer.size(), out) != buffer.size()) return false;
    return std::fflush(out) == 0;
}

}  // namespace velliqor
