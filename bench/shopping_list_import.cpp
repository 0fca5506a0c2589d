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
// - BM_ImportListFile_CApi/N: the N rows the import wrote, read back once, inserted again.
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
    int imported = 0;
    for (auto _ : state) {
        if (!window->LoadListFromFile(path)) {
            state.SkipWithError("the import failed");
            break;
        }
        state.PauseTiming();
        imported = bufferRows();
        // The next pass starts from an unchanged empty list, as a person's first import does.
        window->setRecordChanged(false);
        cw::ShoppingListBuffer(*cw::gProductDatabase).deleteAll();
        window->grdShoppingListAll()->GridClear();
        state.ResumeTiming();
    }
    if (imported != lines)
        state.SkipWithError("not every line reached the work table");
    state.counters["lines"] = imported;
    state.counters["lines/s"] = benchmark::Counter(double(imported), benchmark::Counter::kIsIterationInvariantRate);
    window->setRecordChanged(false);
    delete sub;
}
BENCHMARK(BM_ImportListFile)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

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

void bind(sqlite3_stmt* s, int index, const QVariant& v)
{
    if (v.isNull())
        sqlite3_bind_null(s, index);
    else if (v.typeId() == QMetaType::Double)
        sqlite3_bind_double(s, index, v.toDouble());
    else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong)
        sqlite3_bind_int64(s, index, v.toLongLong());
    else {
        const QByteArray text = v.toString().toUtf8();
        sqlite3_bind_text(s, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
}

void BM_ImportListFile_CApi(benchmark::State& state)
{
    const int lines = int(state.range(0));
    const QList<QVariantList> rows = importedRows(lines);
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
        ok = ok && run("BEGIN") && run("DELETE FROM ShoppingListBuffer");
        for (const QVariantList& row : rows) {
            if (!ok)
                break;
            for (int c = 0; c < row.size() && c < 12; ++c)
                bind(insert, c + 1, row[c]);
            ok = sqlite3_step(insert) == SQLITE_DONE;
            sqlite3_reset(insert);
        }
        ok = ok && run("COMMIT");
        if (!ok) {
            state.SkipWithError(sqlite3_errmsg(db));
            break;
        }
    }
    run("DELETE FROM ShoppingListBuffer");
    sqlite3_finalize(insert);
    sqlite3_close_v2(db);
    state.counters["lines"] = double(rows.size());
}
BENCHMARK(BM_ImportListFile_CApi)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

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
