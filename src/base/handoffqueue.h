#pragma once
// Items handed from producer threads to one consumer, in order, through a
// ring of slots that are filled in place and reused, so that the buffers an
// item holds stay allocated for the next. A producer claims the next number
// and its slot, fills it and publishes it, or fails it with what it raised;
// the consumer takes the items in their numbers' order and meets a failed
// item's error at its place, after the items before it. A producer finds
// room once the consumer has moved past the item that last held the slot:
// the item the consumer holds stays whole until it takes the next.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <stop_token>
#include <thread>

namespace velliqor {

template <class T>
class THandOffQueue {
public:
    struct TOptions {
        // Slots, at least two: the item the consumer holds, and those ready
        // or being filled.
        std::size_t Capacity = 2;
        // A waiting consumer is woken once its next two items are ready, or
        // its next is the last: each wake-up takes a core from a producer,
        // and fewer, longer turns cost less. Needs at least three slots, so
        // that a producer can make the second while the first waits.
        bool WakeInPairs = false;
        // TryTake looks for its item in a spin of up to a millisecond
        // before it sleeps, while items came that soon after it asked: that
        // spares the producer a wake-up, a costly call across cores. Not on
        // one core, where a spin would only hold the producer off it.
        bool Spin = false;
        // The numbers are claimed only once HandIn has filled their slots
        // (the consumer hands in the inputs of a work done on other threads);
        // otherwise every number is there to claim until one is published as
        // the last.
        bool HandedIn = false;
    };

    struct TClaim {
        std::size_t Number = 0;
        T* Item = nullptr;  // none: the queue was stopped, or its last item claimed
    };

    explicit THandOffQueue(const TOptions& options) : THandOffQueue(options, [](T&) {}) {}
    // Each slot is first made ready by `prepare`, on this thread.
    template <class Prepare>
    THandOffQueue(const TOptions& options, Prepare prepare)
        : capacity_(options.Capacity),
          wakeInPairs_(options.WakeInPairs),
          spin_(options.Spin && std::jthread::hardware_concurrency() > 1),
          slots_(std::make_unique<TSlot[]>(capacity_)),
          handedIn_(options.HandedIn ? 0 : kNone)
    {
        for (std::size_t i = 0; i < capacity_; ++i) prepare(slots_[i].Item);
    }
    THandOffQueue(const THandOffQueue&) = delete;
    THandOffQueue& operator=(const THandOffQueue&) = delete;

    // A producer: waits for room for the next number, and claims it with its
    // slot, which holds what an earlier item left there.
    TClaim Claim()
    {
        std::unique_lock lock(mutex_);
        // A producer that finds room takes the next number, not every n-th
        // one: a thread that shares its core with the consumer would
        // otherwise hold the others back by the ring's length.
        roomMade_.wait(lock, [&] { return stopped_ || claimed_ >= end_ || (claimed_ < handedIn_ && Room(claimed_)); });
        if (stopped_ || claimed_ >= end_) return {};
        const std::size_t number = claimed_++;
        TSlot& slot = slots_[number % capacity_];
        slot.Error = nullptr;
        return {number, &slot.Item};
    }

    // A producer: item `number` is filled; no number after it is claimed
    // when it is the `last`.
    void Publish(std::size_t number, bool last = false)
    {
        TSlot& slot = slots_[number % capacity_];
        if (spin_) slot.ReadyAt = Clock::now();
        bool wake;
        {
            const std::lock_guard lock(mutex_);
            slot.Ready.store(true, std::memory_order_release);
            if (last) EndAt(number + 1);
            const TSlot& next = slots_[taken_ % capacity_];
            wake = next.Ready.load(std::memory_order_relaxed) &&
                   (!wakeInPairs_ || taken_ + 1 >= end_ ||
                    slots_[(taken_ + 1) % capacity_].Ready.load(std::memory_order_relaxed));
        }
        if (wake) itemReady_.notify_one();
    }

    // A producer: item `number` raised `error`, which the consumer meets in
    // its place; it is the last.
    void Fail(std::size_t number, std::exception_ptr error)
    {
        slots_[number % capacity_].Error = std::move(error);
        Publish(number, true);
    }

    // A producer that claimed `number` leaves it unfilled: the items end
    // before it (a producer that always holds the slot of its next item
    // ends this way).
    void EndBefore(std::size_t number)
    {
        const std::lock_guard lock(mutex_);
        EndAt(number);
        itemReady_.notify_one();
    }

    // Stops the queue once `token` is asked to stop, as a producer's jthread
    // asks it as it goes: producers waiting for room then return.
    auto StopOn(std::stop_token token)
    {
        return std::stop_callback(std::move(token), [this] { Stop(); });
    }

    // The consumer, with HandedIn: fills the next number's slot with
    // `fill(item)` and lets a producer claim it. Items handed in and not yet
    // taken must leave a slot free (fewer than Capacity - 1): the consumer
    // cannot wait for the room it makes itself.
    template <class Fill>
    void HandIn(Fill fill)
    {
        std::size_t number;
        {
            const std::lock_guard lock(mutex_);
            if (!Room(handedIn_)) throw std::logic_error("THandOffQueue::HandIn without a free slot");
            number = handedIn_;
        }
        fill(slots_[number % capacity_].Item);
        {
            const std::lock_guard lock(mutex_);
            ++handedIn_;
        }
        roomMade_.notify_one();
    }

    // The consumer: the next item, valid until the next call, within `wait`;
    // nullptr when none came by then (ask again), or after the last item.
    // Raises a failed item's error in its place.
    T* TryTake(std::chrono::milliseconds wait) { return TakeWithin(wait); }
    // The consumer: the next item, however long it takes to come; nullptr
    // after the last.
    T* Take() { return TakeWithin(std::nullopt); }

    // The consumer has taken the last item.
    bool Finished() const
    {
        const std::lock_guard lock(mutex_);
        return taken_ >= end_;
    }

    // The consumer gives up: no number is claimed from now on, and the
    // producers waiting for room return without one.
    void Stop()
    {
        {
            const std::lock_guard lock(mutex_);
            stopped_ = true;
        }
        roomMade_.notify_all();
    }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
    static constexpr std::chrono::microseconds kSpin{1000};

    struct TSlot {
        T Item{};
        std::atomic<bool> Ready = false;  // read unlocked by a spinning consumer
        std::exception_ptr Error;
        Clock::time_point ReadyAt;  // when its producer published it, for the spin
    };

    // Under the lock: whether item `number` may take its slot.
    bool Room(std::size_t number) const { return number + 1 < taken_ + capacity_; }

    // Under the lock: no item from `end` on.
    void EndAt(std::size_t end)
    {
        if (end >= end_) return;
        end_ = end;
        // The producers waiting for room wait for nothing now.
        roomMade_.notify_all();
    }

    // Eases a spin on the core and on its sibling thread.
    static void CpuRelax()
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }

    T* TakeWithin(std::optional<std::chrono::milliseconds> wait)
    {
        // Only this thread changes taken_.
        TSlot& slot = slots_[taken_ % capacity_];
        const auto start = spin_ ? Clock::now() : Clock::time_point();
        const bool waits = spin_ && !slot.Ready.load(std::memory_order_acquire);
        if (waits && lastWait_ < kSpin) {
            while (!slot.Ready.load(std::memory_order_acquire) && Clock::now() - start < kSpin) {
                for (int i = 0; i < 16; ++i) CpuRelax();
            }
        }
        std::unique_lock lock(mutex_);
        const auto came = [&] { return slot.Ready.load(std::memory_order_relaxed) || taken_ >= end_; };
        if (!wait) {
            itemReady_.wait(lock, came);
        } else if (!itemReady_.wait_for(lock, *wait, came)) {
            return nullptr;
        }
        if (taken_ >= end_) return nullptr;
        // Timed by when the item was published, not by when a sleeping
        // consumer woke (a producer waking in pairs may wake it an item later).
        if (waits) lastWait_ = slot.ReadyAt - start;
        slot.Ready.store(false, std::memory_order_relaxed);
        ++taken_;
        lock.unlock();
        // The item taken before this one gives its slot back: one slot, one
        // producer. Waking them all would wake them onto one core.
        roomMade_.notify_one();
        if (slot.Error) std::rethrow_exception(slot.Error);
        return &slot.Item;
    }

    const std::size_t capacity_;
    const bool wakeInPairs_;
    const bool spin_;
    std::unique_ptr<TSlot[]> slots_;

    mutable std::mutex mutex_;
    std::condition_variable itemReady_;  // the consumer waits for its next item
    std::condition_variable roomMade_;   // the producers wait for a free slot, or a number handed in
    std::size_t claimed_ = 0;            // numbers claimed by the producers
    std::size_t handedIn_;               // numbers that may be claimed
    std::size_t taken_ = 0;              // items handed to the consumer
    std::size_t end_ = kNone;            // the count of all items, once the last is known
    bool stopped_ = false;
    Clock::duration lastWait_{};  // how long the consumer last had to wait, when it spins
};

}  // namespace velliqor
