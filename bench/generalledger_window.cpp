#include "bench/household/BenchHome.h"
#include "controls/ctlEditGrid.h"

#include "data/DatabaseGlobals.h"
#include "data/clsDatabase.h"
#include "shell/ShellGlobals.h"
#include <QTreeWidget>
#include "tables/common/clsqryGeneral.h"
#include "tables/ledger/mduLedgerReport.h"
#include "tables/ledger/mduPeriodSummary.h"
#include "windows/ledger/frmGeneralLedger.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>

#include <cstdio>
#include <map>
#include <memory>

// The general ledger window on the large generated household (60 000 postings over ten years).
//
// BM_GeneralLedgerFirstOpen: each iteration makes the window and runs its deferred steps (due
// rules, the lists, the report tree, the first ledger and the summaries). Goal: at most 100 ms.
//
// BM_GeneralLedgerReportTab: the Report tab shown in an open window (this year's transaction list).
// BM_GeneralLedgerAccountingChart: the chart of accounts with balances chosen on the Report tab.
// Goal: the tab at most 100 ms; the chart with the program's start at most 300 ms.
//
// BM_MonthlyBalanceSheet, BM_MonthlyMovementSheet: this year's monthly report rows, the period
// table rebuilt first, as every display does. BM_MonthTransactionList: this month's postings with
// the running balance and total. Goal: each at most 100 ms.
//
// BM_BuildPeriodSummary/<years>: the monthly period table of the newest year on copies of the
// ledger keeping the newest 1, 2, 5 and 10 years; it should grow no faster than the rows.
//
//     generalledger_window [--benchmark_...]      builds a household in a temporary folder
//     CW_BENCH_HOME=/path generalledger_window    uses (or first builds) the household there

namespace {

QMdiArea* gArea = nullptr;
int gNewest = 0;
std::map<int, std::unique_ptr<cw::clsDatabase>> gLedgerByYears;

void BM_GeneralLedgerFirstOpen(benchmark::State& state)
{
    for (auto _ : state) {
        auto* window = new cw::frmGeneralLedger;
        QMdiSubWindow* sub = gArea->addSubWindow(window);
        sub->show();
        for (int k = 1; k < window->Triggers().size(); ++k)
            window->RunTriggerIfPending(k);
        if (window->tvHistory()->topLevelItemCount() != 5) {
            state.SkipWithError("the report tree was not built");
            return;
        }
        state.PauseTiming();
        delete sub;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_GeneralLedgerFirstOpen)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// An open general ledger window on the Journal tab; `show` is timed, and passes when the report
// grid holds at least `rows` rows.
template <typename Show>
void measureReport(benchmark::State& state, int rows, Show show)
{
    auto* window = new cw::frmGeneralLedger;
    QMdiSubWindow* sub = gArea->addSubWindow(window);
    sub->show();
    for (int k = 1; k < window->Triggers().size(); ++k)
        window->RunTriggerIfPending(k);
    for (auto _ : state) {
        state.PauseTiming();
        window->sstDetails()->setCurrentIndex(0);
        window->tvHistory()->setCurrentItem(window->tvHistory()->topLevelItem(0)->child(0));
        // What the last pass showed is not this pass's report.
        window->grdItem()->setRows(2);
        state.ResumeTiming();
        show(window);
        if (window->grdItem()->Rows() < rows) {
            state.SkipWithError("the report grid lacks the report's rows");
            break;
        }
    }
    state.counters["rows"] = window->grdItem()->Rows();
    delete sub;
}

// The Report tab shown: this year's transaction list, the report it opens on, which the window
// reads from the event loop once the tab is in front. Goal: at most 100 ms.
void BM_GeneralLedgerReportTab(benchmark::State& state)
{
    const int rows = int(cw::mduLedgerReport::TransactionRows(*cw::gLedgerDatabase, QStringLiteral("%1:Header:Year").arg(gNewest), QString()).size());
    measureReport(state, rows, [](cw::frmGeneralLedger* w) {
        w->sstDetails()->setCurrentIndex(4);
        QCoreApplication::processEvents();
    });
}
BENCHMARK(BM_GeneralLedgerReportTab)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// On the Report tab, the Accounting Chart chosen in the report tree: every account with its balance.
// With the start to the main window (shell_cold_start), goal: at most 300 ms.
void BM_GeneralLedgerAccountingChart(benchmark::State& state)
{
    const int rows = int(cw::mduLedgerReport::ChartRows(*cw::gLedgerDatabase).size());
    measureReport(state, rows, [](cw::frmGeneralLedger* w) {
        QTreeWidget* tree = w->tvHistory();
        tree->setCurrentItem(tree->topLevelItem(tree->topLevelItemCount() - 1));
        w->ShowReport(QString());
    });
}
BENCHMARK(BM_GeneralLedgerAccountingChart)->Unit(benchmark::kMillisecond)->MinTime(1.0);

QString key(const char* header, const char* kind)
{
    return QStringLiteral("%1:%2%3:%1").arg(gNewest).arg(QLatin1String(header), QLatin1String(kind));
}

void BM_MonthlyBalanceSheet(benchmark::State& state)
{
    qsizetype rows = 0;
    for (auto _ : state)
        rows = cw::mduLedgerReport::BalanceRows(*cw::gLedgerDatabase, key("BalanceHeader", "Monthly"), true).size();
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_MonthlyBalanceSheet)->Unit(benchmark::kMillisecond);

void BM_MonthlyMovementSheet(benchmark::State& state)
{
    qsizetype rows = 0;
    for (auto _ : state)
        rows = cw::mduLedgerReport::BalanceRows(*cw::gLedgerDatabase, key("MovementHeader", "Monthly"), false).size();
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_MonthlyMovementSheet)->Unit(benchmark::kMillisecond);

void BM_MonthTransactionList(benchmark::State& state)
{
    qsizetype rows = 0;
    const QString month = QStringLiteral("%1:Header:%2").arg(gNewest).arg(6);
    for (auto _ : state)
        rows = cw::mduLedgerReport::TransactionRows(*cw::gLedgerDatabase, month, QString()).size();
    state.counters["rows"] = double(rows);
}
BENCHMARK(BM_MonthTransactionList)->Unit(benchmark::kMillisecond);

void BM_BuildPeriodSummary(benchmark::State& state)
{
    cw::clsDatabase& ledger = *gLedgerByYears.at(int(state.range(0)));
    for (auto _ : state)
        if (!cw::mduPeriodSummary::BuildPeriodSummary(ledger, key("BalanceHeader", "Monthly"))) {
            state.SkipWithError("the build failed");
            return;
        }
    cw::clsqryGeneral q;
    q.SetDatabase(&ledger);
    q.ExecuteSQL(QStringLiteral("select Count(*) as N from GLAccountTransaction"));
    state.counters["postings"] = q.GetValue(QStringLiteral("N")).toDouble();
}
BENCHMARK(BM_BuildPeriodSummary)->Arg(1)->Arg(2)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);

bool makeLedgerCopies(const QString& home)
{
    gLedgerByYears = cwbench::LedgerCopiesByYears(home, cw::gLedgerDatabasePath, gNewest, {1, 2, 5, 10});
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
    {
        cw::clsqryGeneral q;
        q.SetDatabase(&ledger);
        if (q.ExecuteSQL(QStringLiteral("select Max(Year) as Y from GLAccountTransaction")))
            gNewest = q.GetValue(QStringLiteral("Y")).toInt();
    }
    if (gNewest == 0 || !makeLedgerCopies(session.home())) {
        std::fprintf(stderr, "the household's ledger could not be prepared\n");
        return 1;
    }
    const int code = cwbench::runInMdiArea(argc, argv, &gArea);
    gLedgerByYears.clear();
    cw::gBankDatabase = nullptr;
    cw::gLedgerDatabase = nullptr;
    return code;
}
