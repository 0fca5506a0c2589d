/*
 * Seeds a small household, opens the purchase window against it, and gives the tests helpers that
 * act through the window's own controls and read the outcome back from the product, bank and
 * ledger databases. The seed data goes in through beforeMainWindow, then a test gets its window
 * from openPurchase or purchaseFromList. The query helpers return each row as text with its fields
 * joined by "|", so a whole table can be compared with a list of strings. Save can raise message
 * boxes, so a test queues its answers in boxes before pressing it. The locale and the clock are
 * fixed for each test, because money and date texts are compared literally.
 */
#pragma once

// The purchase window's tests' household and the fixture they share: the shopping list "Weekly"
// as the default list, a weekly grocery budget, and the window opened by its menu command or made
// from the list.

#include "tests/windows/WindowTest.h"

#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "controls/ctlNumericText.h"
#include "controls/ctlRichText.h"
#include "data/DatabaseGlobals.h"
#include "lib/mduLib.h"
#include "shell/WindowRegistry.h"
#include "shell/mduCartwise.h"
#include "tests/support/ScriptedClock.h"
#include "tests/tables/shopping/ShoppingListTestSupport.h"
#include "windows/purchase/frmPurchase.h"
#include "windows/shoppinglist/frmShoppingList.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

namespace cw::test::purchasetest {

// The answers queued for message boxes, with the same values as Windows' IDOK and IDYES.
constexpr int kOk = 1;
constexpr int kYes = 6;

inline QStringList rows(clsDatabase* db, const QString& sql)
{
    return dumpRows(*db, sql);
}

// ASSERT_TRUE returns from this helper only: a failed statement marks the test as failed, but the
// caller carries on with its next line.
inline void exec(clsDatabase* db, const QString& sql)
{
    ASSERT_TRUE(db->Execute(sql)) << sql.toStdString();
}

// The list "Weekly": Milk and Dishwashing Liquid at FreshMart (items 6 and 17), Apples at Valley
// Markets (item 1), the default list; and a weekly grocery budget of `groceries` on the default
// grocery account (13).
inline void addWeeklyListAndGroceryBudget(double groceries)
{
    exec(gProductDatabase, "insert into ShoppingList (ShoppingListID, Name) values (2, 'Weekly')");
    // Each string is the values part of one insert: list, item, quantity, unit. "2, 6, 2, 'L'"
    // puts two litres of item 6 on list 2.
    for (const char* row : {"2, 6, 2, 'L'", "2, 17, 1, 'bottle'", "2, 1, 1, 'kg'"})
        exec(gProductDatabase, QStringLiteral("insert into ShoppingListItem (ShoppingListID, ShoppingItemID, "
                                              "PurchaseQty, PurchaseQtyUnit) values (%1)")
                                   .arg(row));
    // The 2 must be the ShoppingListID inserted above, or the default would name another list.
    mduCartwise::FindOrAddDefaultKey(QStringLiteral("ShoppingList"), 2);
    exec(gLedgerDatabase, "insert into Budget (BudgetID, Name, PeriodTypeID) values (1, 'Household', 5)");
    // %1, unlike %L1, writes the number with a decimal point whatever the default locale, so the
    // SQL stays valid. BudgetID 1 ties the line to the Budget row above.
    exec(gLedgerDatabase, QStringLiteral("insert into BudgetDetail (BudgetID, Name, GLAccountID, Amount1) "
                                         "values (1, 'Groceries', 13, %1)")
                              .arg(groceries));
}

class PurchaseWindow : public WindowTest {
protected:
    // The locale is set before the base class sets up, so whatever that creates already reads and
    // writes US numbers and dates. TearDown undoes the two in reverse order.
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        WindowTest::SetUp();
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        QLocale::setDefault(m_locale);
    }

    void beforeMainWindow() override
    {
        // A weekly grocery budget of 500.
        addWeeklyListAndGroceryBudget(500);
    }

    frmPurchase* openPurchase() { return openByCommand<frmPurchase>(1, 2, 1); }

    // The list window on its full list, "Apples" struck, and its Purchase button pressed.
    frmPurchase* purchaseFromList(bool strikeApples = true)
    {
        // The checks here are EXPECT and not ASSERT because ASSERT needs a function that returns
        // void. Callers test the returned pointer, which is null if either window is not there.
        auto* list = openByCommand<frmShoppingList>(1, 1);
        if (!list)
            return nullptr;
        list->sstDetails()->setCurrentIndex(1);
        settle();
        if (strikeApples) {
            ctlEditGrid* grid = list->grdShoppingListAll();
            // Row 0 holds the headings, so the lines start at 1.
            for (int r = 1; r < grid->Rows(); ++r) {
                if (grid->TextMatrix(r, 1) == QLatin1String("Apples")) {
                    // ToggleStrikeThrough is given the grid but no row, so the row is made current
                    // first. The struck row is then saved to the buffer before Purchase is
                    // pressed.
                    grid->setRow(r);
                    grid->setCol(0);
                    EXPECT_TRUE(list->ToggleStrikeThrough(grid));
                    EXPECT_TRUE(list->SaveGridRowToBuffer(1, r));
                }
            }
        }
        EXPECT_EQ(list->cmdNew()->text(), QStringLiteral("&Purchase"));
        EXPECT_TRUE(list->cmdNew()->isEnabled());
        list->cmdNew()->click();
        settle();
        return qobject_cast<frmPurchase*>(WindowRegistry::instance().findForm(QStringLiteral("frmPurchase")));
    }

    static void pressSave(frmPurchase* w)
    {
        QTest::mousePress(w->cmdSave(), Qt::LeftButton);
        QTest::mouseRelease(w->cmdSave(), Qt::LeftButton);
        settle();
    }

    static void typeWithdrawal(frmPurchase* w, const QString& text)
    {
        // Replaces the whole text in one step. setText emits textChanged but not textEdited, and
        // nothing is settled here, so a caller that checks the window straight afterwards settles
        // first.
        auto* edit = w->txtWithdrawAmt()->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        edit->setText(text);
    }

    // Returns the grid row of the first line for the product, or -1 if there is none. A found row
    // is at least 1, hence the callers' check for more than 0.
    static int rowOf(ctlEditGrid* grid, const QString& product)
    {
        for (int r = 1; r < grid->Rows(); ++r)
            if (grid->TextMatrix(r, PColItem) == product)
                return r;
        return -1;
    }

    static void ctrlClick(ctlEditGrid* grid, int row)
    {
        ctlFlexGrid* inner = grid->Grid();
        // Grid rows count the heading row and model rows do not: grid row 3 is model row 2. The
        // lines tab has to be showing, since a cell that is not laid out has no useful rectangle
        // to click.
        const QPoint at = inner->visualRect(inner->model()->index(row - 1, 0)).center();
        QTest::mouseMove(inner->viewport(), at);
        QTest::mousePress(inner->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
        QTest::mouseRelease(inner->viewport(), Qt::LeftButton, Qt::ControlModifier, at);
        settle();
    }

    QString status() { return main().statusMessage(); }

    // The purchase's lines tab, shown as its tab is clicked.
    static ctlEditGrid* showLines(frmPurchase* w)
    {
        w->sstDetails()->setCurrentIndex(1);
        settle();
        return w->grdPurchase();
    }

    static double money(QString text) { return mduLib::MoneyTextToDouble(text); }
    static double withdrawal(frmPurchase* w) { return money(w->txtWithdrawAmt()->Text()); }

    // A right click on the preview, as the user opens its menu.
    void rightClickPreview(frmPurchase* w)
    {
        QWidget* viewport = w->rtbPrintPreview()->viewport();
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), viewport->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(viewport, &event);
        settle();
    }

    // A right click on grid row `row`'s item.
    void rightClickLine(frmPurchase* w, int row)
    {
        ctlFlexGrid* inner = w->grdPurchase()->Grid();
        const QPoint at = inner->visualRect(inner->model()->index(row - 1, PColItem - 1)).center();
        QTest::mouseMove(inner->viewport(), at);
        QTest::mousePress(inner->viewport(), Qt::RightButton, Qt::NoModifier, at);
        QTest::mouseRelease(inner->viewport(), Qt::RightButton, Qt::NoModifier, at);
        settle();
    }

    static QStringList purchases() { return rows(gProductDatabase, "select Name, Status from Purchase order by PurchaseID"); }
    // Lines of every purchase, with no filter on PurchaseID, so a test that stores a second
    // purchase gets both mixed by item.
    static QStringList details()
    {
        return rows(gProductDatabase, "select ShoppingItemID, Qty, NormalPrice, SpecialPrice, Total from PurchaseDetail "
                                      "order by ShoppingItemID");
    }
    // The query sets no order, so it suits tests that expect no bank row or just one.
    static QStringList bankRows()
    {
        return rows(gBankDatabase, "select BankAccountID, PayByID, Description, Amount, Source from BankAccountTransaction");
    }
    // Tests split these rows by position: 0 is the leg's key, 1 its account, 2 the amount and 3
    // the key of its partner leg.
    static QStringList ledgerRows()
    {
        return rows(gLedgerDatabase, "select GLAccountTransactionID, GLAccountID, Amount, LinkedTransactionID from "
                                     "GLAccountTransaction order by GLAccountTransactionID");
    }

    ScriptedClock clock{QDate(2026, 11, 20)};
    // Default-constructed with the fixture, before SetUp runs, so it holds the default locale from
    // before the test. TearDown puts that back even when a test has switched locales itself.
    QLocale m_locale;
};

} // namespace cw::test::purchasetest
