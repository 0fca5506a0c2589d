#include "bench/household/BenchHome.h"

#include "data/DatabaseGlobals.h"
#include "shell/ShellGlobals.h"
#include "windows/helpers/frmDeleteManager.h"

#include <benchmark/benchmark.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTreeWidget>

// The Clean Up Manager's "Unused Products" on the large generated household: the window made and
// shown offscreen in an MDI area, then the source chosen as its node's click does, until its list
// holds the products.
//
//     clean_up_manager [--benchmark_...]      builds a household in a temporary folder
//     CW_BENCH_HOME=/path clean_up_manager    uses (or first builds) the household there

namespace {

QMdiArea* gArea = nullptr;

void BM_UnusedProductsShown(benchmark::State& state)
{
    int rows = 0;
    for (auto _ : state) {
        auto* window = new cw::frmDeleteManager;
        QMdiSubWindow* sub = gArea->addSubWindow(window);
        sub->show();
        window->ChooseSource(4);
        rows = window->tvList()->topLevelItemCount();
        state.PauseTiming();
        delete sub;
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_UnusedProductsShown)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    cwbench::WindowBenchSession session(argc, argv);
    if (!session.ready())
        return 1;
    cw::clsDatabase product;
    if (!cwbench::openHouseholdDatabase(product, cw::gProductDatabasePath))
        return 1;
    cw::gProductDatabase = &product;
    const int code = cwbench::runInMdiArea(argc, argv, &gArea);
    cw::gProductDatabase = nullptr;
    return code;
}
