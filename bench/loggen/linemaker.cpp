/*
 * Builds one Combined Log Format line per call from a single random stream: client address, time
 * stamp, request, referrer and user agent, in that order. Every choice draws from random_ in a
 * fixed sequence, so moving, adding or dropping a draw changes every later byte for the same seed.
 * A set share of lines gets a results-page referrer with a phrase drawn by popularity. The other
 * lines get a crawler or another referrer kind, and the optional tally hears about the lines it
 * counts.
 */
#include "linemaker.h"

#include "agents.h"
#include "requests.h"
#include "tally.h"
#include "textout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace velliqor::loggen {

// Members start in declaration order, so the phrase book is built after the vocabulary, and the
// referrers and popularity after the phrase book. searchPerMillion_ is the percent times 10000, so
// 10% gives 100000. stepSpan_ is twice the mean plus one, so a mean of 8 gives steps of 0..16.
TLineMaker::TLineMaker(const TLogShape& shape)
    : phrases_(vocabulary_, std::max<std::uint32_t>(shape.Phrases, 1)),
      referrers_(phrases_),
      popularity_(phrases_.Size(), shape.ZipfExponent),
      random_(shape.Seed),
      searchPerMillion_(
          static_cast<std::uint32_t>(std::llround(std::clamp(shape.SearchPercent, 0.0, 100.0) * 10000.0))),
      stepSpan_(static_cast<std::uint32_t>(std::min<std::uint64_t>(shape.MeanStepMilliseconds * 2 + 1, UINT32_MAX)))
{
}

std::int32_t TLineMaker::DrawStart()
{
    // The first page mostly comes without start=; later pages are ever rarer.
    const std::uint32_t r = random_.Below(1000);
    // 45% of searches carry no start= and 3% carry start=0. The rest begin at page 1 and move to
    // each next page with a 45% chance, up to page 60, which gives start=10..600.
    if (r < 450) return -1;
    if (r < 480) return 0;
    std::int32_t page = 1;
    while (page < 60 && random_.Chance(450)) ++page;
    return page * 10;
}

TQueryStyle TLineMaker::DrawStyle(std::uint32_t phrase)
{
    TQueryStyle style;
    // The 12% draw is made only for accented phrases, because only they differ in Latin-1; the
    // short-circuit also keeps the stream unchanged for the other phrases.
    if (phrases_.IsAccented(phrase) && random_.Chance(120)) style.Charset = ECharset::Latin1;
    const std::uint32_t r = random_.Below(1000);
    style.LetterCase = r < 880 ? ELetterCase::Lower : r < 960 ? ELetterCase::Title : ELetterCase::Upper;
    style.PercentBlank = random_.Chance(150);
    style.TrailingBlank = random_.Chance(10);
    return style;
}

std::size_t TLineMaker::Make(char* const start)
{
    TTextOut out{start};
    clock_.AdvanceMilliseconds(random_.Below(stepSpan_));

    const bool search = random_.Below(1000000) < searchPerMillion_;
    EOtherReferrer other = EOtherReferrer::Direct;
    const TCrawler* crawler = nullptr;
    if (!search) {
        // Of the non-search lines, 10% are crawlers, 46% direct, 24% internal, 10% from another
        // site, 8% from an engine host without a query, and 2% carry an empty query.
        const std::uint32_t r = random_.Below(1000);
        if (r < 100) {
            crawler = &DrawCrawler(random_);
        } else if (r < 560) {
            other = EOtherReferrer::Direct;
        } else if (r < 800) {
            other = EOtherReferrer::Internal;
        } else if (r < 900) {
            other = EOtherReferrer::OtherSite;
        } else if (r < 980) {
            other = EOtherReferrer::HostWithoutQuery;
        } else {
            other = EOtherReferrer::EmptyQuery;
        }
    }

    if (crawler != nullptr) {
        const std::uint64_t bits = random_.Next();
        out.Put(crawler->AddressPrefix);
        out.PutUnsigned(bits & 255);
        out.Put('.');
        // The last octet is 1..254, which leaves out 0 and 255.
        out.PutUnsigned(1 + ((bits >> 8) % 254));
    } else {
        WriteClientAddress(out, random_);
    }
    out.Put(" - - [");
    out.Put(clock_.Stamp());
    out.Put("] ");
    const bool plainReferrer =
        crawler != nullptr || other == EOtherReferrer::Direct || other == EOtherReferrer::Internal;
    WriteRequest(out, random_,
                 crawler != nullptr ? ERequester::Crawler
                 : plainReferrer    ? ERequester::Person
                                    : ERequester::PersonNoSearch);
    out.Put(" \"");

    if (search) {
        // The popularity draw is shifted down by one to index the phrase book.
        const std::uint32_t phrase = popularity_.Draw(random_) - 1;
        const std::int32_t position = DrawStart();
        const TQueryStyle style = DrawStyle(phrase);
        referrers_.WriteSearch(out, random_, phrase, style, position);
        if (tally_ != nullptr) {
            tally_->Search(phrase, style.Charset == ECharset::Latin1, position);
        }
    } else if (crawler != nullptr) {
        out.Put('-');
        // A crawler line has no referrer. An agent that carries the engine's host text still puts
        // that text on the line, so the tally counts it as host without phrase.
        if (tally_ != nullptr && crawler->Agent.find("google.") != std::string_view::npos) {
            tally_->HostWithoutPhrase();
        }
    } else {
        referrers_.WriteOther(out, random_, other);
        if (tally_ != nullptr && (other == EOtherReferrer::HostWithoutQuery || other == EOtherReferrer::EmptyQuery)) {
            tally_->HostWithoutPhrase();
        }
    }

    out.Put("\" \"");
    out.Put(crawler != nullptr ? crawler->Agent : DrawBrowserAgent(random_));
    out.Put("\"\n");
    return static_cast<std::size_t>(out.Cursor - start);
}

}  // namespace velliqor::loggen
