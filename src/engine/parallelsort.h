#pragma once
// Sorts a large range on two threads: each sorts one half, then the halves
// are merged. The table and the view sort 100,000s of entries once a load
// is done, when the other core has nothing left to do.

#include <algorithm>
#include <cstddef>
#include <system_error>
#include <thread>

namespace velliqor {

template <class Iterator, class Before>
void ParallelSort(Iterator begin, Iterator end, Before before)
{
    // Below this a second thread costs more than it saves.
    constexpr std::ptrdiff_t kTwoThreadsFrom = 1 << 15;
    const std::ptrdiff_t size = end - begin;
    if (size < kTwoThreadsFrom || std::thread::hardware_concurrency() < 2) {
        std::sort(begin, end, before);
        return;
    }
    const Iterator middle = begin + size / 2;
    std::thread other;
    try {
        other = std::thread([=] { std::sort(begin, middle, before); });
    } catch (const std::system_error&) {
        // No thread to be had: one thread sorts it all.
        std::sort(begin, end, before);
        return;
    }
    std::sort(middle, end, before);
    other.join();
    std::inplace_merge(begin, middle, end, before);
}

}  // namespace velliqor
