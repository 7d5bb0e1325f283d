#include "engine/textsearch.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace velliqor {
namespace {

// Both searches must agree with the obvious byte loop at every offset and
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
        for (const std::string& needle : needles) {
            const std::size_t at = hay.find(needle, from);
            EXPECT_EQ(FindText(begin, end, needle) - hay.data(),
                      static_cast<std::ptrdiff_t>(at == std::string::npos ? hay.size() : at))
                << "'" << hay << "' from " << from << " for " << needle;
        }
    }
}

}  // namespace
}  // namespace velliqor
