/*
 * Converts between the stored signed sort code and a key with a direction, and derives from them
 * the View menu's marks and the order that a sort command or a header click produces. Reversing
 * goes through the code, so a key beyond the named ones keeps its number.
 */
#include "sortorder.h"

namespace velliqor {

namespace {

// In two's complement: 0 and the most negative code are their own negations
// instead of overflowing.
std::int32_t Negated(std::int32_t code) { return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(code)); }

}  // namespace

TSortOrder SortOrderOfCode(std::int32_t code)
{
    // Code 0 gives None and code 3 gives Position, both in the normal direction.
    if (code >= 0) return {static_cast<TSortKey>(code), TSortDirection::Normal};
    // Code -2 gives Hits reversed; the most negative code negates to itself, so it becomes its own
    // key, reversed, and SortCodeOf returns the same code.
    return {static_cast<TSortKey>(Negated(code)), TSortDirection::Reversed};
}

std::int32_t SortCodeOf(TSortOrder order)
{
    const auto key = static_cast<std::int32_t>(order.Key);
    return order.Direction == TSortDirection::Reversed ? Negated(key) : key;
}

bool Sorts(TSortOrder order)
{
    const auto key = static_cast<std::int32_t>(order.Key);
    // Only keys 1 to 5 sort; None and unnamed numbers leave the list as it is.
    return key >= static_cast<std::int32_t>(TSortKey::Phrase) && key <= static_cast<std::int32_t>(TSortKey::Engine);
}

TSortKey SortKeyOfColumn(int column) { return static_cast<TSortKey>(column); }

TSortOrder NextSortOrder(TSortOrder current, TSortKey requested)
{
    if (requested == current.Key) return ReversedOrder(current);
    return {requested, TSortDirection::Normal};
}

// Score normal (4) becomes -4, which is Score reversed; None reversed gives code 0, so it comes
// back as None normal.
TSortOrder ReversedOrder(TSortOrder current) { return SortOrderOfCode(Negated(SortCodeOf(current))); }

bool IsSortKeyChecked(TSortOrder order, TSortKey key) { return Sorts(order) && order.Key == key; }

// None gives code 0, so it never marks Reverse order.
bool IsReverseChecked(TSortOrder order) { return SortCodeOf(order) < 0; }

}  // namespace velliqor
