/*
 * Tests turn a visible list of dated hits into chart data: a rank chart that counts hits into page
 * bins, one stacked series per engine the list shows, and a time chart whose points are days,
 * weeks or months. The ChartData fixture adds each hit to TRanges, builds its order and maxima,
 * and rebuilds the list sorted by phrase. Chart then calls BuildChart over that list, with the
 * days seen as the time span. Further tests check bar and point texts, titles, steps between bars,
 * the rows behind a bar, and a builder run in slices against one run at once.
 */
#include "results/chart/chartbuilder.h"

#include "tables.h"

#include "engine/table/ranges.h"
#include "results/view/viewstate.h"

#include <gtest/gtest.h>

#include <numeric>

namespace velliqor {
namespace {

// One fixed English locale keeps the expected titles and bar texts the same on every machine.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

// Position -1 stands for no position and Engine -1 for no engine. Hits says how many times the
// same hit is added.
struct THit {
    const char* Phrase;
    std::int32_t Position;
    std::int32_t Engine;
    TDay Day;
    std::int32_t Hits = 1;
};

// A loaded table of dated hits, listed as the window lists it by default.
class ChartData : public ::testing::Test {
protected:
    // With engine rows, the list shows them when `severalInUse`.
    void Load(const std::vector<THit>& hits, std::vector<TEngineLabel> engines = {}, bool severalInUse = true)
    {
        if (!engines.empty()) ranges_.SetEngines(std::move(engines), severalInUse);
        for (const THit& hit : hits) {
            // A hit with Hits 3 is added three times and becomes one entry with 3 hits. In
            // CountsTheWholeListByPageAndDay the five hits make 4 entries, since "red shoes" and
            // "Red Shoes" at 15 share one.
            for (std::int32_t i = 0; i < hit.Hits; ++i) ranges_.Add(hit.Phrase, hit.Position, hit.Engine, hit.Day);
        }
        ranges_.BuildOrder();
        ranges_.StoreMaxima();
        TViewState view;
        view.Order = TSortOrder{TSortKey::Phrase};
        view.Rebuild(list_, ranges_, kEnglish);
    }
    TChartData Chart(std::vector<std::int32_t> rows = {}, std::vector<std::int32_t> pageSizes = {})
    {
        // The days seen give the time axis, and no span of days is chosen. With no page sizes
        // every series pages by 10, as the last case of OneSeriesPagesAsItsRowsDo shows.
        return BuildChart(list_, std::move(rows), {ranges_.DaysSeen(), std::nullopt, std::move(pageSizes)}, kEnglish);
    }
    // Phrases compare exactly, letter case included. An engine of -2 matches any engine, because
    // -1 is itself an engine value used by the hits. Gives -1 when no row matches.
    std::int32_t RowOf(const char* phrase, std::int32_t position, std::int32_t engine = -2) const
    {
        for (std::int32_t row = 0; row < list_.Count(); ++row)
            if (list_[row].Phrase == phrase && list_[row].Position == position &&
                (engine == -2 || list_[row].Engine == engine))
                return row;
        return -1;
    }

    TRanges ranges_;
    TVisibleList list_;
};

const TDay kMarch1 = DayOf(2024, 3, 1);

// The bin is the position divided by the page size: 179 by 20 is bin 8, labelled "9", and 180 by
// 20 is bin 9. From bin 9 on, every position shares the "10+" bar, and -1 goes to kNoPositionBin.
TEST(RankBinOf, PutsOffsetsOnTheirPageAndTheRestInTheLastBars)
{
    const struct {
        std::int32_t Position;
        std::int32_t PageSize;
        int Bin;
        const char* Label;
    } cases[] = {
        {-1, 10, kNoPositionBin, "none"},
        {0, 10, 0, "1"},
        {9, 10, 0, "1"},
        {10, 10, 1, "2"},
        {19, 10, 1, "2"},
        {89, 10, 8, "9"},
        {90, 10, 9, "10+"},
        {99, 10, 9, "10+"},
        {100, 10, 9, "10+"},
        {INT32_MAX, 10, 9, "10+"},
        // Pages of other sizes.
        {-1, 20, kNoPositionBin, "none"},
        {19, 20, 0, "1"},
        {20, 20, 1, "2"},
        {39, 20, 1, "2"},
        {179, 20, 8, "9"},
        {180, 20, 9, "10+"},
        {0, 1, 0, "1"},
        {8, 1, 8, "9"},
        {9, 1, 9, "10+"},
        {999, 1000, 0, "1"},
        {1000, 1000, 1, "2"},
        {INT32_MAX, 1000, 9, "10+"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RankBinOf(c.Position, c.PageSize), c.Bin) << c.Position << " by " << c.PageSize;
        EXPECT_EQ(RankBinLabel(RankBinOf(c.Position, c.PageSize)), QString::fromLatin1(c.Label))
            << c.Position << " by " << c.PageSize;
    }
}

// Days are used up to 200 points. 201 days from Friday 2024-03-01 become 30 weeks from Monday
// 2024-02-26, and fifteen years take 180 months.
TEST(TimeAxisFor, TakesTheFinestPeriodWithAtMost200Points)
{
    const struct {
        TDaySpan Span;
        TPeriod Period;
        std::int32_t Points;
        TDay First;
    } cases[] = {
        {{kMarch1, kMarch1}, TPeriod::Day, 1, kMarch1},
        {{kMarch1, DayOf(2024, 3, 31)}, TPeriod::Day, 31, kMarch1},
        {{kMarch1, kMarch1 + 199}, TPeriod::Day, 200, kMarch1},
        // 2024-03-01 is a Friday: the weeks start on Monday 2024-02-26.
        {{kMarch1, kMarch1 + 200}, TPeriod::Week, 30, DayOf(2024, 2, 26)},
        {{DayOf(2021, 1, 1), DayOf(2023, 12, 31)}, TPeriod::Week, 157, DayOf(2020, 12, 28)},
        {{DayOf(2010, 1, 15), DayOf(2024, 12, 31)}, TPeriod::Month, 180, DayOf(2010, 1, 1)},
    };
    for (const auto& c : cases) {
        const TTimeAxis axis = TimeAxisFor(c.Span);
        EXPECT_EQ(axis.Period, c.Period) << FormatDay(c.Span.First) << " to " << FormatDay(c.Span.Last);
        EXPECT_EQ(axis.Points, c.Points) << FormatDay(c.Span.First) << " to " << FormatDay(c.Span.Last);
        EXPECT_EQ(axis.First, c.First) << FormatDay(c.Span.First) << " to " << FormatDay(c.Span.Last);
        // Every day of the span has its point, whose period holds it.
        for (const TDay day : {c.Span.First, c.Span.Last}) {
            const std::int32_t point = axis.PointOf(day);
            ASSERT_GE(point, 0) << FormatDay(day);
            EXPECT_TRUE(axis.PeriodAt(point).Holds(day)) << FormatDay(day);
        }
        // One day before the first point, and one day after the last point's period, both lie off
        // the axis.
        EXPECT_EQ(axis.PointOf(axis.First - 1), -1);
        EXPECT_EQ(axis.PointOf(axis.PeriodAt(axis.Points - 1).Last + 1), -1);
    }
}

TEST(TimeAxis, MonthsAcrossYearEndsAreWholeMonths)
{
    // Point 0 is November 2008, the month of the first day, so point 1 is December and point 2 is
    // January 2009. February 2024 ends on the 29th.
    const TTimeAxis axis = TimeAxisFor({DayOf(2008, 11, 20), DayOf(2024, 2, 10)});
    ASSERT_EQ(axis.Period, TPeriod::Month);
    EXPECT_EQ(axis.PeriodAt(1), (TDaySpan{DayOf(2008, 12, 1), DayOf(2008, 12, 31)}));
    EXPECT_EQ(axis.PeriodAt(2), (TDaySpan{DayOf(2009, 1, 1), DayOf(2009, 1, 31)}));
    EXPECT_EQ(axis.PeriodAt(axis.PointOf(DayOf(2024, 2, 29))), (TDaySpan{DayOf(2024, 2, 1), DayOf(2024, 2, 29)}));
}

TEST_F(ChartData, CountsTheWholeListByPageAndDay)
{
    Load({
        {"red shoes", 0, -1, kMarch1, 3},
        {"red shoes", 15, -1, kMarch1 + 1, 2},
        {"Red Shoes", 15, -1, kMarch1 + 2},
        {"blue hat", -1, -1, kMarch1 + 2, 4},
        {"blue hat", 250, -1, kMarch1 + 5},
    });
    const TChartData chart = Chart();
    EXPECT_EQ(chart.Title, QStringLiteral("All 4 visible entries, 11 hits"));
    ASSERT_EQ(chart.Rank.size(), 1u);
    // Bin 0 holds the 3 hits at 0, and bin 1 holds 2 + 1 at 15. Bin 9 holds the 1 hit at 250, and
    // the last slot holds the 4 hits without a position. By day, March 1 to 6 give 3, 2, 1 + 4 =
    // 5, 0, 0 and 1.
    EXPECT_EQ(chart.Rank[0].Hits, (std::array<std::int64_t, kRankBinCount>{3, 3, 0, 0, 0, 0, 0, 0, 0, 1, 4}));
    ASSERT_TRUE(chart.Time);
    EXPECT_EQ(chart.Time->Period, TPeriod::Day);
    EXPECT_EQ(chart.TimeHits, (std::vector<std::int64_t>{3, 2, 5, 0, 0, 1}));
    // Every hit is dated here, so the time points add up to the chart's total.
    EXPECT_EQ(std::accumulate(chart.TimeHits.begin(), chart.TimeHits.end(), std::int64_t{0}), chart.Hits);
    EXPECT_EQ(RankBarText(chart, 0, 1, kEnglish), QStringLiteral("Page 2, offsets 10 to 19: 3 hits"));
    EXPECT_EQ(RankBarText(chart, 0, kLastPageBin, kEnglish),
              QStringLiteral("Page 10 and beyond, offsets 90 and more: 1 hit"));
    EXPECT_EQ(RankBarText(chart, 0, kNoPositionBin, kEnglish), QStringLiteral("No position: 4 hits"));
    EXPECT_EQ(TimePointText(chart, 2, kEnglish), QStringLiteral("2024-03-03: 5 hits"));
}

TEST_F(ChartData, StacksOneSeriesPerEngineInTheRowsOrder)
{
    Load({{"shoes", 0, 1, kMarch1, 2}, {"shoes", 0, 0, kMarch1, 5}, {"shoes", 12, 1, kMarch1}},
         {{"Google", ""}, {"Bing", ""}});
    const TChartData chart = Chart();
    // Series follow the engine rows, Google then Bing, not the order the hits were added. Bing has
    // 2 hits at 0 in bin 0 and 1 hit at 12 in bin 1.
    ASSERT_EQ(chart.Rank.size(), 2u);
    EXPECT_EQ(chart.Rank[0].Name, QStringLiteral("Google"));
    EXPECT_EQ(chart.Rank[0].Hits[0], 5);
    EXPECT_EQ(chart.Rank[1].Name, QStringLiteral("Bing"));
    EXPECT_EQ(chart.Rank[1].Hits[0], 2);
    EXPECT_EQ(chart.Rank[1].Hits[1], 1);
    EXPECT_EQ(RankBarText(chart, 1, 0, kEnglish), QStringLiteral("Bing: Page 1, offsets 0 to 9: 2 hits"));
    // A bar of one engine stands for that engine's entries only.
    const std::vector<TRowSpan> rows = RowsBehindRankBar(list_, {}, chart, 1, 0);
    // With no shown rows the whole list is searched, and the result is spans of rows; only one row
    // matches here.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].First, rows[0].Last);
    EXPECT_EQ(list_[rows[0].First].Engine, 1);
    EXPECT_EQ(list_[rows[0].First].Position, 0);
}

TEST_F(ChartData, EngineRowsPageByTheirOwnSize)
{
    TSearchEngine shop;
    shop.Name = "SHOP";
    shop.PageSize = 20;
    const std::vector<TSearchEngine> rows = {SearchEngineTable().front(), shop};
    ranges_.SetEngines({{"Google", ""}, {"Shop", ""}, {"Gone", ""}}, true);
    // By name in any letter case; a row no longer there pages by 10.
    EXPECT_EQ(EnginePageSizes(ranges_, rows), (std::vector<std::int32_t>{10, 20, 10}));
    // Ranges without engine rows give no page sizes.
    EXPECT_TRUE(EnginePageSizes(TRanges(), rows).empty());
}

TEST_F(ChartData, EachEngineCountsInItsOwnPages)
{
    // Google shows 10 results a page, Shop 20.
    Load({{"blue hat", 20, 1, kMarch1},
          {"blue hat", 20, 0, kMarch1, 2},
          {"red shoes", 45, 1, kMarch1},
          {"red shoes", 400, 1, kMarch1}},
         {{"Google", ""}, {"Shop", ""}});
    const TChartData chart = Chart({}, {10, 20});
    ASSERT_EQ(chart.Rank.size(), 2u);
    // Google pages by 10, so offset 20 is bin 2. Shop pages by 20, so 20 is bin 1 and 45 is bin 2.
    // Shop's 400 is page 21 and falls into bin 9, whose text starts at 9 × 20 = 180.
    EXPECT_EQ(chart.Rank[0].Hits, (std::array<std::int64_t, kRankBinCount>{0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(chart.Rank[1].Hits, (std::array<std::int64_t, kRankBinCount>{0, 1, 1, 0, 0, 0, 0, 0, 0, 1, 0}));
    const struct {
        std::size_t Series;
        int Bin;
        const char* Text;
    } bars[] = {
        {0, 2, "Google: Page 3, offsets 20 to 29: 2 hits"},
        {1, 1, "Shop: Page 2, offsets 20 to 39: 1 hit"},
        {1, 2, "Shop: Page 3, offsets 40 to 59: 1 hit"},
        {1, kLastPageBin, "Shop: Page 10 and beyond, offsets 180 and more: 1 hit"},
    };
    for (const auto& bar : bars) {
        EXPECT_EQ(RankBarText(chart, bar.Series, bar.Bin, kEnglish), QString::fromUtf8(bar.Text));
        // The bar stands for the entries it counts.
        const std::vector<std::int32_t> behind =
            RowsOfSpans(list_, RowsBehindRankBar(list_, {}, chart, bar.Series, bar.Bin));
        // The hits of the rows behind a bar must add up to the bar's count, and every row must
        // belong to the bar's engine.
        std::int64_t hits = 0;
        for (const std::int32_t row : behind) {
            EXPECT_EQ(list_[row].Engine, chart.Rank[bar.Series].Engine) << bar.Text;
            hits += list_[row].Hits;
        }
        EXPECT_EQ(hits, chart.Rank[bar.Series].Hits[static_cast<std::size_t>(bar.Bin)]) << bar.Text;
    }
    EXPECT_EQ(RowsOfSpans(list_, RowsBehindRankBar(list_, {}, chart, 1, 1)),
              (std::vector<std::int32_t>{RowOf("blue hat", 20, 1)}));
}

TEST_F(ChartData, OneSeriesPagesAsItsRowsDo)
{
    // The list shows no engines: one series, whose pages are those of the
    // rows it counts, and no offsets where they differ.
    Load({{"blue hat", 20, 0, kMarch1}, {"red shoes", 25, 1, kMarch1}}, {{"Shop", ""}, {"Other", ""}}, false);
    // With sizes {20, 20}, offsets 20 and 25 both land on page 2. With {20, 10}, blue hat alone
    // still pages by 20, but the whole list splits into page 2 and page 3 (25 by 10), so the page
    // 2 text drops its offsets. With no sizes, both rows page by 10 and land on page 3.
    const struct {
        std::vector<std::int32_t> PageSizes;
        std::vector<std::int32_t> Rows;
        std::array<std::int64_t, kRankBinCount> Hits;
        const char* Page2;
    } cases[] = {
        {{20, 20}, {}, {0, 2}, "Page 2, offsets 20 to 39: 2 hits"},
        {{20, 10}, {RowOf("blue hat", 20)}, {0, 1}, "Page 2, offsets 20 to 39: 1 hit"},
        {{20, 10}, {}, {0, 1, 1}, "Page 2: 1 hit"},
        {{}, {}, {0, 0, 2}, "Page 2, offsets 10 to 19: 0 hits"},
    };
    for (const auto& c : cases) {
        const TChartData chart = Chart(c.Rows, c.PageSizes);
        ASSERT_EQ(chart.Rank.size(), 1u);
        EXPECT_EQ(chart.Rank[0].Hits, c.Hits) << c.Page2;
        EXPECT_EQ(RankBarText(chart, 0, 1, kEnglish), QString::fromUtf8(c.Page2));
    }
}

TEST(StepRankBar, MovesAmongTheBarsWithHits)
{
    // Three series stacked: A on pages 1 and 3, B on pages 1 and 2 and
    // without a position, C on page 3.
    TChartData chart;
    chart.Rank.resize(3);
    chart.Rank[0].Hits[0] = chart.Rank[0].Hits[2] = 1;
    chart.Rank[1].Hits[0] = chart.Rank[1].Hits[1] = chart.Rank[1].Hits[kNoPositionBin] = 1;
    chart.Rank[2].Hits[2] = 1;
    using Bar = std::optional<TRankBar>;
    // A bar is named by series and bin. Left and right move to the nearest bin with hits, and the
    // no-position bin comes after bin 9. Up and down move within a bin to the next series with
    // hits there. Going right from {1, 1}, series 0 and 2 both lie one away at bin 2, and the
    // lower one, 0, wins.
    const struct {
        Bar From;
        TBarStep Step;
        Bar To;
    } cases[] = {
        // The first bar with hits, where none is chosen or the chosen has none.
        {std::nullopt, TBarStep::Right, TRankBar{0, 0}},
        {std::nullopt, TBarStep::Up, TRankBar{0, 0}},
        {TRankBar{2, 0}, TBarStep::Right, TRankBar{0, 0}},
        {TRankBar{5, 2}, TBarStep::Left, TRankBar{0, 0}},
        // Page to page, on the nearest series with hits, the lower first.
        {TRankBar{0, 0}, TBarStep::Right, TRankBar{1, 1}},
        {TRankBar{1, 1}, TBarStep::Right, TRankBar{0, 2}},
        {TRankBar{2, 2}, TBarStep::Left, TRankBar{1, 1}},
        {TRankBar{1, 1}, TBarStep::Left, TRankBar{1, 0}},
        {TRankBar{0, 2}, TBarStep::Right, TRankBar{1, kNoPositionBin}},
        {TRankBar{1, kNoPositionBin}, TBarStep::Left, TRankBar{0, 2}},
        // Up and down a page's stack, over series without hits there.
        {TRankBar{0, 2}, TBarStep::Up, TRankBar{2, 2}},
        {TRankBar{2, 2}, TBarStep::Down, TRankBar{0, 2}},
        {TRankBar{0, 0}, TBarStep::Up, TRankBar{1, 0}},
        // Nothing that way: it stays.
        {TRankBar{1, 0}, TBarStep::Left, TRankBar{1, 0}},
        {TRankBar{1, kNoPositionBin}, TBarStep::Right, TRankBar{1, kNoPositionBin}},
        {TRankBar{2, 2}, TBarStep::Up, TRankBar{2, 2}},
        {TRankBar{0, 0}, TBarStep::Down, TRankBar{0, 0}},
    };
    for (const auto& c : cases) {
        const Bar to = StepRankBar(chart, c.From, c.Step);
        // A chart with hits always gives a bar, and gives the same bar when the step leads
        // nowhere.
        ASSERT_TRUE(to.has_value());
        EXPECT_EQ(to->Series, c.To->Series) << (c.From ? c.From->Bin : -1) << " step " << static_cast<int>(c.Step);
        EXPECT_EQ(to->Bin, c.To->Bin) << (c.From ? c.From->Bin : -1) << " step " << static_cast<int>(c.Step);
    }
    // A chart without series gives no bar, whether or not one was chosen.
    EXPECT_FALSE(StepRankBar(TChartData(), std::nullopt, TBarStep::Right));
    EXPECT_FALSE(StepRankBar(TChartData(), TRankBar{0, 0}, TBarStep::Left));
}

TEST_F(ChartData, TitleNamesTheSelection)
{
    Load({{"red shoes", 0, -1, kMarch1, 3}, {"red shoes", 20, -1, kMarch1}, {"hat", 0, -1, kMarch1, 400}});
    const std::int32_t red0 = RowOf("red shoes", 0);
    const std::int32_t red20 = RowOf("red shoes", 20);
    const std::int32_t hat = RowOf("hat", 0);
    // Rows of one phrase, one or several, put that phrase in the title. Rows of different phrases
    // give "Selected:", and no rows give the whole list.
    EXPECT_EQ(Chart({red0}).Title, QStringLiteral("red shoes: 1 entry, 3 hits"));
    EXPECT_EQ(Chart({std::min(red0, red20), std::max(red0, red20)}).Title,
              QStringLiteral("red shoes: 2 entries, 4 hits"));
    EXPECT_EQ(Chart({hat, red0}).Title, QStringLiteral("Selected: 2 entries, 403 hits"));
    // Here BuildChart gets no days seen and no page sizes, and the German locale changes neither
    // title.
    EXPECT_EQ(BuildChart(list_, {}, {}, QLocale(QLocale::German, QLocale::Germany)).Title,
              QStringLiteral("All 3 visible entries, 404 hits"));
    EXPECT_EQ(BuildChart(list_, {hat}, {}, QLocale(QLocale::German, QLocale::Germany)).Title,
              QStringLiteral("hat: 1 entry, 400 hits"));
}

// Clicks without a phrase count on their pages, and a title names them as
// the table shows them.
TEST_F(ChartData, ClicksWithoutAPhraseCountOnTheirPages)
{
    Load({{"", -1, -1, kMarch1, 5}, {"", 10, -1, kMarch1, 2}, {"hat", 0, -1, kMarch1, 3}});
    const TChartData all = Chart();
    ASSERT_EQ(all.Rank.size(), 1u);
    EXPECT_EQ(all.Rank[0].Hits[0], 3);
    EXPECT_EQ(all.Rank[0].Hits[1], 2);
    EXPECT_EQ(all.Rank[0].Hits[kNoPositionBin], 5);
    // An empty phrase is named "(not provided)" in the title.
    EXPECT_EQ(Chart({RowOf("", -1)}).Title, QStringLiteral("(not provided): 1 entry, 5 hits"));
    EXPECT_EQ(Chart({RowOf("", -1), RowOf("", 10)}).Title, QStringLiteral("(not provided): 2 entries, 7 hits"));
}

TEST_F(ChartData, SelectionAndBarsPickTheirRows)
{
    Load({{"red shoes", 0, -1, kMarch1},
          {"RED SHOES", 35, -1, kMarch1},
          {"red shoes!", 0, -1, kMarch1},
          {"hat", 5, -1, kMarch1}});
    // Selected spans in any order, overlapping or past the list: each row once, rising.
    const std::vector<TRowSpan> spans = {{2, 2}, {-3, 0}, {1, 2}, {3, 40}};
    // Spans are cut to the list: -3 to 0 keeps row 0, and 3 to 40 keeps row 3.
    EXPECT_EQ(RowsOfSpans(list_, spans), (std::vector<std::int32_t>{0, 1, 2, 3}));
    // Every position of a phrase, case folded, and nothing of a longer one.
    const std::vector<TRowSpan> same = RowsOfSamePhrase(list_, RowOf("RED SHOES", 35));
    std::vector<std::int32_t> rows = RowsOfSpans(list_, same);
    EXPECT_EQ(rows, (std::vector<std::int32_t>{RowOf("red shoes", 0), RowOf("RED SHOES", 35)}));
    // A row one past the end gives no spans.
    EXPECT_TRUE(RowsOfSamePhrase(list_, list_.Count()).empty());
    // A page's bar within a selection, and within the whole list.
    const TChartData chart = Chart(rows);
    const auto behind = [&](std::span<const std::int32_t> shown, int bin) {
        return RowsOfSpans(list_, RowsBehindRankBar(list_, shown, chart, 0, bin));
    };
    // Within the selection, bin 0 holds only red shoes at 0. In the whole list it holds every row
    // at offsets 0 to 9, and RED SHOES at 35 stands alone in bin 3.
    EXPECT_EQ(behind(rows, 0), (std::vector<std::int32_t>{RowOf("red shoes", 0)}));
    EXPECT_EQ(behind({}, 0),
              (std::vector<std::int32_t>{RowOf("hat", 5), RowOf("red shoes", 0), RowOf("red shoes!", 0)}));
    EXPECT_EQ(behind({}, 3), (std::vector<std::int32_t>{RowOf("RED SHOES", 35)}));
    // Every row has a position, so the no-position bar has no rows behind it.
    EXPECT_TRUE(behind({}, kNoPositionBin).empty());
}

TEST_F(ChartData, ASpanOfDaysCountsOnlyItsHitsOnTheWholeAxis)
{
    Load({{"red shoes", 0, -1, kMarch1, 2}, {"red shoes", 0, -1, kMarch1 + 40, 3}, {"hat", 0, -1, kMarch1 + 1}});
    const TDaySpan april{kMarch1 + 31, kMarch1 + 60};
    TRanges part;
    TViewState view;
    // The list is rebuilt from the hits from 2024-04-01 to 2024-04-30, with `part` passed along.
    // Only the 3 red shoes hits of April 10 remain.
    view.Rebuild(list_, ranges_, april, part, kEnglish);
    const TChartData chart = BuildChart(list_, {}, {ranges_.DaysSeen(), april}, kEnglish);
    EXPECT_EQ(chart.Title, QStringLiteral("All 1 visible entry, 3 hits"));
    ASSERT_TRUE(chart.Time);
    // The axis still covers every day seen, March 1 to April 10, which is 41 points with the 3
    // hits on the last one.
    EXPECT_EQ(chart.Time->Points, 41);
    EXPECT_EQ(chart.TimeHits[40], 3);
    EXPECT_EQ(chart.TimeHits[0], 0);
    // The span is marked as far as the days seen go; a span open at one end
    // too, and one outside them not at all.
    EXPECT_EQ(chart.Marked, (TDaySpan{april.First, kMarch1 + 40}));
    EXPECT_EQ(BuildChart(list_, {}, {ranges_.DaysSeen(), TDaySpan{april.First, kAllDays.Last}}).Marked, chart.Marked);
    EXPECT_FALSE(BuildChart(list_, {}, {ranges_.DaysSeen(), TDaySpan{kMarch1 + 41, kMarch1 + 50}}).Marked);
    // The list is cleared while `part` still exists.
    list_.Clear();
}

TEST_F(ChartData, HitsWithoutDatesLeaveOutTheTimeChart)
{
    Load({{"red shoes", 0, -1, kNoDay, 2}});
    const TChartData chart = Chart();
    // Without a dated hit there is no time axis, but the rank chart still counts the hits.
    EXPECT_FALSE(chart.Time);
    EXPECT_EQ(chart.Rank[0].Hits[0], 2);
    EXPECT_EQ(TimePointText(chart, 0, kEnglish), QString());
}

TEST_F(ChartData, TimeNoteSaysWhyNoTimeChartIsDrawn)
{
    const std::vector<THit> dated = {{"red shoes", 0, -1, kMarch1, 2}};
    const std::vector<THit> undated = {{"red shoes", 0, -1, kNoDay, 2}};
    const struct {
        const std::vector<THit>* Hits;  // none: nothing loaded
        bool Filtered;                  // every entry hidden by a filter
        const char* Note;
    } cases[] = {
        {nullptr, false, "No hits to draw."},
        {&undated, false, "No line had a date: hits by time cannot be drawn."},
        {&undated, true, "No hits to draw."},
        {&dated, false, ""},
        {&dated, true, ""},
    };
    for (const auto& c : cases) {
        // Both the list and the ranges are cleared, so each case starts from nothing.
        list_.Clear();
        ranges_.Clear();
        if (c.Hits) Load(*c.Hits);
        if (c.Filtered) {
            TViewState view;
            // Excluding "red shoes" hides the only entry.
            view.Filters.push_back({"red shoes", kFilterExclude});
            view.Rebuild(list_, ranges_, kEnglish);
        }
        EXPECT_EQ(TimeChartNote(Chart()), QString::fromUtf8(c.Note)) << c.Note;
    }
    EXPECT_EQ(TimeChartNote(TChartData()), QStringLiteral("No hits to draw."));
}

TEST_F(ChartData, CountedInSlicesAsAtOnce)
{
    std::vector<THit> hits;
    // The days run 0 to 49 × 13 = 637 days from March 1, more than 200, so the axis takes weeks.
    for (std::int32_t i = 0; i < 50; ++i) hits.push_back({i % 2 ? "odd" : "even", i * 7, -1, kMarch1 + i * 13, i + 1});
    Load(hits);
    TChartBuilder builder(list_, {}, {ranges_.DaysSeen(), std::nullopt}, kEnglish);
    // Steps of 7 rows cannot finish 50 entries at once. The loop steps until Step returns true,
    // and Finish then gives the same data as one BuildChart.
    EXPECT_FALSE(builder.Step(7));
    while (!builder.Step(7)) {}
    const TChartData sliced = builder.Finish();
    const TChartData whole = Chart();
    EXPECT_EQ(sliced.Title, whole.Title);
    EXPECT_EQ(sliced.Rank[0].Hits, whole.Rank[0].Hits);
    EXPECT_EQ(sliced.TimeHits, whole.TimeHits);
    EXPECT_EQ(whole.Time->Period, TPeriod::Week);
}

}  // namespace
}  // namespace velliqor
