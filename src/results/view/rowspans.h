#pragma once
// Runs of rows of the visible list, as a selection of the view holds them.

#include <cstdint>
#include <span>
#include <vector>

namespace velliqor {

// Rows First..Last, both included, as a selection range of the view gives them.
struct TRowSpan {
    std::int32_t First;
    std::int32_t Last;
};

// The rows that `spans` cover (in any order, overlapping or not), cut to
// rows 0..count-1, as spans ascending, neither overlapping nor touching.
std::vector<TRowSpan> MergedSpans(std::span<const TRowSpan> spans, std::int32_t count);

// Adds `row`, past every row of `spans`, to the last span when it follows
// it, else as a span of its own.
void AppendRow(std::vector<TRowSpan>& spans, std::int32_t row);

}  // namespace velliqor
