#pragma once
// The request, status and size fields of a line: pages, assets and API calls
// of an imagined shop, with the sizes and statuses such a site returns.

#include "random.h"
#include "textout.h"

namespace velliqor::loggen {

enum class ERequester : std::uint8_t {
    Person,          // a browser; may use the site's own search ("/search?q=")
    PersonNoSearch,  // a browser whose line must not carry a q= of its own
    Crawler,
};

// Writes `"GET /path HTTP/1.1" 200 5123` (quotes included).
void WriteRequest(TTextOut& out, TRandom& random, ERequester requester);

// A client address: IPv4 mostly, some IPv6.
void WriteClientAddress(TTextOut& out, TRandom& random);

}  // namespace velliqor::loggen
