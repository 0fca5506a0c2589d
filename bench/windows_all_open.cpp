#include "bench/household/BenchHome.h"

#include "shell/frmMain.h"

#include <benchmark/benchmark.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

#include <cstdio>
#include <ctime>

// A busy session: the real main window on the large generated household with every window of the
// Open menu open at once. BM_OpenWithOthersOpen/<command>: that command's window closed and opened
// again while every other window stays open, timed to its data (the first row of a grid or list or
// name of a name box, as a user sees it); its counter first_ms is the window's first open in the
// session, in the menu's order with the windows before it open, as a user first pays it (the
// program's first use of a font, style or query counts there). The counters cpu_ms and first_cpu_ms
// are the processor time the program's thread spent in the same spans: on a machine busy with other
// work the times grow with the wait for a processor, the processor time much less. BM_AllWindowsOpenMemory: the process's peak and resident
// memory with them all open. Goal: each window at most 100 ms to its data, whatever else is open,
// and the peak at most 150 MiB on a real X server.
//
//     windows_all_open                                   offscreen
//     CW_BENCH_X=1 scripts/bench windows_all_open        on a real X server, as a user pays it
//     xvfb-run -a env QT_QPA_PLATFORM=xcb windows_all_open   the same by hand
//     CW_BENCH_HOME=/path windows_all_open               the household there (made when missing)
//     CW_BENCH_WAIT_MS=600000 valgrind --tool=callgrind windows_all_open
//                                                        longer than 4 s for a window to show its data,
//                                                        for a run under a profiler that slows it 50 times

namespace {

using cwbench::closeWindow;
using cwbench::settle;

cw::frmMain* gMain = nullptr;
QMdiArea* gArea = nullptr;

// The processor time of the calling thread, in milliseconds.
double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// How long a window may take to show its data before the run gives up on it.
qint64 waitMs()
{
    bool ok = false;
    const qint64 ms = qEnvironmentVariableIntValue("CW_BENCH_WAIT_MS", &ok);
    return ok && ms > 0 ? ms : 4000;
}

// True when the window shows a row of the household: a visible grid or list with a row, or a
// visible name box with a name.
bool showsData(QWidget* window)
{
    for (QAbstractItemView* view : window->findChildren<QAbstractItemView*>())
        if (view->model() && view->isVisible() && !qobject_cast<QComboBox*>(view->parentWidget())
            && view->model()->rowCount() > 0)
            return true;
    for (QComboBox* box : window->findChildren<QComboBox*>())
        if (box->isVisible() && box->count() > 0)
            return true;
    return false;
}

// Triggers the command and waits (at most waitMs(), 4 s) for its window to show and then to show its data;
// the window, or null when none opened.
QWidget* openByCommand(QAction* action, bool* withData)
{
    const int before = int(gArea->subWindowList().size());
    const QWidgetList topBefore = QApplication::topLevelWidgets();
    QElapsedTimer clock;
    clock.start();
    action->trigger();
    QWidget* opened = nullptr;
    while (!opened && clock.elapsed() < waitMs()) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        if (int(gArea->subWindowList().size()) > before) {
            opened = gArea->subWindowList().last()->widget();
            break;
        }
        for (QWidget* w : QApplication::topLevelWidgets())
            if (!topBefore.contains(w) && w->isVisible() && !qobject_cast<QMenu*>(w) && !w->isModal()) {
                opened = w;
                break;
            }
    }
    *withData = false;
    while (opened && clock.elapsed() < waitMs()) {
        if (showsData(opened)) {
            *withData = true;
            break;
        }
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return opened;
}

void BM_OpenWithOthersOpen(benchmark::State& state, QAction* action, QPointer<QWidget>* window, double firstMs,
                           double firstCpuMs)
{
    state.counters["windows_open"] = double(gArea->subWindowList().size());
    state.counters["first_ms"] = firstMs;
    state.counters["first_cpu_ms"] = firstCpuMs;
    double cpuMs = 0;
    for (auto _ : state) {
        if (*window)
            closeWindow(*window);
        QElapsedTimer clock;
        clock.start();
        const double cpuStart = threadCpuMs();
        bool withData = false;
        *window = openByCommand(action, &withData);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        cpuMs += threadCpuMs() - cpuStart;
        state.counters["cpu_ms"] = benchmark::Counter(cpuMs, benchmark::Counter::kAvgIterations);
        if (!*window || !withData) {
            state.SkipWithError("the window did not show its data in time");
            return;
        }
        settle(300);   // its deferred steps, untimed, as a user reads the window
    }
}

double procMiB(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

void BM_AllWindowsOpenMemory(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(gArea->subWindowList().size());
    state.counters["windows_open"] = double(gArea->subWindowList().size());
    state.counters["peak_MiB"] = procMiB("VmHWM");
    state.counters["rss_MiB"] = procMiB("VmRSS");
}

} // namespace

int main(int argc, char** argv)
{
    cwbench::WindowBenchSession session(argc, argv);
    if (!session.ready())
        return 1;
    cwbench::RunningProgram program(session);
    if (!program.main())
        return 1;
    gMain = program.main();
    gArea = program.area();

    const QList<QAction*> commands = program.openCommands();
    // Every window opened in the menu's order, the first time, and left open.
    QList<QPointer<QWidget>> windows;
    QList<double> firstMs;
    QList<double> firstCpuMs;
    for (QAction* a : commands) {
        bool withData = false;
        QElapsedTimer clock;
        clock.start();
        const double cpuStart = threadCpuMs();
        windows << QPointer<QWidget>(openByCommand(a, &withData));
        firstMs << double(clock.nsecsElapsed()) / 1e6;
        firstCpuMs << threadCpuMs() - cpuStart;
        settle(300);
    }
    for (int i = 0; i < commands.size(); ++i) {
        if (!windows[i])
            continue;
        const QString name = commands[i]->objectName() + u'/' + commands[i]->text().remove(u'&').remove(u'.').replace(u' ', u'_');
        benchmark::RegisterBenchmark(qPrintable(QStringLiteral("BM_OpenWithOthersOpen/") + name),
                                     BM_OpenWithOthersOpen, commands[i], &windows[i], firstMs[i], firstCpuMs[i])
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(5);
    }
    benchmark::RegisterBenchmark("BM_AllWindowsOpenMemory", BM_AllWindowsOpenMemory)->Iterations(1);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
