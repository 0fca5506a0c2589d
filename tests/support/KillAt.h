#pragma once

#include "data/Engine.h"

#include <functional>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace cw::test {

enum class ChildEnd { Killed, Finished, Failed };

// Runs `work` in a child process whose file layer kills it with SIGKILL at the moment `fault`
// names (the Nth page write or sync from the start of `work`, after `prepare`), as a power cut
// would. The caller closes its database connections first: a connection does not survive a
// fork. `prepare` or `work` return false when they failed; the child then ends with Failed.
inline ChildEnd RunKilledAt(const engine::FileFault& fault, const std::function<bool()>& work,
                            const std::function<bool()>& prepare = {})
{
    const pid_t child = fork();
    if (child == 0) {
        if (prepare && !prepare())
            _exit(1);
        engine::setFileFault(fault);
        const bool ok = work();
        engine::setFileFault({});
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return ChildEnd::Failed;
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        return ChildEnd::Killed;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ChildEnd::Finished : ChildEnd::Failed;
}

} // namespace cw::test
