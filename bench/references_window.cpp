#include "bench/household/BenchHome.h"

#include "controls/ctlFlexGrid.h"
#include "data/DatabaseGlobals.h"
#include "shell/ShellGlobals.h"
#include "shell/mduCartwise.h"
#include "windows/helpers/frmReferences.h"

#include <benchmark/benchmark.h>

#include <QComboBox>
#include <QMdiArea>

// From the preferences window made to shown with every tab filled: the statistics of the nine
// tables, the paths, one list per default, the settings of the first window and the commands of
// the first menu, over the large generated household.
//
//     references_window [--benchmark_...]      builds a household in a temporary folder
//     CW_BENCH_HOME=/path references_window    uses (or first builds) the household there

namespace {

QMdiArea* gArea = nullptr;

void BM_ReferencesShownWithData(benchmark::State& state)
{
    cwbench::MeasureRecordWindowShown<cw::frmReferences>(state, gArea, [](cw::frmReferences* window, benchmark::State& s) {
        const int products = window->grdTableState()->TextMatrix(1, 2).toInt();
        s.counters["products"] = products;
        s.counters["defaults"] = int(window->cboDefault().size());
        return products == 0 ? "no statistics shown" : nullptr;
    });
}
BENCHMARK(BM_ReferencesShownWithData)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    cwbench::WindowBenchSession session(argc, argv, cwbench::Household::Opened);
    if (!session.ready())
        return 1;
    return cwbench::runInMdiArea(argc, argv, &gArea);
}
