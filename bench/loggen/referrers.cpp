/*
 * Writes referrer addresses into a log line. WriteSearch builds a results-page address on one of
 * the weighted engine hosts: q= with the phrase, plus a random set of other keys in shuffled
 * order. Some of those keys are decoys whose names also end in "q=". WriteOther writes the other
 * referrer kinds: none, pages of the shop itself, other sites, engine hosts with no query, and a
 * redirect with an empty q=. All chance comes from the caller's stream, so the order of draws here
 * is part of the output for a seed.
 */
#include "referrers.h"

#include "words.h"

#include <string_view>

namespace velliqor::loggen {

namespace {

// The weights sum to 1010. The first host comes up 450/1010 of the time, and the two image hosts
// together 40/1010.
constexpr struct {
    std::uint32_t Weight;
    std::string_view Host;
} kSearchHosts[] = {
    {450, "www.google.com"},     {120, "www.google.de"},    {100, "www.google.co.uk"}, {60, "www.google.fr"},
    {40, "www.google.es"},       {30, "www.google.it"},     {30, "www.google.nl"},     {30, "www.google.com.au"},
    {30, "www.google.ca"},       {20, "www.google.at"},     {20, "www.google.ch"},     {20, "google.com"},
    {20, "images.google.co.uk"}, {20, "images.google.com"}, {10, "www.google.com.br"}, {10, "www.google.se"},
};

constexpr std::string_view kLanguages[] = {"en", "de", "en-GB", "fr", "es", "nl"};
constexpr std::string_view kClients[] = {"firefox-b-d", "safari",    "ms-android-samsung-ss",
                                         "opera",       "ubuntu-sn", "firefox-b-e"};
constexpr std::string_view kSources[] = {"hp", "lnms", "web"};

// Query keys a results page may carry besides q=; the decoys (as_q=, oq=,
// aq=) end in "q=" without being the phrase key.
enum EParam : std::uint8_t {
    kQuery,
    kStart,
    kLanguage,
    kSa,
    kSource,
    kEi,
    kClient,
    kEncoding,
    kNum,
    kOq,
    kAq,
    kAsQ,
    kRlz,
    kViewport,
    kVed,
    kImages,
    kUrl,
    kParamCount
};

std::string_view DrawHost(TRandom& random)
{
    // The sum is computed on the first call. The walk below subtracts each weight until r falls
    // under one.
    static const std::uint32_t total = [] {
        std::uint32_t sum = 0;
        for (const auto& h : kSearchHosts) sum += h.Weight;
        return sum;
    }();
    std::uint32_t r = random.Below(total);
    for (const auto& h : kSearchHosts) {
        if (r < h.Weight) return h.Host;
        r -= h.Weight;
    }
    return kSearchHosts[0].Host;
}

template <std::size_t N>
std::string_view Pick(const std::string_view (&table)[N], TRandom& random)
{
    return table[random.Below(N)];
}

void PutSitePath(TTextOut& out, TRandom& random, bool escaped)
{
    // The escaped slash is for paths placed inside a url= value, where '/' is written as %2F.
    const std::string_view slash = escaped ? "%2F" : "/";
    // Four equally likely shapes: the root, a product with two slug words and a five-digit number
    // (10000..99999), a category, or a blog post.
    switch (random.Below(4)) {
    case 0:
        out.Put(slash);
        break;
    case 1:
        out.Put(slash);
        out.Put("products");
        out.Put(slash);
        out.Put(DrawSlugWord(random));
        out.Put('-');
        out.Put(DrawSlugWord(random));
        out.Put('-');
        out.PutUnsigned(10000 + random.Below(90000));
        break;
    case 2:
        out.Put(slash);
        out.Put("category");
        out.Put(slash);
        out.Put(DrawSlugWord(random));
        break;
    default:
        out.Put(slash);
        out.Put("blog");
        out.Put(slash);
        out.Put(DrawSlugWord(random));
        out.Put('-');
        out.Put(DrawSlugWord(random));
        break;
    }
}

}  // namespace

void PutToken(TTextOut& out, TRandom& random, int length)
{
    // The alphabet has 64 characters, so six bits of a random word pick one.
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::uint64_t bits = random.Next();
    for (int i = 0; i < length; ++i) {
        // The first word serves characters 0..8. After that a fresh word is drawn before every
        // tenth character, so at most 60 of a word's 64 bits are used.
        if (i % 10 == 9) bits = random.Next();
        out.Put(kAlphabet[bits & 63]);
        bits >>= 6;
    }
}

std::string_view DrawSlugWord(TRandom& random)
{
    const auto words = PlainWords();
    return words[random.Below(static_cast<std::uint32_t>(words.size()))];
}

void TReferrers::WriteSearch(TTextOut& out, TRandom& random, std::uint32_t phrase, const TQueryStyle& style,
                             std::int32_t start) const
{
    const std::string_view host = DrawHost(random);
    const bool images = host.starts_with("images.");
    // Image hosts never redirect; the other hosts use /url? 6% of the time.
    const bool redirect = !images && random.Chance(60);

    // Each key is pushed at most once, so count never passes kParamCount, the array's size.
    EParam params[kParamCount];
    int count = 0;
    // q= is always in the list, and the shuffle below decides where it lands.
    params[count++] = kQuery;
    if (start >= 0) params[count++] = kStart;
    if (random.Chance(500)) params[count++] = kLanguage;
    // sa=N goes with a start= page (60%), and sa=X appears without one (10%).
    if (random.Chance(start >= 0 ? 600 : 100)) params[count++] = kSa;
    if (random.Chance(300)) params[count++] = kSource;
    if (random.Chance(400)) params[count++] = kEi;
    if (random.Chance(250)) params[count++] = kClient;
    // A Latin-1 query always gets the encoding keys, so its charset is stated in the address.
    if (style.Charset == ECharset::Latin1 || random.Chance(250)) params[count++] = kEncoding;
    if (random.Chance(50)) params[count++] = kNum;
    if (random.Chance(200)) params[count++] = kOq;
    if (random.Chance(80)) params[count++] = kAq;
    if (random.Chance(40)) params[count++] = kAsQ;
    if (random.Chance(150)) params[count++] = kRlz;
    if (random.Chance(150)) params[count++] = kViewport;
    if (random.Chance(300)) params[count++] = kVed;
    if (images) params[count++] = kImages;
    if (redirect) params[count++] = kUrl;
    // A Fisher-Yates shuffle: each position i swaps with a uniform pick from 0..i.
    for (int i = count - 1; i > 0; --i) {
        const auto j = static_cast<int>(random.Below(static_cast<std::uint32_t>(i + 1)));
        const EParam t = params[i];
        params[i] = params[j];
        params[j] = t;
    }

    // The scheme and every value drawn in the switch come after the shuffle. The values of keys
    // such as ei= or oq= therefore depend on where their keys landed.
    out.Put(random.Chance(920) ? "https://" : "http://");
    out.Put(host);
    out.Put(images ? "/images?" : redirect ? "/url?" : "/search?");
    for (int i = 0; i < count; ++i) {
        if (i > 0) out.Put('&');
        switch (params[i]) {
        case kQuery:
            out.Put("q=");
            phrases_.WriteQueryValue(out, phrase, style);
            break;
        case kStart:
            out.Put("start=");
            out.PutUnsigned(static_cast<std::uint32_t>(start));
            break;
        case kLanguage:
            out.Put("hl=");
            out.Put(Pick(kLanguages, random));
            break;
        case kSa:
            out.Put(start >= 0 ? "sa=N" : "sa=X");
            break;
        case kSource:
            out.Put("source=");
            out.Put(Pick(kSources, random));
            break;
        case kEi:
            out.Put("ei=");
            PutToken(out, random, 22);
            break;
        case kClient:
            out.Put("client=");
            out.Put(Pick(kClients, random));
            break;
        case kEncoding:
            // Writes both ie= and oe=, naming the same charset.
            out.Put(style.Charset == ECharset::Latin1 ? "ie=ISO-8859-1&oe=ISO-8859-1" : "ie=UTF-8&oe=UTF-8");
            break;
        case kNum:
            out.Put("num=");
            out.PutUnsigned(random.Chance(500) ? 20 : 100);
            break;
        case kOq:
            out.Put("oq=");
            // A decoy: the first 1..12 escaped characters of the same phrase, under oq=.
            phrases_.WritePrefix(out, phrase, 1 + random.Below(12));
            break;
        case kAq:
            // aq= and aqi= get values, and aql= is left empty.
            out.Put("aq=f&aqi=g10&aql=");
            break;
        case kAsQ: {
            out.Put("as_q=");
            // Another decoy: a uniformly chosen phrase, possibly the same one, in the default
            // style under as_q=.
            const std::uint32_t other = random.Below(phrases_.Size());
            phrases_.WriteQueryValue(out, other, TQueryStyle{});
            break;
        }
        case kRlz:
            out.Put("rlz=1C1GCEU_enUS");
            out.PutUnsigned(900 + random.Below(200));
            out.Put("US");
            out.PutUnsigned(900 + random.Below(200));
            break;
        case kViewport:
            out.Put("biw=");
            // Widths run 1280..1912 in steps of 8, and heights 600..996 in steps of 4.
            out.PutUnsigned(1280 + 8 * random.Below(80));
            out.Put("&bih=");
            out.PutUnsigned(600 + 4 * random.Below(100));
            break;
        case kVed:
            out.Put("ved=0ahUKEwi");
            PutToken(out, random, 40);
            break;
        case kImages:
            out.Put("tbm=isch");
            break;
        case kUrl:
            out.Put("url=https%3A%2F%2Fshop.example.com");
            PutSitePath(out, random, true);
            out.Put("&usg=AOvVaw");
            PutToken(out, random, 22);
            break;
        // This key is never pushed; the case lets the switch cover every enumerator.
        case kParamCount:
            break;
        }
    }
}

void TReferrers::WriteOther(TTextOut& out, TRandom& random, EOtherReferrer kind) const
{
    switch (kind) {
    case EOtherReferrer::Direct:
        out.Put('-');
        return;
    case EOtherReferrer::Internal:
        out.Put("https://shop.example.com");
        PutSitePath(out, random, false);
        return;
    case EOtherReferrer::OtherSite: {
        // The phrase is drawn before the site, so the draw is spent even for sites that do not use
        // it.
        const auto phrase = random.Below(phrases_.Size());
        // Eight equally likely sites. The first three carry a phrase in the default style under
        // their own query key, q= or p=.
        switch (random.Below(8)) {
        case 0:
            out.Put("https://www.bing.com/search?q=");
            phrases_.WriteQueryValue(out, phrase, TQueryStyle{});
            out.Put("&form=QBLH&sp=-1&ghc=1&lq=0");
            return;
        case 1:
            out.Put("https://duckduckgo.com/?q=");
            phrases_.WriteQueryValue(out, phrase, TQueryStyle{});
            out.Put("&t=h_&ia=web");
            return;
        case 2:
            out.Put("https://search.yahoo.com/search?p=");
            phrases_.WriteQueryValue(out, phrase, TQueryStyle{});
            out.Put("&fr=yfp-t&fp=1");
            return;
        case 3:
            out.Put("https://t.co/");
            PutToken(out, random, 10);
            return;
        case 4:
            out.Put("https://www.reddit.com/r/");
            out.Put(DrawSlugWord(random));
            out.Put("/comments/");
            PutToken(out, random, 7);
            out.Put('/');
            return;
        case 5:
            out.Put("https://l.facebook.com/l.php?u=https%3A%2F%2Fshop.example.com%2F&h=AT");
            PutToken(out, random, 30);
            return;
        case 6:
            out.Put("https://www.pinterest.com/");
            return;
        default:
            out.Put("https://news.ycombinator.com/item?id=");
            out.PutUnsigned(40000000 + random.Below(3000000));
            return;
        }
    }
    case EOtherReferrer::HostWithoutQuery:
        // Cases 0 and 1 share the first host, so it is chosen 2 times in 6, and each other target
        // 1 in 6.
        switch (random.Below(6)) {
        case 0:
        case 1:
            out.Put("https://www.google.com/");
            return;
        case 2:
            out.Put("https://www.google.de/");
            return;
        case 3:
            out.Put("https://www.google.co.uk/");
            return;
        case 4:
            out.Put("android-app://com.google.android.googlequicksearchbox/");
            return;
        default:
            out.Put("https://news.google.com/articles/CBMi");
            PutToken(out, random, 60);
            out.Put("?hl=en-US&gl=US&ceid=US%3Aen");
            return;
        }
    case EOtherReferrer::EmptyQuery:
        // A redirect with q= present but empty; cd= is a position from 1 to 20.
        out.Put("https://www.google.com/url?sa=t&rct=j&q=&esrc=s&source=web&cd=");
        out.PutUnsigned(1 + random.Below(20));
        out.Put("&ved=2ahUKEwi");
        PutToken(out, random, 40);
        out.Put("&url=https%3A%2F%2Fshop.example.com");
        PutSitePath(out, random, true);
        out.Put("&usg=AOvVaw");
        PutToken(out, random, 22);
        return;
    }
}

}  // namespace velliqor::loggen
