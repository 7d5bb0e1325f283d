/*
 * Picks user-agent strings by weight from two constant tables: browsers and command-line tools,
 * and crawlers. Each entry pairs a string with a relative weight. One template sums a table's
 * weights once and then walks the table with a single uniform draw, so each entry comes up in
 * proportion to its weight. Crawler entries also carry the address prefix of the crawler's
 * network, which the line maker writes as the client address with that agent. The results point
 * into the constant tables, so they stay valid for the program's whole run.
 */
#include "agents.h"

#include <cstdint>

namespace velliqor::loggen {

namespace {

struct TWeighted {
    std::uint32_t Weight;
    std::string_view Agent;
};

// Weights are relative and sum to 1055 here, so the first entry is drawn with probability
// 150/1055.
constexpr TWeighted kBrowsers[] = {
    {150,
     "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0.0.0 Safari/537.36"},
    {60,
     "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/130.0.0.0 Safari/537.36"},
    {90, "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0.0.0 "
         "Safari/537.36"},
    {120, "Mozilla/5.0 (iPhone; CPU iPhone OS 18_1 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) "
          "Version/18.1 Mobile/15E148 Safari/604.1"},
    {40, "Mozilla/5.0 (iPad; CPU OS 17_6 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.6 "
         "Mobile/15E148 Safari/604.1"},
    {150,
     "Mozilla/5.0 (Linux; Android 10; K) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0.0.0 Mobile Safari/537.36"},
    {35, "Mozilla/5.0 (Linux; Android 14; SAMSUNG SM-S918B) AppleWebKit/537.36 (KHTML, like Gecko) SamsungBrowser/26.0 "
         "Chrome/122.0.0.0 Mobile Safari/537.36"},
    {130, "Mozilla/5.0 (Windows NT 10.0; Win64; x64; rv:133.0) Gecko/20100101 Firefox/133.0"},
    {40, "Mozilla/5.0 (X11; Linux x86_64; rv:128.0) Gecko/20100101 Firefox/128.0"},
    {15, "Mozilla/5.0 (X11; Ubuntu; Linux x86_64; rv:132.0) Gecko/20100101 Firefox/132.0"},
    {45, "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/18.1 "
         "Safari/605.1.15"},
    {55, "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0.0.0 "
         "Safari/537.36 Edg/131.0.0.0"},
    {12, "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0.0.0 "
         "Safari/537.36 OPR/115.0.0.0"},
    {8, "Mozilla/5.0 (Windows NT 6.1; WOW64; Trident/7.0; rv:11.0) like Gecko"},
    {30, "curl/8.5.0"},
    {20, "Go-http-client/1.1"},
    {15, "okhttp/4.12.0"},
    {25, "python-requests/2.31.0"},
    {10, "Wget/1.21.4"},
    {5,
     "Mozilla/5.0 (X11; CrOS x86_64 14541.0.0) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/131.0.0.0 Safari/537.36"},
};

// These weights sum to 1000, so each one reads as a share in thousandths; the first entry comes up
// 30% of the time.
constexpr struct {
    std::uint32_t Weight;
    TCrawler Crawler;
} kCrawlers[] = {
    {300, {"Mozilla/5.0 (compatible; Googlebot/2.1; +http://www.google.com/bot.html)", "66.249."}},
    {200,
     {"Mozilla/5.0 (Linux; Android 6.0.1; Nexus 5X Build/MMB29P) AppleWebKit/537.36 (KHTML, like Gecko) "
      "Chrome/131.0.6778.69 Mobile Safari/537.36 (compatible; Googlebot/2.1; +http://www.google.com/bot.html)",
      "66.249."}},
    {40, {"Googlebot-Image/1.0", "66.249."}},
    {30, {"AdsBot-Google (+http://www.google.com/adsbot.html)", "66.249."}},
    {20, {"FeedFetcher-Google; (+http://www.google.com/feedfetcher.html)", "66.102."}},
    {150, {"Mozilla/5.0 (compatible; bingbot/2.0; +http://www.bing.com/bingbot.htm)", "157.55."}},
    {100, {"Mozilla/5.0 (compatible; AhrefsBot/7.0; +http://ahrefs.com/robot/)", "54.36."}},
    {60, {"Mozilla/5.0 (compatible; YandexBot/3.0; +http://yandex.com/bots)", "5.255."}},
    {50, {"Mozilla/5.0 (compatible; SemrushBot/7~bl; +http://www.semrush.com/bot.html)", "85.208."}},
    {50,
     {"Mozilla/5.0 AppleWebKit/537.36 (KHTML, like Gecko; compatible; GPTBot/1.2; +https://openai.com/gptbot)",
      "20.171."}},
};

template <class Table>
std::uint32_t TotalWeight(const Table& table)
{
    std::uint32_t total = 0;
    for (const auto& entry : table) total += entry.Weight;
    return total;
}

template <class Table>
const auto& Draw(const Table& table, TRandom& random)
{
    // The sum is computed on the first call and cached per Table type. Each table keeps its own
    // sum only because the two tables have different element types.
    static const std::uint32_t total = TotalWeight(table);
    // This walks the cumulative weights. With weights 150, 60, 90 and r = 250, r drops to 100 past
    // the first entry and to 40 past the second, and 40 < 90 picks the third.
    std::uint32_t r = random.Below(total);
    for (const auto& entry : table) {
        if (r < entry.Weight) return entry;
        r -= entry.Weight;
    }
    // This is reached only if r were not below the total, since r is spent only after it has
    // fallen under some entry's weight.
    return table[0];
}

}  // namespace

std::string_view DrawBrowserAgent(TRandom& random) { return Draw(kBrowsers, random).Agent; }

const TCrawler& DrawCrawler(TRandom& random) { return Draw(kCrawlers, random).Crawler; }

}  // namespace velliqor::loggen
