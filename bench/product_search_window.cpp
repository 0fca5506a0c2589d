#include "bench/household/BenchHome.h"

#include "controls/ctlFlexGrid.h"
#include "data/DatabaseGlobals.h"
#include "shell/ShellGlobals.h"
#include "shell/mduCartwise.h"
#include "shell/mduRecipeBooks.h"
#include "windows/history/frmProductSearch.h"

#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTreeWidget>

#include <cstdio>

// A one-letter search shown with its results and tree: the window is made and loaded once in
// each mode; each iteration types the letter as a new search, runs it as the Search button and
// the timer's search step do, and the results tab shows the grid and the tree.
//
//     product_search_window [--benchmark_...]      builds a household in a temporary folder
//     CW_BENCH_HOME=/path product_search_window    uses (or first builds) the household there

namespace {

QMdiArea* gArea = nullptr;

void BM_OneLetterSearchShown(benchmark::State& state)
{
    auto* window = new cw::frmProductSearch;
    QMdiSubWindow* sub = gArea->addSubWindow(window);
    sub->show();
    window->SetSearchID(int(state.range(0)));
    window->ReloadData();
    for (int k = 1; k <= 2; ++k)
        window->RunTriggerIfPending(k);
    auto* search = window->findChild<QComboBox*>(QStringLiteral("cboSearch"));
    int rows = 0;
    int nodes = 0;
    for (auto _ : state) {
        window->lstSearchHistory()->clear();
        search->setEditText(QStringLiteral("a"));
        window->RunSearch();
        window->RunTriggerIfPending(3);
        rows = 0;
        while (rows + 1 < window->grdResult()->Rows() && !window->grdResult()->TextMatrix(rows + 1, 0).isEmpty())
            ++rows;
        nodes = window->tvCategory()->topLevelItemCount();
    }
    state.counters["rows"] = rows;
    state.counters["tree nodes"] = nodes;
    if (rows == 0)
        state.SkipWithError("the search found nothing");
    delete sub;
}
BENCHMARK(BM_OneLetterSearchShown)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    cwbench::WindowBenchSession session(argc, argv, cwbench::Household::OpenedWithFirstBook);
    if (!session.ready())
        return 1;
    return cwbench::runInMdiArea(argc, argv, &gArea);
}
