#pragma once

#include "platform/MessageService.h"

#include <benchmark/benchmark.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class QApplication;

namespace cw {
class clsDatabase;
}

// What every window benchmark does before and around its measurements: the offscreen platform, a
// message service that never waits, the household's data folder, its databases, an MDI area to
// show the windows in.

namespace cwbench {

// Answers every box with its first button, and says on stderr that it came.
class AnswerFirst final : public cw::IMessageService {
public:
    int show(const cw::MessageBox& box) override;
    bool input(const cw::InputRequest&, QString&) override { return false; }
    QString chooseFile(const cw::FileRequest&) override { return QString(); }
};

// The application a window benchmark runs in: the offscreen platform unless QT_QPA_PLATFORM names
// one, AnswerFirst as the message service, and the household's data folder: CW_BENCH_HOME when
// set, else a temporary folder. Its folders are set up with the shipped files, and the large
// household is generated there when it holds none; ready() is false, with the reason on stderr,
// when either fails.
class WindowBenchSession {
public:
    WindowBenchSession(int& argc, char** argv);
    ~WindowBenchSession();
    bool ready() const { return m_ready; }
    const QString& home() const { return m_home; }

private:
    std::unique_ptr<QApplication> m_app;
    AnswerFirst m_boxes;
    QTemporaryDir m_temporary;
    QString m_home;
    bool m_ready = false;
};

// Opens one of the household's databases with the program's password; false, said on stderr,
// when it does not open.
bool openHouseholdDatabase(cw::clsDatabase& database, const QString& path);

// Runs the benchmarks named on the command line with a shown 1400 x 1000 MDI area in *area, and
// clears *area afterwards. Returns the program's exit code.
int runInMdiArea(int& argc, char** argv, QMdiArea** area);

// Measures a record window from made to its first record shown: each pass makes the window, shows
// it in `area` and runs its deferred steps directly rather than on the timer; the counter named
// `counter` holds how many names its list offers. A pass that shows no record ends the benchmark
// with `missing` as the error.
template <typename Window>
void MeasureRecordWindowShown(benchmark::State& state, QMdiArea* area, const char* counter, const char* missing)
{
    int names = 0;
    for (auto _ : state) {
        auto* window = new Window;
        QMdiSubWindow* sub = area->addSubWindow(window);
        sub->show();
        for (int k = 1; k < window->Triggers().size(); ++k)
            window->RunTriggerIfPending(k);
        names = window->cboName()->count();
        if (window->cboName()->ListIndex() != 0) {
            state.SkipWithError(missing);
            return;
        }
        state.PauseTiming();
        delete sub;
        state.ResumeTiming();
    }
    state.counters[counter] = names;
}

} // namespace cwbench
