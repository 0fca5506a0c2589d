#include "bench/household/BenchHome.h"

#include "controls/TypeCombo.h"
#include "controls/ctlEditGrid.h"
#include "data/DatabaseGlobals.h"
#include "data/clsDatabase.h"
#include "shell/ShellGlobals.h"
#include "tables/common/clsqryGeneral.h"
#include "tables/ledger/mduLedgerAccount.h"
#include "windows/glaccount/frmGLAccount.h"

#include <benchmark/benchmark.h>

#include <QDate>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>

#include <cstdio>
#include <map>
#include <memory>

// The ledger account window on the large generated household (60 000 postings over ten years).
//
// BM_GLAccountWindowShowsTheBusiestAccount: each iteration makes the window, runs its deferred
// steps (lists, the name list, due rules, every balance) and picks the account with the most
// postings, which shows its record, balances, budget amounts, this month's posting grid and the
// history grid with its running balance. Goal: at most 100 ms.
//
// BM_GLAccountSaveReadsBack: the busiest account's description changed and saved as the window
// saves it (every road to a save: the checks, the save, its read-back). Goal: the read-back costs
// at most a fifth of the save (run it on the code before and after, one after the other).
//
// BM_EveryAccountBalance/<years>: every account's posting total from one grouped query, on copies
// of the ledger that keep the newest 1, 2, 5 and 10 years; the time should grow no faster than
// the rows. Goal: at most 100 ms at ten years.
//
//     glaccount_window [--benchmark_...]      builds a household in a temporary folder
//     CW_BENCH_HOME=/path glaccount_window    uses (or first builds) the household there

namespace {

QMdiArea* gArea = nullptr;
QString gBusiest;
std::map<int, std::unique_ptr<cw::clsDatabase>> gLedgerByYears;

void BM_GLAccountWindowShowsTheBusiestAccount(benchmark::State& state)
{
    int rows = 0;
    for (auto _ : state) {
        auto* window = new cw::frmGLAccount;
        QMdiSubWindow* sub = gArea->addSubWindow(window);
        sub->show();
        for (int k = 1; k < window->Triggers().size(); ++k)
            window->RunTriggerIfPending(k);
        const int index = window->cboName()->findText(gBusiest);
        window->cboName()->setListIndex(index);
        if (window->cboName()->ListIndex() != index || index < 0) {
            state.SkipWithError("the busiest account was not shown");
            return;
        }
        rows = 0;
        while (rows + 1 < window->grdItem()->Rows() && !window->grdItem()->TextMatrix(rows + 1, 0).isEmpty())
            ++rows;
        state.PauseTiming();
        delete sub;
        state.ResumeTiming();
    }
    state.counters["history rows"] = rows;
}
BENCHMARK(BM_GLAccountWindowShowsTheBusiestAccount)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// The save of the busiest account, its description changed, as the window saves it: the changed
// column written, then the account and its postings read back and held to the screen.
void BM_GLAccountSaveReadsBack(benchmark::State& state)
{
    auto* window = new cw::frmGLAccount;
    QMdiSubWindow* sub = gArea->addSubWindow(window);
    sub->show();
    for (int k = 1; k < window->Triggers().size(); ++k)
        window->RunTriggerIfPending(k);
    window->cboName()->setListIndex(window->cboName()->findText(gBusiest));
    auto* description = window->findChild<QPlainTextEdit*>(QStringLiteral("txtDescription"));
    if (!description || window->cboName()->currentText() != gBusiest) {
        state.SkipWithError("the busiest account was not shown");
        delete sub;
        return;
    }
    int saves = 0;
    for (auto _ : state) {
        state.PauseTiming();
        description->setPlainText(QStringLiteral("Saved %1 times").arg(++saves));
        state.ResumeTiming();
        if (!window->ValidateAndSave()) {
            state.SkipWithError("the save did not store what the window shows");
            break;
        }
    }
    delete sub;
}
BENCHMARK(BM_GLAccountSaveReadsBack)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_EveryAccountBalance(benchmark::State& state)
{
    cw::clsDatabase& ledger = *gLedgerByYears.at(int(state.range(0)));
    int accounts = 0;
    for (auto _ : state)
        accounts = int(cw::mduLedgerAccount::AccountTotals(ledger).size());
    cw::clsqryGeneral q;
    q.SetDatabase(&ledger);
    q.ExecuteSQL(QStringLiteral("select Count(*) as N from GLAccountTransaction"));
    state.counters["accounts"] = accounts;
    state.counters["postings"] = q.GetValue(QStringLiteral("N")).toDouble();
}
BENCHMARK(BM_EveryAccountBalance)->Arg(1)->Arg(2)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);

QString busiestAccount(cw::clsDatabase& ledger)
{
    cw::clsqryGeneral q;
    q.SetDatabase(&ledger);
    if (!q.ExecuteSQL(QStringLiteral("select GLAccount.Name as Name, Count(*) as N from GLAccountTransaction inner join "
                                     "GLAccount on GLAccountTransaction.GLAccountID = GLAccount.GLAccountID group by "
                                     "GLAccount.Name order by Count(*) desc")))
        return QString();
    return q.GetValue(QStringLiteral("Name")).toString();
}

// Copies of the ledger keeping only the newest 1, 2, 5 and 10 years of postings.
bool makeLedgerCopies(const QString& home)
{
    cw::clsqryGeneral q;
    q.SetDatabase(cw::gLedgerDatabase);
    if (!q.ExecuteSQL(QStringLiteral("select Max(Year) as Y from GLAccountTransaction")))
        return false;
    gLedgerByYears = cwbench::LedgerCopiesByYears(home, cw::gLedgerDatabasePath, q.GetValue(QStringLiteral("Y")).toInt(), {1, 2, 5, 10});
    return !gLedgerByYears.empty();
}

} // namespace

int main(int argc, char** argv)
{
    cwbench::WindowBenchSession session(argc, argv);
    if (!session.ready())
        return 1;
    cw::clsDatabase ledger;
    cw::clsDatabase bank;
    if (!cwbench::openHouseholdDatabase(ledger, cw::gLedgerDatabasePath)
        || !cwbench::openHouseholdDatabase(bank, cw::gBankDatabasePath))
        return 1;
    cw::gLedgerDatabase = &ledger;
    cw::gBankDatabase = &bank;
    gBusiest = busiestAccount(ledger);
    if (gBusiest.isEmpty() || !makeLedgerCopies(session.home())) {
        std::fprintf(stderr, "the household's ledger could not be prepared\n");
        return 1;
    }
    const int code = cwbench::runInMdiArea(argc, argv, &gArea);
    gLedgerByYears.clear();
    cw::gBankDatabase = nullptr;
    cw::gLedgerDatabase = nullptr;
    return code;
}
