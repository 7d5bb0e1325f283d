#include "results/view/sortorder.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>

namespace velliqor {
namespace {

constexpr TSortDirection kNormal = TSortDirection::Normal;
constexpr TSortDirection kReversed = TSortDirection::Reversed;

// What each stored code stands for, and that it is written back as read.
TEST(SortOrder, EveryStoredCodeReadsAsItsKeyAndDirection)
{
    struct TCase {
        std::int32_t code;
        TSortKey key;
        TSortDirection direction;
        bool sorts;
        bool reverseMark;
    };
    const TCase cases[] = {
        {0, TSortKey::None, kNormal, false, false},  // "N": the order stays
        {1, TSortKey::Phrase, kNormal, true, false},
        {-1, TSortKey::Phrase, kReversed, true, true},
        {2, TSortKey::Hits, kNormal, true, false},
        {-2, TSortKey::Hits, kReversed, true, true},
        {3, TSortKey::Position, kNormal, true, false},
        {-3, TSortKey::Position, kReversed, true, true},
        {4, TSortKey::Score, kNormal, true, false},
        {-4, TSortKey::Score, kReversed, true, true},
        {5, TSortKey::Engine, kNormal, true, false},
        {-5, TSortKey::Engine, kReversed, true, true},
        // Beyond the keys: the number is kept, nothing sorts, no key is marked.
        {6, TSortKey{6}, kNormal, false, false},
        {7, TSortKey{7}, kNormal, false, false},
        {-7, TSortKey{7}, kReversed, false, true},
        {INT32_MAX, TSortKey{INT32_MAX}, kNormal, false, false},
        {-INT32_MAX, TSortKey{INT32_MAX}, kReversed, false, true},
        {INT32_MIN, TSortKey{INT32_MIN}, kReversed, false, true},  // its negation does not exist in 32 bits
    };
    const TSortKey keys[] = {TSortKey::Phrase, TSortKey::Hits, TSortKey::Position, TSortKey::Score, TSortKey::Engine};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.code);
        const TSortOrder order = SortOrderOfCode(c.code);
        EXPECT_EQ(order.Key, c.key);
        EXPECT_EQ(order.Direction, c.direction);
        EXPECT_EQ(SortCodeOf(order), c.code);
        EXPECT_EQ(Sorts(order), c.sorts);
        EXPECT_EQ(IsReverseChecked(order), c.reverseMark);
        for (const TSortKey key : keys) EXPECT_EQ(IsSortKeyChecked(order, key), c.sorts && key == c.key);
    }
}

TEST(SortOrder, ChoosingTheActiveKeyAgainReversesIt)
{
    struct TCase {
        std::int32_t current;
        std::optional<TSortKey> chosen;  // empty: Reverse order
        std::int32_t next;
    };
    const TCase cases[] = {
        {2, TSortKey::Hits, -2},      // Hits again: fewest first
        {-2, TSortKey::Hits, 2},      // and back
        {-3, TSortKey::Position, 3},  // the key whose reverse is active: its normal direction
        {3, std::nullopt, -3},
        {-3, std::nullopt, 3},
        {4, TSortKey::Phrase, 1},
        {-1, TSortKey::Hits, 2},
        {0, TSortKey::None, 0},  // "N" twice
        {0, std::nullopt, 0},    // Reverse order under "N"
        {4, TSortKey::None, 0},
        {7, std::nullopt, -7},  // a stored code beyond the keys is reversed as well
        {-7, TSortKey::Score, 4},
        {INT32_MIN, std::nullopt, INT32_MIN},
        {INT32_MAX, std::nullopt, -INT32_MAX},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.current << " then "
                     << (c.chosen ? std::to_string(static_cast<int>(*c.chosen)) : "Reverse order"));
        const TSortOrder current = SortOrderOfCode(c.current);
        const TSortOrder next = c.chosen ? NextSortOrder(current, *c.chosen) : ReversedOrder(current);
        EXPECT_EQ(SortCodeOf(next), c.next);
        // What the window holds is what it reads back after a restart.
        EXPECT_TRUE(next == SortOrderOfCode(c.next));
    }
}

}  // namespace
}  // namespace velliqor
