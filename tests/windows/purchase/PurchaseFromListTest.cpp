// A purchase made from a shopping list as a person makes one: what the window shows of it is what
// the household holds, and Confirm held back by Budget Control opens by the person's own roads past
// the budget, a key in the lines or Enter in a box of the window.

#include "tests/windows/purchase/PurchaseWindowFixture.h"

#include "controls/TypeCombo.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlNumericText.h"
#include "data/DatabaseGlobals.h"
#include "lib/mduLib.h"
#include "shell/WindowRegistry.h"
#include "shell/mduCartwise.h"
#include "tables/shopping/PurchaseBuffer.h"
#include "tests/support/LocaleScope.h"
#include "tests/support/ScriptedClock.h"
#include "tests/support/db/HouseholdDump.h"
#include "tests/tables/shopping/ShoppingListTestSupport.h"
#include "windows/purchase/frmPurchase.h"
#include "windows/shoppinglist/frmShoppingList.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

using namespace cw;
using namespace cw::test;
using namespace cw::test::purchasetest;

namespace {

class PurchaseFromList : public WindowTest {
protected:
    void beforeMainWindow() override
    {
        // A weekly grocery budget of 1: any purchase of the list is over it.
        addWeeklyListAndGroceryBudget(1);
    }

    // The list window on its full list and its Purchase button pressed.
    frmPurchase* purchaseFromList()
    {
        auto* list = openByCommand<frmShoppingList>(1, 1);
        if (!list)
            return nullptr;
        list->sstDetails()->setCurrentIndex(1);
        settle();
        EXPECT_EQ(list->cmdNew()->text(), QStringLiteral("&Purchase"));
        clickAt(list->cmdNew(), list->cmdNew()->rect().center());
        settle();
        return qobject_cast<frmPurchase*>(WindowRegistry::instance().findForm(QStringLiteral("frmPurchase")));
    }

    static QString withdrawShown(frmPurchase* w)
    {
        QString text = w->txtWithdrawAmt()->Text();
        return mduLib::CNumberText(mduLib::MoneyTextToDouble(text));
    }

    ScriptedClock clock{QDate(2026, 11, 20)};
};

// The withdrawal a purchase made from a list shows is the one the household holds, with Auto
// Confirm on and off: the window's proposal for the lines is stored with them, so closing the
// window has nothing to ask about and loses nothing.
TEST_F(PurchaseFromList, TheWithdrawalShownIsTheOneStored)
{
    struct Case { const char* name; const char* autoConfirm; };
    const Case cases[] = {{"Auto Confirm on", "Yes"}, {"Auto Confirm off", "No"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocaleScope locale(QLocale(QLocale::English, QLocale::UnitedStates));
        exec(gProductDatabase, "delete from PurchaseDetail");
        exec(gProductDatabase, "delete from Purchase");
        if (auto* open = qobject_cast<frmPurchase*>(WindowRegistry::instance().findForm(QStringLiteral("frmPurchase")))) {
            open->close();
            settle();
        }
        {
            auto* w = openByCommand<frmPurchase>(1, 2, 1);
            ASSERT_NE(w, nullptr);
            setWindowSetting(w, QStringLiteral("Auto Confirm"), QString::fromLatin1(c.autoConfirm));
        }
        frmPurchase* w = purchaseFromList();
        ASSERT_NE(w, nullptr);
        const QStringList stored = rows(gProductDatabase, "select WithdrawAmount, TotalAmount from Purchase");
        ASSERT_EQ(stored.size(), 1);
        const QStringList figures = stored.front().split(QLatin1Char('|'));
        EXPECT_NE(figures.value(0), QStringLiteral("0")) << "the lines cost " << figures.value(1).toStdString();
        EXPECT_EQ(withdrawShown(w), figures.value(0));
        EXPECT_FALSE(w->RecordChanged());

        boxes.clear();
        w->close();
        settle();
        EXPECT_EQ(questions(), QStringList()) << "closing asked about a purchase as stored";
        EXPECT_EQ(rows(gProductDatabase, "select WithdrawAmount from Purchase"), QStringList{figures.value(0)});
    }
}

// Over the budget, Budget Control (on while its key is absent) holds Confirm back. The person's
// own roads past it open it: a key in the line grid, or Enter in a box of the window. Confirm then
// posts the purchase: its bank row and its ledger pairs.
TEST_F(PurchaseFromList, OverTheBudgetConfirmOpensByAKeyInTheLinesOrByEnter)
{
    enum class Road { KeyInLines, EnterInABox };
    struct Case { const char* name; Road road; };
    const Case cases[] = {{"a key in the lines", Road::KeyInLines}, {"Enter in a box", Road::EnterInABox}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocaleScope locale(QLocale(QLocale::English, QLocale::UnitedStates));
        exec(gProductDatabase, "delete from PurchaseDetail");
        exec(gProductDatabase, "delete from Purchase");
        exec(gBankDatabase, "delete from BankAccountTransaction");
        exec(gLedgerDatabase, "delete from GLAccountTransaction");
        if (auto* open = qobject_cast<frmPurchase*>(WindowRegistry::instance().findForm(QStringLiteral("frmPurchase")))) {
            open->close();
            settle();
        }
        frmPurchase* w = purchaseFromList();
        ASSERT_NE(w, nullptr);
        const QString name = w->cboName()->currentText();
        ASSERT_EQ(w->differenceLabel()->text(), QStringLiteral("Over Spending"));
        ASSERT_EQ(w->cmdSave()->text(), QStringLiteral("C&onfirm"));
        ASSERT_FALSE(w->cmdSave()->isEnabled()) << "Budget Control holds Confirm back over the budget";

        if (c.road == Road::KeyInLines) {
            w->sstDetails()->setCurrentIndex(1);
            settle();
            clickCell(w->grdPurchase(), 1, PColItem);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        } else {
            w->sstDetails()->setCurrentIndex(0);
            settle();
            QWidget* date = w->txtPurchaseDate();
            clickAt(date, date->rect().center());
            ASSERT_TRUE(date->hasFocus() || date->isAncestorOf(QApplication::focusWidget()));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        settle();
        EXPECT_EQ(w->cmdSave()->text(), QStringLiteral("C&onfirm"));
        ASSERT_TRUE(w->cmdSave()->isEnabled());

        boxes.clear();
        boxes.answer(kOk);
        clickAt(w->cmdSave(), w->cmdSave()->rect().center());
        settle();
        ASSERT_FALSE(boxes.shown().isEmpty());
        EXPECT_EQ(boxes.shown().front().text, QStringLiteral("Do you want to Confirm this record?"));
        EXPECT_EQ(rows(gProductDatabase, "select Name, Status from Purchase"), QStringList{name + "|C"});
        EXPECT_EQ(rows(gBankDatabase, "select count(*) from BankAccountTransaction"), QStringList{"1"});
        double all = 0;
        for (const QString& row : rows(gLedgerDatabase, "select Amount from GLAccountTransaction"))
            all += row.toDouble();
        EXPECT_FALSE(rows(gLedgerDatabase, "select Amount from GLAccountTransaction").isEmpty());
        EXPECT_NEAR(all, 0, 1e-9) << "the postings balance";
    }
}

} // namespace
