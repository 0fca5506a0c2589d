#include "bench/household/BenchHome.h"

#include "controls/TypeCombo.h"
#include "controls/ctlEditGrid.h"
#include "data/DatabaseGlobals.h"
#include "data/Recordset.h"
#include "shell/ShellGlobals.h"
#include "windows/catalogue/frmCategory.h"
#include "windows/catalogue/frmProduct.h"
#include "windows/catalogue/frmShop.h"

#include <benchmark/benchmark.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>

#include <cstdio>
#include <memory>

// From a catalogue window made to its first record shown with its lists: each window over the
// large generated household is made, shown offscreen in an MDI area, and its deferred steps are
// run directly rather than on the timer. The shop's Shopping Item tab is measured on the shop
// with the most shopping items.
//
//     catalogue_windows [--benchmark_...]      builds a household in a temporary folder
//     CW_BENCH_HOME=/path catalogue_windows    uses (or first builds) the household there

namespace {

QMdiArea* gArea = nullptr;

template <typename Window>
void BM_WindowShownWithData(benchmark::State& state)
{
    cwbench::MeasureRecordWindowShown<Window>(state, gArea, "names", "no record shown");
}
BENCHMARK_TEMPLATE(BM_WindowShownWithData, cw::frmCategory)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_TEMPLATE(BM_WindowShownWithData, cw::frmShop)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK_TEMPLATE(BM_WindowShownWithData, cw::frmProduct)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_LargestShopItemTab(benchmark::State& state)
{
    QString largest;
    std::unique_ptr<cw::Recordset> rs;
    if (cw::gProductDatabase->OpenRecordSet(QStringLiteral("select top 1 Shop.Name from Shop inner join ShoppingItem on "
                                                           "Shop.ShopID = ShoppingItem.ShopID group by Shop.Name "
                                                           "order by Count(*) desc"),
                                            rs, 4) &&
        !rs->IsEOF())
        largest = rs->Field(0).toString();
    auto* window = new cw::frmShop;
    QMdiSubWindow* sub = gArea->addSubWindow(window);
    sub->show();
    for (int k = 1; k < window->Triggers().size(); ++k)
        window->RunTriggerIfPending(k);
    const int index = window->cboName()->findText(largest);
    if (largest.isEmpty() || index < 0) {
        state.SkipWithError("no shop with items");
        delete sub;
        return;
    }
    window->cboName()->setListIndex(index);
    int rows = 0;
    for (auto _ : state) {
        window->sstDetails()->setCurrentIndex(0);
        window->sstDetails()->setCurrentIndex(4);
        rows = window->grdItem()->TextMatrix(1, 1).isEmpty() ? 0 : window->grdItem()->Rows();
    }
    state.counters["rows"] = rows;
    delete sub;
}
BENCHMARK(BM_LargestShopItemTab)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    cwbench::WindowBenchSession session(argc, argv, cwbench::Household::Opened);
    if (!session.ready())
        return 1;
    return cwbench::runInMdiArea(argc, argv, &gArea);
}
