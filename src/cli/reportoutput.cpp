#include "reportoutput.h"

#include "results/copytext.h"
#include "results/visiblelist.h"

#include <string>

namespace velliqor {

bool WriteReport(std::FILE* out, const TVisibleList& list)
{
    constexpr std::size_t kFlushAt = 64 * 1024;
    std::string buffer;
    buffer.reserve(kFlushAt + 4096);
    for (std::int32_t row = 0; row < list.Count(); ++row) {
        const TRange& entry = list[row];
        buffer += std::to_string(row);
        buffer += '\t';
        // The bytes as the log had them: a shell pipeline may want them raw.
        buffer += entry.Phrase;
        buffer += '\t';
        buffer += std::to_string(entry.Hits);
        buffer += '\t';
        buffer += std::to_string(entry.Position);
        buffer += '\t';
        buffer += FormatCopyScore(entry.ComputeScore(), ".");
        buffer += '\n';
        if (buffer.size() >= kFlushAt) {
            if (std::fwrite(buffer.data(), 1, buffer.size(), out) != buffer.size()) return false;
            buffer.clear();
        }
    }
    if (std::fwrite(buffer.data(), 1, buffer.size(), out) != buffer.size()) return false;
    return std::fflush(out) == 0;
}

}  // namespace velliqor
