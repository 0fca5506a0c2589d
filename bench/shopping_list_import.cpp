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
// scripts/bench prints BM_ImportListFile/100000 over BM_ImportListFile_CApi/100000 (goal <= 3).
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
BENCHMARK(BM_ImportListFile)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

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
BENCHMARK(BM_ImportListFile_CApi)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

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
