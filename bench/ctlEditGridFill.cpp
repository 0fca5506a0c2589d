// How long the editable grid takes to take in a large detail list, and what it holds in
// memory: 10,000 rows of 12 columns, filled the way the table fillers do (grow by 20 rows,
// AddRowDetail with a key per row) and cell by cell through the formatting TextMatrix.
// Peak resident memory is reported as a counter (kilobytes) with each run.

#include "controls/ctlEditGrid.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>

#include <sys/resource.h>

#include <cstdio>

namespace {

constexpr int kRows = 10000;
constexpr int kCols = 12;

// Reads the process's high-water mark, in kilobytes on Linux. It never falls while the process
// runs, so a benchmark's peak counter also covers the grid filled at the start of main and
// whatever ran before it.
long peakRssKb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Takes the second field of statm, the resident page count, and multiplies it by 4 for pages of 4
// kB: 2,500 pages give 10,000. An unreadable file or a short line gives 0.
long currentRssKb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * 4 : 0;
}

// Gives kCols cells, the first one empty. The text depends on row and column alone, so each fill
// is the same: row 1 has 45 in column 2 and 52 in column 3.
QStringList rowContents(int row)
{
    QStringList cells;
    cells.reserve(kCols);
    cells << QString();
    cells << QStringLiteral("Product number %1").arg(row);
    for (int c = 2; c < kCols; ++c)
        cells << QString::number(row * 31 + c * 7);
    return cells;
}

void setUpGrid(cw::ctlEditGrid& grid)
{
    grid.resize(1200, 800);
    grid.setRows(2);
    grid.setCols(kCols);
    grid.Setup();
    // Twelve entries to match kCols: counted from 0, the formats stand at 3 and 5 and the rest are
    // empty.
    grid.SetColFormat(QStringLiteral(",,,0.00,,$0.00,,,,,,"));
    for (int c = 1; c < kCols; ++c)
        grid.SetCellCtl(c, c % 2 ? cw::ctlEditGrid::KindText : cw::ctlEditGrid::KindNumber);
}

void BM_AddRowDetail10000x12(benchmark::State& state)
{
    for (auto _ : state) {
        // The grid is made inside the loop, so each pass starts empty, and its making, showing and
        // destruction are timed too.
        cw::ctlEditGrid grid;
        setUpGrid(grid);
        grid.show();
        for (int r = 1; r <= kRows; ++r)
            grid.AddRowDetail(rowContents(r), r, true, r);
        QApplication::processEvents();
        benchmark::DoNotOptimize(grid.TextMatrix(kRows, kCols - 1));
    }
    state.counters["peak_rss_kb"] = double(peakRssKb());
}
BENCHMARK(BM_AddRowDetail10000x12)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_TextMatrixFormatted10000x12(benchmark::State& state)
{
    for (auto _ : state) {
        cw::ctlEditGrid grid;
        setUpGrid(grid);
        grid.setRows(kRows + 1);
        grid.SetRowHeight(0, 1);
        grid.show();
        for (int r = 1; r <= kRows; ++r) {
            const QStringList cells = rowContents(r);
            for (int c = 1; c < kCols; ++c)
                grid.setTextMatrix(r, c, cells[c]);
        }
        QApplication::processEvents();
        benchmark::DoNotOptimize(grid.TextMatrix(kRows, 5));
    }
    state.counters["peak_rss_kb"] = double(peakRssKb());
}
BENCHMARK(BM_TextMatrixFormatted10000x12)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SortAndPack10000(benchmark::State& state)
{
    cw::ctlEditGrid grid;
    setUpGrid(grid);
    grid.show();
    // 7919 shares no factor with 10,000, so the rows hold each number from 0 to 9,999 once, in
    // scattered order: r = 1 gives 7919, r = 2 gives 5838.
    for (int r = 1; r <= kRows; ++r)
        grid.AddRowDetail(rowContents((r * 7919) % kRows), r, true, r);
    int code = cw::ctlFlexGrid::GenericAscending;
    for (auto _ : state) {
        grid.setRow(1);
        grid.setCol(3);
        grid.Sort(code);
        // Turning the direction round keeps the next pass from sorting rows already in the wanted
        // order.
        code = code == cw::ctlFlexGrid::GenericAscending ? cw::ctlFlexGrid::GenericDescending : cw::ctlFlexGrid::GenericAscending;
    }
}
BENCHMARK(BM_SortAndPack10000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    // Has to be set before QApplication is made, which picks its platform then; a value set by the
    // caller is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    {
        // Memory of one filled grid, measured before any benchmark has warmed the heap.
        const long before = currentRssKb();
        auto* grid = new cw::ctlEditGrid;
        setUpGrid(*grid);
        grid->show();
        for (int r = 1; r <= kRows; ++r)
            grid->AddRowDetail(rowContents(r), r, true, r);
        QApplication::processEvents();
        std::printf("One filled %dx%d grid: %ld kB resident (process now %ld kB, peak %ld kB)\n", kRows, kCols,
                    currentRssKb() - before, currentRssKb(), peakRssKb());
        delete grid;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
