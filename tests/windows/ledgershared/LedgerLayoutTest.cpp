#include "tests/windows/ledgershared/LedgerWindowChecks.h"

#include "controls/TypeCombo.h"
#include "controls/ctlComboBox.h"
#include "tests/support/ScriptedClock.h"
#include "windows/budget/frmBudget.h"
#include "windows/glaccount/frmGLAccount.h"
#include "windows/ledger/frmGeneralLedger.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>

namespace cw::test {
namespace {

using ledger::layoutFaultsOnEveryTab;

class LedgerLayoutTest : public WindowTest {
protected:
    static int leftOf(const QWidget* w) { return frmRecordFrame::TwipsRect(w).left(); }
    static int widthOf(const QWidget* w) { return frmRecordFrame::TwipsRect(w).width(); }

    // The record window maximised inside a main window of 1600 x 1000 pixels.
    void maximise(frmRecordFrame* w)
    {
        main().resize(1600, 1000);
        settle();
        w->parentWidget()->showMaximized();
        settle();
        w->ArrangeCurrentTab();
        settle();
    }

    // On the Details tab the fields take the tab's width less 5800 twips, and whatever stands
    // beside them starts 200 twips right of their frame (which starts 120 twips inside the tab).
    static void expectFieldsFollowTheTab(frmRecordFrame* w, std::initializer_list<QWidget*> fields, QWidget* beside,
                                         int insideFrame = 0)
    {
        w->sstDetails()->setCurrentIndex(0);
        settle();
        const int tab = widthOf(w->sstDetails());
        for (QWidget* field : fields)
            EXPECT_NEAR(widthOf(field), std::max(tab - 5800, 0), 15) << field->objectName().toStdString();
        if (beside)
            EXPECT_NEAR(leftOf(beside), 120 + std::max(tab - 4100, 0) + 200 + insideFrame, 15) << beside->objectName().toStdString();
    }

    ScriptedClock clock{QDate(2025, 5, 20)};
};

// The budget's name, description and period boxes widen with the window and the totals' frame
// moves beside them: none runs under the totals, at the size it opens and maximised.
TEST_F(LedgerLayoutTest, TheBudgetsTotalsStandBesideItsWideningFields)
{
    auto* w = openByCommand<frmBudget>(1, 10, 3);
    ASSERT_NE(w, nullptr);
    QWidget* totals = w->findChild<QWidget*>(QStringLiteral("Frame2"));
    ASSERT_NE(totals, nullptr);
    EXPECT_EQ(layoutFaultsOnEveryTab(w), QStringList()) << "at the size it opens";
    expectFieldsFollowTheTab(w, {w->cboName(), w->txtDescription(), w->cboPeriodType()}, totals);
    maximise(w);
    EXPECT_EQ(layoutFaultsOnEveryTab(w), QStringList()) << "maximised";
    expectFieldsFollowTheTab(w, {w->cboName(), w->txtDescription(), w->cboPeriodType()}, totals);
    EXPECT_TRUE(w->lblAmount(2)->isVisible());
    saveGrab(w, "budget-details-maximised");
}

// The ledger account's fields widen and its balance and budget frames follow; the posting grid's
// description takes the tab's width less 7500 twips; the history splitter opens at 1560 twips.
TEST_F(LedgerLayoutTest, TheLedgerAccountsFramesFollowItsFieldsAndItsPostingDescriptionTheTab)
{
    auto* w = openByCommand<frmGLAccount>(1, 11, 3);
    ASSERT_NE(w, nullptr);
    w->sstDetails()->setCurrentIndex(4);
    settle();
    EXPECT_EQ(leftOf(w->imgSplitter(0)), 1560);
    QWidget* balances = w->findChild<QWidget*>(QStringLiteral("Label3_0"));
    ASSERT_TRUE(balances);
    EXPECT_EQ(layoutFaultsOnEveryTab(w), QStringList()) << "at the size it opens";
    expectFieldsFollowTheTab(w, {w->cboName(), w->txtDescription(), w->cboClass()}, balances, 120);
    maximise(w);
    EXPECT_EQ(layoutFaultsOnEveryTab(w), QStringList()) << "maximised";
    expectFieldsFollowTheTab(w, {w->cboName(), w->txtDescription(), w->cboClass()}, balances, 120);
    EXPECT_EQ(leftOf(w->lblBudgetName(0)), leftOf(balances));
    EXPECT_TRUE(w->txtOpeningBalance()->isVisible());
    saveGrab(w, "glaccount-details-maximised");
    w->sstDetails()->setCurrentIndex(1);
    settle();
    EXPECT_EQ(test::nameColumnFault(w->grdGLAccountTransaction(),
                                    w->grdGLAccountTransaction()->ColWidth(frmGLAccount::ColTransaction),
                                    widthOf(w->sstDetails()) - 7500)
                  .toStdString(),
              "");
    saveGrab(w, "glaccount-postings-maximised");
}

// The general ledger's name and description widen with the window; the report splitter opens at
// 2160 twips.
TEST_F(LedgerLayoutTest, TheGeneralLedgersFieldsWidenWithTheWindow)
{
    auto* w = openByCommand<frmGeneralLedger>(1, 12, 3);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(leftOf(w->imgSplitter(0)), 2160);
    EXPECT_EQ(layoutFaultsOnEveryTab(w), QStringList()) << "at the size it opens";
    expectFieldsFollowTheTab(w, {w->cboName(), w->txtDescription()}, nullptr);
    maximise(w);
    EXPECT_EQ(layoutFaultsOnEveryTab(w), QStringList()) << "maximised";
    expectFieldsFollowTheTab(w, {w->cboName(), w->txtDescription()}, nullptr);
    saveGrab(w, "generalledger-details-maximised");
}

} // namespace
} // namespace cw::test
