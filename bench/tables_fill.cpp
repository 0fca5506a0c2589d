// How long the table object's fillers take over 10,000 rows of a product table in a database file:
// FillList into a plain combo box and into the controls' sorted list, and FillGridSeveralCol
// into the editable grid (five columns, one money format) and into the plain grid. Each run
// includes the query, the walk over its rows and the control's own work.

#include "controls/ctlComboBox.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "data/clsDatabase.h"
#include "tables/common/clsTable.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

constexpr int kRows = 10000;

// Members are destroyed in reverse order, so db goes before dir, whose destructor removes the
// folder holding the database file.
struct Household {
    QTemporaryDir dir;
    cw::clsDatabase db;
};

Household* household = nullptr;

// Returns false at the first step that fails, and main then ends before a benchmark runs.
bool makeHousehold()
{
    household = new Household;
    cw::clsDatabase::SetVerifierIterations(1000);
    const QString path = household->dir.filePath(QStringLiteral("Cartwise.dat"));
    QString error;
    if (!cw::clsDatabase::CreateNewDatabase(path, QStringLiteral("bench"), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    cw::clsDatabase& db = household->db;
    if (!db.OpenTheDatabase(path, QStringLiteral("Admin"), QStringLiteral("bench")))
        return false;
    if (!db.Execute(QStringLiteral("CREATE TABLE Product (ProductID LONG, Name TEXT(50), Description TEXT(255), "
                                   "CategoryID LONG, Price CURRENCY, Unit TEXT(10), CONSTRAINT PrimaryKey PRIMARY KEY (ProductID))")))
        return false;
    // One transaction spans all 10,000 inserts, so they are not committed one by one. A failed
    // insert returns before commit() is reached.
    cw::Transaction transaction{&db};
    // The first arg fills both %1 places, the key and the name. Categories run from 0 to 39 and
    // prices from 0.25 to 96.25: row 100 becomes 'Product 100' in category 20 at 3.25.
    for (int i = 1; i <= kRows; ++i)
        if (!db.Execute(QStringLiteral("INSERT INTO Product VALUES (%1, 'Product %1', 'Bought weekly', %2, %3, 'kg')")
                            .arg(i)
                            .arg(i % 40)
                            .arg(i % 97 + 0.25)))
            return false;
    transaction.commit();
    return true;
}

const QString kSql = QStringLiteral("Select * from Product order by ProductID");

void BM_FillListCombo(benchmark::State& state)
{
    cw::clsTable table;
    table.TableName(QStringLiteral("Product"));
    table.SetDatabase(&household->db);
    // Made once for all runs, so from the second run on FillList gets a combo that was already
    // filled.
    QComboBox combo;
    for (auto _ : state) {
        table.FillList(&combo, kSql, QStringLiteral("ProductID"), QStringLiteral("Name"));
        benchmark::DoNotOptimize(combo.count());
    }
    state.counters["rows"] = combo.count();
}
BENCHMARK(BM_FillListCombo)->Unit(benchmark::kMillisecond);

void BM_FillListSortedList(benchmark::State& state)
{
    cw::clsTable table;
    table.TableName(QStringLiteral("Product"));
    table.SetDatabase(&household->db);
    cw::ctlComboBox list;
    for (auto _ : state) {
        // The shown text names two columns here, against Name alone in BM_FillListCombo, so the
        // two results differ by more than the control.
        table.FillList(&list, kSql, QStringLiteral("ProductID"), QStringLiteral("Name+Unit"));
        benchmark::DoNotOptimize(list.count());
    }
    state.counters["rows"] = list.count();
}
BENCHMARK(BM_FillListSortedList)->Unit(benchmark::kMillisecond);

// The caller sizes and shows the grid first, which keeps that work out of the time. Entries of
// formats are matched to names by position: counted from 0, entry 4 is $0.00 and names has Price
// there.
template <typename Grid>
void fillGrid(benchmark::State& state, Grid& grid, const QString& formats = QStringLiteral(",,,,$0.00,,"))
{
    cw::clsTable table;
    table.TableName(QStringLiteral("Product"));
    table.SetDatabase(&household->db);
    grid.setCols(6);
    const QStringList names{"", "Name", "Description", "CategoryID", "Price", "Unit", ""};
    const QStringList headers{"#", "Product", "Description", "Category", "Price", "Unit", ""};
    qint32 rows = 0;
    for (auto _ : state) {
        // Dropping the 10,000 rows of the run before is not part of a fill, so the clock stands
        // still for it.
        state.PauseTiming();
        grid.setRows(1);   // every run grows the grid from its header row, as a fresh window does
        state.ResumeTiming();
        rows = table.FillGridSeveralCol(&grid, kSql, QStringLiteral("ProductID"), names, headers, true, QString(),
                                        formats);
        benchmark::DoNotOptimize(rows);
    }
    state.counters["rows"] = rows;
}

void BM_FillGridEditGrid(benchmark::State& state)
{
    cw::ctlEditGrid grid;
    grid.resize(1200, 800);
    grid.Setup();
    grid.show();
    fillGrid(state, grid);
}
BENCHMARK(BM_FillGridEditGrid)->Unit(benchmark::kMillisecond);

void BM_FillGridPlainGrid(benchmark::State& state)
{
    cw::ctlFlexGrid grid;
    grid.resize(1200, 800);
    grid.show();
    fillGrid(state, grid);
}
BENCHMARK(BM_FillGridPlainGrid)->Unit(benchmark::kMillisecond);

// The same without the money column's format: what the filler itself costs.
void BM_FillGridPlainGridNoFormats(benchmark::State& state)
{
    cw::ctlFlexGrid grid;
    grid.resize(1200, 800);
    grid.show();
    // An argument given here replaces the default formats. Query, columns and grid type stay those
    // of BM_FillGridPlainGrid, so the gap between the two is the cost of the money format.
    fillGrid(state, grid, QString());
}
BENCHMARK(BM_FillGridPlainGridNoFormats)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plugin when constructed. A platform
    // already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (!makeHousehold())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A plain pointer frees nothing at exit: without this the temporary folder would stay on disk.
    delete household;
    return 0;
}
