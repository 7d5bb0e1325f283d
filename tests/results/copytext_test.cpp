/*
 * Tests the text copied from selected rows of the visible list. Each row becomes its row number,
 * phrase, hits, position and score, separated by tabs, or by blanks with the phrase quoted, and
 * ends in CR LF. Rows come once in display order whatever spans are given. The score has four
 * decimals and the locale's decimal sign, and CopyTextUtf8 and CopyText give the same text as
 * bytes and as a QString.
 */
#include "results/rows/copytext.h"
#include "results/text/rowwriters.h"
#include "tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace velliqor {
namespace {

const TNumberSeparators kPointComma{",", "."};

std::string Copy(const TVisibleList& list, std::vector<TRowSpan> spans, bool tab,
                 const TNumberSeparators& separators = kPointComma)
{
    return CopyTextUtf8(list, spans, tab, separators);
}

class CopyRows : public ::testing::Test {
protected:
    // By phrase: red shoes, tyre, zero.
    void SetUp() override
    {
        // Each entry gives phrase, position and hits. The zero-byte phrase is built with its
        // length, 9, so the string keeps the zero byte and the bytes after it.
        test::Fill(ranges, {{"red shoes", -1, 12}, {"12\" tyre", 20, 1}, {std::string("zero\0byte", 9), 0, 1}});
        RebuildVisibleList(list, ranges, {}, false, {TSortKey::Phrase});
    }
    TRanges ranges;
    TVisibleList list;
};

TEST_F(CopyRows, TabAndBlankDelimitedLines)
{
    ASSERT_EQ(list[1].Phrase, "red shoes");
    ASSERT_EQ(FormatCopyScore(list[1].ComputeScore(), "."), "2.4849");  // ln 12
    EXPECT_EQ(Copy(list, {{1, 1}}, true), "1\tred shoes\t12\t-1\t2.4849\r\n");
    EXPECT_EQ(Copy(list, {{1, 1}}, false), "1 \"red shoes\" 12 -1 2.4849\r\n");
    // Position 20 with one hit scores ln(20 * 12).
    EXPECT_EQ(Copy(list, {{0, 0}}, true), "0\t12\" tyre\t1\t20\t5.4806\r\n");
    // In the blank form, a quote inside the phrase is doubled.
    EXPECT_EQ(Copy(list, {{0, 0}}, false), "0 \"12\"\" tyre\" 1 20 5.4806\r\n");
    // The German separators give a decimal comma.
    EXPECT_EQ(Copy(list, {{1, 1}}, false, LocaleSeparators(test::German())), "1 \"red shoes\" 12 -1 2,4849\r\n");
}

// A zero byte would end the clipboard text there for many programs: it is
// copied as U+FFFD, as the window shows it, and the rest of the phrase follows.
TEST_F(CopyRows, PhraseKeepsWhatFollowsAZeroByte)
{
    // The literal is split because a hex escape would also swallow the hex letter b after it. EF
    // BF BD are the UTF-8 bytes of U+FFFD.
    EXPECT_EQ(Copy(list, {{2, 2}}, true), "2\tzero\xEF\xBF\xBD"
                                          "byte\t1\t0\t0.0000\r\n");
}

TEST_F(CopyRows, RowsComeOnceInDisplayOrder)
{
    const std::string row0 = "0\t12\" tyre\t1\t20\t5.4806\r\n";
    const std::string row1 = "1\tred shoes\t12\t-1\t2.4849\r\n";
    const std::string row2 = "2\tzero\xEF\xBF\xBD"
                             "byte\t1\t0\t0.0000\r\n";
    struct TCase {
        std::vector<TRowSpan> spans;
        std::string text;
    };
    // A span running backwards, or lying wholly past the end, selects nothing.
    const TCase cases[] = {
        {{}, ""},
        {{{2, 2}, {0, 0}}, row0 + row2},
        {{{0, 1}, {1, 2}}, row0 + row1 + row2},  // overlapping
        {{{1, 1}, {0, 2}}, row0 + row1 + row2},
        {{{-5, 0}, {2, 100}}, row0 + row2},  // cut to the list
        {{{3, 8}, {2, 1}}, ""},
    };
    for (const TCase& c : cases) EXPECT_EQ(Copy(list, c.spans, true), c.text);
}

TEST(CopyText, SortedByScoreRowsTwoAndFive)
{
    TRanges ranges;
    test::Fill(ranges,
               {{"a", -1, 1}, {"b", -1, 2}, {"c", -1, 3}, {"d", -1, 4}, {"e", -1, 5}, {"f", -1, 6}, {"g", -1, 7}});
    TVisibleList list;
    RebuildVisibleList(list, ranges, {}, false, {TSortKey::Score});  // g f e d c b a
    const std::vector<TRowSpan> selected = {{5, 5}, {2, 2}};
    // Rows 5 and 2 are given backwards but come out in display order. e has 5 hits and scores ln 5
    // = 1.6094, and b scores ln 2 = 0.6931.
    EXPECT_EQ(CopyTextUtf8(list, selected, false, kPointComma), "2 \"e\" 5 -1 1.6094\r\n"
                                                                "5 \"b\" 2 -1 0.6931\r\n");
}

TEST(CopyText, AccentedPhrasesAreCopiedAsText)
{
    TRanges ranges;
    // The literal is split so the hex escape does not take the b of "ber". The expected text shows
    // how both phrases come out.
    test::Fill(ranges, {{"\xE4pfel", -1, 1},
                        {"\xC3\xBC"
                         "ber",
                         -1, 1}});
    TVisibleList list;
    RebuildVisibleList(list, ranges, {}, false, {TSortKey::Phrase});  // 0xC3 before 0xE4
    const std::vector<TRowSpan> all = {{0, 1}};
    EXPECT_EQ(CopyText(list, all, true, kPointComma),
              QString::fromUtf16(u"0\tüber\t1\t-1\t0.0000\r\n1\täpfel\t1\t-1\t0.0000\r\n"));
}

TEST(CopyScore, FourDecimalsWithoutGrouping)
{
    struct TCase {
        double score;
        const char* decimal;
        const char* text;
    };
    // No thousands grouping and no exponent are used, so 1e20 is written out in full.
    const TCase cases[] = {
        {3.1, ".", "3.1000"},
        {1234.5, ".", "1234.5000"},
        {1234.5, ",", "1234,5000"},
        {0, ".", "0.0000"},
        {2.48490664978800, ".", "2.4849"},
        {0.00005, ".", "0.0001"},  // the double lies just above the half
        {0.12345, ".", "0.1235"},  // and this one too
        {1e20, ".", "100000000000000000000.0000"},
    };
    for (const TCase& c : cases) EXPECT_EQ(FormatCopyScore(c.score, c.decimal), c.text) << c.score;
}

}  // namespace
}  // namespace velliqor
