#pragma once
// A work run over numbered items on several threads at once: each thread
// takes the next number as it comes free and fills that item's slot, and
// the items reach the consumer in their numbers' order (THandOffQueue).
// What the work raised on an item ends the items there and is raised to
// the consumer in that item's place, so it meets the first failure in the
// items' order, after every item before it.

#include "exceptionof.h"
#include "handoffqueue.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <exception>
#include <functional>
#include <stop_token>
#include <thread>
#include <utility>
#include <vector>

namespace velliqor {

// What a thread keeps from item to item, when it needs nothing.
struct TNoThreadState {};

template <class T, class TThreadState = TNoThreadState>
class TOrderedMap {
public:
    // Fills `item`, the slot of item `number` (holding what an earlier item
    // left there), with `state` its thread's own, made on that thread;
    // returns whether the item was the last.
    using TWork = std::function<bool(std::size_t number, T& item, TThreadState& state)>;

    // Runs `work` on `threads` threads (at least one), over slots that
    // `prepare` makes ready first, on this thread.
    TOrderedMap(
        unsigned threads, const typename THandOffQueue<T>::TOptions& options, TWork work,
        const std::function<void(T&)>& prepare = [](T&) {})
        : queue_(options, prepare), work_(std::move(work))
    {
        // A thread that cannot be made stops those made before: each stops
        // the queue as its jthread goes.
        for (unsigned i = 0; i < std::max(threads, 1u); ++i) {
            threads_.emplace_back([this](std::stop_token stop) { Work(stop); });
        }
    }
    // The threads stop at their next claim, each after the item it fills,
    // and are waited for.
    ~TOrderedMap() = default;
    TOrderedMap(const TOrderedMap&) = delete;
    TOrderedMap& operator=(const TOrderedMap&) = delete;

    // As THandOffQueue's, for the consumer.
    T* TryTake(std::chrono::milliseconds wait) { return queue_.TryTake(wait); }
    T* Take() { return queue_.Take(); }
    bool Finished() const { return queue_.Finished(); }
    template <class Fill>
    void HandIn(Fill fill)
    {
        queue_.HandIn(std::move(fill));
    }

private:
    void Work(std::stop_token stop)
    {
        const auto stopQueue = queue_.StopOn(std::move(stop));
        TThreadState state;
        for (;;) {
            const typename THandOffQueue<T>::TClaim claim = queue_.Claim();
            if (!claim.Item) return;
            bool last = false;
            if (std::exception_ptr error = ExceptionOf([&] { last = work_(claim.Number, *claim.Item, state); })) {
                queue_.Fail(claim.Number, std::move(error));
            } else {
                queue_.Publish(claim.Number, last);
            }
        }
    }

    THandOffQueue<T> queue_;
    TWork work_;
    std::vector<std::jthread> threads_;  // last: they end before what they use goes
};

}  // namespace velliqor
