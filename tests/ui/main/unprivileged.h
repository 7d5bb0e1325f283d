#pragma once
// Root writes into read-only folders, so a test of what happens where the
// program may not write runs as the unprivileged user "nobody" then.

#include <functional>

namespace velliqor::test {

// Runs `tests` here, or, as root, in a child process that has become
// "nobody" first; returns their exit status.
int RunUnprivileged(const std::function<int()>& tests);

}  // namespace velliqor::test
