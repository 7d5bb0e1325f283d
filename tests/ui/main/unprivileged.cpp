/*
 * Forks when the effective user is root, lets the child drop its groups, group and user to nobody
 * before running the tests, and passes the child's exit status back as its own.
 */
#include "unprivileged.h"

#include <grp.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace velliqor::test {

int RunUnprivileged(const std::function<int()>& tests)
{
    if (::geteuid() != 0) return tests();
    const pid_t child = ::fork();
    if (child < 0) {
        std::perror("fork");
        return 1;
    }
    if (child == 0) {
        constexpr uid_t kNobody = 65534;
        if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
            std::perror("cannot become nobody");
            ::_exit(1);
        }
        // Changing the user clears this, and the leak checker needs it.
        ::prctl(PR_SET_DUMPABLE, 1);
        ::_exit(tests());
    }
    int status = 0;
    // Retried until waitpid reports the child, for example after a signal interrupts it.
    while (::waitpid(child, &status, 0) < 0) {}
    // A child killed by signal 9 yields 137, as a shell reports it.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace velliqor::test
