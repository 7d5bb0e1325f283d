/*
 * Drives a line maker into one large buffer and hands the sink whole blocks, or builds the text in
 * memory for callers that want a string.
 */
#include "generate.h"

#include <vector>

namespace velliqor::loggen {

namespace {

constexpr std::size_t kBlockSize = 4 << 20;

}  // namespace

TGenerated GenerateLines(TLineMaker& maker, std::int64_t lines, TSink& sink)
{
    // The extra kMaxLineLength lets a line that starts just below the 4 MiB mark finish inside the
    // buffer.
    std::vector<char> block(kBlockSize + TLineMaker::kMaxLineLength);
    char* const begin = block.data();
    char* fill = begin;
    TGenerated done;
    for (std::int64_t i = 0; i < lines; ++i) {
        fill += maker.Make(fill);
        if (fill >= begin + kBlockSize) {
            sink.Write(begin, static_cast<std::size_t>(fill - begin));
            done.Bytes += fill - begin;
            fill = begin;
        }
    }
    if (fill != begin) {
        sink.Write(begin, static_cast<std::size_t>(fill - begin));
        done.Bytes += fill - begin;
    }
    done.Lines = lines;
    return done;
}

std::string GenerateText(const TLogShape& shape, std::size_t bytes)
{
    TLineMaker maker(shape);
    std::string text;
    // The room past `bytes` lets the last line run over. The result holds whole lines, and it is
    // empty when bytes is 0.
    text.resize(bytes + TLineMaker::kMaxLineLength);
    std::size_t used = 0;
    while (used < bytes) used += maker.Make(text.data() + used);
    text.resize(used);
    return text;
}

}  // namespace velliqor::loggen
