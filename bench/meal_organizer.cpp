#include "bench/household/BenchHome.h"

#include "controls/TypeCombo.h"
#include "controls/ctlComboBox.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "data/DatabaseGlobals.h"
#include "data/Recordset.h"
#include "shell/ShellGlobals.h"
#include "tables/shopping/mduMealPlan.h"
#include "windows/meal/frmMealOrganizer.h"

#include <benchmark/benchmark.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>

// The meal organizer over the large generated household (50 meal lists over its four recipe
// books): from the window made to its biggest meal list shown with its meal rows and the
// shopping items gathered from every book the list uses, the deferred steps run directly rather
// than on the timer. Then one display of a summary over the planned recipes' products, which
// rebuilds that work table from the shown list's meal rows first.
//
//     meal_organizer [--benchmark_...]      builds a household in a temporary folder
//     CW_BENCH_HOME=/path meal_organizer    uses (or first builds) the household there

namespace {

QMdiArea* gArea = nullptr;
QString gBiggest;

QString biggestList()
{
    std::unique_ptr<cw::Recordset> rs;
    if (cw::gProductDatabase->OpenRecordSet(QStringLiteral("select top 1 Meal.Name from Meal inner join MealItem on "
                                                           "Meal.MealID = MealItem.MealID group by Meal.Name "
                                                           "order by Count(*) desc"),
                                            rs, 4) &&
        !rs->IsEOF())
        return rs->Field(0).toString();
    return QString();
}

cw::frmMealOrganizer* openWindow(QMdiSubWindow*& sub)
{
    auto* window = new cw::frmMealOrganizer;
    sub = gArea->addSubWindow(window);
    sub->show();
    window->RunTriggerIfPending(1);
    window->SetCurrentMealList(gBiggest);
    return window;
}

void BM_BiggestListShownWithItsItems(benchmark::State& state)
{
    int rows = 0;
    int items = 0;
    for (auto _ : state) {
        QMdiSubWindow* sub = nullptr;
        cw::frmMealOrganizer* window = openWindow(sub);
        rows = window->grdMeal()->LastEditRow();
        items = window->grdItem()->LastEditRow();
        if (window->cboName()->currentText() != gBiggest || rows == 0 || items == 0) {
            state.SkipWithError("the list is not shown");
            delete sub;
            return;
        }
        state.PauseTiming();
        delete sub;
        state.ResumeTiming();
    }
    state.counters["rows"] = rows;
    state.counters["items"] = items;
}
BENCHMARK(BM_BiggestListShownWithItsItems)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_SummaryOverPlannedProducts(benchmark::State& state)
{
    QMdiSubWindow* sub = nullptr;
    cw::frmMealOrganizer* window = openWindow(sub);
    window->RunTriggerIfPending(2);
    const int entry = window->cboSummaryName()->findText(QStringLiteral("Products by Meal Type"));
    if (entry < 0) {
        state.SkipWithError("no summary over the planned products");
        delete sub;
        return;
    }
    window->sstDetails()->setCurrentIndex(2);
    window->cboSummaryName()->setCurrentIndex(entry);
    for (auto _ : state)
        window->RefreshSummary(QStringLiteral("V"));
    state.counters["grid rows"] = window->grdSummary()->Rows();
    delete sub;
}
BENCHMARK(BM_SummaryOverPlannedProducts)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    cwbench::WindowBenchSession session(argc, argv);
    if (!session.ready())
        return 1;
    cw::clsDatabase product;
    cw::clsDatabase book;
    if (!cwbench::openHouseholdDatabase(product, cw::gProductDatabasePath) ||
        !cwbench::openHouseholdDatabase(book, cw::gRecipeDatabasePath))
        return 1;
    cw::gProductDatabase = &product;
    cw::gRecipeDatabase = &book;
    gBiggest = biggestList();
    const int code = cwbench::runInMdiArea(argc, argv, &gArea);
    cw::gRecipeDatabase = nullptr;
    cw::gProductDatabase = nullptr;
    return code;
}
