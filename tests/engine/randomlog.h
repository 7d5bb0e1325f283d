#pragma once
// What the engine's tests write into the logs they make up: a day's
// timestamp, and a referrer drawn at random.

#include "engine/table/days.h"

#include <cstdio>
#include <random>
#include <string>

namespace velliqor::test {

// [07/Mar/2024:10:18:00 +0100], on `day`.
inline std::string Stamp(TDay day)
{
    static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const TDate date = DateOf(day);
    char text[40];
    std::snprintf(text, sizeof text, "[%02u/%s/%04d:10:18:00 +0100]", date.Day, kMonths[date.Month - 1], date.Year);
    return text;
}

// A referrer for `phrase`: none, Bing's results at a random offset, with
// `siteSearch` a shop's own search at a random page, or, most often,
// Google's at a random offset. Blanks are written as '+'.
inline std::string RandomReferrer(std::mt19937& random, const std::string& phrase, bool siteSearch)
{
    static const char* const kStarts[] = {"", "&start=10", "&start=20", "&start=90"};
    std::string referrer;
    switch (random() % (siteSearch ? 6 : 5)) {
    case 0:
        referrer = "-";
        break;
    case 1:
        referrer = "https://www.bing.com/search?q=" + phrase + "&first=" + std::to_string(random() % 3 * 10 + 1);
        break;
    case 2:
        if (siteSearch) {
            referrer = "https://shop.example/search?q=" + phrase + "&page=" + std::to_string(random() % 3 + 1);
            break;
        }
        [[fallthrough]];
    default:
        referrer = "https://www.google.com/search?q=" + phrase + kStarts[random() % 4];
    }
    for (char& c : referrer) c = c == ' ' ? '+' : c;
    return referrer;
}

}  // namespace velliqor::test
