#pragma once

#include "platform/Progress.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace cw::test {

// Records every run of long work (its request, the steps it reported, its labels) and, when told,
// answers Cancel at a chosen step, as a user pressing the button then would. It shows nothing and
// pumps no events. It stands in for the service it found installed until it goes out of scope.
class ScriptedProgress final : public IProgressService {
public:
    struct Run {
        ProgressRequest request;
        QList<int> steps;
        QStringList labels;
        bool cancelled = false;   // the run was answered Cancel
        bool closed = false;      // its dialog would have closed
    };

    ScriptedProgress() : m_previous(&progress()) { installProgressService(this); }
    ~ScriptedProgress() override { installProgressService(m_previous); }
    ScriptedProgress(const ScriptedProgress&) = delete;
    ScriptedProgress& operator=(const ScriptedProgress&) = delete;

    // From now on every run that offers Cancel is cancelled at its first step with done >= `step`
    // (0: at its very first step). A negative step cancels nothing again.
    void cancelAtStep(int step) { m_cancelAt = step; }

    const QList<Run>& runs() const { return m_runs; }
    // The latest run titled `title`, as it stands now; none when there was none.
    std::optional<Run> runTitled(const QString& title) const
    {
        for (auto it = m_runs.crbegin(); it != m_runs.crend(); ++it)
            if (it->request.title == title)
                return *it;
        return std::nullopt;
    }
    qsizetype runCount() const { return m_runs.size(); }

    std::unique_ptr<IProgressTask> start(const ProgressRequest& request) override
    {
        m_runs.append({request, {}, {request.label}});
        return std::make_unique<Task>(*this, m_runs.size() - 1);
    }

private:
    class Task final : public IProgressTask {
    public:
        Task(ScriptedProgress& owner, qsizetype index) : m_owner(owner), m_index(index) {}
        ~Task() override { run().closed = true; }
        bool step(int done) override
        {
            Run& r = run();
            r.steps.append(done);
            if (!r.cancelled && r.request.cancellable && m_owner.m_cancelAt >= 0 && done >= m_owner.m_cancelAt)
                r.cancelled = true;
            return !r.cancelled;
        }
        void setLabel(const QString& label) override { run().labels.append(label); }

    private:
        Run& run() { return m_owner.m_runs[m_index]; }
        ScriptedProgress& m_owner;
        qsizetype m_index;
    };

    QList<Run> m_runs;
    int m_cancelAt = -1;
    IProgressService* m_previous = nullptr;
};

} // namespace cw::test
