#include "comparators.h"

namespace velliqor {

namespace {

template <class T>
int Order(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

int ComparePhrase(const TRange& a, const TRange& b)
{
    if (const int c = ComparePhrases(a.Phrase, b.Phrase); c != 0) return c;
    if (const int c = Order(a.Hits, b.Hits); c != 0) return c;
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

bool IsSortingCode(std::int32_t code) { return code != 0 && code >= -4 && code <= 4; }

int CompareBySortCode(std::int32_t code, const TRange& a, const TRange& b)
{
    switch (code) {
    case 1: return ComparePhrase(a, b);
    case -1: return ComparePhrase(b, a);
    case 2: return CompareHits(b, a);
    case -2: return CompareHits(a, b);
    case 3: return ComparePosition(b, a);
    case -3: return ComparePosition(a, b);
    case 4: return CompareScore(b, a);
    case -4: return CompareScore(a, b);
    default: return 0;
    }
}

}  // namespace velliqor
