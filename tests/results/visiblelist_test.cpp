#include "results/view/find.h"
#include "results/view/textmatch.h"
#include "results/view/visiblelist.h"
#include "tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <vector>

namespace velliqor {
namespace {

using test::Fill;

// The orders as the table's definition states them, written independently of
// the sort, which reads gathered keys and phrase ranks instead: negative when
// a goes before b, 0 on a tie. Scores are computed anew on every call.
template <class T>
int Order(T a, T b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Phrase (ordinal, ASCII case folded), then fewer hits, lower score, the
// smaller position, and the engine's row: the key is unique, so only an
// entry ties with itself.
int ReferencePhraseOrder(const TRange& a, const TRange& b)
{
    if (const int c = ComparePhrases(a.Phrase, b.Phrase); c != 0) return c;
    if (const int c = Order(a.Hits, b.Hits); c != 0) return c;
    if (const int c = Order(a.ComputeScore(), b.ComputeScore()); c != 0) return c;
    if (const int c = Order(a.Position, b.Position); c != 0) return c;
    return Order(a.Engine, b.Engine);
}

// The order a sort code shows: phrase A to Z, the most hits, the largest
// position or the highest score first, or the engine rows' order, each tie
// broken by the phrase order (backwards under the numbers); reversed, the
// whole order backwards, tie-breaks included.
int ReferenceOrder(TSortOrder order, const TRange& a, const TRange& b)
{
    const bool reversed = order.Direction == TSortDirection::Reversed;
    const TRange& first = reversed ? b : a;
    const TRange& second = reversed ? a : b;
    int byKey = 0;
    switch (order.Key) {
    case TSortKey::Phrase:
        return ReferencePhraseOrder(first, second);
    case TSortKey::Hits:
        byKey = Order(second.Hits, first.Hits);
        break;
    case TSortKey::Position:
        byKey = Order(second.Position, first.Position);
        break;
    case TSortKey::Score:
        byKey = Order(second.ComputeScore(), first.ComputeScore());
        break;
    case TSortKey::Engine:
        if (const int c = Order(first.Engine, second.Engine); c != 0) return c;
        return ReferencePhraseOrder(first, second);
    case TSortKey::None:
        return 0;
    }
    return byKey != 0 ? byKey : ReferencePhraseOrder(second, first);
}

// Phrases in table order, as the tests read a list.
std::vector<std::string> Phrases(const TVisibleList& list)
{
    std::vector<std::string> phrases;
    for (std::int32_t i = 0; i < list.Count(); ++i) phrases.emplace_back(list[i].Phrase);
    return phrases;
}

// "phrase/position" for each row.
std::vector<std::string> Keys(const TVisibleList& list)
{
    std::vector<std::string> keys;
    for (std::int32_t i = 0; i < list.Count(); ++i) {
        keys.push_back(std::string(list[i].Phrase) + "/" + std::to_string(list[i].Position));
    }
    return keys;
}

constexpr std::uint32_t kIgnoreCase = 0;
constexpr std::uint32_t kExcludeIgnoreCase = kFilterExclude;
constexpr std::uint32_t kCaseSensitive = kFilterCaseSensitive;
constexpr std::uint32_t kExcludeCaseSensitive = kFilterExclude | kFilterCaseSensitive;

class VisibleListFilters : public ::testing::Test {
protected:
    void SetUp() override
    {
        Fill(ranges, {{"Red SHOES", -1, 4}, {"boots", -1, 2}, {"Boots", 10, 1}, {"shoe lace", 0, 3}, {"hat", -1, 5}});
    }
    TRanges ranges;
    TVisibleList list;
};

TEST_F(VisibleListFilters, IncludeThenExcludeInListOrder)
{
    struct TCase {
        const char* what;
        TFilterList filters;
        bool hideSingleWords;
        std::vector<std::string> shown;  // in table order
        std::int64_t totalHits;
    };
    const TCase cases[] = {
        {"no filters", {}, false, {"boots", "Boots", "hat", "Red SHOES", "shoe lace"}, 15},
        {"include ignoring case or not",
         {{"shoe", kIgnoreCase}, {"Boot", kCaseSensitive}},
         false,
         {"Boots", "Red SHOES", "shoe lace"},
         8},
        {"exclude only", {{"BOOT", kExcludeIgnoreCase}}, false, {"hat", "Red SHOES", "shoe lace"}, 12},
        {"exclude with case", {{"boot", kExcludeCaseSensitive}}, false, {"Boots", "hat", "Red SHOES", "shoe lace"}, 13},
        {"include and exclude both match",
         {{"shoe", kIgnoreCase}, {"lace", kExcludeIgnoreCase}},
         false,
         {"Red SHOES"},
         4},
        {"exclude listed first", {{"lace", kExcludeIgnoreCase}, {"shoe", kIgnoreCase}}, false, {"Red SHOES"}, 4},
        {"empty include alone hides all", {{"", kIgnoreCase}}, false, {}, 0},
        {"empty exclude hides nothing",
         {{"", kExcludeCaseSensitive}},
         false,
         {"boots", "Boots", "hat", "Red SHOES", "shoe lace"},
         15},
        {"empty include beside another", {{"", kIgnoreCase}, {"hat", kIgnoreCase}}, false, {"hat"}, 5},
        {"single words hidden", {}, true, {"Red SHOES", "shoe lace"}, 7},
        {"single words hidden before the filters", {{"boot", kIgnoreCase}}, true, {}, 0},
        {"single words hidden, then exclude", {{"red", kExcludeIgnoreCase}}, true, {"shoe lace"}, 3},
        {"a filter that matches all",
         {{"", kExcludeIgnoreCase}, {"e", kIgnoreCase}, {"t", kIgnoreCase}},
         false,
         {"boots", "Boots", "hat", "Red SHOES", "shoe lace"},
         15},
    };
    for (const TCase& c : cases) {
        RebuildVisibleList(list, ranges, c.filters, c.hideSingleWords, {});
        EXPECT_EQ(Phrases(list), c.shown) << c.what;
        EXPECT_EQ(list.TotalHits(), c.totalHits) << c.what;
    }
}

// Clicks without a phrase have no phrase of several words, and no filter
// matches them, not even one of the text the window shows for them.
TEST(VisibleListWithoutPhrase, HiddenWithSingleWordsAndMatchedByNoFilter)
{
    TRanges ranges;
    Fill(ranges, {{"", -1, 7}, {"hat", -1, 2}, {"red shoes", 10, 1}});
    const struct {
        const char* what;
        TFilterList filters;
        bool hideSingleWords;
        std::vector<std::string> shown;
    } cases[] = {
        {"single words hidden", {}, true, {"red shoes"}},
        {"an include filter", {{"e", kIgnoreCase}}, false, {"red shoes"}},
        {"an include filter of the text shown", {{"not provided", kIgnoreCase}}, false, {}},
        {"an exclude filter", {{"e", kExcludeIgnoreCase}}, false, {"", "hat"}},
        {"an exclude filter of the text shown", {{"(", kExcludeIgnoreCase}}, false, {"", "hat", "red shoes"}},
    };
    for (const auto& c : cases) {
        TVisibleList list;
        RebuildVisibleList(list, ranges, c.filters, c.hideSingleWords, {});
        EXPECT_EQ(Phrases(list), c.shown) << c.what;
    }
}

TEST(VisibleListText, FiltersMatchBothEncodingsOfAccentedLetters)
{
    TRanges ranges;
    Fill(ranges, {{"\xE4pfel", -1, 1},                  // Latin-1
                  {"\xC3\xA4pfel gr\xC3\xBCn", -1, 1},  // UTF-8
                  {"\xC3\x84PFEL", -1, 1},              // UTF-8, upper case
                  {"Apfel", -1, 1},
                  {"x\xA4y", -1, 1}});  // a Latin-1 ¤
    struct TCase {
        const char* text;
        std::uint32_t flags;
        std::vector<std::string> shown;
    };
    const TCase cases[] = {
        {"\xC3\xA4", kIgnoreCase, {"\xC3\x84PFEL", "\xC3\xA4pfel gr\xC3\xBCn", "\xE4pfel"}},
        {"\xC4", kIgnoreCase, {"\xC3\x84PFEL", "\xC3\xA4pfel gr\xC3\xBCn", "\xE4pfel"}},
        {"\xC3\xA4", kCaseSensitive, {"\xC3\xA4pfel gr\xC3\xBCn", "\xE4pfel"}},
        {"\xC3\x84", kCaseSensitive, {"\xC3\x84PFEL"}},
        {"\xA4", kCaseSensitive, {"x\xA4y"}},  // never the second byte of UTF-8 ä
        {"PFEL", kIgnoreCase, {"Apfel", "\xC3\x84PFEL", "\xC3\xA4pfel gr\xC3\xBCn", "\xE4pfel"}},
    };
    TVisibleList list;
    for (const TCase& c : cases) {
        const TFilterList filters{{c.text, c.flags}};
        RebuildVisibleList(list, ranges, filters, false, {}, QLocale::c());
        EXPECT_EQ(Phrases(list), c.shown) << c.text;
    }
}

TEST(VisibleListTotals, TotalHitsDoesNotWrapAt32Bits)
{
    TRanges ranges;
    Fill(ranges, {{"a", -1, 1}, {"b", -1, 1}, {"c", -1, 1}});
    for (std::int32_t i = 0; i < 3; ++i) ranges.Get(i).Hits = INT32_MAX;
    TVisibleList list;
    RebuildVisibleList(list, ranges, {}, false, {TSortKey::Score});
    EXPECT_EQ(list.TotalHits(), 3 * static_cast<std::int64_t>(INT32_MAX));
}

// Clearing the list when the table is cleared leaves nothing that refers to
// the released entries.
TEST(VisibleListTotals, ClearEmptiesTheListBeforeTheTableGoes)
{
    TRanges ranges;
    Fill(ranges, {{"red shoes", -1, 2}, {"shoe", 0, 1}});
    TVisibleList list;
    RebuildVisibleList(list, ranges, {}, false, {TSortKey::Score});
    ASSERT_TRUE(FindFirst(list, QStringLiteral("shoe"), 0).has_value());
    ASSERT_EQ(list.FindIndex(), 0);

    list.Clear();
    ranges.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(list.TotalHits(), 0);
    EXPECT_EQ(list.FindIndex(), -1);
    EXPECT_EQ(list.At(0), nullptr);
    EXPECT_FALSE(FindNext(list, QStringLiteral("shoe"), 0).has_value());
}

// MaxHits 5; scores: apple/-1 ln 3, apple/20 ln 100, Banana/0 ln 3,
// cherry/10 ln 50, date/-1 ln 5.
class VisibleListSort : public ::testing::Test {
protected:
    void SetUp() override
    {
        Fill(ranges, {{"apple", -1, 3}, {"apple", 20, 1}, {"Banana", 0, 3}, {"cherry", 10, 1}, {"date", -1, 5}});
    }
    TRanges ranges;
    TVisibleList list;
};

TEST_F(VisibleListSort, EveryCodeGivesItsOrder)
{
    const std::vector<std::string> tableOrder = {"apple/-1", "apple/20", "Banana/0", "cherry/10", "date/-1"};
    struct TCase {
        std::int32_t code;
        std::vector<std::string> order;
    };
    const TCase cases[] = {
        {1, {"apple/20", "apple/-1", "Banana/0", "cherry/10", "date/-1"}},  // equal phrases: fewer hits first
        {-1, {"date/-1", "cherry/10", "Banana/0", "apple/-1", "apple/20"}},
        {2, {"date/-1", "Banana/0", "apple/-1", "cherry/10", "apple/20"}},  // equal hits: Z to A
        {-2, {"apple/20", "cherry/10", "apple/-1", "Banana/0", "date/-1"}},
        {3, {"apple/20", "cherry/10", "Banana/0", "date/-1", "apple/-1"}},
        {-3, {"apple/-1", "date/-1", "Banana/0", "cherry/10", "apple/20"}},
        {4, {"apple/20", "cherry/10", "date/-1", "Banana/0", "apple/-1"}},  // equal scores: Z to A
        {-4, {"apple/-1", "Banana/0", "date/-1", "cherry/10", "apple/20"}},
        {5, {"apple/20", "apple/-1", "Banana/0", "cherry/10", "date/-1"}},  // one engine: as by phrase
        {-5, {"date/-1", "cherry/10", "Banana/0", "apple/-1", "apple/20"}},
        {0, tableOrder},
        {6, tableOrder},
        {7, tableOrder},
        {-7, tableOrder},
        {INT32_MIN, tableOrder},
        {INT32_MAX, tableOrder},
    };
    for (const TCase& c : cases) {
        RebuildVisibleList(list, ranges, {}, false, SortOrderOfCode(c.code));
        EXPECT_EQ(Keys(list), c.order) << "rebuild with code " << c.code;
    }
    // A sort starts from whatever order the list has.
    for (const TCase& from : cases) {
        for (const TCase& to : cases) {
            RebuildVisibleList(list, ranges, {}, false, SortOrderOfCode(from.code));
            SortVisibleList(list, SortOrderOfCode(to.code));
            const bool sorts = to.code != 0 && to.code >= -5 && to.code <= 5;
            EXPECT_EQ(Keys(list), sorts ? to.order : from.order) << from.code << " then " << to.code;
        }
    }
}

// "shoes" at 0 from two engines is two entries; with equal hits and scores
// the engine's row sets them apart, and the Engine order groups by row.
TEST(VisibleListEngines, TheEngineBreaksTiesAndSorts)
{
    TRanges ranges;
    ranges.SetEngines({{"Google"}, {"Bing"}, {"Yahoo"}}, true);
    Fill(ranges, {{"shoes", 0, 2, 1}, {"shoes", 0, 2, 0}, {"boots", 10, 1, 1}, {"Shoes", 0, 1, 2}});
    ASSERT_EQ(ranges.Count(), 4);
    const auto keys = [](const TVisibleList& list) {
        std::vector<std::string> shown;
        for (std::int32_t i = 0; i < list.Count(); ++i)
            shown.push_back(std::string(list[i].Phrase) + "/" + std::to_string(list[i].Engine));
        return shown;
    };
    const struct {
        std::int32_t code;
        std::vector<std::string> order;
    } cases[] = {
        {0, {"boots/1", "shoes/0", "shoes/1", "Shoes/2"}},  // the table's key order
        {1, {"boots/1", "Shoes/2", "shoes/0", "shoes/1"}},  {-1, {"shoes/1", "shoes/0", "Shoes/2", "boots/1"}},
        {2, {"shoes/1", "shoes/0", "Shoes/2", "boots/1"}},  {5, {"shoes/0", "boots/1", "shoes/1", "Shoes/2"}},
        {-5, {"Shoes/2", "shoes/1", "boots/1", "shoes/0"}},
    };
    TVisibleList list;
    for (const auto& c : cases) {
        RebuildVisibleList(list, ranges, {}, false, SortOrderOfCode(c.code));
        EXPECT_EQ(keys(list), c.order) << "code " << c.code;
    }
    // Find and the filters read the phrase, never the engine's name.
    EXPECT_FALSE(FindFirst(list, QStringLiteral("Bing"), 0).has_value());
    RebuildVisibleList(list, ranges, TFilterList{{"Bing", kIgnoreCase}}, false, {});
    EXPECT_EQ(list.Count(), 0);
    RebuildVisibleList(list, ranges, TFilterList{{"Bing", kExcludeIgnoreCase}}, false, {});
    EXPECT_EQ(list.Count(), 4);
}

TEST_F(VisibleListSort, EverySortAndRebuildEndsTheSearch)
{
    for (const std::int32_t code : {0, 1, -2, 4, 7}) {
        RebuildVisibleList(list, ranges, {}, false, {TSortKey::Score});
        ASSERT_TRUE(FindFirst(list, QStringLiteral("e"), 0).has_value());
        ASSERT_GE(list.FindIndex(), 0);
        SortVisibleList(list, SortOrderOfCode(code));
        EXPECT_EQ(list.FindIndex(), -1) << code;

        ASSERT_TRUE(FindFirst(list, QStringLiteral("e"), 0).has_value());
        RebuildVisibleList(list, ranges, {}, false, SortOrderOfCode(code));
        EXPECT_EQ(list.FindIndex(), -1) << code;
    }
}

// Sorts of random tables, full of equal phrases, hits and scores from three
// engine rows, against a plain sort with the comparators. The tie-breaks end
// in the key, so no two entries tie and the rows must be the very entries.
TEST(VisibleListSortRandom, AgreesWithThePlainSortByTheComparators)
{
    std::mt19937 random(29);
    const std::string letters[] = {"a", "A", "b", "B", "_", " ", "\xE4", "\xC3\xA4", "z"};
    const std::int32_t positions[] = {-1, 0, 10, 20, 30};
    const std::int32_t codes[] = {1, -1, 2, -2, 3, -3, 4, -4, 5, -5, 0, 9};
    for (int round = 0; round < 150; ++round) {
        TRanges ranges;
        std::vector<test::TEntryFields> entries;
        // The first table is large enough to be sorted on two threads.
        const bool large = round == 0;
        const int count = large ? 50000 : 1 + static_cast<int>(random() % 80);
        for (int i = 0; i < count; ++i) {
            std::string phrase;
            for (unsigned n = large ? 6 : random() % 4; n > 0; --n) phrase += letters[random() % std::size(letters)];
            entries.push_back({phrase, positions[random() % std::size(positions)],
                               1 + static_cast<std::int32_t>(random() % 3), static_cast<std::int32_t>(random() % 3)});
        }
        Fill(ranges, entries);
        const bool hide = random() % 3 == 0;
        TFilterList filters;
        if (random() % 3 == 0) filters.push_back({"b", kExcludeIgnoreCase});

        TVisibleList tableOrder;
        RebuildVisibleList(tableOrder, ranges, filters, hide, {});
        std::vector<const TRange*> shown;
        for (std::int32_t i = 0; i < ranges.Count(); ++i) {
            const TRange& entry = ranges.Get(i);
            const bool hidden =
                (hide && entry.SingleWord) || (!filters.empty() && TextMatches("b", entry.Phrase, false));
            if (!hidden) shown.push_back(&entry);
        }
        ASSERT_EQ(tableOrder.Count(), static_cast<std::int32_t>(shown.size()));
        for (std::size_t i = 0; i < shown.size(); ++i) ASSERT_EQ(&tableOrder[static_cast<std::int32_t>(i)], shown[i]);

        TVisibleList list;
        RebuildVisibleList(list, ranges, filters, hide, {});
        const auto rows = [&list] {
            std::vector<const TRange*> pointers;
            for (std::int32_t i = 0; i < list.Count(); ++i) pointers.push_back(&list[i]);
            return pointers;
        };
        for (const std::int32_t code : codes) {
            // Sorted from the previous code's order, as a sort command does.
            const TSortOrder order = SortOrderOfCode(code);
            const std::vector<const TRange*> before = rows();
            SortVisibleList(list, order);
            const std::vector<const TRange*> got = rows();
            if (!Sorts(order)) {
                EXPECT_EQ(got, before) << "code " << code;
                continue;
            }
            std::vector<const TRange*> expected = shown;
            std::sort(expected.begin(), expected.end(),
                      [order](const TRange* a, const TRange* b) { return ReferenceOrder(order, *a, *b) < 0; });
            ASSERT_TRUE(std::is_permutation(got.begin(), got.end(), shown.begin(), shown.end())) << "code " << code;
            for (std::size_t i = 0; i < got.size(); ++i) {
                ASSERT_EQ(got[i], expected[i]) << "code " << code << ", row " << i;
            }
        }
    }
}

// The reversed code runs every tie-break backwards too, down to the engine.
TEST(VisibleListSortRandom, NegatedCodeIsTheExactReverse)
{
    std::mt19937 random(31);
    for (int round = 0; round < 50; ++round) {
        TRanges ranges;
        std::vector<test::TEntryFields> entries;
        for (int i = 0; i < 60; ++i) {
            entries.push_back({std::string(1, "aAbB"[random() % 4]), static_cast<std::int32_t>(random() % 3) - 1,
                               1 + static_cast<std::int32_t>(random() % 2), static_cast<std::int32_t>(random() % 2)});
        }
        Fill(ranges, entries);
        for (const std::int32_t code : {1, 2, 3, 4, 5}) {
            TVisibleList forward;
            TVisibleList backward;
            RebuildVisibleList(forward, ranges, {}, false, SortOrderOfCode(code));
            RebuildVisibleList(backward, ranges, {}, false, SortOrderOfCode(-code));
            std::vector<const TRange*> a;
            std::vector<const TRange*> b;
            for (std::int32_t i = 0; i < forward.Count(); ++i) a.push_back(&forward[i]);
            for (std::int32_t i = backward.Count(); i-- > 0;) b.push_back(&backward[i]);
            EXPECT_EQ(a, b) << "code " << code;
        }
    }
}

}  // namespace
}  // namespace velliqor
