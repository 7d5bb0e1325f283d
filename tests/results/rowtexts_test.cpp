#include "results/rowtexts.h"
#include "tables.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velliqor {
namespace {

const TNumberSeparators kPointComma{",", "."};

TEST(FormatScore, DropsTrailingZerosAndALoneSeparator)
{
    struct TCase {
        double value;
        const char* text;
    };
    const TCase cases[] = {
        {0, "0"},
        {2.5, "2.5"},
        {2.30258509, "2.3026"},
        {12.30001, "12.3"},
        {3.1, "3.1"},
        {1234, "1,234"},
        {100, "100"},  // zeros before the separator stay
        {1000000, "1,000,000"},
        {0.00004, "0"},   // rounds to 0.0000
        {9.99996, "10"},  // rounds up to 10.0000
        {std::log(12.0), "2.4849"},
    };
    for (const TCase& c : cases) EXPECT_EQ(FormatScore(c.value, kPointComma).toStdString(), c.text) << c.value;
}

TEST(FormatScore, UsesTheSeparatorsOfTheLocale)
{
    const TNumberSeparators german = LocaleSeparators(test::German());
    EXPECT_EQ(german.Decimal, ",");
    EXPECT_EQ(german.Thousands, ".");
    EXPECT_EQ(FormatScore(1234.5, german), QStringLiteral("1.234,5"));
    EXPECT_EQ(FormatScore(1234, german), QStringLiteral("1.234"));
    EXPECT_EQ(FormatScore(2.30258509, german), QStringLiteral("2,3026"));
    // A group separator beyond ASCII stays one character.
    const TNumberSeparators french = LocaleSeparators(QLocale(QLocale::French, QLocale::France));
    EXPECT_EQ(FormatScore(1234.5, french), QString::fromUtf16(u"1\u202F234,5"));
}

class RowCells : public ::testing::Test {
protected:
    // Hits total 8; sorted by phrase.
    void SetUp() override
    {
        test::Fill(ranges, {{"a shoe", -1, 1}, {"b shoe", 0, 2}, {"c \xE4pfel", 30, 5}});
        RebuildVisibleList(list, ranges, {}, false, {TSortKey::Phrase});
    }
    QString Cell(std::int32_t row, int column, bool percent, const TNumberSeparators& separators = kPointComma) const
    {
        return CellText(list, row, column, percent, separators);
    }
    TRanges ranges;
    TVisibleList list;
};

TEST_F(RowCells, PlainCells)
{
    EXPECT_EQ(Cell(0, kColumnNumber, false), QStringLiteral("1"));
    EXPECT_EQ(Cell(2, kColumnNumber, false), QStringLiteral("3"));
    EXPECT_EQ(Cell(0, kColumnPhrase, false), QStringLiteral("a shoe"));
    EXPECT_EQ(Cell(2, kColumnPhrase, false), QString::fromUtf16(u"c äpfel"));  // Latin-1 in the log
    EXPECT_EQ(Cell(2, kColumnHits, false), QStringLiteral("5"));
    EXPECT_EQ(Cell(0, kColumnPosition, false), QString());  // no position
    EXPECT_EQ(Cell(1, kColumnPosition, false), QStringLiteral("0"));
    EXPECT_EQ(Cell(2, kColumnPosition, false), QStringLiteral("30"));
    // b shoe: position 0, so the score is ln 2; c: ln(5 * 30 * 30 * 5) with both maxima.
    EXPECT_EQ(Cell(1, kColumnScore, false), QStringLiteral("0.6931"));
    EXPECT_EQ(Cell(2, kColumnScore, false), QStringLiteral("10.0213"));
    EXPECT_EQ(Cell(1, kColumnScore, false, LocaleSeparators(test::German())), QStringLiteral("0,6931"));
}

TEST_F(RowCells, PercentModeShowsSharesOfTheVisibleHits)
{
    EXPECT_EQ(Cell(0, kColumnHits, true), QStringLiteral("12.5%"));
    EXPECT_EQ(Cell(1, kColumnHits, true), QStringLiteral("25%"));
    EXPECT_EQ(Cell(2, kColumnHits, true), QStringLiteral("62.5%"));
    EXPECT_EQ(Cell(0, kColumnHits, true, LocaleSeparators(test::German())), QStringLiteral("12,5%"));

    // After a filter change the shares follow the new total.
    const TFilterList onlyShoes{{"shoe", 0}};
    RebuildVisibleList(list, ranges, onlyShoes, false, {TSortKey::Phrase});
    EXPECT_EQ(Cell(0, kColumnHits, true), QStringLiteral("33.3333%"));
    EXPECT_EQ(Cell(1, kColumnHits, true), QStringLiteral("66.6667%"));
    const TFilterList onlyA{{"a shoe", 0}};
    RebuildVisibleList(list, ranges, onlyA, false, {TSortKey::Phrase});
    EXPECT_EQ(Cell(0, kColumnHits, true), QStringLiteral("100%"));
    // The other columns do not change.
    EXPECT_EQ(Cell(0, kColumnPosition, true), QString());
}

// 23 / 640 * 100 and 23 * 100 / 640 round to different last digits.
TEST(RowCellsPercent, QuotientFirstThenTimesHundred)
{
    TRanges ranges;
    test::Fill(ranges, {{"a", -1, 23}, {"b", -1, 617}});
    TVisibleList list;
    RebuildVisibleList(list, ranges, {}, false, {TSortKey::Phrase});
    EXPECT_EQ(CellText(list, 0, kColumnHits, true, kPointComma), QStringLiteral("3.5937%"));
}

TEST_F(RowCells, RowOutsideTheListShowsOnlyItsNumber)
{
    const TRowTexts inside = RowTexts(list, 1, false, kPointComma);
    EXPECT_TRUE(inside.HasEntry);
    const std::array<QString, kColumnCount> expected = {"2", "b shoe", "2", "0", "0.6931"};
    EXPECT_EQ(inside.Cells, expected);

    for (const std::int32_t row : {3, 100, -1}) {
        const TRowTexts outside = RowTexts(list, row, true, kPointComma);
        EXPECT_FALSE(outside.HasEntry) << row;
        EXPECT_EQ(outside.Cells[kColumnNumber], QString::number(row + 1)) << row;
        for (int column = kColumnPhrase; column < kColumnCount; ++column) {
            EXPECT_TRUE(outside.Cells[static_cast<std::size_t>(column)].isEmpty()) << row << ' ' << column;
            EXPECT_TRUE(CellText(list, row, column, true, kPointComma).isEmpty()) << row << ' ' << column;
        }
    }
}

}  // namespace
}  // namespace velliqor
