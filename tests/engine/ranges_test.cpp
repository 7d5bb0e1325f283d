#include "engine/table/ranges.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

namespace velliqor {
namespace {

int Sign(int v) { return (v > 0) - (v < 0); }

TEST(KeyOrder, ComparesPhrasesWithAsciiCaseFolded)
{
    struct TCase {
        std::string a, b;
        int expected;
    };
    const TCase cases[] = {
        {"Apple", "apple", 0},
        {"ab", "abc", -1},
        {"applepie", "apple_pie", -1},  // 'P' 0x50 is below '_' 0x5F
        {"zebra", "[note]", -1},        // 0x5B..0x60 sort after the letters
        {"Z", "`", -1},
        {"z", "\x80", -1},     // high bytes after all ASCII
        {"\xC9", "\xE9", -1},  // no folding above ASCII
        {std::string("a\0b", 3), std::string("a\0c", 3), -1},
        {std::string("a\0", 2), "a", 1},
        {"", "", 0},
        {"", "a", -1},
    };
    for (const TCase& c : cases) {
        EXPECT_EQ(Sign(ComparePhrases(c.a, c.b)), c.expected) << c.a << " vs " << c.b;
        EXPECT_EQ(Sign(ComparePhrases(c.b, c.a)), -c.expected) << c.b << " vs " << c.a;
    }
    EXPECT_LT(CompareKeys("x", -1, "x", 0), 0);
    EXPECT_LT(CompareKeys("x", 0, "x", 10), 0);
    EXPECT_GT(CompareKeys("y", -1, "x", 10), 0);
    // The engine's row comes last: it sets apart only what the rest ties.
    EXPECT_LT(CompareKeys("x", 0, "X", 0, 0, 1), 0);
    EXPECT_GT(CompareKeys("x", 0, "X", 0, 2, 1), 0);
    EXPECT_LT(CompareKeys("x", 0, "x", 10, 5, 1), 0);
    EXPECT_EQ(CompareKeys("x", 0, "X", 0, 3, 3), 0);
}

// The table orders its entries by their first sixteen folded bytes before it
// compares whole phrases: long phrases built from the bytes around the
// letters' edges must come out in the order ComparePhrases gives, and
// spellings that differ only in letter case must be one key.
TEST(KeyOrder, TableOrdersLongPhrasesAsComparePhrasesDoes)
{
    const std::string edges = std::string("@AZ[`az{\x7F\x80\xC1\xE1\xFA\xFB ", 15) + std::string(1, '\0');
    std::mt19937 random(11);
    std::vector<std::string> phrases;
    // More entries than one thread sorts alone.
    for (int i = 0; i < 60000; ++i) {
        std::string phrase;
        const int length = static_cast<int>(random() % 25);
        for (int j = 0; j < length; ++j) phrase += edges[random() % edges.size()];
        phrases.push_back(phrase);
    }
    phrases.push_back("abcdefghijklmnopqrstuvwxyz");
    phrases.push_back("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    phrases.push_back("abcdefghIJKLMNOPqrstuvwxyz");

    TRanges ranges;
    for (const std::string& phrase : phrases) ranges.Add(phrase, 0);
    // Sixteen or twenty-four equal bytes, then what tells them apart:
    // nothing, a byte, the position.
    for (const std::string head : {"ponmlkjihgfedcba", "ponmlkjihgfedcbaPONMLKJI"}) {
        for (const std::string tail : {"", "b", "A", "\x80", "ab"}) {
            for (const std::int32_t position : {3, 1}) ranges.Add(head + tail, position);
        }
        ranges.Add(head + std::string(1, '\0'), 2);
    }
    ranges.BuildOrder();
    std::int32_t alphabet = -1;
    ASSERT_TRUE(ranges.Find("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0, alphabet));
    EXPECT_EQ(ranges.Get(alphabet).Hits, 3);
    EXPECT_EQ(ranges.Get(alphabet).Phrase, "abcdefghijklmnopqrstuvwxyz");
    for (std::int32_t i = 1; i < ranges.Count(); ++i) {
        const TRange& a = ranges.Get(i - 1);
        const TRange& b = ranges.Get(i);
        ASSERT_LT(CompareKeys(a.Phrase, a.Position, b.Phrase, b.Position), 0) << "at " << i;
    }
}

TEST(SingleWord, FollowsBlanksInsideTheTrimmedPhrase)
{
    const std::pair<std::string, bool> cases[] = {
        {"word", true},        {"two words", false}, {"tab\tinside", false}, {"nb\xA0sp", true},
        {" padded ", true},    {"", true},           {"  \t ", true},        {std::string("a\0b", 3), false},
        {"del\x7Fword", true},
    };
    for (const auto& [phrase, single] : cases) EXPECT_EQ(IsSingleWord(phrase), single) << phrase;
}

TEST(Ranges, AddCountsHitsAndKeepsTheFirstLetterCase)
{
    TRanges ranges;
    ranges.Add("Cheap Flights", 10);
    ranges.Add("cheap flights", 10);
    ranges.Add("CHEAP FLIGHTS", 20);
    ranges.BuildOrder();
    ASSERT_EQ(ranges.Count(), 2);
    EXPECT_EQ(ranges.Get(0).Phrase, "Cheap Flights");
    EXPECT_EQ(ranges.Get(0).Hits, 2);
    EXPECT_EQ(ranges.Get(0).Position, 10);
    EXPECT_EQ(ranges.Get(0).Owner, &ranges);
    EXPECT_FALSE(ranges.Get(0).SingleWord);
    EXPECT_EQ(ranges.Get(1).Phrase, "CHEAP FLIGHTS");
    EXPECT_EQ(ranges.Get(1).Hits, 1);
}

TEST(Ranges, OrdersPositionsOfOnePhrase)
{
    TRanges ranges;
    for (const int position : {10, -1, 0}) ranges.Add("x", position);
    ranges.BuildOrder();
    ASSERT_EQ(ranges.Count(), 3);
    EXPECT_EQ(ranges.Get(0).Position, -1);
    EXPECT_EQ(ranges.Get(1).Position, 0);
    EXPECT_EQ(ranges.Get(2).Position, 10);
}

TEST(Ranges, FindGivesTheIndexOrTheInsertionPoint)
{
    TRanges ranges;
    std::int32_t index = -5;
    EXPECT_FALSE(ranges.Find("a", 1, index));
    EXPECT_EQ(index, 0);

    for (const char* phrase : {"b", "d", "f"}) ranges.Add(phrase, 0);
    ranges.BuildOrder();
    const struct {
        const char* phrase;
        int position;
        bool found;
        int index;
    } cases[] = {
        {"a", 0, false, 0}, {"B", 0, true, 0},   {"b", 1, false, 1}, {"c", 0, false, 1},
        {"d", 0, true, 1},  {"f", -1, false, 2}, {"F", 0, true, 2},  {"g", 0, false, 3},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ranges.Find(c.phrase, c.position, index), c.found) << c.phrase << c.position;
        EXPECT_EQ(index, c.index) << c.phrase << c.position;
    }
}

// Reads never build the order behind the caller's back: a const read that
// changed the table would race with a read on another thread.
TEST(Ranges, GetOutsideTheTableOrBeforeTheOrderThrows)
{
    TRanges ranges;
    EXPECT_THROW(ranges.Get(0), std::out_of_range);
    ranges.Add("a", 1);
    std::int32_t index = -1;
    EXPECT_THROW(ranges.Get(0), std::logic_error);
    EXPECT_THROW(ranges.Find("a", 1, index), std::logic_error);
    ranges.BuildOrder();
    EXPECT_THROW(ranges.Get(-1), std::out_of_range);
    EXPECT_THROW(ranges.Get(1), std::out_of_range);
    EXPECT_NO_THROW(ranges.Get(0));
}

TEST(Ranges, ClearKeepsTheMaxima)
{
    TRanges ranges;
    ranges.Add("a", 1);
    ranges.MaxHits = 40;
    ranges.MaxPosition = 90;
    ranges.Clear();
    EXPECT_EQ(ranges.Count(), 0);
    EXPECT_EQ(ranges.MaxHits, 40);
    EXPECT_EQ(ranges.MaxPosition, 90);
    ranges.Add("b", 2);
    ranges.Add("a", 1);
    ranges.BuildOrder();
    EXPECT_EQ(ranges.Count(), 2);
    EXPECT_EQ(ranges.Get(0).Phrase, "a");
    EXPECT_EQ(ranges.Get(0).Hits, 1);
}

// A load that fails empties its table at once, maybe while the days of the
// hits so far are settled on another thread, which reads the entries.
TEST(Ranges, ClearWhileTheDaysSettleOnTheWay)
{
    // Every other hit spelled otherwise than its entry, on a day of its own
    // so that it begins a run: the settle reads the entry's phrase for it.
    std::vector<std::string> phrases;
    for (int i = 0; i < 100000; ++i) phrases.push_back((i % 2 == 0 ? "phrase " : "Phrase ") + std::to_string(i / 2));
    const TDay day = DayOf(2025, 1, 1);
    TRanges ranges;
    // One hit past those at which the log is settled on the way.
    for (std::size_t i = 0; i <= std::size_t{1} << 20; ++i)
        ranges.Add(phrases[i % phrases.size()], 1, -1, day + static_cast<TDay>(i % 3));
    ranges.Clear();
    ranges.Add("a", 1, -1, day);
    ranges.BuildOrder();
    ASSERT_EQ(ranges.Count(), 1);
    EXPECT_EQ(ranges.DaysOf(ranges.Get(0)), (std::vector<TDayHits>{{day, 1}}));
}

// The table must agree with a plain ordered map at every point of a random
// mix of adds and reads: order, hits, first-seen letter case, Find; the keys
// from a few engine rows, one beyond the byte that the hash gives them.
// Adds one key at a time, or in runs of up to 40 through AddAll, whose
// look-ahead must survive the index growing in the middle of a run.
class RangesAgainstReference : public testing::TestWithParam<bool> {};

TEST_P(RangesAgainstReference, AgreesUnderMixedAddsAndReads)
{
    const bool inRuns = GetParam();
    using TKey = std::tuple<std::string, int, int>;  // phrase, position, engine
    struct TLess {
        bool operator()(const TKey& a, const TKey& b) const
        {
            return CompareKeys(std::get<0>(a), std::get<1>(a), std::get<0>(b), std::get<1>(b), std::get<2>(a),
                               std::get<2>(b)) < 0;
        }
    };
    std::map<TKey, std::pair<std::string, int>, TLess> reference;
    const int engines[] = {0, 1, 256};
    TRanges ranges;
    std::mt19937 random(7);
    const std::string letters = "aAbB_[\x80\xE9 ";
    std::deque<std::string> runPhrases;
    std::vector<TReferrer> run;
    std::size_t runLength = 0;
    for (int step = 0; step < 20000; ++step) {
        std::string phrase;
        const int length = static_cast<int>(random() % 4);
        for (int i = 0; i < length; ++i) phrase += letters[random() % letters.size()];
        const int position = static_cast<int>(random() % 4) - 1;
        const int engine = engines[random() % std::size(engines)];
        if (inRuns) {
            run.push_back({runPhrases.emplace_back(phrase), position, engine});
        } else {
            ranges.Add(phrase, position, engine);
        }
        auto [it, made] = reference.try_emplace({phrase, position, engine}, phrase, 0);
        ++it->second.second;

        const bool check = random() % 500 == 0 || step == 19999;
        if (inRuns && (check || run.size() >= runLength)) {
            ranges.AddAll(run);
            run.clear();
            runPhrases.clear();
            runLength = random() % 41;
        }
        if (check) {
            ranges.BuildOrder();
            ASSERT_EQ(ranges.Count(), static_cast<int>(reference.size()));
            int i = 0;
            for (const auto& [key, value] : reference) {
                const TRange& entry = ranges.Get(i);
                ASSERT_EQ(entry.Phrase, value.first) << "at " << i;
                ASSERT_EQ(entry.Position, std::get<1>(key)) << "at " << i;
                ASSERT_EQ(entry.Engine, std::get<2>(key)) << "at " << i;
                ASSERT_EQ(entry.Hits, value.second) << "at " << i;
                std::int32_t found = -1;
                ASSERT_TRUE(ranges.Find(std::get<0>(key), std::get<1>(key), found, std::get<2>(key)));
                ASSERT_EQ(found, i);
                ++i;
            }
        }
    }
    std::int32_t index = -1;
    EXPECT_FALSE(ranges.Find("zzzz", 0, index, 1));
    EXPECT_EQ(index, static_cast<int>(std::distance(reference.begin(), reference.lower_bound({"zzzz", 0, 1}))));
}

INSTANTIATE_TEST_SUITE_P(Ranges, RangesAgainstReference, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "InRuns" : "OneByOne"; });

TEST(Score, FollowsTheHitsPositionAndTheTableMaxima)
{
    TRanges table;
    table.MaxHits = 40;
    table.MaxPosition = 90;
    const struct {
        int hits, position;
        double score;
    } cases[] = {
        {7, -1, 1.9459}, {1, -1, 0.0},     {3, 0, 1.0986},   {1, 20, 6.6846},
        {1, 90, 8.1887}, {2, 10, 11.1844}, {5, 20, 12.7939}, {40, 90, 16.3774},
    };
    for (const auto& c : cases) {
        TRange entry{"p", c.position, c.hits, -1, true, &table};
        EXPECT_NEAR(entry.ComputeScore(), c.score, 0.00005) << c.hits << " hits at " << c.position;
    }
    TRange oneHit{"p", -1, 1, -1, true, &table};
    EXPECT_EQ(oneHit.ComputeScore(), 0.0);
    TRange first{"p", 0, 3, -1, true, &table};
    TRange none{"p", -1, 3, -1, true, &table};
    EXPECT_EQ(first.ComputeScore(), none.ComputeScore());
    EXPECT_EQ(TRange({"p", 20, 5, -1, true, &table}).ComputeScore(), std::log(360000.0));

    TRanges unfinished;  // maxima still 0 before a load has ended
    EXPECT_EQ(TRange({"p", 10, 2, -1, true, &unfinished}).ComputeScore(), 0.0);
}

}  // namespace
}  // namespace velliqor
