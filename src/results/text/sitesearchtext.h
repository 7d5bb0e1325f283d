#pragma once
// The texts of a site's own search found by a load, and of the platforms
// that a new row can start from.

#include "engine/sitesearch/finder.h"
#include "engine/sitesearch/platforms.h"

#include <QLocale>
#include <QString>

namespace velliqor {

// "This site's own search was found: /catalogsearch/result/ (q=, pages of
// 12): 1,945 clicks, 312 phrases".
QString SiteSearchFoundText(const TFoundSiteSearch& found, const QLocale& locale);

// "Magento 2: /catalogsearch/result/, q=": the platform, the path of its
// results pages with the query pair that routes there, and the phrase key.
QString PlatformCaption(const TSitePlatform& platform);

}  // namespace velliqor
