/*
 * Checks text search over the visible list. FindFirst starts at the top and FindNext just after
 * the last match. Each stores the found row in the list's FindIndex, which goes to the row count
 * once the search runs off the end. CanFindAgain reads that index, and after a sort or a rebuild
 * it reports false. The dialog helpers are checked as well: which texts count as blank, and how
 * the not-found message quotes the text.
 */
#include "results/view/find.h"
#include "results/view/viewstate.h"
#include "tables.h"

#include <gtest/gtest.h>

namespace velliqor {
namespace {

// Ten rows in table order, with "shoe" at rows 3 and 7.
class FindInTen : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::Fill(ranges, {{"0 hat", -1, 1},
                            {"1 boots", -1, 1},
                            {"2 cap", -1, 1},
                            {"3 red shoes", -1, 1},
                            {"4 socks", -1, 1},
                            {"5 scarf", -1, 1},
                            {"6 gloves", -1, 1},
                            {"7 shoe lace", -1, 1},
                            {"8 belt", -1, 1},
                            {"9 tie", -1, 1}});
        // An empty sort order keeps table order, so row n is the phrase that starts with the digit
        // n.
        RebuildVisibleList(list, ranges, {}, false, {});
    }
    TRanges ranges;
    TVisibleList list;
};

TEST_F(FindInTen, FindThenFindAgainThenPastTheEnd)
{
    const QString text = QStringLiteral("SHOE");
    // Matching ignores case by default, so "SHOE" finds "3 red shoes".
    EXPECT_EQ(FindFirst(list, text, 0), 3);
    EXPECT_EQ(list.FindIndex(), 3);
    EXPECT_TRUE(CanFindAgain(list));

    EXPECT_EQ(FindNext(list, text, 0), 7);
    EXPECT_EQ(list.FindIndex(), 7);
    EXPECT_TRUE(CanFindAgain(list));

    // No match is left after row 7, so the index moves to 10, the row count, and no further search
    // is offered.
    EXPECT_EQ(FindNext(list, text, 0), std::nullopt);
    EXPECT_EQ(list.FindIndex(), 10);
    EXPECT_FALSE(CanFindAgain(list));
    EXPECT_EQ(FindNext(list, text, 0), std::nullopt);  // stays at the end
    EXPECT_EQ(list.FindIndex(), 10);

    EXPECT_EQ(FindFirst(list, text, 0), 3);  // a new Find starts at the top
}

TEST_F(FindInTen, CaseSensitivityAndBlanks)
{
    struct TCase {
        const char16_t* text;
        std::uint32_t flags;
        std::optional<std::int32_t> first;
    };
    // Each case is a fresh FindFirst, so FindIndex ends at the found row, or at 10 if there is
    // none. " shoe " passes over "3 red shoes", which has no blank after shoe, and reaches "7 shoe
    // lace". "s" first occurs in "1 boots".
    const TCase cases[] = {
        {u"SHOE", 0, 3},
        {u"SHOE", kFindCaseSensitive, std::nullopt},
        {u"shoe", kFindCaseSensitive, 3},
        {u"SHOE", 0xFFFFFFFEu, 3},  // other bits mean nothing
        {u" shoe ", 0, 7},          // searched with its blanks
        {u"Lace", 0, 7},
        {u"s", 0, 1},  // 1 boots
        {u"9 TIE", 0, 9},
        {u"umbrella", 0, std::nullopt},
    };
    for (const TCase& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(FindFirst(list, text, c.flags), c.first) << text.toStdString();
        EXPECT_EQ(list.FindIndex(), c.first.value_or(10)) << text.toStdString();
    }
}

TEST_F(FindInTen, SortAndRebuildEndTheSearch)
{
    ASSERT_EQ(FindFirst(list, QStringLiteral("shoe"), 0), 3);
    TViewState view;
    // After a sort, Find again is off even though a match was stored.
    view.SortBy(list, {TSortKey::Score}, 3);
    EXPECT_FALSE(CanFindAgain(list));

    ASSERT_TRUE(FindFirst(list, QStringLiteral("shoe"), 0).has_value());
    view.HideSingleWords = true;
    // A rebuild, here one that hides single words, turns it off the same way.
    view.Rebuild(list, ranges);
    EXPECT_FALSE(CanFindAgain(list));
}

TEST(Find, LeadingBlankDoesNotMatchAtThePhraseStart)
{
    TRanges ranges;
    test::Fill(ranges, {{"shoe lace", -1, 1}, {"red shoes", -1, 1}});
    TVisibleList list;
    RebuildVisibleList(list, ranges, {}, false, {TSortKey::Phrase});
    // Sorted by phrase, "red shoes" is row 0 and "shoe lace" row 1. Nothing comes before "shoe" in
    // "shoe lace", so no blank precedes it and " shoe " finds nothing.
    EXPECT_EQ(FindFirst(list, QStringLiteral(" shoe "), 0), std::nullopt);
    EXPECT_EQ(FindFirst(list, QStringLiteral(" shoe"), 0), 0);  // red shoes
}

TEST(Find, AccentedLettersInEitherEncoding)
{
    TRanges ranges;
    test::Fill(ranges,
               {{"a \xE4pfel", -1, 1}, {"b \xC3\xA4pfel", -1, 1}, {"c \xF0\x9F\x98\x80", -1, 1}, {"d apfel", -1, 1}});
    TVisibleList list;
    RebuildVisibleList(list, ranges, {}, false, {TSortKey::Phrase});
    const QLocale c = QLocale::c();
    // Ignoring case, "Ä" finds rows 0 and 1, whose words are stored in two different byte
    // encodings, and then nothing more.
    EXPECT_EQ(FindFirst(list, QString::fromUtf16(u"Ä"), 0, c), 0);
    EXPECT_EQ(FindNext(list, QString::fromUtf16(u"Ä"), 0, c), 1);
    EXPECT_EQ(FindNext(list, QString::fromUtf16(u"Ä"), 0, c), std::nullopt);
    EXPECT_EQ(FindFirst(list, QString::fromUtf16(u"Ä"), kFindCaseSensitive, c), std::nullopt);
    EXPECT_EQ(FindFirst(list, QString::fromUtf16(u"äpfel"), kFindCaseSensitive, c), 0);
    // The second half of a surrogate pair is inside a character.
    EXPECT_EQ(FindFirst(list, QString(QChar(0xDE00)), kFindCaseSensitive, c), std::nullopt);
    // The whole emoji is found in row 2, although its lone second half was not.
    EXPECT_EQ(FindFirst(list, QString::fromUtf16(u"\U0001F600"), kFindCaseSensitive, c), 2);
}

// Find reads phrases, and clicks without a phrase show a text of none.
TEST(Find, NeverMatchesClicksWithoutAPhrase)
{
    TRanges ranges;
    test::Fill(ranges, {{"", -1, 3}, {"not provided", -1, 1}});
    TVisibleList list;
    RebuildVisibleList(list, ranges, {}, false, {});
    // The empty phrase makes row 0 a click without a phrase.
    ASSERT_TRUE(list[0].WithoutPhrase());
    EXPECT_EQ(FindFirst(list, QStringLiteral("not provided"), 0), 1);
    // No phrase holds "(", and row 0 is not matched through any text it is shown with.
    EXPECT_EQ(FindFirst(list, QStringLiteral("("), 0), std::nullopt);
}

TEST(Find, EmptyListFindsNothing)
{
    TVisibleList list;
    EXPECT_EQ(FindFirst(list, QStringLiteral("x"), 0), std::nullopt);
    // On an empty list the end is row 0, so FindIndex stays there.
    EXPECT_EQ(list.FindIndex(), 0);
    EXPECT_FALSE(CanFindAgain(list));
}

TEST(FindDialogTexts, BlankTextIsRefused)
{
    struct TCase {
        QString text;
        bool acceptable;
    };
    // A text made only of characters at or below 32 is refused; a single character above 32 makes
    // it acceptable.
    const TCase cases[] = {
        {QString(), false},
        {QStringLiteral("   "), false},
        {QStringLiteral("\t\r\n "), false},
        {QString(QChar(0x1F)) + QChar(0x20), false},
        {QStringLiteral(" shoe "), true},
        {QString(QChar(0xA0)), true},  // a no-break space is above 32
        {QStringLiteral("x"), true},
    };
    for (const TCase& c : cases) EXPECT_EQ(IsFindTextAcceptable(c.text), c.acceptable) << c.text.toStdString();
}

TEST(FindDialogTexts, NotFoundMessageHoldsTheTextAsTyped)
{
    EXPECT_EQ(FindNotFoundMessage(QStringLiteral(" shoe ")), QStringLiteral("Search string \" shoe \" not found"));
    // The % sequence comes through as typed, so the text is never taken as a format.
    EXPECT_EQ(FindNotFoundMessage(QStringLiteral("50%s off")), QStringLiteral("Search string \"50%s off\" not found"));
    EXPECT_EQ(FindNotFoundMessage(QString::fromUtf16(u"Äpfel")),
              QString::fromUtf16(u"Search string \"Äpfel\" not found"));
}

}  // namespace
}  // namespace velliqor
