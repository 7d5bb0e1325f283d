#include "engine/referrers/searchengines.h"
#include "engine/scan/hostsearch.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <random>
#include <string>
#include <string_view>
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
std::size_t FirstOfAny(std::string_view hay, std::size_t from, const std::vector<std::string>& texts)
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
        {"shop.example.com", "google."},
        {"s", "google."},
        {"google.", "\xE7"},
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
    const THostSearch presets(PresetHosts());
    // A row's host and a site's, searched as a pair.
    const THostSearch pair({"google.", "shop.example.com"});
    for (const THostSearch::TMethod method : Methods()) {
        for (const std::string host : {"google.", "so.com/s?", "search.daum.net", "shop.example.com"}) {
            const THostSearch& search = host == "shop.example.com" ? pair : presets;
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

// TAhead answers every ask as Find does: asks from rising places (and now
// and then an earlier one) that end short of the bytes covered, asks beyond
// them, in data dense with candidates and in long stretches without any,
// across its blocks and its masked first and last steps; and after the
// bytes covered change in place, which it must not answer from the blocks
// it tested before.
TEST(HostSearch, AheadAnswersAsFind)
{
    std::mt19937 random(13);
    std::string hay(9000, ' ');  // one buffer throughout: its bytes change in place
    for (const std::vector<std::string>& texts : TextSets()) {
        std::string alphabet("\n ?=&\0\x80", 7);
        for (const std::string& text : texts) alphabet += text;
        const THostSearch search(texts);
        THostSearch::TAhead ahead;
        for (int round = 0; round < 24; ++round) {
            const bool dense = round % 2 == 0;
            const std::size_t length = random() % hay.size();
            for (std::size_t i = 0; i < length; ++i) hay[i] = dense ? alphabet[random() % alphabet.size()] : 'x';
            for (int put = static_cast<int>(random() % 6); put > 0 && length > 0; --put) {
                const std::string& text = texts[random() % texts.size()];
                const std::size_t at = random() % length;
                hay.replace(at, std::min(text.size(), length - at), text, 0, std::min(text.size(), length - at));
            }
            const std::size_t begin = std::min<std::size_t>(random() % 70, length);
            ahead.Cover(search, hay.data() + begin, hay.data() + length);
            for (std::size_t from = begin; from <= length;) {
                const std::size_t end = random() % 4 == 0 ? length : std::min(length, from + random() % 700);
                const std::size_t ask = random() % 8 == 0 && from > begin ? from - random() % (from - begin) : from;
                const std::string_view covered(hay.data(), end);
                EXPECT_EQ(ahead.Find(hay.data() + ask, hay.data() + end) - hay.data(),
                          static_cast<std::ptrdiff_t>(FirstOfAny(covered, ask, texts)))
                    << "from " << ask << " to " << end << " of " << begin << ".." << length << ", " << texts.size()
                    << " texts, first " << texts[0] << (dense ? ", dense" : ", sparse");
                from += 1 + random() % 300;
            }
            // Before the bytes covered and past them: Find's own answers.
            const std::size_t before = begin > 0 ? begin - 1 : 0;
            const std::size_t past = std::min(hay.size(), length + 1 + random() % 100);
            EXPECT_EQ(ahead.Find(hay.data() + before, hay.data() + past) - hay.data(),
                      static_cast<std::ptrdiff_t>(FirstOfAny(std::string_view(hay.data(), past), before, texts)));
        }
    }
}

// TAhead reads no byte outside the bytes covered, though its blocks begin
// at the 64-byte boundary before them and run past their end: here they
// lie right after and right before a page that cannot be read.
TEST(HostSearch, AheadReadsOnlyTheBytesCovered)
{
    const auto page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void* mapped = mmap(nullptr, 3 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    char* const pages = static_cast<char*>(mapped);
    ASSERT_EQ(mprotect(pages, page, PROT_NONE), 0);
    ASSERT_EQ(mprotect(pages + 2 * page, page, PROT_NONE), 0);
    const std::vector<std::string> texts = PresetHosts();
    const THostSearch search(texts);
    THostSearch::TAhead ahead;
    for (const std::size_t length : {std::size_t{1}, std::size_t{66}, std::size_t{300}, page}) {
        for (const bool atPageStart : {true, false}) {
            char* const begin = atPageStart ? pages + page : pages + 2 * page - length;
            std::string bytes(length, 'x');
            bytes.replace(0, std::min<std::size_t>(7, length), "google.", 0, std::min<std::size_t>(7, length));
            if (length >= 20) bytes.replace(length - 12, 8, "bing.com");
            std::copy(bytes.begin(), bytes.end(), begin);
            ahead.Cover(search, begin, begin + static_cast<std::ptrdiff_t>(length));
            for (std::size_t from = 0; from <= length; from += from < 80 || from + 80 > length ? 1 : 61) {
                EXPECT_EQ(
                    ahead.Find(begin + static_cast<std::ptrdiff_t>(from), begin + static_cast<std::ptrdiff_t>(length)) -
                        begin,
                    static_cast<std::ptrdiff_t>(FirstOfAny(bytes, from, texts)))
                    << "from " << from << " of " << length << (atPageStart ? " at a page's start" : " at a page's end");
            }
        }
    }
    munmap(mapped, 3 * page);
}

TEST(HostSearch, NoTextsFindNothing)
{
    const std::string hay = "www.google.com/search?q=x";
    EXPECT_EQ(THostSearch().Find(hay.data(), hay.data() + hay.size()), hay.data() + hay.size());
}

}  // namespace
}  // namespace velliqor
