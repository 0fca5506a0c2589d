#include "bench/household/HouseholdGenerator.h"

#include "data/clsDatabase.h"
#include "tables/shopping/ShoppingListBuffer.h"
#include "tables/shopping/mduShoppingListSave.h"

#include <cstdlib>
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

// A 150-line shopping list on the large generated household: rebuilding the work table from the
// stored list (what loading a list costs below the grids), writing every line as the grids do,
// and the save of the whole list in its one transaction, alone and read back as the window reads
// it. The household is built once.

namespace {

const QString kPassword = QStringLiteral("bench password");
constexpr int kLines = 150;

struct Bench {
    QTemporaryDir dir;
    std::unique_ptr<cw::clsDatabase> product;
    qint32 listID = -1;
    QList<QStringList> lines;
};

Bench* bench = nullptr;

bool prepare()
{
    bench = new Bench;
    const cwbench::HouseholdReport r = cwbench::generateHousehold(bench->dir.path(), kPassword);
    if (!r.ok) {
        std::fprintf(stderr, "%s\n", qPrintable(r.error));
        return false;
    }
    bench->product = std::make_unique<cw::clsDatabase>();
    if (!bench->product->OpenTheDatabase(bench->dir.path() + QStringLiteral("/Databases/Cartwise.dat"),
                                         QStringLiteral("Admin"), kPassword))
        return false;
    cw::clsDatabase& db = *bench->product;
    // 150 known product and shop pairs, saved once as the list the benchmarks load and save.
    auto rs = db.OpenRecordSetOrThrow(QStringLiteral("select Product.Name, Shop.Name, NormalPrice from qryShoppingItem"));
    cw::ShoppingListBuffer buffer(db);
    buffer.deleteAll();
    for (int i = 0; i < kLines && !rs->IsEOF(); ++i, rs->MoveNext()) {
        QStringList cells = {QString::number(i + 1), rs->Field(0).toString(), QStringLiteral("2"), QStringLiteral("each"),
                             rs->Field(1).toString(), QString(), QStringLiteral("$%1").arg(rs->Field(2).toDouble(), 0, 'f', 2),
                             QString(), QString(), QString(), QStringLiteral("N"), QString()};
        bench->lines.append(cells);
        // A line not written would make the list measured shorter than it says.
        if (buffer.writeLine(cells).outcome != cw::ShoppingListBuffer::WriteOutcome::Written)
            std::abort();
    }
    const auto saved = cw::mduShoppingListSave::SaveList(db, {QStringLiteral("Benchmark List"), QString()});
    bench->listID = saved.listID;
    return saved.saved && bench->lines.size() == kLines;
}

void BM_RebuildFromStoredList(benchmark::State& state)
{
    cw::ShoppingListBuffer buffer(*bench->product);
    for (auto _ : state)
        benchmark::DoNotOptimize(buffer.rebuildFromList(bench->listID));
    state.counters["lines"] = buffer.countRows();
}
BENCHMARK(BM_RebuildFromStoredList)->Unit(benchmark::kMillisecond);

void BM_WriteEveryLine(benchmark::State& state)
{
    cw::ShoppingListBuffer buffer(*bench->product);
    for (auto _ : state) {
        for (QStringList cells : bench->lines)
            benchmark::DoNotOptimize(buffer.writeLine(cells));
    }
}
BENCHMARK(BM_WriteEveryLine)->Unit(benchmark::kMillisecond);

void BM_SaveList(benchmark::State& state)
{
    for (auto _ : state) {
        if (!cw::mduShoppingListSave::SaveList(*bench->product, {QStringLiteral("Benchmark List"), QString()}).saved) {
            state.SkipWithError("the save failed");
            return;
        }
    }
}
BENCHMARK(BM_SaveList)->Unit(benchmark::kMillisecond);

// The save as the window ends it: the list stored, then read back and held to the 150 lines shown.
void BM_SaveListAndReadBack(benchmark::State& state)
{
    QList<cw::mduShoppingListSave::ShownLine> shown;
    for (const QStringList& cells : bench->lines)
        shown.append({cells.at(cw::ColItem), cells.at(cw::ColShop), cells.at(cw::ColUnit), cells.at(cw::ColQty).toDouble()});
    int differ = 0;
    for (auto _ : state) {
        if (!cw::mduShoppingListSave::SaveList(*bench->product, {QStringLiteral("Benchmark List"), QString()}).saved) {
            state.SkipWithError("the save failed");
            return;
        }
        differ = int(cw::mduShoppingListSave::LinesNotAsShown(*bench->product, bench->listID, shown, true).size());
    }
    if (differ != 0)
        state.SkipWithError("the stored list differs from the lines shown");
}
BENCHMARK(BM_SaveListAndReadBack)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!prepare())
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
