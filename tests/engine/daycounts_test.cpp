// The hits of each entry by day against a plain list of what was added,
// whether the log was settled once or many times on the way, there or on a
// thread of its own, for phrases short and long, in several spellings.

#include "engine/table/daycounts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace velliqor {
namespace {

// The phrase with the letters at `upper` (positions from the start, those
// past its end left out) in upper case.
std::string Spelled(std::string phrase, std::vector<std::size_t> upper)
{
    for (const std::size_t at : upper) {
        if (at < phrase.size()) phrase[at] = static_cast<char>(std::toupper(static_cast<unsigned char>(phrase[at])));
    }
    return phrase;
}

TEST(DayCounts, RunsHoldWhatWasAddedWhereverTheLogWasSettled)
{
    // Lengths around the words of eight bytes and around 64; each entry in
    // its own spelling and two others, the last byte's case among them.
    std::vector<std::vector<std::string>> spellings;
    for (const std::size_t length : {1, 7, 8, 9, 16, 63, 64, 65, 100}) {
        std::string phrase;
        for (std::size_t i = 0; i < length; ++i) phrase += static_cast<char>('a' + i % 26);
        spellings.push_back({phrase, Spelled(phrase, {0}), Spelled(phrase, {length - 1, 3, 63, 64})});
    }
    const auto entries = static_cast<std::uint32_t>(spellings.size());
    const auto phraseOf = [&](std::uint32_t entry) -> std::string_view { return spellings[entry][0]; };

    struct THit {
        std::uint32_t entry;
        TDay day;
        std::size_t spelling;
    };
    std::mt19937 random(11);
    std::vector<THit> hits;
    const TDay first = DayOf(2024, 12, 30);
    for (int i = 0; i < 3000; ++i) {
        // Mostly in time order, with some days coming back.
        const TDay day = first + (random() % 8 == 0 ? static_cast<TDay>(random() % 6) : i / 600);
        // Entries come in one by one, as a table makes them, so that a
        // settle meets entries it has not seen before.
        const std::uint32_t made = std::min<std::uint32_t>(entries, 1 + static_cast<std::uint32_t>(i) / 300);
        hits.push_back({static_cast<std::uint32_t>(random() % made), day, random() % 3});
    }

    // Settled on the way here, or on a thread of its own while hits go on.
    struct TSettling {
        std::uint32_t FoldAt;
        bool Ahead;
    };
    for (const TSettling settling : {TSettling{1, false}, {7, false}, {1u << 20, false}, {1, true}, {7, true}}) {
        SCOPED_TRACE(testing::Message() << "fold at " << settling.FoldAt << (settling.Ahead ? ", ahead" : ""));
        TDayCounts counts(settling.FoldAt);
        std::uint32_t made = 0;
        for (std::size_t i = 0; i < hits.size(); ++i) {
            // Settled when the log asks, and once in between, as a table
            // whose order is built before more hits come.
            if (i == hits.size() / 3) {
                counts.Settle(made, phraseOf);
            } else if (counts.WantsSettling()) {
                if (settling.Ahead)
                    counts.SettleAhead(made, phraseOf);
                else
                    counts.Settle(made, phraseOf);
            }
            const THit& hit = hits[i];
            made = std::max(made, hit.entry + 1);
            ASSERT_NO_THROW(counts.Add(hit.entry, hit.day, spellings[hit.entry][hit.spelling], phraseOf(hit.entry)));
        }
        counts.Settle(entries, phraseOf);
        ASSERT_TRUE(counts.Settled(entries));

        for (std::uint32_t entry = 0; entry < entries; ++entry) {
            std::map<TDay, std::int64_t> byDay;
            for (const THit& hit : hits) {
                if (hit.entry == entry) ++byDay[hit.day];
            }
            std::vector<TDayHits> expected;
            for (const auto& [day, count] : byDay) expected.push_back({day, count});
            EXPECT_EQ(counts.DaysOf(entry), expected) << entry;

            std::vector<TDaySpan> spans = {{first + 2, first + 3}, {first + 4, first + 9}, kAllDays};
            for (TDay day = first; day < first + 6; ++day) spans.push_back({day, day});
            for (const TDaySpan span : spans) {
                std::int64_t inRange = 0;
                std::string firstSpelling;
                for (const THit& hit : hits) {
                    if (hit.entry != entry || !span.Holds(hit.day)) continue;
                    if (inRange++ == 0) firstSpelling = spellings[entry][hit.spelling];
                }
                const TDayCounts::TWithin within = counts.Within(entry, span, phraseOf(entry));
                EXPECT_EQ(within.Hits, inRange) << entry;
                EXPECT_EQ(within.Spelling, firstSpelling) << entry;
            }
        }
    }
}

}  // namespace
}  // namespace velliqor
