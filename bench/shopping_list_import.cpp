#include "bench/household/BenchHome.h"

#include "controls/TypeCombo.h"
#include "controls/ctlEditGrid.h"
#include "data/DatabaseGlobals.h"
#include "data/Engine.h"
#include "shell/ShellGlobals.h"
#include "tables/shopping/ShoppingListBuffer.h"
#include "windows/shoppinglist/frmShoppingList.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include <cstdio>

// Import > Shopping List of a list file on the large generated household, beside the floor it is
// judged against: the same rows inserted into the list's work table through SQLite's C API in one
// transaction (the product file opened once, the same journal and sync settings the engine gives
// it, one statement prepared once with bound values).
//
// - BM_ImportListFile/N: a file of N lines (every tenth a product of the catalogue, the others new
//   names, all distinct, each with a category, quantity, unit, price and shop) read by the shopping list window
//   on its Full List: from the file chosen to its lines in the work table and on the grid.
// - BM_ImportListFile_CApi/N: the N rows the import wrote, read back once and held as a C program
//   holds them (texts in UTF-8), inserted again by a statement prepared once. Each pass of either
//   starts from the empty table (emptied between passes, untimed), as a person's first import does.
//
// - BM_ImportHugeListFile: a 300 MB file in the export layout (14.7 million short lines, as a list
//   of every product ever bought might come), made in a temporary folder of its own and deleted
//   after: the time until the import has ended, the peak memory above the program's idle memory
//   while it ran, and what stays above it afterwards.
//
// Both sides of the ratio are steady: one untimed pass first (the file in the page cache, the
// work table's pages in the database's cache, the grid at its size), then single passes repeated,
// reported by their median with the spread (min, max, coefficient of variation) beside it.
//
// scripts/bench prints BM_ImportListFile/100000 over BM_ImportListFile_CApi/100000 (goal <= 2).
//
//     shopping_list_import [--benchmark_...]      builds a household in a temporary folder
//     CW_BENCH_HOME=/path shopping_list_import    uses (or first builds) the household there

namespace {

QMdiArea* gArea = nullptr;
QString gFolder;

// The list file of `lines` lines, written once per size beside the household.
QString listFile(int lines)
{
    const QString path = QDir(gFolder).filePath(QStringLiteral("Bench import %1.txt").arg(lines));
    if (QFileInfo::exists(path))
        return path;
    QStringList known;
    auto rs = cw::gProductDatabase->OpenRecordSetOrThrow(QStringLiteral("select Name from Product order by ProductID"));
    for (; !rs->IsEOF() && known.size() < 5000; rs->MoveNext())
        known << rs->Field(0).toString();
    static const char* const categories[] = {"Fruit", "Dairy", "Bakery", "Pantry", "Frozen Food"};
    static const char* const units[] = {"kg", "each", "L", "pack"};
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    QByteArray text;
    for (int i = 0; i < lines; ++i) {
        // Each line a distinct item, so every line reaches the list.
        const QString item = i % 10 == 0 && i / 10 < known.size() ? known.at(i / 10) : QStringLiteral("Imported item %1").arg(i);
        text += QStringLiteral("%1,%2,%3,%4,$%5.%6,FreshMart\r\n")
                    .arg(item, QLatin1String(categories[i % 5]))
                    .arg(1 + i % 4)
                    .arg(QLatin1String(units[i % 4]))
                    .arg(1 + i % 20)
                    .arg(i % 100, 2, 10, QLatin1Char('0'))
                    .toUtf8();
    }
    file.write(text);
    return path;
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

// The window back to the empty list it opened with, its grid as long as it was then, and the
// work table emptied: each pass imports as a person's first import does. The rows let go are
// freed here, not in the next pass.
void emptyList(cw::frmShoppingList* window, int gridRows)
{
    window->setRecordChanged(false);
    window->ClearAllFields(1);
    window->grdShoppingListAll()->setRows(gridRows);
    QCoreApplication::processEvents();
}

int bufferRows()
{
    return cw::ShoppingListBuffer(*cw::gProductDatabase).countRows();
}

void BM_ImportListFile(benchmark::State& state)
{
    const int lines = int(state.range(0));
    const QString path = listFile(lines);
    if (path.isEmpty()) {
        state.SkipWithError("the list file was not written");
        return;
    }
    QMdiSubWindow* sub = nullptr;
    cw::frmShoppingList* window = openWindow(sub);
    const int gridRows = window->grdShoppingListAll()->Rows();
    // The untimed first pass: the file read once, the work table and the grid grown once.
    if (!window->LoadListFromFile(path)) {
        state.SkipWithError("the import failed");
        delete sub;
        return;
    }
    emptyList(window, gridRows);
    int imported = 0;
    for (auto _ : state) {
        if (!window->LoadListFromFile(path)) {
            state.SkipWithError("the import failed");
            break;
        }
        state.PauseTiming();
        imported = bufferRows();
        emptyList(window, gridRows);
        state.ResumeTiming();
    }
    if (imported != lines)
        state.SkipWithError("not every line reached the work table");
    state.counters["lines"] = imported;
    state.counters["lines/s"] = benchmark::Counter(double(imported), benchmark::Counter::kIsIterationInvariantRate);
    window->setRecordChanged(false);
    delete sub;
}
// A pass at a time, repeated: the median of single passes, and their spread, where an average of
// three hid a slow one.
void steady(benchmark::internal::Benchmark* b)
{
    b->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(9);
    b->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
    b->ComputeStatistics("max", [](const std::vector<double>& v) { return *std::max_element(v.begin(), v.end()); });
}
BENCHMARK(BM_ImportListFile)->Apply(steady);

// The rows an import of `lines` lines writes, read back from the work table.
QList<QVariantList> importedRows(int lines)
{
    QList<QVariantList> rows;
    QMdiSubWindow* sub = nullptr;
    cw::frmShoppingList* window = openWindow(sub);
    if (window->LoadListFromFile(listFile(lines))) {
        auto rs = cw::gProductDatabase->OpenRecordSetOrThrow(QStringLiteral("select * from ShoppingListBuffer"));
        for (; !rs->IsEOF(); rs->MoveNext()) {
            QVariantList row;
            for (int i = 0; i < rs->FieldCount(); ++i)
                row << rs->Field(i);
            rows << row;
        }
    }
    window->setRecordChanged(false);
    delete sub;
    cw::ShoppingListBuffer(*cw::gProductDatabase).deleteAll();
    return rows;
}

// A value as a C program holds it for SQLite: texts already UTF-8, numbers as numbers.
struct CValue {
    enum { Null, Integer, Real, Text } kind = Null;
    qint64 integer = 0;
    double real = 0;
    QByteArray text;
};

QList<QList<CValue>> cValues(const QList<QVariantList>& rows)
{
    QList<QList<CValue>> out;
    out.reserve(rows.size());
    for (const QVariantList& row : rows) {
        QList<CValue> values;
        for (const QVariant& v : row) {
            CValue c;
            if (v.isNull())
                c.kind = CValue::Null;
            else if (v.typeId() == QMetaType::Double)
                c = {CValue::Real, 0, v.toDouble(), {}};
            else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
                c = {CValue::Integer, v.toLongLong(), 0, {}};
            else
                c = {CValue::Text, 0, 0, v.toString().toUtf8()};
            values << c;
        }
        out << values;
    }
    return out;
}

// One transaction: the table emptied (it is empty already, as the import finds it) and every row
// inserted by the one prepared statement. False on a refusal.
// Not inlined, so a profiler can single it out (valgrind --toggle-collect=*insertRows*).
[[gnu::noinline]] bool insertRows(sqlite3* db, sqlite3_stmt* insert, const QList<QList<CValue>>& rows)
{
    const auto run = [db](const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; };
    if (!run("BEGIN") || !run("DELETE FROM ShoppingListBuffer"))
        return false;
    for (const QList<CValue>& row : rows) {
        for (int c = 0; c < row.size() && c < 12; ++c) {
            const CValue& v = row[c];
            switch (v.kind) {
            case CValue::Null: sqlite3_bind_null(insert, c + 1); break;
            case CValue::Integer: sqlite3_bind_int64(insert, c + 1, v.integer); break;
            case CValue::Real: sqlite3_bind_double(insert, c + 1, v.real); break;
            case CValue::Text: sqlite3_bind_text(insert, c + 1, v.text.constData(), int(v.text.size()), SQLITE_STATIC); break;
            }
        }
        const bool done = sqlite3_step(insert) == SQLITE_DONE;
        sqlite3_reset(insert);
        if (!done)
            return false;
    }
    return run("COMMIT");
}

// The floor the import is judged against: the rows the import wrote, as SQLite takes them, inserted
// into the empty work table through SQLite's C API in one transaction. Reading the file, checking
// and making its lines, and filling the grid are the import's alone.
void BM_ImportListFile_CApi(benchmark::State& state)
{
    const int lines = int(state.range(0));
    const QList<QList<CValue>> rows = cValues(importedRows(lines));
    if (rows.size() != lines) {
        state.SkipWithError("the import did not write every line");
        return;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(cw::gProductDatabasePath.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        state.SkipWithError("the product database did not open");
        sqlite3_close_v2(db);
        return;
    }
    cw::engine::registerJetFunctions(db);
    const auto run = [db](const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; };
    bool ok = run("PRAGMA journal_mode=DELETE") && run("PRAGMA synchronous=FULL");
    sqlite3_stmt* insert = nullptr;
    ok = ok && sqlite3_prepare_v3(db,
                                  "INSERT INTO ShoppingListBuffer (No, ShoppingItem, Qty, Unit, Shop, ItemLocation, Normal, "
                                  "Special, Total, Category, LineStatus, ProductID) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, "
                                  "?10, ?11, ?12)",
                                  -1, SQLITE_PREPARE_PERSISTENT, &insert, nullptr) == SQLITE_OK;
    // The untimed first pass, as the import has one.
    ok = ok && insertRows(db, insert, rows) && run("DELETE FROM ShoppingListBuffer");
    for (auto _ : state) {
        if (!ok || !insertRows(db, insert, rows)) {
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
        // The next pass starts from the empty table, as each import does.
        state.PauseTiming();
        ok = run("DELETE FROM ShoppingListBuffer");
        state.ResumeTiming();
    }
    sqlite3_finalize(insert);
    sqlite3_close_v2(db);
    state.counters["lines"] = double(rows.size());
}
BENCHMARK(BM_ImportListFile_CApi)->Apply(steady);

// The process's resident memory, in MB.
double residentMB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.simplified().split(' ').value(1).toDouble() / 1024;
    return 0;
}

// The highest resident memory while it is alive, sampled every few milliseconds on a thread of
// its own: the peak of the process's whole life (VmHWM) would be an earlier benchmark's.
class PeakWatch {
public:
    PeakWatch()
        : m_thread([this] {
              while (!m_stop.load()) {
                  const double now = residentMB();
                  if (now > m_peak.load())
                      m_peak.store(now);
                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
              }
          })
    {
    }
    ~PeakWatch() { stop(); }
    double stop()
    {
        m_stop.store(true);
        if (m_thread.joinable())
            m_thread.join();
        return m_peak.load();
    }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<double> m_peak{0};
    std::thread m_thread;
};

// The list of 14.7 million short lines (about 300 MB) in the export layout, written in blocks.
bool writeHugeFile(const QString& path, qint64 lines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray block;
    block.reserve(4 << 20);
    for (qint64 i = 0; i < lines; ++i) {
        block += 'I';
        block += QByteArray::number(i);
        block += ",Deli,1,ea,\xc2\xa3" "1\r\n";
        if (block.size() >= (4 << 20) - 64) {
            if (file.write(block) != block.size())
                return false;
            block.clear();
        }
    }
    return file.write(block) == block.size();
}

void BM_ImportHugeListFile(benchmark::State& state)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Everything.txt"));
    constexpr qint64 kLines = 14700000;
    if (!folder.isValid() || !writeHugeFile(path, kLines)) {
        state.SkipWithError("the file was not written");
        return;
    }
    QMdiSubWindow* sub = nullptr;
    cw::frmShoppingList* window = openWindow(sub);
    const int gridRows = window->grdShoppingListAll()->Rows();
    QCoreApplication::processEvents();
    double idle = 0;
    double peak = 0;
    double after = 0;
    for (auto _ : state) {
        idle = residentMB();
        PeakWatch watch;
        window->LoadListFromFile(path);
        state.PauseTiming();
        peak = watch.stop();
        emptyList(window, gridRows);
        after = residentMB();
        state.ResumeTiming();
    }
    state.counters["file_MB"] = double(QFileInfo(path).size()) / (1 << 20);
    state.counters["lines"] = double(kLines);
    state.counters["idle_MB"] = idle;
    state.counters["peak_above_idle_MB"] = peak - idle;
    state.counters["kept_above_idle_MB"] = after - idle;
    window->setRecordChanged(false);
    delete sub;
    QFile::remove(path);
}
BENCHMARK(BM_ImportHugeListFile)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    cwbench::WindowBenchSession session(argc, argv);
    if (!session.ready())
        return 1;
    QLocale::setDefault(QLocale(QStringLiteral("en_US")));
    cw::clsDatabase product;
    if (!cwbench::openHouseholdDatabase(product, cw::gProductDatabasePath))
        return 1;
    cw::gProductDatabase = &product;
    gFolder = session.home();
    cw::ShoppingListBuffer(product).deleteAll();
    const int code = cwbench::runInMdiArea(argc, argv, &gArea);
    cw::gProductDatabase = nullptr;
    return code;
}
