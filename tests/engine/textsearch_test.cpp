#include "engine/scan/textsearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>

namespace velliqor {
namespace {

// Every search must agree with the obvious byte loop at every offset and
// length, so every vector step and every tail is crossed.
TEST(TextSearch, AgreesWithAPlainSearchAtEveryAlignment)
{
    std::mt19937 random(11);
    const std::string alphabet = "go.gle\r\n q=&";
    const std::string needles[] = {"google.", "q=", "start=", "g", "gg", "google.google."};
    for (int round = 0; round < 3000; ++round) {
        std::string hay(random() % 150, ' ');
        for (char& c : hay) c = alphabet[random() % alphabet.size()];
        if (random() % 2 == 0 && hay.size() > 7) hay.replace(random() % (hay.size() - 7), 7, "google.");
        const std::size_t from = hay.empty() ? 0 : random() % (hay.size() + 1);
        const char* begin = hay.data() + from;
        const char* end = hay.data() + hay.size();

        const std::size_t lineBreak = hay.find_first_of("\r\n", from);
        EXPECT_EQ(FindLineBreak(begin, end) - hay.data(),
                  static_cast<std::ptrdiff_t>(lineBreak == std::string::npos ? hay.size() : lineBreak));
        const std::size_t lastBreak = hay.find_last_of("\r\n");
        EXPECT_EQ(FindLastLineBreak(begin, end),
                  lastBreak == std::string::npos || lastBreak < from ? nullptr : hay.data() + lastBreak)
            << "'" << hay << "' from " << from;
        for (const std::string& needle : needles) {
            const std::size_t at = hay.find(needle, from);
            EXPECT_EQ(FindText(begin, end, needle) - hay.data(),
                      static_cast<std::ptrdiff_t>(at == std::string::npos ? hay.size() : at))
                << "'" << hay << "' from " << from << " for " << needle;
        }
    }
}

// The places of the second text that a filter passes over are no hits: the
// search goes on past them, in one call, to the first text or to a place
// it accepts, at every alignment; the filter is asked with the search's
// own start and end.
TEST(TextSearch, EitherTextStopsWhereTheFilterSays)
{
    struct TAsked {
        const char* begin = nullptr;
        const char* end = nullptr;
    };
    // Accepts a place of the host followed by '?'.
    const auto query = [](const void* context, const char* begin, const char* at, const char* end) {
        auto& asked = *static_cast<TAsked*>(const_cast<void*>(context));
        EXPECT_EQ(begin, asked.begin);
        EXPECT_EQ(end, asked.end);
        const char* after = at + 12;
        return after < end && *after == '?';
    };
    std::mt19937 random(5);
    const std::string host = "shop.example";
    const std::string pieces[] = {host + "/a", host + "?q=x", "google.", "goo", "shop.", "xx", "\n"};
    for (int round = 0; round < 3000; ++round) {
        std::string hay;
        const std::size_t length = random() % 260;
        while (hay.size() < length) hay += pieces[random() % std::size(pieces)];
        const std::size_t from = random() % (hay.size() + 1);
        TAsked asked{hay.data() + from, hay.data() + hay.size()};
        // The obvious way: the first "google." or host followed by '?'.
        std::size_t expected = std::min(hay.find("google.", from), hay.find(host + "?", from));
        if (expected == std::string::npos) expected = hay.size();
        EXPECT_EQ(FindEitherText(asked.begin, asked.end, "google.", host, {query, &asked}) - hay.data(),
                  static_cast<std::ptrdiff_t>(expected))
            << "'" << hay << "' from " << from;
        const std::size_t either = std::min(hay.find("google.", from), hay.find(host, from));
        EXPECT_EQ(FindEitherText(asked.begin, asked.end, "google.", host) - hay.data(),
                  static_cast<std::ptrdiff_t>(either == std::string::npos ? hay.size() : either));
    }
}

// With QueryAfter, and searched alone, only places of the host that begin
// an address with a query are asked about or found: paths of every length, short and longer
// than a vector step or two, ports, a '"' or '#' ending them, hosts before
// them that the filter refuses, and the first text among them, at every
// alignment.
TEST(TextSearch, EitherTextWithQueryAfterFindsOnlyAddressesWithAQuery)
{
    // Accepts a place of the host that "//" comes before.
    const auto afterSlashes = [](const void*, const char* begin, const char* at, const char*) {
        return at - begin >= 2 && at[-1] == '/' && at[-2] == '/';
    };
    std::mt19937 random(17);
    const std::string host = "shop.example.com";
    const std::string path(70, 'p');
    const std::string pieces[] = {"\"https://" + host + "/a\"",
                                  "\"https://" + host + "/s?q=x\"",
                                  "//" + host + ":8080/x?y",
                                  "//" + host + "?q",
                                  "//" + host + "/" + path + "?q",
                                  "//" + host + "/" + path + path + "?q",
                                  "//" + host + "/" + path + path + "\"",
                                  "//" + host + "/a#b?c",
                                  "//" + host + "/" + host + "/" + host + "/" + host + "/" + host + "?q",
                                  "x" + host + "/?q",
                                  host + "/?q",
                                  "//" + host + ".net/?q",
                                  "google.",
                                  "?",
                                  "\"",
                                  " ",
                                  "\n",
                                  "shop.ex"};
    for (int round = 0; round < 4000; ++round) {
        std::string hay;
        const std::size_t length = random() % 500;
        while (hay.size() < length) hay += pieces[random() % std::size(pieces)];
        const std::size_t from = random() % (hay.size() + 1);
        const char* begin = hay.data() + from;
        const char* end = hay.data() + hay.size();
        // The obvious way: every place, the last first.
        std::size_t query = hay.size();
        std::size_t slashed = hay.size();
        std::size_t hostAlone = hay.size();
        for (std::size_t at = hay.size(); at-- > from;) {
            const bool google = hay.compare(at, 7, "google.") == 0;
            const bool hostQuery =
                hay.compare(at, host.size(), host) == 0 && QueryAfterHost(hay.data() + at + host.size(), end);
            const bool hostSlashed = hostQuery && afterSlashes(nullptr, begin, hay.data() + at, end);
            if (google || hostQuery) query = at;
            if (google || hostSlashed) slashed = at;
            if (hostSlashed) hostAlone = at;
        }
        EXPECT_EQ(FindEitherText(begin, end, "google.", host, {nullptr, nullptr, true}) - hay.data(),
                  static_cast<std::ptrdiff_t>(query))
            << "'" << hay << "' from " << from;
        EXPECT_EQ(FindEitherText(begin, end, "google.", host, {afterSlashes, nullptr, true}) - hay.data(),
                  static_cast<std::ptrdiff_t>(slashed))
            << "'" << hay << "' from " << from;
        EXPECT_EQ(FindHostWithQuery(begin, end, host, {afterSlashes, nullptr, false}) - hay.data(),
                  static_cast<std::ptrdiff_t>(hostAlone))
            << "'" << hay << "' from " << from;
    }
}

// One address of the host at every place of a few vector steps, its path
// short, running into the next step, or past it too, and its query there or
// not: behind another address of the host without a query, which must be
// passed over, the search finds it exactly where a query follows it.
TEST(TextSearch, FindsAnAddressWithAQueryWhereverItsPathEnds)
{
    const std::string host = "shop.example.com";
    const std::string passedOver = "\"https://" + host + "/" + std::string(90, 'a') + "\" ";
    for (const std::size_t pathLength : {0, 30, 60, 100, 150}) {
        for (const bool withQuery : {true, false}) {
            for (std::size_t at = 0; at < 200; ++at) {
                const std::string address =
                    "//" + host + "/" + std::string(pathLength, 'p') + (withQuery ? "?q" : "\"");
                const std::string hay = passedOver + std::string(at, 'x') + address + std::string(150, 'x');
                const char* end = hay.data() + hay.size();
                const char* expected = withQuery ? hay.data() + passedOver.size() + at + 2 : end;
                EXPECT_EQ(FindEitherText(hay.data(), end, "google.", host, {nullptr, nullptr, true}), expected)
                    << "path " << pathLength << " at " << at;
                EXPECT_EQ(FindHostWithQuery(hay.data(), end, host, {}), expected)
                    << "path " << pathLength << " at " << at;
            }
        }
    }
}

// One break, or one hit, alone at every place in data of every length up to
// a few vectors, from several starts: every block step, block boundary and
// tail shorter than a vector must find it, and nothing before the start or
// from the end on: the data lies between breaks, and is followed by the
// rest of a hit that begins in its last byte.
TEST(TextSearch, FindsALoneHitAtEveryPlace)
{
    const std::string needle = "google.";
    for (std::size_t offset = 0; offset < 4; ++offset) {
        for (std::size_t length = 0; length <= 200; ++length) {
            for (std::size_t at = 0; at <= length; ++at) {
                const bool any = at < length;
                std::string data(length, 'x');
                if (any) data[at] = at % 2 == 0 ? '\n' : '\r';
                std::string buffer = std::string(offset, '\n') + data + "\n";
                const char* begin = buffer.data() + offset;
                const char* end = begin + length;
                EXPECT_EQ(FindLineBreak(begin, end), begin + at) << "length " << length << " at " << at;
                EXPECT_EQ(FindLastLineBreak(begin, end), any ? begin + at : nullptr)
                    << "length " << length << " at " << at;

                // Candidates (first and last byte match) every seven bytes.
                for (std::size_t i = 0; i < length; ++i) data[i] = i % 7 == 6 ? '.' : 'g';
                const bool fits = at + needle.size() <= length;
                if (fits) data.replace(at, needle.size(), needle);
                if (!fits && length > 0) data.back() = 'g';
                buffer = needle + std::string(offset, ' ') + data + needle.substr(1);
                begin = buffer.data() + needle.size() + offset;
                end = begin + length;
                EXPECT_EQ(FindText(begin, end, needle), fits ? begin + at : end) << "length " << length << " at " << at;
            }
        }
    }
}

// Where a run of blanks ends: every byte value, alone among blanks of each
// kind, at every place of a buffer of several eight-byte words.
TEST(TextSearch, FindsTheEndOfARunOfBlanks)
{
    for (const char blank : {'\0', ' ', '\t', '\x1F'}) {
        for (int value = 0; value < 256; ++value) {
            const char c = static_cast<char>(value);
            const bool ends = value > 0x20 || c == '\n' || c == '\r';
            for (std::size_t at = 0; at < 21; ++at) {
                std::string text(21, blank);
                text[at] = c;
                const char* begin = text.data();
                const char* end = begin + text.size();
                EXPECT_EQ(FindTextOrBreak(begin, end), ends ? begin + at : end) << value << " at " << at;
                EXPECT_EQ(FindLastTextOrBreak(begin, end), ends ? begin + at : nullptr) << value << " at " << at;
            }
        }
    }
    const std::string both = "x" + std::string(30, ' ') + "y";
    EXPECT_EQ(FindTextOrBreak(both.data(), both.data() + both.size()), both.data());
    EXPECT_EQ(FindLastTextOrBreak(both.data(), both.data() + both.size()), both.data() + both.size() - 1);
}

}  // namespace
}  // namespace velliqor
