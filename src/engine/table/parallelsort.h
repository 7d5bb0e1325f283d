#pragma once
// Sorts a large range on two threads: each sorts one half, and the halves
// are merged as the elements are handed on, so no second copy of the range
// is made. The table and the view sort 100,000s of entries once a load is
// done, when the other core has nothing left to do.

#include "base/sidetask.h"

#include <algorithm>
#include <cstddef>
#include <thread>

namespace velliqor {

// Sorts [begin, end) by `before`, then calls put(element) for each element
// in order.
template <class Iterator, class Before, class Put>
void SortAndHandOn(Iterator begin, Iterator end, Before before, Put put)
{
    // Below this a second thread costs more than it saves.
    constexpr std::ptrdiff_t kTwoThreadsFrom = 1 << 15;
    const std::ptrdiff_t size = end - begin;
    Iterator middle = end;
    if (size >= kTwoThreadsFrom && std::jthread::hardware_concurrency() >= 2) {
        middle = begin + size / 2;
        TSideTask other;
        // No thread to be had: this one sorts that half too.
        if (!other.TryStart([=] { std::sort(begin, middle, before); })) std::sort(begin, middle, before);
        std::sort(middle, end, before);
        other.Wait();
    } else {
        std::sort(begin, end, before);
    }
    Iterator a = begin;
    Iterator b = middle;
    while (a != middle && b != end) put(before(*b, *a) ? *b++ : *a++);
    while (a != middle) put(*a++);
    while (b != end) put(*b++);
}

}  // namespace velliqor
