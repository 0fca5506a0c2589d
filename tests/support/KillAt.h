#pragma once

#include "data/Engine.h"

#include <QString>

#include <functional>
#include <initializer_list>
#include <vector>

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

struct KillMoment {
    engine::FileFault fault;
    QString name;
};

// The moments to kill a run at, from the counts of an undisturbed run: each sync `takeSync` keeps
// (all when it is empty), each file deletion, and the page writes numbered in `writesAt`: page
// writes fall between the syncs, so a few across the run stand for them.
inline std::vector<KillMoment> KillMoments(int syncs, int deletes, int writes, std::initializer_list<int> writesAt,
                                           const std::function<bool(int)>& takeSync = {})
{
    std::vector<KillMoment> moments;
    for (int n = 1; n <= syncs; ++n)
        if (!takeSync || takeSync(n))
            moments.push_back({{.killAtSync = n}, QStringLiteral("sync %1 of %2").arg(n).arg(syncs)});
    for (int n = 1; n <= deletes; ++n)
        moments.push_back({{.killAfterDelete = n}, QStringLiteral("after deletion %1").arg(n)});
    for (int n : writesAt)
        moments.push_back({{.killAtWrite = n}, QStringLiteral("write %1 of %2").arg(n).arg(writes)});
    return moments;
}

} // namespace cw::test
