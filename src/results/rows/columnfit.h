#pragma once
// How the columns share the table's width when the Engine column comes: it
// takes its room from the phrase column, so that it is not hidden behind a
// scroll bar in a window of the designed size.

#include <span>

namespace velliqor {

// The narrowest the phrase column is made for the Engine column.
inline constexpr int kMinPhraseWidthBesideEngine = 100;

// The phrase column's width beside an Engine column `engineWidth` wide:
// `widths` are those of the other columns as they stand (N, phrase, hits,
// position, score), `room` the width the table gives them. Narrowed by what
// would not fit, down to kMinPhraseWidthBesideEngine and never widened.
int PhraseWidthBesideEngine(std::span<const int> widths, int engineWidth, int room);

}  // namespace velliqor
