/*
 * Checks that a selection held as entries outlives a rebuild of the visible list. TEntrySelection
 * is built from the list, its row spans and its focused row before the rebuild. RowsIn then maps
 * it onto the rebuilt list as fresh spans and a focused row, which is -1 where the focused entry
 * is gone.
 */
#include "results/view/entryselection.h"
#include "tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velliqor {
namespace {

using test::Fill;

// This is what to rebuild with after the selection is taken; the defaults rebuild by hits with
// nothing hidden or filtered.
struct TView {
    bool HideSingleWords = false;
    TSortOrder Order = {TSortKey::Hits};
    TFilterList Filters;
};

// Turns spans into pairs so that EXPECT_EQ can compare and print them.
std::vector<std::pair<std::int32_t, std::int32_t>> Pairs(const std::vector<TRowSpan>& spans)
{
    std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
    for (const TRowSpan& span : spans) pairs.emplace_back(span.First, span.Last);
    return pairs;
}

TEST(EntrySelection, FollowsTheEntriesThroughARebuildOverTheSameTable)
{
    struct TCase {
        const char* what;
        std::vector<TRowSpan> selected;
        std::int32_t focused;
        TView after;
        std::vector<std::pair<std::int32_t, std::int32_t>> spans;
        std::int32_t focusedAfter;
    };
    // Before, by hits: 0 bravo, 1 delta, 2 alpha one, 3 echo three, 4 charlie two.
    const TCase cases[] = {
        {"hidden entries drop out", {{0, 2}}, 1, {.HideSingleWords = true}, {{0, 0}}, -1},
        {"a new order takes them along; neighbours join up",
         {{0, 0}, {4, 4}},
         1,
         {.Order = {TSortKey::Phrase}},
         {{1, 2}},
         3},
        {"neighbours part", {{1, 2}}, 2, {.Order = {TSortKey::Phrase}}, {{0, 0}, {3, 3}}, 0},
        {"spans out of order, overlapping and past either end",
         {{3, 10}, {3, 3}, {-2, 0}},
         99,
         {},
         {{0, 0}, {3, 4}},
         -1},
        {"focus alone, on an entry a filter leaves", {}, 4, {.Filters = {{"alpha", kFilterExclude}}}, {}, 3},
        {"nothing left", {{0, 4}}, 0, {.Filters = {{"zulu", 0}}}, {}, -1},
    };
    TRanges ranges;
    Fill(ranges,
         {{"alpha one", -1, 3}, {"bravo", -1, 5}, {"charlie two", -1, 1}, {"delta", -1, 4}, {"echo three", -1, 2}});
    // Case two traced: bravo at row 0 and charlie two at row 4 become rows 1 and 2 in phrase order
    // and join into one span, and the focused delta moves to row 3. In case four the spans are
    // clipped to rows 0 to 4 and merged into 0 and 3 to 4, and focus 99 lies outside, so it gives
    // -1. The flag-0 filter on zulu matches no phrase and leaves no row.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        TVisibleList list;
        // Each case starts from the same list by hits; the asserts guard the row numbers the cases
        // are written against.
        RebuildVisibleList(list, ranges, {}, false, {TSortKey::Hits}, test::German());
        ASSERT_EQ(list[0].Phrase, "bravo");
        ASSERT_EQ(list[4].Phrase, "charlie two");
        const TEntrySelection kept(list, c.selected, c.focused);
        RebuildVisibleList(list, ranges, c.after.Filters, c.after.HideSingleWords, c.after.Order, test::German());
        const TRowSelection rows = kept.RowsIn(list);
        EXPECT_EQ(Pairs(rows.Spans), c.spans);
        EXPECT_EQ(rows.FocusedRow, c.focusedAfter);
    }
}

TEST(EntrySelection, EmptyListKeepsNothing)
{
    TRanges ranges;
    Fill(ranges, {{"alpha", -1, 1}});
    TVisibleList empty;
    // Taken over an empty list, even a span of four rows holds no entry, so the rebuilt list gets
    // none.
    const TEntrySelection kept(empty, std::vector<TRowSpan>{{0, 3}}, 0);
    TVisibleList list;
    RebuildVisibleList(list, ranges, {}, false, {TSortKey::Hits}, test::German());
    const TRowSelection rows = kept.RowsIn(list);
    EXPECT_TRUE(rows.Spans.empty());
    EXPECT_EQ(rows.FocusedRow, -1);
}

}  // namespace
}  // namespace velliqor
