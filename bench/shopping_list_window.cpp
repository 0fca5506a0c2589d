#include "bench/household/BenchHome.h"

#include "controls/TypeCombo.h"
#include "controls/ctlEditGrid.h"
#include "data/DatabaseGlobals.h"
#include "shell/ShellGlobals.h"
#include "shell/mduCartwise.h"
#include "tables/shopping/ShoppingListBuffer.h"
#include "tables/shopping/mduPurchasePeriods.h"
#include "tables/shopping/mduShoppingListSave.h"
#include "platform/Clock.h"
#include "windows/shoppinglist/frmShoppingList.h"

#include <cstdlib>
#include <benchmark/benchmark.h>

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSet>
#include <QTabWidget>

#include <cstdio>

// The shopping list window opening a stored 150-line list on the large generated household
// (5,000 products, ten years of purchases): from the window made to the list in its work table
// and on the full-list grid, with the name list and the grids' drop-down lists filled. The
// deferred steps run directly rather than on the timer. Then the window's save of that list.
//
//     shopping_list_window [--benchmark_...]      builds a household in a temporary folder
//     CW_BENCH_HOME=/path shopping_list_window    uses (or first builds) the household there

namespace {

constexpr int kLines = 150;
constexpr int kLongList = 300;
const QString kListName = QStringLiteral("Benchmark List");

QMdiArea* gArea = nullptr;

// Up to `count` known product and shop pairs written to the work table, one line per product
// (distinct items, as a list of one shop each); how many were written.
int writeLines(int count)
{
    cw::clsDatabase& db = *cw::gProductDatabase;
    cw::ShoppingListBuffer buffer(db);
    buffer.deleteAll();
    auto rs = db.OpenRecordSetOrThrow(QStringLiteral("select Product.Name, Shop.Name, NormalPrice from qryShoppingItem"));
    QSet<QString> products;
    int lines = 0;
    for (; lines < count && !rs->IsEOF(); rs->MoveNext()) {
        if (products.contains(rs->Field(0).toString()))
            continue;
        products.insert(rs->Field(0).toString());
        ++lines;
        QStringList cells = {QString::number(lines), rs->Field(0).toString(), QStringLiteral("2"),
                             QStringLiteral("each"), rs->Field(1).toString(), QString(),
                             QStringLiteral("$%1").arg(rs->Field(2).toDouble(), 0, 'f', 2), QString(), QString(),
                             QString(), QStringLiteral("N"), QString()};
        // A line not written would make the list measured shorter than it says.
        if (buffer.writeLine(cells).outcome != cw::ShoppingListBuffer::WriteOutcome::Written)
            std::abort();
    }
    return lines;
}

// 150 lines stored once as the list the benchmarks open.
bool storeList()
{
    cw::clsDatabase& db = *cw::gProductDatabase;
    const int lines = writeLines(kLines);
    const auto saved = cw::mduShoppingListSave::SaveList(db, {kListName, QString()});
    cw::ShoppingListBuffer(db).deleteAll();
    if (!saved.saved || lines != kLines)
        return false;
    cw::mduCartwise::FindOrAddDefaultKey(QStringLiteral("ShoppingList"), saved.listID);
    return true;
}

cw::frmShoppingList* openWindow(QMdiSubWindow*& sub)
{
    auto* window = new cw::frmShoppingList;
    window->sstDetails()->setCurrentIndex(1);
    sub = gArea->addSubWindow(window);
    sub->show();
    window->RunDeferredTask(1);
    window->RunDeferredTask(2);
    return window;
}

void BM_WindowShowsTheList(benchmark::State& state)
{
    int lines = 0;
    for (auto _ : state) {
        QMdiSubWindow* sub = nullptr;
        cw::frmShoppingList* window = openWindow(sub);
        lines = window->grdShoppingListAll()->LastEditRow();
        if (window->cboName()->currentText() != kListName || lines != kLines) {
            state.SkipWithError("the list is not shown");
            return;
        }
        state.PauseTiming();
        delete sub;
        window = nullptr;
        cw::ShoppingListBuffer(*cw::gProductDatabase).deleteAll();
        state.ResumeTiming();
    }
    state.counters["lines"] = lines;
}
BENCHMARK(BM_WindowShowsTheList)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// A 300-line list in the work table shown on the full list as the tab's refresh shows it: the
// grid filled, every line's total, the item count, the amount and the budget of its period.
void BM_LongListWithTotals(benchmark::State& state)
{
    QMdiSubWindow* sub = nullptr;
    cw::frmShoppingList* window = openWindow(sub);
    if (writeLines(kLongList) != kLongList) {
        state.SkipWithError("too few shopping items");
        delete sub;
        return;
    }
    int lines = 0;
    for (auto _ : state) {
        window->RefreshCurrentTab();
        lines = window->grdShoppingListAll()->LastEditRow();
    }
    if (lines != kLongList)
        state.SkipWithError("the list is not shown");
    state.counters["lines"] = lines;
    delete sub;
    cw::ShoppingListBuffer(*cw::gProductDatabase).deleteAll();
}
BENCHMARK(BM_LongListWithTotals)->Unit(benchmark::kMillisecond);

// One item sent by another window onto that 300-line list: its offers' price, the merge scan,
// the line written and the totals refreshed.
void BM_ItemAddedToALongList(benchmark::State& state)
{
    QMdiSubWindow* sub = nullptr;
    cw::frmShoppingList* window = openWindow(sub);
    writeLines(kLongList);
    window->RefreshCurrentTab();
    cw::clsDatabase& db = *cw::gProductDatabase;
    auto rs = db.OpenRecordSetOrThrow(QStringLiteral("select Name from Product order by ProductID desc"));
    const QString item = rs->IsEOF() ? QString() : rs->Field(0).toString();
    for (auto _ : state) {
        window->AddShoppingListDirectly(item, QString(), QString(), QStringLiteral("0"), QStringLiteral("0"),
                                        QStringLiteral("each"), QStringLiteral("1"));
        state.PauseTiming();
        cw::ShoppingListBuffer(db).deleteItem(item);
        window->RefreshCurrentTab();
        state.ResumeTiming();
    }
    delete sub;
    cw::ShoppingListBuffer(db).deleteAll();
}
BENCHMARK(BM_ItemAddedToALongList)->Unit(benchmark::kMillisecond);

void BM_WindowSavesTheList(benchmark::State& state)
{
    QMdiSubWindow* sub = nullptr;
    cw::frmShoppingList* window = openWindow(sub);
    for (auto _ : state) {
        if (!window->SaveAll()) {
            state.SkipWithError("the save failed");
            break;
        }
    }
    delete sub;
    cw::ShoppingListBuffer(*cw::gProductDatabase).deleteAll();
}
BENCHMARK(BM_WindowSavesTheList)->Unit(benchmark::kMillisecond);

// Generation by purchase period on an empty list: the averages and newest purchases of every
// product bought in the ten years, the due ones appended to the full list and written to the
// work table.
void BM_GenerationByPurchasePeriod(benchmark::State& state)
{
    QMdiSubWindow* sub = nullptr;
    cw::frmShoppingList* window = openWindow(sub);
    int added = 0;
    for (auto _ : state) {
        state.PauseTiming();
        cw::ShoppingListBuffer(*cw::gProductDatabase).deleteAll();
        window->grdShoppingListAll()->GridClear();
        state.ResumeTiming();
        window->GenerateShoppingListByPurchaseDays();
        added = window->grdShoppingListAll()->LastEditRow();
    }
    if (added == 0)
        state.SkipWithError("nothing was due");
    state.counters["lines"] = added;
    delete sub;
    cw::ShoppingListBuffer(*cw::gProductDatabase).deleteAll();
}
BENCHMARK(BM_GenerationByPurchasePeriod)->Unit(benchmark::kMillisecond);

// The grouped queries alone, without the grid.
void BM_DueProducts(benchmark::State& state)
{
    cw::ShoppingListBuffer(*cw::gProductDatabase).deleteAll();
    qsizetype due = 0;
    for (auto _ : state)
        due = cw::mduPurchasePeriods::DueProducts(*cw::gProductDatabase, cw::today()).size();
    state.counters["due"] = double(due);
}
BENCHMARK(BM_DueProducts)->Unit(benchmark::kMillisecond);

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
    if (!storeList()) {
        std::fprintf(stderr, "the benchmark list could not be stored\n");
        return 1;
    }
    const int code = cwbench::runInMdiArea(argc, argv, &gArea);
    cw::gProductDatabase = nullptr;
    return code;
}
