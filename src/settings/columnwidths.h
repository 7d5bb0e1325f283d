#pragma once
// The "Widths" setting: the list columns' widths as one text, "50 300 50 50 70".

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velliqor {

// Applies the text's tokens (runs of bytes above 32) to the columns in order.
// A token that is not a 32-bit decimal integer leaves its column as it was;
// tokens beyond the last column are ignored, columns beyond the last token
// keep their widths.
void SetColumnWidths(std::string_view text, std::vector<std::int32_t>& columns);

// The widths in decimal, separated by single spaces.
std::string GetColumnWidths(const std::vector<std::int32_t>& columns);

}  // namespace velliqor
