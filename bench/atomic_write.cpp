#include "bench/household/HouseholdGenerator.h"

#include "data/Engine.h"
#include "data/clsDatabase.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>
#include <vector>

// Writes over the three money files of the large household, each beside the way it was done
// before one commit covered every file: the files in write-ahead-log mode, each object begun and
// committed in turn ("per file"), and beside the same one-commit write made through SQLite's C API
// (the files attached once, the statements prepared once, values bound): the engine's cost over
// that floor is the ratio printed at the end of the run. The household is built once per run;
// building is not timed.

namespace {

const QString kPassword = QStringLiteral("bench password");

struct Household {
    QTemporaryDir dir;
    QString folder;
    bool ok = false;
};

Household& household()
{
    static Household h = [] {
        Household made;
        const cwbench::HouseholdReport r = cwbench::generateHousehold(made.dir.path(), kPassword);
        made.folder = made.dir.path() + QStringLiteral("/Databases/");
        made.ok = r.ok;
        return made;
    }();
    return h;
}

struct Files {
    cw::clsDatabase product, bank, ledger;
    bool open(const QString& folder, bool perFileLog)
    {
        const struct {
            cw::clsDatabase* db;
            const char* name;
        } files[] = {{&product, "Cartwise.dat"}, {&bank, "Pennyroll.dat"}, {&ledger, "Tallybook.dat"}};
        for (const auto& f : files) {
            if (!f.db->OpenTheDatabase(folder + QString::fromLatin1(f.name), QStringLiteral("Admin"), kPassword))
                return false;
            f.db->Connection()->exec(perFileLog ? QStringLiteral("PRAGMA journal_mode=WAL") : QStringLiteral("PRAGMA journal_mode=DELETE"));
        }
        return true;
    }
};

// What confirming a purchase writes: the purchase, its bank row and four ledger pairs.
bool purchaseConfirm(Files& f, int n)
{
    bool ok = f.product.Execute(QStringLiteral("UPDATE Purchase SET Status = 'C', WithdrawAmount = %1 WHERE PurchaseID = 1").arg(n));
    ok = ok && f.bank.Execute(QStringLiteral("INSERT INTO BankAccountTransaction (Description, BankAccountID, Amount, Year, Source) "
                                             "VALUES ('Shopping', 1, -%1, 2026, 'frmPurchase')")
                                  .arg(n % 100 + 1));
    for (int pair = 0; pair < 4 && ok; ++pair) {
        for (int leg = 0; leg < 2 && ok; ++leg)
            ok = f.ledger.Execute(QStringLiteral("INSERT INTO GLAccountTransaction (Description, GLAccountID, Amount, Year, Status) "
                                                 "VALUES ('Shopping', %1, %2, 2026, 'P')")
                                      .arg(leg == 0 ? 10 + pair : 1)
                                      .arg(leg == 0 ? 5.25 : -5.25));
    }
    return ok;
}

void BM_PurchaseConfirmWrite(benchmark::State& state)
{
    const bool perFile = state.range(0) == 1;
    Household& h = household();
    if (!h.ok) {
        state.SkipWithError("the household was not built");
        return;
    }
    Files f;
    if (!f.open(h.folder, perFile)) {
        state.SkipWithError("a database did not open");
        return;
    }
    int n = 0;
    for (auto _ : state) {
        bool ok = false;
        if (perFile) {
            for (cw::clsDatabase* db : {&f.product, &f.bank, &f.ledger})
                db->BeginTrans();
            ok = purchaseConfirm(f, ++n);
            for (cw::clsDatabase* db : {&f.product, &f.bank, &f.ledger})
                ok ? db->CommitTrans() : db->RollBack();
        } else {
            cw::Transaction t({&f.product, &f.bank, &f.ledger});
            ok = purchaseConfirm(f, ++n) && t.commit();
        }
        if (!ok) {
            state.SkipWithError("the write failed");
            return;
        }
    }
    state.SetLabel(perFile ? "per file, write-ahead log" : "one commit, rollback journal");
}
BENCHMARK(BM_PurchaseConfirmWrite)->Arg(1)->Arg(0)->Iterations(200)->Repetitions(5)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

// The same purchase confirmation through SQLite's C API: the product file with the accounts and
// ledger files attached once, the same journal and sync settings the engine gives every file, the
// statements prepared once with bound values, one BEGIN ... COMMIT over the three files.
void BM_PurchaseConfirmWrite_CApi(benchmark::State& state)
{
    Household& h = household();
    if (!h.ok) {
        state.SkipWithError("the household was not built");
        return;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((h.folder + QStringLiteral("Cartwise.dat")).toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        state.SkipWithError("the product database did not open");
        sqlite3_close_v2(db);
        return;
    }
    // The indexes of the files compare texts with the engine's collations.
    cw::engine::registerJetFunctions(db);
    const auto run = [db](const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; };
    bool ok = run(("ATTACH DATABASE '" + (h.folder + QStringLiteral("Pennyroll.dat")).toStdString() + "' AS bank").c_str())
              && run(("ATTACH DATABASE '" + (h.folder + QStringLiteral("Tallybook.dat")).toStdString() + "' AS ledger").c_str());
    for (const char* schema : {"main", "bank", "ledger"}) {
        ok = ok && run((std::string("PRAGMA ") + schema + ".journal_mode=DELETE").c_str())
             && run((std::string("PRAGMA ") + schema + ".synchronous=FULL").c_str());
    }
    sqlite3_stmt* purchase = nullptr;
    sqlite3_stmt* bank = nullptr;
    sqlite3_stmt* ledger = nullptr;
    ok = ok && sqlite3_prepare_v3(db, "UPDATE main.Purchase SET Status = 'C', WithdrawAmount = ?1 WHERE PurchaseID = 1", -1,
                                  SQLITE_PREPARE_PERSISTENT, &purchase, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_prepare_v3(db, "INSERT INTO bank.BankAccountTransaction (Description, BankAccountID, Amount, Year, Source) "
                                      "VALUES ('Shopping', 1, ?1, 2026, 'frmPurchase')", -1, SQLITE_PREPARE_PERSISTENT, &bank, nullptr) == SQLITE_OK;
    ok = ok && sqlite3_prepare_v3(db, "INSERT INTO ledger.GLAccountTransaction (Description, GLAccountID, Amount, Year, Status) "
                                      "VALUES ('Shopping', ?1, ?2, 2026, 'P')", -1, SQLITE_PREPARE_PERSISTENT, &ledger, nullptr) == SQLITE_OK;
    const auto step = [](sqlite3_stmt* s) {
        const bool done = sqlite3_step(s) == SQLITE_DONE;
        sqlite3_reset(s);
        return done;
    };
    int n = 0;
    for (auto _ : state) {
        if (!ok)
            break;
        ++n;
        ok = run("BEGIN");
        sqlite3_bind_int(purchase, 1, n);
        ok = ok && step(purchase);
        sqlite3_bind_int(bank, 1, -(n % 100 + 1));
        ok = ok && step(bank);
        for (int pair = 0; pair < 4 && ok; ++pair) {
            for (int leg = 0; leg < 2 && ok; ++leg) {
                sqlite3_bind_int(ledger, 1, leg == 0 ? 10 + pair : 1);
                sqlite3_bind_double(ledger, 2, leg == 0 ? 5.25 : -5.25);
                ok = step(ledger);
            }
        }
        ok = ok ? run("COMMIT") : (run("ROLLBACK"), false);
    }
    if (!ok)
        state.SkipWithError(sqlite3_errmsg(db));
    for (sqlite3_stmt* s : {purchase, bank, ledger})
        sqlite3_finalize(s);
    sqlite3_close_v2(db);
    state.SetLabel("one commit, SQLite's C API");
}
BENCHMARK(BM_PurchaseConfirmWrite_CApi)->Iterations(200)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// A backup set of every database file of the household, recipe books too: copied by the engine,
// and (the way sets are made now) each copy checked and flushed with its folder.
void BM_BackupSet(benchmark::State& state)
{
    const bool checked = state.range(0) == 1;
    Household& h = household();
    if (!h.ok) {
        state.SkipWithError("the household was not built");
        return;
    }
    Files f;
    if (!f.open(h.folder, false)) {
        state.SkipWithError("a database did not open");
        return;
    }
    for (auto _ : state) {
        QTemporaryDir target;
        qint64 bytes = 0;
        QDirIterator it(h.folder, {QStringLiteral("*.dat")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString copy = target.filePath(QDir(h.folder).relativeFilePath(file));
            QDir().mkpath(QFileInfo(copy).absolutePath());
            cw::clsDatabase* open = nullptr;
            for (cw::clsDatabase* db : {&f.product, &f.bank, &f.ledger})
                if (QFileInfo(db->DatabaseLongName()).canonicalFilePath() == QFileInfo(file).canonicalFilePath())
                    open = db;
            const bool copied = open ? open->CopyTo(copy) : cw::clsDatabase::CopyClosedFile(file, copy);
            if (!copied || (checked && (!cw::clsDatabase::CheckCopy(copy, kPassword).isEmpty() || !cw::clsDatabase::SyncToDisk(copy)))) {
                state.SkipWithError("a copy failed");
                return;
            }
            bytes += QFileInfo(copy).size();
        }
        if (checked)
            cw::clsDatabase::SyncToDisk(target.path());
        state.counters["MB"] = double(bytes) / 1e6;
    }
    state.SetLabel(checked ? "copied, checked, flushed" : "copied only");
}
BENCHMARK(BM_BackupSet)->Arg(0)->Arg(1)->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
