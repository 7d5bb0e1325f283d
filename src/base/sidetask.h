#pragma once
// A piece of work run on a thread of its own beside the caller's work; what
// it raised there comes out where the caller waits for it.

#include "exceptionof.h"

#include <exception>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>

namespace velliqor {

class TSideTask {
public:
    TSideTask() = default;
    // Waits for a task still running; what it raised is dropped.
    ~TSideTask() = default;
    TSideTask(const TSideTask&) = delete;
    TSideTask& operator=(const TSideTask&) = delete;
    // A task running goes along, and raises what it raised where it went.
    TSideTask(TSideTask&&) noexcept = default;
    // Waits first for the task here, dropping what it raised.
    TSideTask& operator=(TSideTask&& other) noexcept
    {
        Join();
        error_ = std::move(other.error_);
        thread_ = std::move(other.thread_);
        return *this;
    }

    // Starts a copy of `task`, once the task before has ended (raising what
    // that one raised); false, with nothing started, when no thread can be
    // had: the caller then does the work itself.
    template <class Task>
    bool TryStart(const Task& task)
    {
        Wait();
        if (!error_) error_ = std::make_unique<std::exception_ptr>();
        try {
            thread_ = std::jthread([error = error_.get(), task] { *error = ExceptionOf(task); });
            return true;
        } catch (const std::system_error&) {
            return false;
        }
    }

    // A task started and not yet waited for.
    bool Pending() const { return thread_.joinable(); }

    // Waits for the task; raises what it raised.
    void Wait()
    {
        if (thread_.joinable()) thread_.join();
        if (error_ && *error_) std::rethrow_exception(std::exchange(*error_, nullptr));
    }
    // Waits for the task; what it raised is dropped.
    void Join()
    {
        if (thread_.joinable()) thread_.join();
        if (error_) *error_ = nullptr;
    }

private:
    // Where the thread puts what it raised, which stays put as the task
    // moves.
    std::unique_ptr<std::exception_ptr> error_;
    std::jthread thread_;  // last: it ends before what it writes goes
};

}  // namespace velliqor
