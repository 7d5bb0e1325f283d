/*
 * Builds two captions from site-search data. One is a found search's address, phrase key, page
 * size and counts in the given locale. The other is a platform's example path, followed by the
 * query pairs its route bits select and its phrase key.
 */
#include "sitesearchtext.h"

#include "engine/sitesearch/sighting.h"
#include "numbertext.h"

namespace velliqor {

namespace {

// Each byte becomes one character, with no UTF-8 decoding.
QString Latin1(std::string_view text) { return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

QString SiteSearchFoundText(const TFoundSiteSearch& found, const QLocale& locale)
{
    const TSearchEngine& row = found.Row;
    // Only the first phrase key is named, so PhraseKeys must hold at least one. The page size is
    // shown only when the row has a position key.
    QString how = QString::fromStdString(row.PhraseKeys.front());
    if (!row.PositionKey.empty())
        how += QStringLiteral(", pages of ") + FormatNumber(static_cast<double>(row.PageSize), 0, locale);
    const QString phrases = FormatNumber(static_cast<double>(found.Phrases), 0, locale);
    return QStringLiteral("This site's own search was found: ") + QString::fromStdString(found.Address) +
           QStringLiteral(" (") + how + QStringLiteral("): ") +
           FormatNumber(static_cast<double>(found.Clicks), 0, locale) + QStringLiteral(" clicks, ") +
           (found.MorePhrases ? QStringLiteral("more than ") + phrases : phrases) + QStringLiteral(" phrases");
}

QString PlatformCaption(const TSitePlatform& platform)
{
    const std::string_view example = platform.Example;
    // The example is kept from its first '/' onward.
    QString address = Latin1(example.substr(example.find('/')));
    for (std::size_t r = 0; r < kSiteRoutes.size(); ++r) {
        // Route is a bit mask over kSiteRoutes. Route 5 (bits 0 and 2) appends routes 0 and 2,
        // each after its own '?'.
        if ((platform.Route >> r & 1) != 0) address += QLatin1Char('?') + Latin1(kSiteRoutes[r]);
    }
    return Latin1(platform.Name) + QStringLiteral(": ") + address + QStringLiteral(", ") + Latin1(platform.PhraseKey);
}

}  // namespace velliqor
