/*
 * Defines the table's sort orders as three-way comparisons: each key compares its own field and
 * falls back to ComparePhrase, and CompareBySortOrder picks one by key, setting the direction by
 * swapping the operands.
 */
#include "comparators.h"

namespace velliqor {

namespace {

template <class T>
int Order(T a, T b)
{
    // Needs only operator<: equal values, and any pair where neither is smaller, give 0.
    return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

int ComparePhrase(const TRange& a, const TRange& b)
{
    if (const int c = ComparePhrases(a.Phrase, b.Phrase); c != 0) return c;
    if (const int c = Order(a.Hits, b.Hits); c != 0) return c;
    // The last tie-break; two ranges equal in phrase, hits and score compare as 0.
    return Order(a.ComputeScore(), b.ComputeScore());
}

int CompareHits(const TRange& a, const TRange& b)
{
    if (const int c = Order(a.Hits, b.Hits); c != 0) return c;
    return ComparePhrase(a, b);
}

int ComparePosition(const TRange& a, const TRange& b)
{
    if (const int c = Order(a.Position, b.Position); c != 0) return c;
    return ComparePhrase(a, b);
}

int CompareScore(const TRange& a, const TRange& b)
{
    if (const int c = Order(a.ComputeScore(), b.ComputeScore()); c != 0) return c;
    return ComparePhrase(a, b);
}

int CompareBySortOrder(TSortOrder order, const TRange& a, const TRange& b)
{
    // The numbers' comparators put the smaller first: their normal direction
    // is the comparator turned round.
    const bool reversed = order.Direction == TSortDirection::Reversed;
    // Swapping a and b here flips a whole comparator, tie-breaks included. Example, Hits in the
    // normal direction: a has 5 hits and b has 3, so CompareHits(b, a) gives Order(3, 5) = -1 and
    // a goes first.
    const TRange& first = reversed ? b : a;
    const TRange& second = reversed ? a : b;
    switch (order.Key) {
    case TSortKey::Phrase:
        return ComparePhrase(first, second);
    case TSortKey::Hits:
        return CompareHits(second, first);
    case TSortKey::Position:
        return ComparePosition(second, first);
    case TSortKey::Score:
        return CompareScore(second, first);
    case TSortKey::None:
        break;
    }
    return 0;  // None, or a stored code beyond the keys
}

}  // namespace velliqor
