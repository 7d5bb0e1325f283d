#pragma once
// The four orders of the table. Each returns a negative number when a goes
// before b, a positive one when after, 0 on a tie; only the sign counts.
// Every one ends in ComparePhrase. Scores are computed anew on each call:
// these are the definition of the orders, which the sort of the visible list
// reproduces with scores computed once.

#include "sortorder.h"

#include "engine/ranges.h"

namespace velliqor {

// Phrase (ordinal, ASCII case folded), then fewer hits, then lower score.
int ComparePhrase(const TRange& a, const TRange& b);
// Fewer hits first, then ComparePhrase.
int CompareHits(const TRange& a, const TRange& b);
// Smaller position first (-1 before 0), then ComparePhrase.
int ComparePosition(const TRange& a, const TRange& b);
// Lower score first, then ComparePhrase.
int CompareScore(const TRange& a, const TRange& b);

// The order that `order` shows: phrase A to Z, most hits, largest position
// or highest score first; reversed, the whole order backwards, tie-breaks
// included. 0 for every order that does not sort.
int CompareBySortOrder(TSortOrder order, const TRange& a, const TRange& b);

}  // namespace velliqor
