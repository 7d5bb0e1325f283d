#include "base/handoffqueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace velliqor {
namespace {

using TQueue = THandOffQueue<std::size_t>;

// What a slot holds before any item was filled into it.
constexpr std::size_t kPrepared = 1000000;

// Claims and publishes items until the queue gives no more room, each
// item's number times three; `count` items in all, the last marked so.
void Produce(TQueue& queue, std::size_t count, std::atomic<std::size_t>* highestClaimed = nullptr)
{
    for (;;) {
        const TQueue::TClaim claim = queue.Claim();
        if (!claim.Item) return;
        if (highestClaimed) highestClaimed->store(claim.Number);
        *claim.Item = claim.Number * 3;
        queue.Publish(claim.Number, claim.Number + 1 == count);
    }
}

struct TOrderCase {
    const char* Name;
    unsigned Producers;
    std::size_t Capacity;
    bool WakeInPairs;
    bool Spin;
    std::size_t Count;
};

TEST(HandOffQueue, HandsTheItemsOnInOrderUntilTheLast)
{
    const TOrderCase cases[] = {
        {"one producer, two slots", 1, 2, false, false, 500},
        {"one producer, in pairs, spinning", 1, 4, true, true, 500},
        {"four producers, in pairs", 4, 34, true, false, 2000},
        {"three producers, three slots", 3, 3, false, false, 2000},
        {"a single item", 2, 5, true, false, 1},
    };
    for (const TOrderCase& c : cases) {
        TQueue queue({.Capacity = c.Capacity, .WakeInPairs = c.WakeInPairs, .Spin = c.Spin});
        std::vector<std::jthread> producers;
        for (unsigned i = 0; i < c.Producers; ++i) producers.emplace_back([&] { Produce(queue, c.Count); });
        std::vector<std::size_t> taken;
        // Asked with a short wait and again, as a caller serving its own
        // events asks.
        while (!queue.Finished()) {
            if (const std::size_t* item = queue.TryTake(std::chrono::milliseconds(5))) taken.push_back(*item);
        }
        std::vector<std::size_t> expected(c.Count);
        for (std::size_t i = 0; i < c.Count; ++i) expected[i] = i * 3;
        EXPECT_EQ(taken, expected) << c.Name;
        EXPECT_EQ(queue.Take(), nullptr) << c.Name << ": after the last";
        EXPECT_EQ(queue.TryTake(std::chrono::milliseconds(0)), nullptr) << c.Name << ": after the last";
    }
}

// A slot comes back with what the item before in it left, so the buffers
// an item holds serve the next.
TEST(HandOffQueue, ASlotHoldsWhatItsItemBeforeLeft)
{
    constexpr std::size_t kCapacity = 3;
    constexpr std::size_t kCount = 40;
    TQueue queue({.Capacity = kCapacity}, [](std::size_t& item) { item = kPrepared; });
    std::vector<std::size_t> found;
    std::jthread producer([&] {
        for (;;) {
            const TQueue::TClaim claim = queue.Claim();
            if (!claim.Item) return;
            found.push_back(*claim.Item);
            *claim.Item = claim.Number;
            queue.Publish(claim.Number, claim.Number + 1 == kCount);
        }
    });
    while (queue.Take()) {}
    producer.join();
    ASSERT_EQ(found.size(), kCount);
    for (std::size_t n = 0; n < kCount; ++n) EXPECT_EQ(found[n], n < kCapacity ? kPrepared : n - kCapacity) << n;
}

// The producers wait for room: with the consumer holding item k, no number
// beyond k + capacity - 1 is claimed, nor beyond capacity - 2 before it
// takes any.
TEST(HandOffQueue, ProducersWaitForRoom)
{
    for (const std::size_t capacity : {std::size_t{2}, std::size_t{3}, std::size_t{8}}) {
        constexpr std::size_t kCount = 60;
        TQueue queue({.Capacity = capacity});
        std::atomic<std::size_t> highest = 0;
        std::jthread producer([&] { Produce(queue, kCount, &highest); });
        while (highest.load() < capacity - 2) std::this_thread::yield();
        for (std::size_t k = 0; k < kCount; ++k) {
            // Read before the take: the take makes room for one more.
            EXPECT_LE(highest.load(), k + capacity - 2) << "capacity " << capacity << ", item " << k;
            const std::size_t* item = queue.Take();
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(*item, k * 3);
        }
    }
}

TEST(HandOffQueue, AStoppedQueueGivesItsProducersNoMoreRoom)
{
    constexpr std::size_t kCapacity = 4;
    TQueue queue({.Capacity = kCapacity});
    std::atomic<std::size_t> highest = 0;
    std::atomic<bool> ended = false;
    std::jthread producer([&] {
        Produce(queue, 1000, &highest);
        ended = true;
    });
    // The producer fills the free slots and waits; the stop ends its wait.
    while (highest.load() < kCapacity - 2) std::this_thread::yield();
    queue.Stop();
    producer.join();
    EXPECT_TRUE(ended.load());
    EXPECT_EQ(highest.load(), kCapacity - 2);
    EXPECT_EQ(queue.Claim().Item, nullptr);
}

// A producer that always holds the slot of its next item, as one that
// hands each full item on and goes on in a fresh one, ends with that slot
// unfilled.
TEST(HandOffQueue, AProducerEndsTheItemsBeforeTheSlotItHolds)
{
    for (const std::size_t count : {std::size_t{0}, std::size_t{1}, std::size_t{25}}) {
        TQueue queue({.Capacity = 3});
        std::jthread producer([&] {
            TQueue::TClaim claim = queue.Claim();
            for (std::size_t n = 0; n < count; ++n) {
                *claim.Item = n * 3;
                queue.Publish(claim.Number);
                claim = queue.Claim();
            }
            queue.EndBefore(claim.Number);
        });
        std::vector<std::size_t> taken;
        while (const std::size_t* item = queue.Take()) taken.push_back(*item);
        std::vector<std::size_t> expected(count);
        for (std::size_t i = 0; i < count; ++i) expected[i] = i * 3;
        EXPECT_EQ(taken, expected) << count;
        EXPECT_TRUE(queue.Finished()) << count;
    }
}

// A producer's jthread that goes, as the consumer leaves on an error, stops
// the queue, so that the producer waiting for room returns and the thread
// can end.
TEST(HandOffQueue, AProducersThreadStopsTheQueueAsItGoes)
{
    TQueue queue({.Capacity = 2});
    std::atomic<bool> waiting = false;
    std::atomic<bool> gotRoom = true;
    {
        std::jthread producer([&](std::stop_token stop) {
            const auto stopQueue = queue.StopOn(std::move(stop));
            const TQueue::TClaim first = queue.Claim();
            queue.Publish(first.Number);
            waiting = true;
            gotRoom = queue.Claim().Item != nullptr;
        });
        while (!waiting.load()) std::this_thread::yield();
    }
    EXPECT_FALSE(gotRoom.load());
}

struct TFailCase {
    const char* Name;
    std::size_t Capacity;
    std::size_t FailAt;
};

TEST(HandOffQueue, AFailedItemRaisesItsErrorInItsPlace)
{
    const TFailCase cases[] = {
        {"the first", 2, 0},
        {"in the middle", 3, 7},
        {"after a full ring", 4, 30},
    };
    for (const TFailCase& c : cases) {
        TQueue queue({.Capacity = c.Capacity, .WakeInPairs = c.Capacity > 2});
        std::jthread producer([&] {
            for (;;) {
                const TQueue::TClaim claim = queue.Claim();
                if (!claim.Item) return;
                if (claim.Number == c.FailAt) {
                    queue.Fail(claim.Number,
                               std::make_exception_ptr(std::runtime_error("item " + std::to_string(claim.Number))));
                } else {
                    *claim.Item = claim.Number;
                    queue.Publish(claim.Number);
                }
            }
        });
        for (std::size_t n = 0; n < c.FailAt; ++n) {
            const std::size_t* item = queue.Take();
            ASSERT_NE(item, nullptr) << c.Name;
            EXPECT_EQ(*item, n) << c.Name;
        }
        try {
            queue.Take();
            ADD_FAILURE() << c.Name << ": no error";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "item " + std::to_string(c.FailAt)) << c.Name;
        }
        EXPECT_TRUE(queue.Finished()) << c.Name << ": a failed item is the last";
        EXPECT_EQ(queue.Take(), nullptr) << c.Name;
    }
}

TEST(HandOffQueue, NothingComesWithinAWaitWhenNothingIsPublished)
{
    TQueue queue({.Capacity = 2});
    EXPECT_EQ(queue.TryTake(std::chrono::milliseconds(0)), nullptr);
    EXPECT_FALSE(queue.Finished());
}

// Handed in: a number is claimed only once its slot is filled, and with the
// input it was filled with.
TEST(HandOffQueue, HandedInNumbersAreClaimedWithTheirInput)
{
    constexpr std::size_t kCapacity = 4;
    TQueue queue({.Capacity = kCapacity, .HandedIn = true});
    std::jthread worker([&] {
        for (;;) {
            const TQueue::TClaim claim = queue.Claim();
            if (!claim.Item) return;
            *claim.Item *= 2;
            queue.Publish(claim.Number);
        }
    });
    std::vector<std::size_t> results;
    std::size_t handedIn = 0;
    for (const std::size_t input : {5u, 9u, 2u, 7u, 11u, 4u}) {
        queue.HandIn([&](std::size_t& item) { item = input; });
        if (++handedIn == kCapacity - 1) {
            results.push_back(*queue.Take());
            --handedIn;
        }
    }
    while (results.size() < 6) results.push_back(*queue.Take());
    EXPECT_EQ(results, (std::vector<std::size_t>{10, 18, 4, 14, 22, 8}));
    queue.Stop();
}

TEST(HandOffQueue, HandingInWithoutAFreeSlotIsRefused)
{
    TQueue queue({.Capacity = 3, .HandedIn = true});
    queue.HandIn([](std::size_t& item) { item = 1; });
    queue.HandIn([](std::size_t& item) { item = 2; });
    EXPECT_THROW(queue.HandIn([](std::size_t& item) { item = 3; }), std::logic_error);
}

}  // namespace
}  // namespace velliqor
