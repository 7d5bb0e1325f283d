#include "results/view/viewstate.h"
#include "tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velliqor {
namespace {

std::vector<std::string> Phrases(const TVisibleList& list)
{
    std::vector<std::string> phrases;
    for (std::int32_t i = 0; i < list.Count(); ++i) phrases.emplace_back(list[i].Phrase);
    return phrases;
}

TEST(ViewState, RebuildHidesFiltersAndSortsAsTheStateSays)
{
    TRanges ranges;
    test::Fill(
        ranges,
        {{"red shoes", -1, 1}, {"blue shoes", -1, 3}, {"shoes", -1, 5}, {"green hat", -1, 2}, {"old shoes", -1, 4}});
    TViewState view;
    view.Order = {TSortKey::Hits, TSortDirection::Reversed};
    view.HideSingleWords = true;
    view.Filters = {{"SHOES", 0}, {"old", kFilterExclude}};
    TVisibleList list;
    view.Rebuild(list, ranges);
    EXPECT_EQ(Phrases(list), (std::vector<std::string>{"red shoes", "blue shoes"}));
}

// A span of days shows what a load of its lines would: the view's filters
// and order over the hits of those days; no span, the whole table again.
TEST(ViewState, RebuildForASpanOfDaysShowsItsHits)
{
    TRanges whole;
    const TDay day = DayOf(2024, 3, 7);
    for (int i = 0; i < 3; ++i) whole.Add("red shoes", -1, -1, day);
    whole.Add("blue shoes", -1, -1, day + 1);
    whole.Add("blue shoes", -1, -1, day + 1);
    whole.Add("red shoes", -1, -1, day + 2);
    whole.Add("green hat", -1, -1, day + 1);
    whole.BuildOrder();
    whole.StoreMaxima();
    TViewState view;
    view.Order = {TSortKey::Hits};
    view.Filters = {{"shoes", 0}};
    TVisibleList list;
    TRanges part;
    view.Rebuild(list, whole, TDaySpan{day + 1, day + 2}, part);
    EXPECT_EQ(Phrases(list), (std::vector<std::string>{"blue shoes", "red shoes"}));
    EXPECT_EQ(list[1].Hits, 1);
    EXPECT_EQ(list[1].Owner, &part);
    EXPECT_EQ(part.MaxHits, 2);
    view.Rebuild(list, whole, std::nullopt, part);
    EXPECT_EQ(Phrases(list), (std::vector<std::string>{"red shoes", "blue shoes"}));
    EXPECT_EQ(list[0].Hits, 4);
    EXPECT_EQ(part.Count(), 0);
}

class ViewStateSortBy : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::Fill(ranges, {{"alpha", -1, 1}, {"beta", -1, 4}, {"gamma", -1, 2}, {"delta", -1, 3}});
        view.Order = {TSortKey::Score};
        view.Rebuild(list, ranges);  // beta delta gamma alpha
    }
    TRanges ranges;
    TVisibleList list;
    TViewState view;
};

TEST_F(ViewStateSortBy, TheFocusedEntryIsFoundAtItsNewRow)
{
    ASSERT_EQ(list[1].Phrase, "delta");
    EXPECT_EQ(view.SortBy(list, NextSortOrder(view.Order, TSortKey::Phrase), 1), 2);  // alpha beta delta gamma
    EXPECT_EQ(SortCodeOf(view.Order), 1);
    EXPECT_EQ(list[2].Phrase, "delta");

    // again: reversed, gamma delta beta alpha
    EXPECT_EQ(view.SortBy(list, NextSortOrder(view.Order, TSortKey::Phrase), 2), 1);
    EXPECT_EQ(SortCodeOf(view.Order), -1);
    EXPECT_EQ(list[1].Phrase, "delta");
}

TEST_F(ViewStateSortBy, NoFocusOrAFocusOutsideTheListFocusesNothing)
{
    for (const std::int32_t focused : {-1, 4, 100}) {
        EXPECT_EQ(view.SortBy(list, ReversedOrder(view.Order), focused), -1) << focused;
    }
}

// "N" chooses None: the order stays, the focused row stays where it is (and
// is selected by the view), and the search ends.
TEST_F(ViewStateSortBy, NoneKeepsTheOrderAndTheFocusedRow)
{
    const std::vector<std::string> before = Phrases(list);
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(view.SortBy(list, NextSortOrder(view.Order, TSortKey::None), 3), 3);
    EXPECT_EQ(SortCodeOf(view.Order), 0);
    EXPECT_EQ(list.FindIndex(), -1);
    EXPECT_EQ(Phrases(list), before);

    // The next rebuild under None shows table order; Reverse order keeps None.
    view.Rebuild(list, ranges);
    EXPECT_EQ(list[0].Phrase, "alpha");
    EXPECT_EQ(list[3].Phrase, "gamma");
    view.SortBy(list, ReversedOrder(view.Order), -1);
    EXPECT_EQ(SortCodeOf(view.Order), 0);
}

}  // namespace
}  // namespace velliqor
