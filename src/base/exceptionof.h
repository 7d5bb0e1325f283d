#pragma once
// What a piece of work raised, kept to be raised again where someone waits
// for the work: on another thread, or later.

#include <exception>
#include <utility>

namespace velliqor {

// Runs `work`; what it raised, or null.
template <class Work>
std::exception_ptr ExceptionOf(Work&& work) noexcept
{
    try {
        std::forward<Work>(work)();
        return nullptr;
    } catch (...) {
        return std::current_exception();
    }
}

}  // namespace velliqor
