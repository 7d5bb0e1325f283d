#include "base/orderedmap.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace velliqor {
namespace {

// Work that takes longer for the early items of every few, so that the
// threads finish their items out of order.
std::size_t Churn(std::size_t number)
{
    std::size_t value = number;
    for (std::size_t i = 0; i < (7 - number % 7) * 2000; ++i) value = value * 2862933555777941757u + 3037000493u;
    return value;
}

// Every item until the consumer has seen the map end, asked with a short
// wait and again.
template <class T, class TState>
std::vector<T> TakeAll(TOrderedMap<T, TState>& map)
{
    std::vector<T> taken;
    while (!map.Finished()) {
        if (const T* item = map.TryTake(std::chrono::milliseconds(5))) taken.push_back(*item);
    }
    return taken;
}

struct TOrderCase {
    const char* Name;
    unsigned Threads;
    std::size_t Capacity;
    bool WakeInPairs;
    std::size_t Count;
};

struct TPerThread {
    std::size_t Items = 0;
};

TEST(OrderedMap, ResultsComeInTheItemsOrder)
{
    const TOrderCase cases[] = {
        {"one thread", 1, 4, true, 300},
        {"two threads, three slots", 2, 3, false, 300},
        {"four threads, many slots", 4, 34, true, 1000},
        {"more threads than slots", 6, 3, true, 300},
    };
    for (const TOrderCase& c : cases) {
        std::mutex mutex;
        std::map<const TPerThread*, std::thread::id> owners;
        bool shared = false;
        std::vector<std::size_t> taken;
        {
            // Threads may go on with items past the last until the map goes.
            TOrderedMap<std::size_t, TPerThread> map(c.Threads, {.Capacity = c.Capacity, .WakeInPairs = c.WakeInPairs},
                                                     [&](std::size_t number, std::size_t& item, TPerThread& state) {
                                                         item = number * 10 + Churn(number) % 10;
                                                         ++state.Items;
                                                         const std::lock_guard lock(mutex);
                                                         const auto [at, added] =
                                                             owners.emplace(&state, std::this_thread::get_id());
                                                         shared = shared || at->second != std::this_thread::get_id();
                                                         return number + 1 == c.Count;
                                                     });
            taken = TakeAll(map);
        }
        std::vector<std::size_t> expected(c.Count);
        for (std::size_t i = 0; i < c.Count; ++i) expected[i] = i * 10 + Churn(i) % 10;
        EXPECT_EQ(taken, expected) << c.Name;
        EXPECT_FALSE(shared) << c.Name << ": a thread's own state is its alone";
    }
}

struct TFailCase {
    const char* Name;
    unsigned Threads;
    std::size_t FailAt;
};

// Items after the first failure may fail too, on other threads, and even
// sooner: the consumer meets the first in the items' order.
TEST(OrderedMap, TheFirstFailureInTheItemsOrderReachesTheConsumer)
{
    const TFailCase cases[] = {
        {"one thread, the first item", 1, 0},
        {"one thread", 1, 9},
        {"four threads", 4, 23},
        {"four threads, the first item", 4, 0},
    };
    for (const TFailCase& c : cases) {
        TOrderedMap<std::size_t> map(c.Threads, {.Capacity = 10, .WakeInPairs = true},
                                     [&](std::size_t number, std::size_t& item, TNoThreadState&) {
                                         // The failure's later fellows fail at once, it only after its work.
                                         if (number > c.FailAt && number % 2 == 1) throw std::runtime_error("later");
                                         Churn(number);
                                         if (number == c.FailAt)
                                             throw std::runtime_error("item " + std::to_string(number));
                                         item = number;
                                         return false;
                                     });
        std::vector<std::size_t> taken;
        try {
            for (;;) {
                if (const std::size_t* item = map.TryTake(std::chrono::milliseconds(5))) taken.push_back(*item);
            }
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "item " + std::to_string(c.FailAt)) << c.Name;
        }
        std::vector<std::size_t> expected(c.FailAt);
        for (std::size_t i = 0; i < c.FailAt; ++i) expected[i] = i;
        EXPECT_EQ(taken, expected) << c.Name;
    }
}

// A consumer that gives up early leaves threads waiting for room, or in
// the middle of an item: the map's end stops and waits for them all.
TEST(OrderedMap, EndsWhileItsThreadsWaitForRoom)
{
    for (const unsigned threads : {1u, 3u}) {
        std::atomic<std::size_t> done = 0;
        {
            TOrderedMap<std::size_t> map(threads, {.Capacity = 4},
                                         [&](std::size_t number, std::size_t& item, TNoThreadState&) {
                                             item = number;
                                             ++done;
                                             return false;
                                         });
            ASSERT_NE(map.Take(), nullptr);
            while (done.load() < 3) std::this_thread::yield();
        }
        EXPECT_LE(done.load(), 4u) << threads << " threads: none beyond the room";
    }
}

// Inputs handed in by the consumer are worked on by the threads and come
// back in the order handed in.
TEST(OrderedMap, WorksOnItemsHandedIn)
{
    constexpr std::size_t kWindow = 5;
    TOrderedMap<std::size_t> map(3, {.Capacity = kWindow + 1, .HandedIn = true},
                                 [](std::size_t, std::size_t& item, TNoThreadState&) {
                                     item = item * item + Churn(item) % 2;
                                     return false;
                                 });
    std::vector<std::size_t> inputs;
    for (std::size_t i = 0; i < 50; ++i) inputs.push_back((i * 37) % 101);
    std::vector<std::size_t> results;
    std::size_t handedIn = 0;
    while (results.size() < inputs.size()) {
        while (handedIn < inputs.size() && handedIn - results.size() < kWindow - 1) {
            map.HandIn([&](std::size_t& item) { item = inputs[handedIn]; });
            ++handedIn;
        }
        results.push_back(*map.Take());
    }
    for (std::size_t i = 0; i < inputs.size(); ++i) {
        EXPECT_EQ(results[i], inputs[i] * inputs[i] + Churn(inputs[i]) % 2) << i;
    }
}

}  // namespace
}  // namespace velliqor
