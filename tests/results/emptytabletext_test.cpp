// What the window and velliqor-report tell of a load that left no row.

#include "results/text/emptytabletext.h"

#include "tables.h"

#include <gtest/gtest.h>

namespace velliqor {
namespace {

// US English groups thousands with commas, so the expected texts read 2,000,000 and 12,408.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

TEST(EmptyTableFacts, NamesTheRowsWithClicksMostFirst)
{
    TRanges table;
    table.SetEngines({{"Google", ""}, {"Bing", ""}, {"Yahoo", ""}, {"Shop", ""}}, true);
    TLoadResult result;
    result.Lines = 2000000;
    // There is one count per engine, in SetEngines order: Google 507, Bing 11901, Yahoo 0, Shop
    // 507.
    result.ClicksWithoutPhrase = {507, 11901, 0, 507};
    const TEmptyTableFacts facts = EmptyTableFacts(table, result);
    EXPECT_EQ(facts.Lines, 2000000);
    // Bing's 11901 comes first and Yahoo's zero is dropped. Google and Shop tie at 507 and keep
    // their table order.
    EXPECT_EQ(facts.ClicksWithoutPhrase, (std::vector<TEngineClicks>{{"Bing", 11901}, {"Google", 507}, {"Shop", 507}}));
    // No site search was found, so its text stays empty.
    EXPECT_TRUE(facts.SiteSearch.isEmpty());
}

TEST(EmptyTableText, TellsTheLinesTheClicksAndWhatShowsThem)
{
    const QString site =
        QStringLiteral("This site's own search was found: /search (q=, pages of 24): 80 clicks, 9 phrases");
    const struct {
        const char* what;
        TEmptyTableFacts facts;
        QString window;
        QString report;
    } cases[] = {
        {"nothing",
         {1, {}, {}},
         QStringLiteral("No search phrase in 1 line read."),
         QStringLiteral("No search phrase in 1 line read.")},
        {"clicks",
         {2000000, {{"Google", 11901}, {"Bing", 507}}, {}},
         QStringLiteral("No search phrase in 2,000,000 lines read.\n"
                        "12,408 search engine clicks came without a phrase: Google 11,901, Bing 507.\n"
                        "View > Clicks without a phrase shows them."),
         QStringLiteral("No search phrase in 2,000,000 lines read. "
                        "12,408 search engine clicks came without a phrase: Google 11,901, Bing 507. "
                        "--not-provided shows them.")},
        {"one click and a site search",
         {3, {{"Bing", 1}}, site},
         QStringLiteral("No search phrase in 3 lines read.\n"
                        "1 search engine click came without a phrase: Bing 1.\n"
                        "View > Clicks without a phrase shows them.\n") +
             site,
         QStringLiteral("No search phrase in 3 lines read. 1 search engine click came without a phrase: Bing 1. "
                        "--not-provided shows them. ") +
             site},
    };
    // Each case checks both texts. The window's text puts one sentence per line and points to the
    // View menu; the report's joins the sentences with blanks and points to --not-provided. The
    // total 12,408 is 11901 + 507, and a count of 1 takes the singular for both line and click.
    for (const auto& c : cases) {
        EXPECT_EQ(EmptyTableText(c.facts, kEnglish), c.window) << c.what;
        EXPECT_EQ(EmptyReportText(c.facts, kEnglish), c.report) << c.what;
    }
    // Only the first two lines are compared, so the German grouping point is checked in the line
    // count and in both click figures without the menu hint.
    EXPECT_EQ(EmptyTableText({1234, {{"Google", 5678}}, {}}, test::German()).section(QLatin1Char('\n'), 0, 1),
              QStringLiteral("No search phrase in 1.234 lines read.\n"
                             "5.678 search engine clicks came without a phrase: Google 5.678."));
}

}  // namespace
}  // namespace velliqor
