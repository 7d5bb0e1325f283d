#pragma once
// The sort code the user chooses: 1 phrase, 2 hits, 3 position, 4 score;
// negative reverses; 0 and every other value leave the order. The column
// tags of the view ("N" 0 .. "Score" 4) are passed as codes.

#include "visiblelist.h"

#include <cstdint>

namespace velliqor {

inline constexpr std::int32_t kDefaultSortCode = 4;

// Choosing the active code again reverses it; any other code is taken as is.
std::int32_t NextSortCode(std::int32_t current, std::int32_t requested);

// The View menu's marks: the key's entry when the code is key or -key, and
// "Reverse order" when the code is negative.
bool IsSortKeyChecked(std::int32_t sortCode, std::int32_t key);
bool IsReverseChecked(std::int32_t sortCode);

// Applies a requested code: sortCode := NextSortCode, then the list is sorted
// by it (even by a code that does not sort, which still resets FindIndex).
// focusedRow is the view's focused row, or -1. Returns the row where the
// entry that was focused now stands, which the view focuses, selects and
// scrolls to; -1 when there is none.
std::int32_t SetSortCode(TVisibleList& list, std::int32_t& sortCode, std::int32_t requested,
                         std::int32_t focusedRow);

}  // namespace velliqor
