/*
 * Checks how stored settings and the view convert into each other. Filter pairs of text and flag
 * bits become filter objects and then pairs again. Main settings become a view state, and
 * StoreViewState writes only the view's own fields back. The cases cover odd bytes, unknown flag
 * bits, sort codes outside the keys and negative flag values.
 */
#include "storedview/storedview.h"

#include <gtest/gtest.h>

#include <climits>

namespace velliqor {
namespace {

TEST(StoredView, FilterListRoundTripKeepsBytesAndFlags)
{
    // The fourth text has an explicit length of 7, so its embedded NUL and the byte after it stay
    // in the string. The last entry sets only bits that neither accessor reads.
    const TStoredFilters stored = {
        {"shoe", 0},
        {"Red, \"Boots\"", kFilterExclude},
        {"", kFilterCaseSensitive},
        {std::string("\xE4pfel\0x", 7), kFilterExclude | kFilterCaseSensitive},
        {"unused bits", 0x7FFFFFF0},
    };
    struct TExpected {
        bool excludes;
        bool caseSensitive;
    };
    const TExpected expected[] = {{false, false}, {true, false}, {false, true}, {true, true}, {false, false}};

    const TFilterList filters = FiltersOf(stored);
    ASSERT_EQ(filters.size(), stored.size());
    for (std::size_t i = 0; i < filters.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(filters[i].Text, stored[i].first);
        EXPECT_EQ(filters[i].Excludes(), expected[i].excludes);
        EXPECT_EQ(filters[i].CaseSensitive(), expected[i].caseSensitive);
    }
    // The round trip must return identical pairs, so unknown flag bits and every byte survive it.
    EXPECT_EQ(StoredFiltersOf(filters), stored);
}

// Both programs start from what nothing stored gives: the highest score first.
TEST(StoredView, NothingStoredSortsByScoreHighestFirst)
{
    const TViewState view = ViewStateOf(TMainSettings{}, {});
    EXPECT_TRUE(view.Order == (TSortOrder{TSortKey::Score, TSortDirection::Normal}));
    EXPECT_FALSE(view.HideSingleWords);
    EXPECT_TRUE(view.Filters.empty());
    EXPECT_EQ(view.FindFlags, 0u);
    EXPECT_FALSE(view.ShowPercent);
}

TEST(StoredView, SettingsToViewAndBack)
{
    struct TCase {
        std::int32_t sortCode;
        TSortOrder order;
        bool hideSingleWords;
        std::int32_t findFlags;
        bool showPercent;
    };
    // A negative code reads as the key of its magnitude reversed, so -3 gives Position reversed.
    // INT32_MIN has no positive counterpart and stays as the key, reversed.
    const TCase cases[] = {
        {-3, {TSortKey::Position, TSortDirection::Reversed}, true, 1, true},
        {1, {TSortKey::Phrase}, false, 0x101, false},  // bits beside case sensitivity are kept
        {0, {}, true, -1, false},
        {7, {TSortKey{7}}, false, 0, true},  // a code beyond the keys is written back as read
        {INT32_MIN, {TSortKey{INT32_MIN}, TSortDirection::Reversed}, false, INT32_MIN, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.sortCode);
        TMainSettings settings;
        settings.SortCode = c.sortCode;
        settings.HideSingleWords = c.hideSingleWords;
        settings.FindFlags = c.findFlags;
        settings.ShowPercent = c.showPercent;
        // TabDelimited is set only to show that it does not pass through the view into the written
        // settings.
        settings.TabDelimited = true;
        const TViewState view = ViewStateOf(settings, {{"hat", kFilterExclude}});
        EXPECT_TRUE(view.Order == c.order);
        EXPECT_EQ(view.HideSingleWords, c.hideSingleWords);
        // A flag value of -1 reads as all 32 bits set and is written back as -1.
        EXPECT_EQ(view.FindFlags, static_cast<std::uint32_t>(c.findFlags));
        EXPECT_EQ(view.ShowPercent, c.showPercent);
        ASSERT_EQ(view.Filters.size(), 1u);
        EXPECT_TRUE(view.Filters[0].Excludes());
        EXPECT_TRUE(view.FindText.isEmpty());

        // Only the view's values are written; the others stay as they were.
        TMainSettings written;
        written.Width = 800;
        StoreViewState(view, written);
        EXPECT_EQ(written.SortCode, c.sortCode);
        EXPECT_EQ(written.HideSingleWords, c.hideSingleWords);
        EXPECT_EQ(written.FindFlags, c.findFlags);
        EXPECT_EQ(written.ShowPercent, c.showPercent);
        EXPECT_EQ(written.Width, 800);
        EXPECT_FALSE(written.TabDelimited);
    }
}

}  // namespace
}  // namespace velliqor
