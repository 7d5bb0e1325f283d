/*
 * Checks how a visible list's rows become cell texts. FormatScore prints a score with at most four
 * decimals in a locale's separators. CellText, RowTexts, ColumnAlignment and CellToolTip read a
 * TVisibleList that RebuildVisibleList built from a TRanges filled through test::Fill. A list must
 * be rebuilt before its cells reflect a new filter or sort key. Percent mode turns hit counts into
 * shares of the hits the list currently shows.
 */
#include "results/rows/rowtexts.h"
#include "tables.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velliqor {
namespace {

const QLocale kPointComma = QLocale::c();

TEST(FormatScore, DropsTrailingZerosAndALoneSeparator)
{
    struct TCase {
        double value;
        const char* text;
    };
    // Four decimals are kept; then trailing zeros are dropped, and so is the separator once
    // nothing follows it. So 2.30258509 rounds to 2.3026, and 12.30001 to 12.3000 and then 12.3.
    // Integer digits, as in 100, are never trimmed.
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
    // LocaleSeparators gives the separators as strings; German uses a comma for decimals and a
    // period between thousands.
    const TNumberSeparators german = LocaleSeparators(test::German());
    EXPECT_EQ(german.Decimal, ",");
    EXPECT_EQ(german.Thousands, ".");
    const struct {
        double value;
        QLocale locale;
        const char16_t* text;
    } cases[] = {
        {21.563, test::German(), u"21,563"},
        {1234.5, test::German(), u"1.234,5"},
        {1234, test::German(), u"1.234"},
        {2.30258509, test::German(), u"2,3026"},
        {10.00001, test::German(), u"10"},
        // A group separator beyond ASCII stays one character.
        {1234.5, QLocale(QLocale::French, QLocale::France), u"1\u202F234,5"},
        {1234567.25, QLocale(QLocale::Hindi, QLocale::India), u"12,34,567.25"},
        {1234567.25, QLocale::c(), u"1,234,567.25"},
    };
    // Hindi groups by the Indian system, in twos after the first three digits, so 1234567.25 reads
    // 12,34,567.25 where the C locale gives 1,234,567.25.
    for (const auto& c : cases) EXPECT_EQ(FormatScore(c.value, c.locale), QString::fromUtf16(c.text)) << c.value;
}

class RowCells : public ::testing::Test {
protected:
    // Hits total 8; sorted by phrase.
    void SetUp() override
    {
        // The middle field is the position, -1 meaning none, and the last the hits: 1 + 2 + 5 = 8.
        // The last phrase holds a lone byte E4, which the phrase cell still reads as ä.
        test::Fill(ranges, {{"a shoe", -1, 1}, {"b shoe", 0, 2}, {"c \xE4pfel", 30, 5}});
        // Sorting by phrase fixes the rows as a shoe, b shoe and c äpfel at indices 0 to 2, which
        // every test below relies on.
        RebuildVisibleList(list, ranges, {}, false, {TSortKey::Phrase});
    }
    QString Cell(std::int32_t row, int column, bool percent, const QLocale& locale = kPointComma) const
    {
        return CellText(list, row, column, percent, locale);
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
    // A position of -1 shows as an empty cell, not as -1.
    EXPECT_EQ(Cell(0, kColumnPosition, false), QString());  // no position
    EXPECT_EQ(Cell(1, kColumnPosition, false), QStringLiteral("0"));
    EXPECT_EQ(Cell(2, kColumnPosition, false), QStringLiteral("30"));
    // b shoe: position 0, so the score is ln 2; c: ln(5 * 30 * 30 * 5) with both maxima.
    EXPECT_EQ(Cell(1, kColumnScore, false), QStringLiteral("0.6931"));
    EXPECT_EQ(Cell(2, kColumnScore, false), QStringLiteral("10.0213"));
    EXPECT_EQ(Cell(1, kColumnScore, false, test::German()), QStringLiteral("0,6931"));
}

TEST_F(RowCells, PercentModeShowsSharesOfTheVisibleHits)
{
    // Shares of the 8 visible hits are 1/8 = 12.5%, 2/8 = 25% and 5/8 = 62.5%, trimmed like
    // scores.
    EXPECT_EQ(Cell(0, kColumnHits, true), QStringLiteral("12.5%"));
    EXPECT_EQ(Cell(1, kColumnHits, true), QStringLiteral("25%"));
    EXPECT_EQ(Cell(2, kColumnHits, true), QStringLiteral("62.5%"));
    EXPECT_EQ(Cell(0, kColumnHits, true, test::German()), QStringLiteral("12,5%"));

    // After a filter change the shares follow the new total.
    const TFilterList onlyShoes{{"shoe", 0}};
    RebuildVisibleList(list, ranges, onlyShoes, false, {TSortKey::Phrase});
    // With only the two shoe rows shown, the total is 3, so 1/3 and 2/3 round at four decimals to
    // 33.3333 and 66.6667.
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
    // The hits total 23 + 617 = 640, and 23 / 640 * 100 is exactly 3.59375, a four-decimal
    // midpoint. So the order of the two operations decides the last digit, here 3.5937.
    EXPECT_EQ(CellText(list, 0, kColumnHits, true, kPointComma), QStringLiteral("3.5937%"));
}

TEST_F(RowCells, RowOutsideTheListShowsOnlyItsNumber)
{
    const TRowTexts inside = RowTexts(list, 1, false, kPointComma);
    EXPECT_TRUE(inside.HasEntry);
    // One engine row: no Engine column, and no text in its cell.
    const std::array<QString, kMaxColumnCount> expected = {"2", "b shoe", "2", "0", "0.6931", ""};
    EXPECT_EQ(inside.Cells, expected);

    // The list holds 3 rows, so 3, 100 and -1 lie outside it. Each still shows row + 1 in the
    // number cell, so -1 shows 0, and every other cell stays empty, in percent mode too.
    for (const std::int32_t row : {3, 100, -1}) {
        const TRowTexts outside = RowTexts(list, row, true, kPointComma);
        EXPECT_FALSE(outside.HasEntry) << row;
        EXPECT_EQ(outside.Cells[kColumnNumber], QString::number(row + 1)) << row;
        for (int column = kColumnPhrase; column < kMaxColumnCount; ++column) {
            EXPECT_TRUE(outside.Cells[static_cast<std::size_t>(column)].isEmpty()) << row << ' ' << column;
            EXPECT_TRUE(CellText(list, row, column, true, kPointComma).isEmpty()) << row << ' ' << column;
        }
    }
}

// Numbers stand right-aligned, so that a reader compares magnitudes; the
// phrase stands left.
TEST(ColumnAlignment, NumbersRightPhraseLeft)
{
    const struct {
        int column;
        Qt::Alignment alignment;
    } cases[] = {
        {kColumnNumber, Qt::AlignRight | Qt::AlignVCenter}, {kColumnPhrase, Qt::AlignLeft | Qt::AlignVCenter},
        {kColumnHits, Qt::AlignRight | Qt::AlignVCenter},   {kColumnPosition, Qt::AlignRight | Qt::AlignVCenter},
        {kColumnScore, Qt::AlignRight | Qt::AlignVCenter},
    };
    for (const auto& c : cases) EXPECT_EQ(ColumnAlignment(c.column), c.alignment) << c.column;
}

// A table read with several engine rows on has an Engine column, last, that
// names each entry's row; the same phrase from two engines is two rows.
TEST(RowCellsEngines, TheEngineColumnComesWithSeveralRowsOnly)
{
    for (const bool several : {false, true}) {
        SCOPED_TRACE(several);
        TRanges ranges;
        ranges.SetEngines({{"Google"}, {"Caf\xC3\xA9"}}, several);
        // Same phrase and position but different engines in the fourth field: they stay two rows,
        // and sorting by hits puts the 2-hit entry from Café first.
        test::Fill(ranges, {{"shoes", 0, 2, 1}, {"shoes", 0, 1, 0}});
        TVisibleList list;
        RebuildVisibleList(list, ranges, {}, false, {TSortKey::Hits});
        EXPECT_EQ(list.ShowsEngines(), several);
        // The Engine column is added only when several engine rows are on, giving 6 columns
        // instead of 5.
        EXPECT_EQ(ColumnCount(list), several ? 6 : 5);
        const TRowTexts first = RowTexts(list, 0, false, kPointComma);
        const TRowTexts second = RowTexts(list, 1, false, kPointComma);
        EXPECT_EQ(first.Cells[kColumnHits], QStringLiteral("2"));
        EXPECT_EQ(first.Cells[kColumnEngine], several ? QStringLiteral("Caf\u00E9") : QString());
        EXPECT_EQ(second.Cells[kColumnEngine], several ? QStringLiteral("Google") : QString());
        EXPECT_EQ(CellText(list, 1, kColumnEngine, false), second.Cells[kColumnEngine]);
    }
    EXPECT_EQ(ColumnAlignment(kColumnEngine), Qt::AlignLeft | Qt::AlignVCenter);
}

TEST_F(RowCells, ThePhraseCellsTipIsItsWholeText)
{
    EXPECT_EQ(CellToolTip(list, 2, kColumnPhrase), QString::fromUtf16(u"c äpfel"));
    // Only the phrase column has a tip; the numeric columns and rows outside the list give an
    // empty string.
    for (const int column : {kColumnNumber, kColumnHits, kColumnPosition, kColumnScore})
        EXPECT_EQ(CellToolTip(list, 2, column), QString()) << column;
    for (const std::int32_t row : {3, -1}) EXPECT_EQ(CellToolTip(list, row, kColumnPhrase), QString()) << row;
}

TEST(CellToolTip, AHostilelyLongPhraseIsCut)
{
    const std::string exact(static_cast<std::size_t>(kToolTipLength), 'a');
    const std::string longer(100000, 'b');
    // U+1F600 is two UTF-16 units: one at the cut is not split.
    const std::string emojiAtTheCut =
        std::string(static_cast<std::size_t>(kToolTipLength - 2), 'c') + "\xF0\x9F\x98\x80zz";
    TRanges ranges;
    test::Fill(ranges, {{exact, -1, 1}, {longer, -1, 1}, {emojiAtTheCut, -1, 1}});
    TVisibleList list;
    RebuildVisibleList(list, ranges, {}, false, {TSortKey::Phrase});
    EXPECT_EQ(CellToolTip(list, 0, kColumnPhrase), QString::fromStdString(exact));
    // A phrase longer than kToolTipLength keeps kToolTipLength - 1 characters and ends in U+2026,
    // so the tip is kToolTipLength long. One of exactly that length is kept whole.
    EXPECT_EQ(CellToolTip(list, 1, kColumnPhrase), QString(kToolTipLength - 1, u'b') + QChar(0x2026));
    // After kToolTipLength - 2 c's, the emoji's two units would fill the tip with no room for the
    // ellipsis. It is dropped whole, so this tip is kToolTipLength - 1 units.
    EXPECT_EQ(CellToolTip(list, 2, kColumnPhrase), QString(kToolTipLength - 2, u'c') + QChar(0x2026));
}

}  // namespace
}  // namespace velliqor
