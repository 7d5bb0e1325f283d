#include "reportoutput.h"

#include "engine/ranges.h"

#include <charconv>
#include <cstdio>
#include <string>

namespace velliqor {

bool WriteReport(std::FILE* out, const TRanges& ranges)
{
    std::string buffer;
    buffer.reserve(1 << 20);
    char number[512];  // room for any double in fixed notation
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
        // Rounds exactly as printf's "%.4f" does, without its locale look-ups.
        const auto written = std::to_chars(number, number + sizeof number, entry.ComputeScore(),
                                           std::chars_format::fixed, 4);
        buffer.append(number, written.ptr);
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
