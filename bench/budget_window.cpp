#include "bench/household/BenchHome.h"

#include "controls/TypeCombo.h"
#include "controls/ctlEditGrid.h"
#include "data/DatabaseGlobals.h"
#include "data/Recordset.h"
#include "data/clsDatabase.h"
#include "shell/ShellGlobals.h"
#include "windows/budget/frmBudget.h"

#include <benchmark/benchmark.h>

#include <QMdiArea>

#include <cstdio>

// The budget window made and shown on the large generated household's largest budget: its
// monthly budget (a household keeps one budget per period type) given 120 lines (income,
// headings, subtotals and totals among them) once. Each iteration makes the window, runs its
// deferred steps (period types, the name list, the summaries) and picks the budget, which lays
// the grid out for twelve months, loads the lines, works out the totals and styles the total
// lines. Goal: at most 100 ms.
//
//     budget_window [--benchmark_...]      builds a household in a temporary folder
//     CW_BENCH_HOME=/path budget_window    uses (or first builds) the household there

namespace {

QString gBudget;   // the monthly budget's name

// 120 lines: 17 income lines and their total, then five expense groups of a heading, 18 lines
// and a subtotal, the expense total and the net line, in place of the monthly budget's own.
bool addLargestBudget(cw::clsDatabase& ledger)
{
    // A household an earlier run of this benchmark filled: its lines and budget go first.
    if (!ledger.Execute(QStringLiteral("DELETE FROM BudgetDetail WHERE BudgetID=900 OR BudgetDetailID>=90000"))
        || !ledger.Execute(QStringLiteral("DELETE FROM Budget WHERE BudgetID=900")))
        return false;
    std::unique_ptr<cw::Recordset> rs;
    qint32 budgetID = 900;
    if (ledger.OpenRecordSet(QStringLiteral("SELECT BudgetID, Name FROM Budget WHERE PeriodTypeID=3"), rs) && rs) {
        budgetID = rs->Field(QStringLiteral("BudgetID")).toInt();
        gBudget = rs->Field(QStringLiteral("Name")).toString();
    } else {
        gBudget = QStringLiteral("Bench Household Monthly");
        if (!ledger.Execute(QStringLiteral("INSERT INTO Budget (BudgetID, Name, Description, PeriodTypeID, Status) VALUES "
                                           "(900, '%1', '', 3, '')")
                                .arg(gBudget)))
            return false;
    }
    if (!ledger.Execute(QStringLiteral("DELETE FROM BudgetDetail WHERE BudgetID=%1").arg(budgetID)))
        return false;
    QStringList names;
    for (int i = 1; i <= 17; ++i)
        names << QStringLiteral("Income %1").arg(i);
    names << QStringLiteral("TOTAL INCOME");
    for (int g = 1; g <= 5; ++g) {
        names << QStringLiteral("%1. Group %1").arg(g);
        for (int i = 1; i <= 18; ++i)
            names << QStringLiteral("Cost %1-%2").arg(g).arg(i);
        names << QStringLiteral("Total Group %1").arg(g);
    }
    names << QStringLiteral("TOTAL EXPENSE") << QStringLiteral("TOTAL");
    for (int n = 0; n < names.size(); ++n) {
        const QString& name = names[n];
        const QString status = name.startsWith(QLatin1String("TOTAL"))   ? QStringLiteral("T")
                               : name.startsWith(QLatin1String("Total")) ? QStringLiteral("S")
                               : name.contains(QLatin1Char('.'))         ? QStringLiteral("H")
                                                                         : QStringLiteral("P");
        QString amounts;
        for (int m = 1; m <= 12; ++m)
            amounts += QStringLiteral(", %1").arg(status == QLatin1String("P") ? 10.0 * (n % 17 + m) : 0.0);
        if (!ledger.Execute(QStringLiteral("INSERT INTO BudgetDetail (BudgetDetailID, BudgetID, Name, GLAccountID, Amount1, "
                                           "Amount2, Amount3, Amount4, Amount5, Amount6, Amount7, Amount8, Amount9, Amount10, "
                                           "Amount11, Amount12, LineNumber, Status) VALUES (%1, %2, '%3', 0%4, %5, '%6')")
                                .arg(90000 + n)
                                .arg(budgetID)
                                .arg(name, amounts)
                                .arg(n + 1)
                                .arg(status)))
            return false;
    }
    return true;
}

QMdiArea* gArea = nullptr;

void BM_BudgetWindowShowsTheLargestBudget(benchmark::State& state)
{
    cwbench::MeasureRecordWindowShown<cw::frmBudget>(state, gArea, [](cw::frmBudget* window, benchmark::State& s) {
        window->cboName()->setListIndex(window->cboName()->findText(gBudget));
        const int lines = cw::mduBudgetSheet::EndRow(*window->grdBudget()) - 1;
        s.counters["lines"] = lines;
        return window->grdBudget()->Cols() == 16 && lines == 120 ? nullptr : "the budget was not shown whole";
    });
}
BENCHMARK(BM_BudgetWindowShowsTheLargestBudget)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

int main(int argc, char** argv)
{
    cwbench::WindowBenchSession session(argc, argv);
    if (!session.ready())
        return 1;
    cw::clsDatabase ledger;
    if (!cwbench::openHouseholdDatabase(ledger, cw::gLedgerDatabasePath))
        return 1;
    if (!addLargestBudget(ledger)) {
        std::fprintf(stderr, "the 120-line budget could not be added\n");
        return 1;
    }
    cw::gLedgerDatabase = &ledger;
    const int code = cwbench::runInMdiArea(argc, argv, &gArea);
    cw::gLedgerDatabase = nullptr;
    return code;
}
