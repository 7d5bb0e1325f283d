#include "results/sortcode.h"
#include "tables.h"

#include <gtest/gtest.h>

#include <climits>

namespace velliqor {
namespace {

TEST(SortCode, ChoosingTheActiveCodeAgainReversesIt)
{
    struct Case {
        std::int32_t current;
        std::int32_t requested;
        std::int32_t next;
    };
    const Case cases[] = {
        {2, 2, -2},    // Hits again: fewest first
        {-2, 2, 2},    // and back
        {-3, 3, 3},    // the key whose reverse is active: its normal direction
        {3, 3, -3},    // Reverse order passes the current code
        {4, 1, 1},
        {1, -1, -1},
        {0, 0, 0},     // "N" twice, or Reverse order under 0
        {4, 0, 0},
        {7, 7, -7},    // a stored code outside 1..4 is reversed as well
        {INT32_MIN, INT32_MIN, INT32_MIN},  // its negation does not exist in 32 bits
        {INT32_MAX, INT32_MAX, -INT32_MAX},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NextSortCode(c.current, c.requested), c.next) << c.current << " then " << c.requested;
    }
}

TEST(SortCode, ViewMenuMarks)
{
    struct Case {
        std::int32_t code;
        int checkedKey;  // 0: none of the four
        bool reverse;
    };
    const Case cases[] = {
        {4, 4, false}, {-4, 4, true}, {1, 1, false}, {-3, 3, true}, {0, 0, false},
        {7, 0, false}, {-7, 0, true}, {INT32_MIN, 0, true},
    };
    for (const Case& c : cases) {
        for (int key = 1; key <= 4; ++key) EXPECT_EQ(IsSortKeyChecked(c.code, key), key == c.checkedKey) << c.code << ' ' << key;
        EXPECT_EQ(IsReverseChecked(c.code), c.reverse) << c.code;
    }
}

class SetSortCodeFocus : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::Fill(ranges, {{"alpha", -1, 1}, {"beta", -1, 4}, {"gamma", -1, 2}, {"delta", -1, 3}});
        RebuildVisibleList(list, ranges, {}, false, sortCode);  // by score: beta delta gamma alpha
    }
    TRanges ranges;
    TVisibleList list;
    std::int32_t sortCode = kDefaultSortCode;
};

TEST_F(SetSortCodeFocus, TheFocusedEntryIsFoundAtItsNewRow)
{
    ASSERT_EQ(list[1].Phrase, "delta");
    EXPECT_EQ(SetSortCode(list, sortCode, 1, 1), 2);  // alpha beta delta gamma
    EXPECT_EQ(sortCode, 1);
    EXPECT_EQ(list[2].Phrase, "delta");

    EXPECT_EQ(SetSortCode(list, sortCode, 1, 2), 1);  // again: reversed, gamma delta beta alpha
    EXPECT_EQ(sortCode, -1);
    EXPECT_EQ(list[1].Phrase, "delta");
}

TEST_F(SetSortCodeFocus, NoFocusOrAFocusOutsideTheListFocusesNothing)
{
    for (const std::int32_t focused : {-1, 4, 100}) {
        EXPECT_EQ(SetSortCode(list, sortCode, -sortCode, focused), -1) << focused;
    }
}

// "N" passes 0: the order stays, the focused row stays where it is (and is
// selected by the view), and the search ends.
TEST_F(SetSortCodeFocus, CodeZeroKeepsTheOrderAndTheFocusedRow)
{
    const std::vector<std::string_view> before = {list[0].Phrase, list[1].Phrase, list[2].Phrase, list[3].Phrase};
    ASSERT_TRUE(list.Count() == 4);
    EXPECT_EQ(SetSortCode(list, sortCode, 0, 3), 3);
    EXPECT_EQ(sortCode, 0);
    EXPECT_EQ(list.FindIndex(), -1);
    const std::vector<std::string_view> after = {list[0].Phrase, list[1].Phrase, list[2].Phrase, list[3].Phrase};
    EXPECT_EQ(after, before);

    // The next rebuild under 0 shows table order; Reverse order keeps 0.
    RebuildVisibleList(list, ranges, {}, false, sortCode);
    EXPECT_EQ(list[0].Phrase, "alpha");
    EXPECT_EQ(list[3].Phrase, "gamma");
    SetSortCode(list, sortCode, sortCode, -1);
    EXPECT_EQ(sortCode, 0);
}

}  // namespace
}  // namespace velliqor
