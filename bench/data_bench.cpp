// The data layer against hand-written SQLite on a 100,000-row table: the adapter's overhead as a
// ratio. Each pair does the same work and hands back the same values (QVariant per column).
//
//   build/test/bench/data_bench --benchmark_min_time=1

#include "data/Engine.h"
#include "data/clsDatabase.h"
#include "tables/common/clsTable.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <random>

using namespace cw;

namespace {

constexpr int kRows = 100000;

// One database file with two ways in: db through the layer, raw straight through SQLite, so both
// sides of a pair read the same rows. dir is declared first and so is destroyed last, after raw
// and db have let go of the file.
struct Data {
    QTemporaryDir dir;
    clsDatabase db;
    sqlite3* raw = nullptr;

    Data()
    {
        clsDatabase::SetVerifierIterations(1000);
        const QString path = dir.filePath("Bench.dat");
        clsDatabase::CreateNewDatabase(path, "bench");
        db.OpenTheDatabase(path, "Admin", "bench");
        // A table not made makes every run below measure nothing: the bench stops at once.
        if (!db.Execute("CREATE TABLE Product (ProductID LONG, Name TEXT(50), CategoryID LONG, Price CURRENCY, Status TEXT(1), "
                        "CONSTRAINT PrimaryKey PRIMARY KEY (ProductID))")
            || !db.Execute("CREATE INDEX Name ON Product (Name)") || !db.Execute("CREATE INDEX CategoryID ON Product (CategoryID)"))
            std::abort();
        engine::Connection& c = *db.Connection();
        // One transaction round all the inserts spares a commit per row, and it must be committed
        // before raw can see the rows.
        db.BeginTrans();
        // i = 250 gives category 50 and price 2.50. Each of the categories 0 to 99 gets 1,000
        // rows.
        for (int i = 1; i <= kRows; ++i)
            c.exec("INSERT INTO Product VALUES (?1, ?2, ?3, ?4, 'C')", {i, QStringLiteral("Product %1").arg(i), i % 100, i * 0.01});
        db.CommitTrans();
        sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READWRITE, nullptr);
        // Collations and functions belong to one connection, so raw needs its own: the
        // hand-written sort names JETNOCASE, which plain SQLite does not know.
        engine::registerJetFunctions(raw);
    }
    ~Data() { sqlite3_close_v2(raw); }

    // What a hand-written reader hands back: one QVariant per column.
    static QVector<QVariant> row(sqlite3_stmt* s)
    {
        const int n = sqlite3_column_count(s);
        QVector<QVariant> r(n);
        for (int i = 0; i < n; ++i) {
            // The case follows the type of the value in this row, not the declared column type. A
            // NULL falls to the default and stays an invalid QVariant.
            switch (sqlite3_column_type(s, i)) {
            case SQLITE_INTEGER: r[i] = int(sqlite3_column_int(s, i)); break;
            case SQLITE_FLOAT: r[i] = sqlite3_column_double(s, i); break;
            case SQLITE_TEXT:
                r[i] = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)), sqlite3_column_bytes(s, i));
                break;
            default: break;
            }
        }
        return r;
    }
};

Data& data()
{
    static Data d;
    return d;
}

// The fixed seed gives the same stream in each run of the program, but the benchmarks draw from it
// in turn, so the two sides of a pair look up different keys. Results lie in 1 to kRows: a draw of
// 100,000 gives 0 + 1 = 1.
int nextKey()
{
    static std::mt19937 rng(7);
    return int(rng() % kRows) + 1;
}

void SeekByKey_Layer(benchmark::State& state)
{
    clsTable t;
    t.TableName("Product");
    t.SetDatabase(&data().db);
    t.OpenRecordSet("Product", 1);
    for (auto _ : state) {
        const int key = nextKey();
        t.SeekRecord("PrimaryKey", QString::number(key));
        benchmark::DoNotOptimize(t.GetField("Name"));
    }
}
BENCHMARK(SeekByKey_Layer);

void SeekByKey_Hand(benchmark::State& state)
{
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v3(data().raw, "SELECT rowid, * FROM Product WHERE ProductID = ?1 LIMIT 1", -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    for (auto _ : state) {
        // The key goes in as text, as the layer takes it. SQLITE_TRANSIENT makes SQLite copy the
        // bytes, since the temporary is gone before the statement is stepped.
        sqlite3_bind_text(s, 1, QString::number(nextKey()).toUtf8().constData(), -1, SQLITE_TRANSIENT);
        // rowid is column 0 and ProductID column 1, so 2 is Name, the field the layer's side
        // reads.
        if (sqlite3_step(s) == SQLITE_ROW) benchmark::DoNotOptimize(Data::row(s).value(2));
        // A stepped statement must be reset before it can be bound again.
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
}
BENCHMARK(SeekByKey_Hand);

void GetIDByName_Layer(benchmark::State& state)
{
    clsTable t;
    t.TableName("Product");
    t.SetDatabase(&data().db);
    // The names are stored with a capital P and looked up with a small one, so a hit depends on a
    // comparison that ignores case.
    for (auto _ : state) benchmark::DoNotOptimize(t.GetIDByName("Product", QStringLiteral("product %1").arg(nextKey())));
}
BENCHMARK(GetIDByName_Layer);

void GetIDByName_Hand(benchmark::State& state)
{
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v3(data().raw, "SELECT * FROM Product WHERE Name = ?1", -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    for (auto _ : state) {
        const QByteArray name = QStringLiteral("product %1").arg(nextKey()).toUtf8();
        sqlite3_bind_text(s, 1, name.constData(), int(name.size()), SQLITE_TRANSIENT);
        QVector<QVector<QVariant>> rows;
        while (sqlite3_step(s) == SQLITE_ROW) rows.append(Data::row(s));
        benchmark::DoNotOptimize(rows.isEmpty() ? -1 : rows[0][0].toInt());
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
}
BENCHMARK(GetIDByName_Hand);

void FilteredSnapshot_Layer(benchmark::State& state)
{
    clsTable t;
    t.TableName("Product");
    t.SetDatabase(&data().db);
    double sum = 0;
    for (auto _ : state) {
        // Keys modulo 100 fall on 0 to 99, so a pass walks the 1,000 products of one category.
        const int category = nextKey() % 100;
        bool more = t.ExecuteSQL(QStringLiteral("select * from Product where CategoryID = %1 order by Name").arg(category));
        more = more && t.MoveRecord("First");
        while (more) {
            sum += t.GetField("Price").toDouble();
            more = t.MoveRecord("Next");
        }
    }
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(FilteredSnapshot_Layer);

void FilteredSnapshot_Hand(benchmark::State& state)
{
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v3(data().raw, "SELECT * FROM Product WHERE CategoryID = ?1 ORDER BY Name COLLATE JETNOCASE", -1,
                       SQLITE_PREPARE_PERSISTENT, &s, nullptr);
    double sum = 0;
    for (auto _ : state) {
        sqlite3_bind_int(s, 1, nextKey() % 100);
        QVector<QVector<QVariant>> rows;
        while (sqlite3_step(s) == SQLITE_ROW) rows.append(Data::row(s));
        sqlite3_reset(s);
        for (const auto& r : rows) sum += r[3].toDouble();
    }
    benchmark::DoNotOptimize(sum);
    sqlite3_finalize(s);
}
BENCHMARK(FilteredSnapshot_Hand);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Builds the table before the benchmarks start, so that the first one timed does not pay for
    // it.
    data();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
