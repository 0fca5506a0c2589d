#include "tests/windows/WindowTest.h"

#include "controls/TypeCombo.h"
#include "controls/ctlComboBox.h"
#include "controls/ctlFlexGrid.h"
#include "data/DatabaseGlobals.h"
#include "data/clsDatabase.h"
#include "lib/mduLib.h"
#include "tests/support/ScriptedClock.h"
#include "windows/budget/frmBudget.h"
#include "windows/ledger/frmGeneralLedger.h"

#include <QChartView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

namespace cw::test {
namespace {

// The ledger windows' summaries are about the name in the name box, a record shown or not.
class LedgerSummariesTest : public WindowTest {
protected:
    static void showTab(frmRecordFrame* w, int tab)
    {
        w->sstDetails()->setCurrentIndex(tab);
        settle();
    }

    ScriptedClock clock{QDate(2025, 1, 15)};
};

// A household that keeps no named ledger yet still sees its balance sheet on the general
// ledger's Summary and Graph tabs.
TEST_F(LedgerSummariesTest, TheGeneralLedgersBalanceSheetShowsWithoutALedger)
{
    ASSERT_TRUE(gLedgerDatabase->Execute("DELETE FROM GeneralLedger"));
    ASSERT_TRUE(gLedgerDatabase->Execute("UPDATE GLAccount SET OpeningBalance=1000 WHERE Name='Savings Account'"));
    auto* w = openByCommand<frmGeneralLedger>(1, 12, 3);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->cboName()->count(), 0);
    showTab(w, 2);
    ASSERT_EQ(w->cboSummaryName()->currentText(), "Balance Sheet Yearly");
    double savings = -1;
    for (int r = 1; r < w->grdSummary()->Rows(); ++r)
        if (w->grdSummary()->TextMatrix(r, 0) == "Savings Account") {
            QString text = w->grdSummary()->TextMatrix(r, 1);
            savings = mduLib::MoneyTextToDouble(text);
        }
    EXPECT_EQ(savings, 1000);
    saveGrab(w, "generalledger-summary-without-ledger");

    w->tvGraphName()->setCurrentItem(w->tvGraphName()->topLevelItem(0));
    showTab(w, 3);
    EXPECT_TRUE(w->chaGraph()->isVisible());
}

// With no budget shown the budget's summary speaks of an empty name, not of the budget shown
// before.
TEST_F(LedgerSummariesTest, TheBudgetSummaryFollowsTheNameBoxWithoutABudget)
{
    ASSERT_TRUE(gLedgerDatabase->Execute(
        "INSERT INTO Budget (BudgetID, Name, Description, PeriodTypeID, Notes, Status) VALUES (1, 'Home', '', 3, '', '')"));
    ASSERT_TRUE(gLedgerDatabase->Execute("INSERT INTO BudgetDetail (BudgetDetailID, BudgetID, Name, GLAccountID, Amount1, "
                                         "LineNumber, Status) VALUES (1, 1, 'Groceries', 13, 11, 1, 'P')"));
    auto* w = openByCommand<frmBudget>(1, 10, 3);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->cboName()->currentText(), "Home");
    showTab(w, 2);
    ASSERT_EQ(w->cboSummaryName()->currentText(), "Budget Lines");
    EXPECT_EQ(w->lblSummaryDesc()->text(), "Lines of Home");
    EXPECT_EQ(w->grdSummary()->TextMatrix(1, 0), "Groceries");

    showTab(w, 0);
    w->cmdNew()->click();
    settle();
    w->cboName()->setText(QString());   // the user empties the name box
    showTab(w, 2);
    EXPECT_EQ(w->lblSummaryDesc()->text(), "Lines of ");
    EXPECT_EQ(w->grdSummary()->TextMatrix(1, 0), "");
}

} // namespace
} // namespace cw::test
