#include "engine/hostsearch.h"
#include "engine/searchengines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace velliqor {
namespace {

std::vector<std::string> PresetHosts()
{
    std::vector<std::string> hosts;
    for (const TSearchEngine& row : SearchEngineTable()) hosts.push_back(row.Host);
    return hosts;
}

// The first start of any text at or after `from`, the obvious way.
std::size_t FirstOfAny(const std::string& hay, std::size_t from, const std::vector<std::string>& texts)
{
    std::size_t first = hay.size();
    for (const std::string& text : texts) first = std::min(first, std::min(hay.find(text, from), hay.size()));
    return first;
}

// Sets of texts that take every path: one text, the presets (more
// fingerprints than buckets), texts sharing a fingerprint or shorter than
// it, one of them a prefix of another, texts whose bytes are 64 or 128
// apart (which a table by a byte's low bits cannot tell apart) or above
// 127, and more fingerprints than the vector tables hold.
std::vector<std::vector<std::string>> TextSets()
{
    std::vector<std::string> many;
    for (char a = 'a'; a <= 'z'; ++a) {
        many.push_back(std::string{a, 'o', '.'});
        many.push_back(std::string{'s', a, 'x', 'y'});
    }
    return {
        {"google."},
        PresetHosts(),
        {"google.", "bing.com"},
        {"search.yahoo.", "search.aol.", "search.naver.com", "se"},
        {"g", "go", "goo", "google.", "o."},
        {"so.com/s?", "sogou.com", "s"},
        {"google.", "google."},
        {"google.", "\xE7oogle.", "'//'le.", "b\xFC.de", "\xC3\xA9"},
        many,
    };
}

// Every way of searching that this processor (and VELLIQOR_SIMD) allows.
std::vector<THostSearch::TMethod> Methods()
{
    std::vector<THostSearch::TMethod> methods;
    for (const THostSearch::TMethod method : {THostSearch::TMethod::Scalar, THostSearch::TMethod::Avx2,
                                              THostSearch::TMethod::Avx512, THostSearch::TMethod::Avx512Vbmi}) {
        if (method <= THostSearch::BestMethod()) methods.push_back(method);
    }
    return methods;
}

// Every set must agree with the plain search, at every start, over data
// made of the texts' own bytes, so that the filters let many near misses
// through and every vector step and tail is crossed; by every method.
TEST(HostSearch, AgreesWithAPlainSearchForEverySetOfTexts)
{
    for (const THostSearch::TMethod method : Methods()) {
        std::mt19937 random(7);
        for (const std::vector<std::string>& texts : TextSets()) {
            // A zero byte too: the last step reads zeros past the end.
            std::string alphabet("\n ?=&\0\x80", 7);
            for (const std::string& text : texts) alphabet += text;
            const THostSearch search(texts);
            for (int round = 0; round < 600; ++round) {
                std::string hay(random() % 300, ' ');
                for (char& c : hay) c = alphabet[random() % alphabet.size()];
                for (int put = static_cast<int>(random() % 3); put > 0 && !hay.empty(); --put) {
                    const std::string& text = texts[random() % texts.size()];
                    hay.replace(random() % hay.size(), text.size(), text);
                }
                const std::size_t from = random() % (hay.size() + 1);
                const char* found = search.FindBy(method, hay.data() + from, hay.data() + hay.size());
                EXPECT_EQ(found - hay.data(), static_cast<std::ptrdiff_t>(FirstOfAny(hay, from, texts)))
                    << "'" << hay << "' from " << from << " with " << texts.size() << " texts, first " << texts[0]
                    << ", method " << static_cast<int>(method);
            }
        }
    }
}

// One host alone at every place of data of every length up to a few
// vectors, past the several steps that the widest search tests at once:
// every step, boundary and tail finds it, and a host cut off by the end is
// not found though its bytes go on in memory.
TEST(HostSearch, FindsALoneHostAtEveryPlaceAndNoneCutOffByTheEnd)
{
    const THostSearch search(PresetHosts());
    for (const THostSearch::TMethod method : Methods()) {
        for (const std::string host : {"google.", "so.com/s?", "search.daum.net"}) {
            for (std::size_t length = 0; length <= 330; ++length) {
                for (std::size_t at = 0; at <= length; ++at) {
                    std::string buffer(length, 'x');
                    buffer.insert(at, host);
                    const char* begin = buffer.data();
                    const char* end = begin + length;
                    const bool whole = at + host.size() <= length;
                    EXPECT_EQ(search.FindBy(method, begin, end), whole ? begin + at : end)
                        << host << " at " << at << " of " << length << ", method " << static_cast<int>(method);
                }
            }
        }
    }
}

// TFirstPlaces gives every text's first start, by its place in the list
// given, repeats included, past the 64 texts it keeps from its one pass too,
// whichever order the places are asked in.
TEST(HostSearch, TellsWhereEachTextFirstStarts)
{
    std::vector<std::vector<std::string>> sets = TextSets();
    std::vector<std::string> beyond64;
    for (char a = 'a'; a <= 'z'; ++a) {
        for (const char b : {'x', 'y', 'z'}) beyond64.push_back(std::string{a, b, '.'});
    }
    sets.push_back(beyond64);
    std::mt19937 random(11);
    for (const std::vector<std::string>& texts : sets) {
        std::string alphabet("\n ?=&", 5);
        for (const std::string& text : texts) alphabet += text;
        const THostSearch search(texts);
        for (int round = 0; round < 300; ++round) {
            std::string hay(random() % 200, ' ');
            for (char& c : hay) c = alphabet[random() % alphabet.size()];
            for (int put = static_cast<int>(random() % 4); put > 0 && !hay.empty(); --put) {
                const std::string& text = texts[random() % texts.size()];
                hay.replace(random() % hay.size(), text.size(), text);
            }
            const std::size_t from = random() % (hay.size() + 1);
            std::vector<std::size_t> order(texts.size());
            for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
            if (round % 2 == 1) std::shuffle(order.begin(), order.end(), random);
            THostSearch::TFirstPlaces places(search, hay.data() + from, hay.data() + hay.size());
            for (const std::size_t i : order) {
                const std::size_t expected = std::min(hay.find(texts[i], from), hay.size());
                EXPECT_EQ(places.Of(i) - hay.data(), static_cast<std::ptrdiff_t>(expected))
                    << "'" << hay << "' from " << from << " text " << i << " '" << texts[i] << "' of " << texts.size();
            }
        }
    }
}

TEST(HostSearch, NoTextsFindNothing)
{
    const std::string hay = "www.google.com/search?q=x";
    EXPECT_EQ(THostSearch().Find(hay.data(), hay.data() + hay.size()), hay.data() + hay.size());
}

}  // namespace
}  // namespace velliqor
