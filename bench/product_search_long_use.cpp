#include "bench/household/BenchHome.h"

#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "shell/frmMain.h"
#include "windows/history/frmProductSearch.h"

#include <benchmark/benchmark.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <cstdio>

// The shopping item search after a long session: the real main window on the large generated
// household, every window of the Open menu opened in the menu's order and every third of them
// closed again, then the search opened through its command. A product's name is typed into the
// search box, Enter and Search pressed, as a hand does (events to the top-level window), and timed until
// the results grid shows its rows painted, with the steps the window's timer runs after a search
// (summary, graph, item grid) run and painted too: everything one search costs.
//
// BM_SearchAfterLongUse/first: the session's first search (one pass; its figure is first_ms too).
// BM_SearchAfterLongUse/again: the same search pressed again in the same window.
// BM_SearchAfterLongUse/new_window: the search window closed, opened again (untimed) and searched.
// Goal: each at most 100 ms, as a fresh window's search (product_search_window) is.
//
//     CW_BENCH_X=1 scripts/bench product_search_long_use      on a real X server, as a user pays it
//     product_search_long_use                                offscreen
//     CW_BENCH_PHASES=1 product_search_long_use              also each search's phases on stderr
//                                                            (rows shown, painted, each later step)

namespace {

using cwbench::closeWindow;
using cwbench::settle;

cw::frmMain* gMain = nullptr;
QMdiArea* gArea = nullptr;
QPointer<cw::frmProductSearch> gSearch;
const QString kName = QStringLiteral("Milk");

void clickThroughWindow(QWidget* control)
{
    QWindow* top = control->window()->windowHandle();
    const QPoint at = control->mapTo(control->window(), control->rect().center());
    QTest::mouseMove(top, at);
    QTest::mouseClick(top, Qt::LeftButton, Qt::NoModifier, at);
}

// The search opened through its command: the chooser's Open on the shopping item search when the
// command opens the chooser. Waits for its name list and its second loading step.
cw::frmProductSearch* openSearch(QAction* command)
{
    command->trigger();
    settle(300);
    auto* search = gMain->findChild<cw::frmProductSearch*>();
    if (!search || !search->isVisible())
        for (QWidget* top : QApplication::allWidgets())
            if (top->objectName() == QLatin1String("frmSearch") && top->isVisible())
                if (auto* open = top->findChild<QPushButton*>(QStringLiteral("cmdOpen")); open && open->isEnabled()) {
                    clickThroughWindow(open);
                    break;
                }
    settle(1500);
    search = gMain->findChild<cw::frmProductSearch*>();
    return search && search->isVisible() ? search : nullptr;
}

int shownLines(const cw::ctlFlexGrid* grid)
{
    int lines = 0;
    while (lines + 1 < grid->Rows() && !grid->TextMatrix(lines + 1, 0).isEmpty())
        ++lines;
    return lines;
}

// The name typed into the search box, Search pressed, and the rows awaited and painted; then the
// steps the timer would run afterwards, the item grid painted. Returns the milliseconds, or -1.
double searchOnce(cw::frmProductSearch* window)
{
    window->sstDetails()->setCurrentIndex(0);
    settle(100);
    auto* box = window->findChild<QComboBox*>(QStringLiteral("cboSearch"));
    clickThroughWindow(box->lineEdit());
    box->lineEdit()->selectAll();
    // Keys go to the focus widget; a desktop without a window manager may give the program none.
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClicks(focus ? focus : box->lineEdit(), kName);
    // Enter makes the name a search condition, which lets Search be pressed.
    QTest::keyClick(focus ? focus : box->lineEdit(), Qt::Key_Return);
    settle(50);
    QElapsedTimer clock;
    clock.start();
    clickThroughWindow(window->cmdRefresh());
    while (shownLines(window->grdResult()) == 0 && clock.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    const double rowsMs = double(clock.nsecsElapsed()) / 1e6;
    QApplication::processEvents();
    window->tvCategory()->repaint();
    window->grdResult()->repaint();
    const double paintedMs = double(clock.nsecsElapsed()) / 1e6;
    double stepMs[7] = {};
    for (int k = 4; k <= 6; ++k) {
        window->RunTriggerIfPending(k);
        stepMs[k] = double(clock.nsecsElapsed()) / 1e6;
    }
    window->grdItem()->repaint();
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    if (qEnvironmentVariableIsSet("CW_BENCH_PHASES"))
        std::fprintf(stderr, "rows %.1f painted %.1f summary %.1f graph %.1f items %.1f all %.1f ms\n", rowsMs, paintedMs,
                     stepMs[4], stepMs[5], stepMs[6], ms);
    return shownLines(window->grdResult()) > 0 ? ms : -1;
}

void BM_SearchAfterLongUse(benchmark::State& state, QAction* command, int mode, double firstMs)
{
    state.counters["windows_open"] = double(gArea->subWindowList().size());
    state.counters["first_ms"] = firstMs;
    for (auto _ : state) {
        if (mode == 2) {
            closeWindow(gSearch);
            gSearch = openSearch(command);
            if (!gSearch) {
                state.SkipWithError("the search window did not open");
                return;
            }
        }
        const double ms = mode == 0 ? firstMs : searchOnce(gSearch);
        if (ms < 0) {
            state.SkipWithError("the search showed no rows within 5 s");
            return;
        }
        state.SetIterationTime(ms / 1000.0);
        state.counters["rows"] = shownLines(gSearch->grdResult());
        settle(200);
    }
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
    QAction* searchCommand = nullptr;
    for (QAction* a : commands)
        if (a->objectName() == QLatin1String("mnu1_14"))
            searchCommand = a;
    // A long session: every window opened in the menu's order, every third closed again.
    QList<QPointer<QWidget>> opened;
    for (QAction* a : commands) {
        if (a == searchCommand)
            continue;
        const int before = int(gArea->subWindowList().size());
        a->trigger();
        settle(500);
        if (int(gArea->subWindowList().size()) > before)
            opened << gArea->subWindowList().last()->widget();
    }
    for (int i = 0; i < opened.size(); i += 3)
        if (opened[i])
            closeWindow(opened[i]);
    settle(300);
    if (!searchCommand || !(gSearch = openSearch(searchCommand))) {
        std::fprintf(stderr, "the search window did not open\n");
        return 1;
    }
    const double firstMs = searchOnce(gSearch);
    std::fprintf(stderr, "first search after %d windows: %.1f ms\n", int(gArea->subWindowList().size()), firstMs);
    settle(300);

    benchmark::RegisterBenchmark("BM_SearchAfterLongUse/first", BM_SearchAfterLongUse, searchCommand, 0, firstMs)
        ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
    benchmark::RegisterBenchmark("BM_SearchAfterLongUse/again", BM_SearchAfterLongUse, searchCommand, 1, firstMs)
        ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);
    benchmark::RegisterBenchmark("BM_SearchAfterLongUse/new_window", BM_SearchAfterLongUse, searchCommand, 2, firstMs)
        ->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
