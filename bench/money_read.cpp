// Every bank transaction and ledger posting with its account's name, read through the record set
// (OpenRecordSet, MoveNext, Field) and through SQLite's C API with the same statements, each value
// handed back as a QVariant as bench/data_bench's hand-written readers do. Their ratio is the data
// layer's cost over the engine's on the work every register and history window does.
//
//     money_read [--benchmark_...]         builds the large household in a temporary folder
//     CW_BENCH_HOME=/path money_read       uses (or first builds) the household there

#include "bench/household/HouseholdGenerator.h"

#include "data/Engine.h"
#include "data/clsDatabase.h"
#include "data/schema/mduSchema.h"
#include "shell/mduCartwise.h"
#include "shell/mduControl.h"
#include "cw_bench_paths.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

using namespace cw;

namespace {

// One statement for one database file, in two texts. Both benchmarks walk the same list, so the
// texts must select the same columns and rows, or the ratio would compare different work.
struct MoneyQuery {
    QString file;
    const char* jet;      // as a window writes it
    const char* sqlite;   // the same statement for the C API
};

// Set in main before the benchmarks run, because moneyQueries builds its paths from it on each
// call.
QString gHome;
QString gPassword;

QList<MoneyQuery> moneyQueries()
{
    const QString databases = gHome + QStringLiteral("/Databases");
    return {
        {mduSchema::BankDatabaseFile(databases),
         "SELECT BankAccountTransaction.*, BankAccount.Name FROM BankAccountTransaction INNER JOIN BankAccount ON "
         "BankAccountTransaction.BankAccountID = BankAccount.BankAccountID",
         "SELECT BankAccountTransaction.*, BankAccount.Name FROM BankAccountTransaction INNER JOIN BankAccount ON "
         "BankAccountTransaction.BankAccountID = BankAccount.BankAccountID"},
        {mduSchema::LedgerDatabaseFile(databases),
         "SELECT GLAccountTransaction.*, GLAccount.Name FROM GLAccountTransaction INNER JOIN GLAccount ON "
         "GLAccountTransaction.GLAccountID = GLAccount.GLAccountID",
         "SELECT GLAccountTransaction.*, GLAccount.Name FROM GLAccountTransaction INNER JOIN GLAccount ON "
         "GLAccountTransaction.GLAccountID = GLAccount.GLAccountID"},
    };
}

void MoneyRows_RecordSet(benchmark::State& state)
{
    const QList<MoneyQuery> queries = moneyQueries();
    // Entry i belongs to queries[i]. The databases open before the timed loop, so a pass pays for
    // opening record sets but not files.
    std::vector<std::unique_ptr<clsDatabase>> dbs;
    for (const MoneyQuery& q : queries) {
        dbs.push_back(std::make_unique<clsDatabase>());
        if (!dbs.back()->OpenTheDatabase(q.file, QStringLiteral("Admin"), gPassword)) {
            state.SkipWithError("the household's databases did not open");
            return;
        }
    }
    qint64 rows = 0;
    for (auto _ : state) {
        for (int i = 0; i < queries.size(); ++i) {
            std::unique_ptr<Recordset> rs;
            dbs[i]->OpenRecordSet(QString::fromLatin1(queries[i].jet), rs);
            // A null record set gives zero fields and skips the row loop, so that query adds
            // nothing to the count.
            const int n = rs ? rs->FieldCount() : 0;
            for (; rs && !rs->IsEOF(); rs->MoveNext()) {
                // Each value is fetched and dropped; DoNotOptimize stops the compiler from
                // discarding the read.
                for (int f = 0; f < n; ++f)
                    benchmark::DoNotOptimize(rs->Field(f));
                ++rows;
            }
        }
    }
    // The count runs over every pass, so it is divided back to one: 3 passes over 1000 rows count
    // 3000 and report 1000.
    state.counters["rows"] = benchmark::Counter(double(rows) / double(state.iterations()));
}
BENCHMARK(MoneyRows_RecordSet)->Unit(benchmark::kMillisecond);

void MoneyRows_CApi(benchmark::State& state)
{
    const QList<MoneyQuery> queries = moneyQueries();
    std::vector<sqlite3*> handles;
    std::vector<sqlite3_stmt*> statements;
    for (const MoneyQuery& q : queries) {
        sqlite3* h = nullptr;
        sqlite3_stmt* s = nullptr;
        // The || makes the prepare run only on an opened file. Statements are prepared once here,
        // outside the timing, and stepped again in each pass.
        if (sqlite3_open_v2(q.file.toUtf8().constData(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v3(h, q.sqlite, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr) != SQLITE_OK) {
            state.SkipWithError(sqlite3_errmsg(h));
            return;
        }
        handles.push_back(h);
        statements.push_back(s);
    }
    qint64 rows = 0;
    for (auto _ : state) {
        for (sqlite3_stmt* s : statements) {
            // Holds a statement's whole result until the end of its turn, so building and freeing
            // the rows are both timed.
            QVector<QVector<QVariant>> all;
            const int n = sqlite3_column_count(s);
            while (sqlite3_step(s) == SQLITE_ROW) {
                QVector<QVariant> r(n);
                for (int i = 0; i < n; ++i) {
                    // The type is asked for cell by cell, since SQLite lets one column hold
                    // different types in different rows.
                    switch (sqlite3_column_type(s, i)) {
                    case SQLITE_INTEGER: r[i] = int(sqlite3_column_int(s, i)); break;
                    case SQLITE_FLOAT: r[i] = sqlite3_column_double(s, i); break;
                    case SQLITE_TEXT:
                        // fromUtf8 copies the text, which is needed because SQLite's pointer does
                        // not outlive the next step. The byte count keeps any embedded zero
                        // characters.
                        r[i] = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, i)), sqlite3_column_bytes(s, i));
                        break;
                    // NULL and blob cells stay as the invalid QVariant the row was filled with.
                    default: break;
                    }
                }
                all.append(std::move(r));
            }
            // Puts the statement back before its first row for the next pass and ends its read of
            // the file.
            sqlite3_reset(s);
            rows += all.size();
            benchmark::DoNotOptimize(all);
        }
    }
    // Statements go before their connections; a connection closed first would linger until its
    // last statement was finalized.
    for (sqlite3_stmt* s : statements)
        sqlite3_finalize(s);
    for (sqlite3* h : handles)
        sqlite3_close_v2(h);
    state.counters["rows"] = benchmark::Counter(double(rows) / double(state.iterations()));
}
BENCHMARK(MoneyRows_CApi)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Must precede QApplication, which picks its platform plugin when constructed. A platform
    // already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Lives until main returns, so a household built in it outlasts the benchmarks and is then
    // deleted.
    QTemporaryDir temporary;
    gHome = qEnvironmentVariable("CW_BENCH_HOME");
    if (gHome.isEmpty())
        gHome = temporary.path();
    // The folders and the password setting come from the shell's own set-up, as for a start.
    QString error;
    if (!cw::mduCartwise::SetUpFolders(gHome, QStringLiteral(CW_SOURCE_DIR "/share/"), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    gPassword = mduControl::DatabasePassword();
    // This file's presence marks a household as already built, so a second run on the same
    // CW_BENCH_HOME skips the generation.
    if (!QFileInfo::exists(gHome + QStringLiteral("/Databases/Cartwise.dat"))) {
        const cwbench::HouseholdReport r = cwbench::generateHousehold(gHome, gPassword);
        if (!r.ok) {
            std::fprintf(stderr, "household: %s\n", qPrintable(r.error));
            return 1;
        }
    }
    // Takes the benchmark's own flags out of argv. Set-up is finished by now, so none of it is
    // timed.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
