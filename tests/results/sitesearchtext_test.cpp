// The window's and the report's words for a site's own search found, and
// the captions of the platforms a row can start from.

#include "engine/referrers/enginerow.h"
#include "results/text/sitesearchtext.h"

#include <gtest/gtest.h>

#include <string>

namespace velliqor {
namespace {

// Parses the semicolon-separated row and pairs it with the found address, the click and phrase
// counts, and a flag for more phrases than counted.
TFoundSiteSearch Found(const std::string& row, const std::string& address, std::int64_t clicks, std::int64_t phrases,
                       bool more = false)
{
    return {ParseEngineRow(row), address, clicks, phrases, more};
}

// ", pages of N" appears only when the row has a page key. The Sphinx row's fourth field is empty,
// so its text shows just "(q=)". Counts take the locale's group separator: 1,945 under C and
// 200.000 under German. A set flag puts "more than" before the phrase count.
TEST(SiteSearchFoundText, SaysWhereTheSearchIsHowItPagesAndWhatItRead)
{
    const QLocale c = QLocale::c();
    EXPECT_EQ(SiteSearchFoundText(Found("Magento 2;shop.example/catalogsearch/result/;q=;p=;page1;12;on;;site",
                                        "/catalogsearch/result/", 1945, 312),
                                  c)
                  .toStdString(),
              "This site's own search was found: /catalogsearch/result/ (q=, pages of 12): 1,945 clicks, 312 phrases");
    EXPECT_EQ(
        SiteSearchFoundText(
            Found("Sphinx, Read the Docs;docs.example/search.html;q=;;page1;10;on;;site", "/search.html", 20, 5), c)
            .toStdString(),
        "This site's own search was found: /search.html (q=): 20 clicks, 5 phrases");
    EXPECT_EQ(SiteSearchFoundText(Found("Joomla;shop.example/index.php;searchword=;limitstart=;offset;20;on;;site",
                                        "/index.php?option=com_search", 200000, 131072, true),
                                  QLocale(QLocale::German, QLocale::Germany))
                  .toStdString(),
              "This site's own search was found: /index.php?option=com_search (searchword=, pages of 20): 200.000 "
              "clicks, more than 131.072 phrases");
}

// Each caption is the platform's name, then its results address, then its key. The checks fix the
// platforms at positions 0, 3 and 9 of SitePlatforms(), which must hold at least ten.
TEST(PlatformCaption, ThePlatformItsResultsAddressAndKey)
{
    std::vector<std::string> captions;
    for (const TSitePlatform& platform : SitePlatforms()) captions.push_back(PlatformCaption(platform).toStdString());
    ASSERT_GE(captions.size(), 10u);
    EXPECT_EQ(captions[0], "WooCommerce: /?post_type=product, s=");
    EXPECT_EQ(captions[3], "Joomla: /index.php?option=com_search, searchword=");
    EXPECT_EQ(captions[9], "Magento 2: /catalogsearch/result/, q=");
}

}  // namespace
}  // namespace velliqor
