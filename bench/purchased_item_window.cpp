#include "bench/household/BenchHome.h"

#include "controls/TypeCombo.h"
#include "controls/ctlEditGrid.h"
#include "data/DatabaseGlobals.h"
#include "platform/Clock.h"
#include "shell/mduCartwise.h"
#include "shell/services/mduHistory.h"
#include "tables/shopping/mduRestockForecast.h"
#include "windows/history/frmPurchasedItem.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <cstdio>

// The purchased item window on the large generated household (ten years of weekly purchases of
// about 30 lines each): the window opened to its lists shown; Period End > Home Goods Taking for one year, the window made, its lists
// filled and the forecast of the year shown in the tree and the stock grid; the forecast alone
// for one year and for two; and, once before the timings, how many products of the two-year
// forecast differ from the one-product history (said on stderr, 0 when the two agree).
//
//     purchased_item_window [--benchmark_...]      builds a household in a temporary folder
//     CW_BENCH_HOME=/path purchased_item_window    uses (or first builds) the household there

namespace {

QMdiArea* gArea = nullptr;

int stockRows(cw::frmPurchasedItem* window)
{
    cw::ctlEditGrid* grid = window->grdPurchasedItem();
    int rows = 0;
    while (rows + 1 < grid->Rows() && !grid->TextMatrix(rows + 1, 1).isEmpty())
        ++rows;
    return rows;
}

void BM_HomeGoodsTakingOneYearShown(benchmark::State& state)
{
    int rows = 0;
    for (auto _ : state) {
        auto* window = new cw::frmPurchasedItem;
        QMdiSubWindow* sub = gArea->addSubWindow(window);
        sub->show();
        window->SetDefault(-12);
        rows = stockRows(window);
        if (rows < 1) {
            state.SkipWithError("no stock is shown");
            return;
        }
        state.PauseTiming();
        delete sub;
        state.ResumeTiming();
    }
    state.counters["products"] = rows;
}
BENCHMARK(BM_HomeGoodsTakingOneYearShown)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Open Purchase History as a user meets it: the window made and shown, and the event loop run
// (its timer runs the deferred steps as they fall due, the window is painted) until its lists
// show the household's periods, shops and groups.
void BM_OpenToListsShown(benchmark::State& state)
{
    for (auto _ : state) {
        auto* window = new cw::frmPurchasedItem;
        QMdiSubWindow* sub = gArea->addSubWindow(window);
        sub->show();
        QElapsedTimer waited;
        waited.start();
        while (window->cboShop()->count() < 2 && waited.elapsed() < 4000)
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        if (window->cboShop()->count() < 2) {
            state.SkipWithError("no shops are listed");
            return;
        }
        state.PauseTiming();
        delete sub;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenToListsShown)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The one statement that removes planned purchases bought meanwhile.
void BM_DeleteBoughtFuturePurchases(benchmark::State& state)
{
    for (auto _ : state)
        cw::mduRestockForecast::DeleteBoughtFuturePurchases(*cw::gProductDatabase);
}
BENCHMARK(BM_DeleteBoughtFuturePurchases)->Unit(benchmark::kMillisecond);

void BM_Forecast(benchmark::State& state)
{
    cw::mduRestockForecast::Filter filter;
    filter.historyPeriodId = qint32(state.range(0));
    filter.requiredDaysId = -3;
    for (auto _ : state) {
        if (!cw::mduRestockForecast::RebuildRestockTable(*cw::gProductDatabase, filter, cw::today())) {
            state.SkipWithError("the forecast failed");
            return;
        }
    }
    state.counters["products"] = cw::gProductDatabase->OpenRecordSetOrThrow(
        QStringLiteral("select Count(*) from PurchaseItemTaking"))->Field(0).toInt();
}
BENCHMARK(BM_Forecast)->Arg(-12)->Arg(-24)->Unit(benchmark::kMillisecond);

// Products of the two-year forecast whose row differs from the one-product history.
int differencesFromThePerProductRule()
{
    cw::mduRestockForecast::Filter filter;
    filter.historyPeriodId = -24;
    filter.requiredDaysId = -3;
    if (!cw::mduRestockForecast::RebuildRestockTable(*cw::gProductDatabase, filter, cw::today()))
        return -1;
    int differences = 0;
    auto rs = cw::gProductDatabase->OpenRecordSetOrThrow(QStringLiteral(
        "select ProductID, LastPurchaseDate, AveragePurchaseDays, PurchaseDateRequired, ShopID, Qty from PurchaseItemTaking"));
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const qint32 id = rs->Field(0).toInt();
        QDateTime last;
        qint32 shop = 0;
        double qty = 0;
        qint16 average = cw::mduFormLib::PurchaseHistoryStats(id, last, QString(), shop, qty);
        QDateTime required = last.addDays(average);
        cw::mduRestockForecast::PlannedPurchase planned;
        if (cw::mduRestockForecast::FirstFuturePurchase(*cw::gProductDatabase, id, planned)) {
            average = -1;
            required = planned.date;
            shop = planned.shopId;
            qty = planned.qty;
        }
        if (rs->Field(1).toDateTime() != last || rs->Field(2).toInt() != average || rs->Field(3).toDateTime() != required
            || rs->Field(4).toInt() != shop || rs->Field(5).toDouble() != qty)
            ++differences;
    }
    return differences;
}

} // namespace

int main(int argc, char** argv)
{
    cwbench::WindowBenchSession session(argc, argv, cwbench::Household::Opened);
    if (!session.ready())
        return 1;
    std::fprintf(stderr, "products of the two-year forecast that differ from the one-product history: %d\n",
                 differencesFromThePerProductRule());
    return cwbench::runInMdiArea(argc, argv, &gArea);
}
