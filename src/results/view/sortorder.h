#pragma once
// The order of the visible list: a key and a direction. The settings store
// it as one signed integer, the sort code: the key's number, negated for the
// reversed direction (1 phrase A to Z, -2 fewest hits first).

#include <cstdint>

namespace velliqor {

// The keys' numbers are the tags of the columns whose headers choose them.
// A stored code beyond them keeps its number as a key without a name, so
// that it is written back as it was read; such a key, like None, leaves the
// order as it is and marks no entry of the View menu.
enum class TSortKey : std::int32_t {
    None = 0,      // the "N" column: the order stays
    Phrase = 1,    // A to Z
    Hits = 2,      // most first
    Position = 3,  // largest first
    Score = 4,     // highest first
    Engine = 5,    // the engine rows' order
};

// Normal is the key's own direction above; Reversed runs the whole order
// backwards, tie-breaks included.
enum class TSortDirection { Normal, Reversed };

struct TSortOrder {
    TSortKey Key = TSortKey::None;
    TSortDirection Direction = TSortDirection::Normal;

    bool operator==(const TSortOrder&) const = default;
};

// The stored sort code and back, the only place where the two meet. A code
// of 0 or more is that key in its normal direction, a negative code the key
// -code reversed. Every 32-bit code comes back unchanged: the most negative
// one, which has no negation, is a key of its own, reversed.
TSortOrder SortOrderOfCode(std::int32_t code);
std::int32_t SortCodeOf(TSortOrder order);

// True for the keys that order the list, in either direction.
bool Sorts(TSortOrder order);

// The key that a click on a column's header chooses.
TSortKey SortKeyOfColumn(int column);

// A sort command or a header click: choosing the active key again reverses
// the direction; any other key comes in its normal direction.
TSortOrder NextSortOrder(TSortOrder current, TSortKey requested);
// The Reverse order command: the sort code negated. None, which has no
// direction, and the most negative code stay as they are.
TSortOrder ReversedOrder(TSortOrder current);

// The View menu's marks: the key's entry when the order sorts by it, and
// "Reverse order" when the stored code is negative.
bool IsSortKeyChecked(TSortOrder order, TSortKey key);
bool IsReverseChecked(TSortOrder order);

}  // namespace velliqor
