#pragma once
// User-agent strings: the browsers that send people, and the crawlers, some
// of which carry the search engine's host text in their own name.

#include "random.h"

#include <string_view>

namespace velliqor::loggen {

struct TCrawler {
    std::string_view Agent;
    std::string_view AddressPrefix;  // the crawler's network, first octets and a dot
};

std::string_view DrawBrowserAgent(TRandom& random);
const TCrawler& DrawCrawler(TRandom& random);

}  // namespace velliqor::loggen
