/*
 * Writes the quoted request, status and size fields of one access-log line, and separately a
 * client address, straight through a TTextOut cursor that checks no room, so the caller must have
 * reserved space for the longest line. WriteRequest draws, in order, a page kind for the
 * requester, a method, a path built for that kind, a protocol and a status. The status's size
 * comes from the kind's band only when the status is 200.
 */
#include "requests.h"

#include "referrers.h"

#include <string_view>

namespace velliqor::loggen {

namespace {

enum class EKind { Home, Product, Category, Asset, Image, Blog, Api, SiteSearch, Favicon, Robots };

// One draw of Below(1000) is mapped onto kinds by cumulative thresholds, so each band's width out
// of 1000 is its share. For example, r = 600 gives Category for a crawler (550 to 799) but Asset
// for a browser (500 to 679). Crawlers only get robots or sitemap, product, category, image or
// blog pages.
EKind DrawKind(TRandom& random, ERequester requester)
{
    const std::uint32_t r = random.Below(1000);
    if (requester == ERequester::Crawler) {
        if (r < 150) return EKind::Robots;
        if (r < 550) return EKind::Product;
        if (r < 800) return EKind::Category;
        if (r < 900) return EKind::Image;
        return EKind::Blog;
    }
    if (r < 80) return EKind::Home;
    if (r < 380) return EKind::Product;
    if (r < 500) return EKind::Category;
    if (r < 680) return EKind::Asset;
    if (r < 800) return EKind::Image;
    if (r < 880) return EKind::Blog;
    if (r < 930) return EKind::Api;
    // Only ERequester::Person reaches the site's own search; PersonNoSearch gets Product in this
    // band, so its request never carries a q= of its own.
    if (r < 970) return requester == ERequester::Person ? EKind::SiteSearch : EKind::Product;
    return EKind::Favicon;
}

// Writes low plus a draw below the band's width, so high must exceed low; Favicon's band is one
// wide, starting at 1150.
void PutSize(TTextOut& out, TRandom& random, std::uint32_t low, std::uint32_t high)
{
    out.PutUnsigned(low + random.Below(high - low));
}

}  // namespace

void WriteRequest(TTextOut& out, TRandom& random, ERequester requester)
{
    const EKind kind = DrawKind(random, requester);
    out.Put('"');
    if (kind == EKind::Api) {
        out.Put(random.Chance(600) ? "POST " : "GET ");
    } else {
        out.Put(random.Chance(15) ? "HEAD " : "GET ");
    }
    // Home, Blog and SiteSearch set no band of their own and keep this one.
    std::uint32_t low = 5000, high = 60000;
    switch (kind) {
    case EKind::Home:
        out.Put('/');
        break;
    case EKind::Product:
        out.Put("/products/");
        out.Put(DrawSlugWord(random));
        out.Put('-');
        if (random.Chance(400)) {
            out.Put(DrawSlugWord(random));
            out.Put('-');
        }
        // Adding 10000 to a draw below 90000 keeps product and image ids at five digits.
        out.PutUnsigned(10000 + random.Below(90000));
        if (random.Chance(200)) {
            out.Put("?utm_source=newsletter&utm_medium=email&utm_campaign=");
            out.Put(DrawSlugWord(random));
        }
        low = 18000, high = 90000;
        break;
    case EKind::Category:
        out.Put("/category/");
        out.Put(DrawSlugWord(random));
        if (random.Chance(200)) {
            out.Put("?page=");
            out.PutUnsigned(2 + random.Below(30));
            out.Put("&sort=price");
        }
        low = 20000, high = 120000;
        break;
    case EKind::Asset:
        if (random.Chance(500)) {
            out.Put("/js/app.");
            out.PutHex(random.Next(), 8);
            out.Put(".js");
        } else {
            out.Put("/css/main.");
            out.PutHex(random.Next(), 8);
            out.Put(".css");
        }
        low = 2000, high = 300000;
        break;
    case EKind::Image:
        out.Put("/img/p/");
        out.PutUnsigned(10000 + random.Below(90000));
        out.Put('_');
        out.PutUnsigned(1 + random.Below(8));
        out.Put(random.Chance(700) ? ".jpg" : ".webp");
        low = 4000, high = 250000;
        break;
    case EKind::Blog:
        out.Put("/blog/2026/");
        // PutPadded always writes two digits, so month 3 appears as 03.
        out.PutPadded(1 + random.Below(12), 2);
        out.Put('/');
        out.Put(DrawSlugWord(random));
        out.Put('-');
        out.Put(DrawSlugWord(random));
        break;
    case EKind::Api:
        out.Put("/api/v2/cart?session=");
        out.PutHex(random.Next(), 16);
        low = 200, high = 3000;
        break;
    case EKind::SiteSearch:
        out.Put("/search?q=");
        out.Put(DrawSlugWord(random));
        out.Put('+');
        out.Put(DrawSlugWord(random));
        break;
    case EKind::Favicon:
        out.Put("/favicon.ico");
        low = 1150, high = 1151;
        break;
    case EKind::Robots:
        out.Put(random.Chance(500) ? "/robots.txt" : "/sitemap.xml");
        low = 300, high = 40000;
        break;
    }
    out.Put(random.Chance(700) ? " HTTP/1.1\" " : " HTTP/2.0\" ");

    // A second, independent draw picks the status; for example, r = 975 falls in 960 to 979 and
    // writes 301 with a size from 150 to 250, whatever the page kind.
    const std::uint32_t r = random.Below(1000);
    if (r < 860) {
        out.Put("200 ");
        PutSize(out, random, low, high);
    } else if (r < 930) {
        // A 304 has no size band; its byte field is either - or 0.
        out.Put(random.Chance(500) ? "304 -" : "304 0");
    } else if (r < 960) {
        out.Put("404 ");
        PutSize(out, random, 500, 9000);
    } else if (r < 980) {
        out.Put("301 ");
        PutSize(out, random, 150, 250);
    } else if (r < 990) {
        out.Put("206 ");
        PutSize(out, random, 1000, 65536);
    } else if (r < 995) {
        out.Put("403 ");
        PutSize(out, random, 150, 600);
    } else {
        out.Put("500 ");
        PutSize(out, random, 200, 2000);
    }
}

void WriteClientAddress(TTextOut& out, TRandom& random)
{
    // PutHex with width 4 keeps only the low 16 bits of each of the four separate draws.
    if (random.Chance(40)) {
        out.Put("2a02:");
        out.PutHex(random.Next(), 4);
        out.Put(':');
        out.PutHex(random.Next(), 4);
        out.Put(':');
        out.PutHex(random.Next(), 4);
        out.Put("::");
        out.PutHex(random.Next(), 4);
        return;
    }
    // One 64-bit draw feeds every IPv4 octet: bits 0 to 15 pick the first from kFirst, bits 16 to
    // 23 and 24 to 31 give the middle two, and bits from 32 up give the last.
    const std::uint64_t bits = random.Next();
    // First octets of ordinary client networks (no private or reserved ranges).
    static constexpr std::uint8_t kFirst[] = {24,  31,  37,  46,  62,  73,  77,  78,  79,  81,  82,  84,  85,
                                              86,  87,  88,  89,  90,  91,  92,  93,  94,  95,  98,  99,  104,
                                              109, 151, 176, 178, 185, 188, 193, 194, 195, 203, 212, 213, 217};
    // sizeof equals the element count here only because the elements are one byte wide.
    out.PutUnsigned(kFirst[(bits & 0xFFFF) % sizeof(kFirst)]);
    out.Put('.');
    out.PutUnsigned((bits >> 16) & 255);
    out.Put('.');
    out.PutUnsigned((bits >> 24) & 255);
    out.Put('.');
    // Taking modulo 254 and adding 1 keeps the last octet in 1 to 254, so no address ends in .0 or
    // .255.
    out.PutUnsigned(1 + ((bits >> 32) % 254));
}

}  // namespace velliqor::loggen
