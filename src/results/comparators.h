#pragma once
// The four orders of the table. Each returns a negative number when a goes
// before b, a positive one when after, 0 on a tie; only the sign counts.
// Every one ends in ComparePhrase. Scores are computed anew on each call:
// these are the definition of the orders, which the sort of the visible list
// reproduces with scores computed once.

#include "engine/ranges.h"

#include <cstdint>

namespace velliqor {

// Phrase (ordinal, ASCII case folded), then fewer hits, then lower score.
int ComparePhrase(const TRange& a, const TRange& b);
// Fewer hits first, then ComparePhrase.
int CompareHits(const TRange& a, const TRange& b);
// Smaller position first (-1 before 0), then ComparePhrase.
int ComparePosition(const TRange& a, const TRange& b);
// Lower score first, then ComparePhrase.
int CompareScore(const TRange& a, const TRange& b);

// True for the codes that sort: 1..4 and -1..-4.
bool IsSortingCode(std::int32_t code);

// The order that a sort code shows: 1 phrase A to Z, 2 most hits first,
// 3 largest position first, 4 highest score first; a negative code is the
// whole order reversed, tie-breaks included. 0 for every code that does not sort.
int CompareBySortCode(std::int32_t code, const TRange& a, const TRange& b);

}  // namespace velliqor
