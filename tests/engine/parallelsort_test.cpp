#include "engine/table/parallelsort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace velliqor {
namespace {

// Around the size from which two threads sort, and inputs that leave either
// half holding the largest elements, so that each half's rest is handed on.
TEST(SortAndHandOn, HandsOnWhatASortGivesAtEverySizeAndOrder)
{
    std::mt19937 random(5);
    for (const std::size_t size : {0, 1, 2, 1000, 32767, 32768, 32769, 100001}) {
        for (const std::string order : {"ascending", "descending", "random", "few values"}) {
            SCOPED_TRACE(order + ", " + std::to_string(size));
            std::vector<int> values(size);
            for (std::size_t i = 0; i < size; ++i) {
                const int n = static_cast<int>(i);
                values[i] = order == "ascending"    ? n
                            : order == "descending" ? -n
                            : order == "random"     ? static_cast<int>(random())
                                                    : static_cast<int>(random() % 3);
            }
            std::vector<int> expected = values;
            std::sort(expected.begin(), expected.end());

            std::vector<int> handedOn;
            SortAndHandOn(values.begin(), values.end(), std::less<int>(), [&](int v) { handedOn.push_back(v); });
            ASSERT_EQ(handedOn, expected);
        }
    }
}

}  // namespace
}  // namespace velliqor
