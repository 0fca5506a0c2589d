// The purchase against its budget: the status line, the budget frame, its label and balloon, and a
// budget saved elsewhere or cut meanwhile.

#include "tests/windows/purchase/PurchaseWindowFixture.h"
#include "cw_test_paths.h"
#include "tests/windows/LayoutFaults.h"

#include "controls/CBalloonToolTip.h"
#include "controls/TypeCombo.h"
#include "controls/ctlComboBox.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "controls/ctlNumericText.h"
#include "data/DatabaseGlobals.h"
#include "lib/mduConstant.h"
#include "lib/mduFormLib.h"
#include "lib/TextFileIo.h"
#include "lib/mduExport.h"
#include "lib/mduFormSettings.h"
#include "platform/VbValue.h"
#include "shell/WindowRegistry.h"
#include "shell/mduCartwise.h"
#include "tests/support/LocaleScope.h"
#include "tests/support/ScriptedClock.h"
#include "tests/support/ScriptedDesktop.h"
#include "tests/support/ScriptedPrinting.h"
#include "tests/support/db/HouseholdDump.h"
#include "controls/ctlRichText.h"
#include "lib/mduLib.h"
#include "shell/ShellGlobals.h"
#include "tests/tables/shopping/ShoppingListTestSupport.h"
#include "windows/frame/frmRecordFrame.h"
#include "windows/budget/frmBudget.h"
#include "windows/budget/mduBudgetSheet.h"
#include "windows/purchase/frmPurchase.h"
#include "windows/shoppinglist/frmShoppingList.h"
#include "tests/support/ShownPopup.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QTextCursor>
#include <QTextDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QComboBox>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTextEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabWidget>
#include <QChart>
#include <QChartView>
#include <QTest>
#include <QTreeWidget>

#include <cmath>

using namespace cw;
using namespace cw::test;
using namespace cw::test::purchasetest;

// A purchase over its budget says so on the status line; back under it, the status line no longer
// says it. Ctrl with a press on the budget caption steps through the period types: the weekly
// budget holds the purchase, the others hold a dollar.
TEST_F(PurchaseWindow, TheOverBudgetStatusGoesOnceThePurchaseIsBackUnderIt)
{
    for (int type : {1, 2, 3, 4, 6}) {
        exec(gLedgerDatabase, QStringLiteral("insert into Budget (BudgetID, Name, PeriodTypeID) values (%1, 'Tight %1', %2)")
                                  .arg(10 + type)
                                  .arg(type));
        exec(gLedgerDatabase, QStringLiteral("insert into BudgetDetail (BudgetID, Name, GLAccountID, Amount1, Amount2, "
                                             "Amount3, Amount4, Amount5, Amount6, Amount7, Amount8, Amount9, Amount10, "
                                             "Amount11, Amount12) values (%1, 'Groceries', 13, 1, 1, 1, 1, 1, 1, 1, 1, 1, "
                                             "1, 1, 1)")
                                  .arg(10 + type));
    }
    frmPurchase* w = purchaseFromList(false);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->budgetLabel()->text(), QStringLiteral("Weekly Budget:"));
    ASSERT_EQ(w->differenceLabel()->text(), QStringLiteral("Saving As"));
    const auto nextPeriodType = [w] {
        QTest::mousePress(w->budgetLabel(), Qt::LeftButton, Qt::ControlModifier);
        QTest::mouseRelease(w->budgetLabel(), Qt::LeftButton, Qt::ControlModifier);
        settle();
    };
    nextPeriodType();
    ASSERT_EQ(w->differenceLabel()->text(), QStringLiteral("Over Spending")) << w->budgetLabel()->text().toStdString();
    EXPECT_EQ(status(), QStringLiteral("The cost of the purchase is over the budget."));

    for (int i = 0; i < 12 && w->budgetLabel()->text() != QLatin1String("Weekly Budget:"); ++i)
        nextPeriodType();
    ASSERT_EQ(w->budgetLabel()->text(), QStringLiteral("Weekly Budget:"));
    ASSERT_EQ(w->differenceLabel()->text(), QStringLiteral("Saving As"));
    EXPECT_FALSE(status().contains(QStringLiteral("over the budget"))) << status().toStdString();
}

// The purchase's help page tells what its lines grid does: a line cannot be typed into a new
// purchase, whose empty rows take no typing.
TEST_F(PurchaseWindow, TheHelpPageSaysWhatTheLinesGridTakes)
{
    QFile page(QStringLiteral(CW_SOURCE_DIR "/share/Help/210.html"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    EXPECT_FALSE(html.contains(QStringLiteral("type the lines")));
    EXPECT_TRUE(html.contains(QStringLiteral("Lines cannot be typed into the purchase")));

    frmPurchase* w = openPurchase();
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = showLines(w);
    clickCell(grid, 1, PColItem);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Milk"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    EXPECT_EQ(grid->TextMatrix(1, PColItem), QString());
    EXPECT_EQ(rows(gProductDatabase, "select Count(*) from PurchaseBuffer"), QStringList{"0"});
}

// No budget line for the period is no budget to be over: the window says there is none, and
// Budget Control does not hold Confirm back (a budget of 0 made every purchase of a household
// without a budget "Over Spending" and Confirm stayed grey). A budget line saved for the period
// is compared again at the next look.
TEST_F(PurchaseWindow, WithoutABudgetLineTheWindowSaysSoAndConfirmIsOpen)
{
    exec(gLedgerDatabase, "delete from BudgetDetail");
    frmPurchase* w = purchaseFromList();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->lblTotalItem(1)->text(), QStringLiteral("None"));
    EXPECT_EQ(w->differenceLabel()->text(), QStringLiteral("No Budget"));
    EXPECT_EQ(w->lblTotalCost(1)->text(), QString()) << "a difference from no budget";
    EXPECT_EQ(vb::CStr(w->lblTotalCost(0)->text()).remove(QRegularExpression(QStringLiteral("[^0-9.]"))), QStringLiteral("9.50"));
    EXPECT_EQ(status(), QStringLiteral("There is no Weekly budget for groceries in this period: nothing to compare the cost with."));
    EXPECT_EQ(w->cmdSave()->text(), QStringLiteral("C&onfirm"));
    EXPECT_TRUE(w->cmdSave()->isEnabled()) << "Budget Control held back a purchase over no budget";

    // Ctrl with a press on the budget label steps to the next period type.
    QTest::mousePress(w->budgetLabel(), Qt::LeftButton, Qt::ControlModifier);
    settle();
    EXPECT_TRUE(w->budgetLabel()->text().endsWith(QStringLiteral(" Budget:")));
    EXPECT_NE(w->budgetLabel()->text(), QStringLiteral("Weekly Budget:"));
    EXPECT_EQ(w->differenceLabel()->text(), QStringLiteral("No Budget"));
}

// A new household has no budget: a purchase made from its first list can be confirmed at once,
// and Confirm writes the bank and ledger rows.
TEST_F(PurchaseWindow, ANewHouseholdWithoutABudgetConfirmsAPurchaseAndConfirmWritesItsRows)
{
    exec(gLedgerDatabase, "delete from BudgetDetail");
    exec(gLedgerDatabase, "delete from Budget");
    frmPurchase* w = purchaseFromList();
    ASSERT_NE(w, nullptr);
    const QString name = w->cboName()->currentText();
    ASSERT_EQ(w->differenceLabel()->text(), QStringLiteral("No Budget"));
    ASSERT_EQ(w->cmdSave()->text(), QStringLiteral("C&onfirm"));
    ASSERT_TRUE(w->cmdSave()->isEnabled());
    auto* list = qobject_cast<frmShoppingList*>(WindowRegistry::instance().findForm(QStringLiteral("frmShoppingList")));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->lbBudget(1)->text(), QStringLiteral("None"));
    EXPECT_EQ(list->lbBudget(2)->text(), QStringLiteral("No Budget"));
    EXPECT_EQ(list->lbBudget(3)->text(), QString());

    boxes.clear();
    boxes.answer(kOk);
    clickAt(w->cmdSave(), w->cmdSave()->rect().center());
    settle();
    ASSERT_FALSE(boxes.shown().isEmpty());
    EXPECT_EQ(boxes.shown().front().text, QStringLiteral("Do you want to Confirm this record?"));
    EXPECT_EQ(purchases(), QStringList{name + "|C"});
    EXPECT_EQ(bankRows().size(), 1);
    const QStringList ledger = ledgerRows();
    EXPECT_FALSE(ledger.isEmpty());
    double all = 0;
    for (const QString& row : ledger)
        all += row.split('|').value(2).toDouble();
    EXPECT_NEAR(all, 0, 1e-9) << "the postings balance";
    saveGrab(w->parentWidget(), QStringLiteral("purchase-confirmed-without-budget"));
}

TEST_F(PurchaseWindow, ABudgetSavedInTheBudgetWindowReachesTheOpenListAndPurchaseAtOnce)
{
    frmPurchase* w = purchaseFromList();
    ASSERT_NE(w, nullptr);
    auto* list = qobject_cast<frmShoppingList*>(WindowRegistry::instance().findForm(QStringLiteral("frmShoppingList")));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(w->lblTotalItem(1)->text(), QStringLiteral("$500.00"));
    ASSERT_TRUE(w->cmdSave()->isEnabled());

    // The weekly groceries line cut to 5, typed and saved in the budget window.
    auto* budget = openByCommand<frmBudget>(1, 10, 3);
    ASSERT_NE(budget, nullptr);
    ASSERT_EQ(budget->cboName()->currentText(), QStringLiteral("Household"));
    budget->sstDetails()->setCurrentIndex(1);
    settle();
    typeCell(budget->grdBudget(), 1, mduBudgetSheet::FirstPeriodCol, QStringLiteral("5"));
    boxes.clear();
    boxes.answer(kOk);
    clickAt(budget->cmdSave(), budget->cmdSave()->rect().center());
    settle();
    ASSERT_EQ(rows(gLedgerDatabase, "select Amount1 from BudgetDetail where Name='Groceries'"), QStringList{"5"});

    // No tab clicked in either window: both show the new figure, and the purchase, now over it,
    // cannot be confirmed under "Budget Control".
    EXPECT_EQ(w->lblTotalItem(1)->text(), QStringLiteral("$5.00"));
    EXPECT_EQ(w->differenceLabel()->text(), QStringLiteral("Over Spending"));
    EXPECT_EQ(w->cmdSave()->text(), QStringLiteral("C&onfirm"));
    EXPECT_FALSE(w->cmdSave()->isEnabled());
    EXPECT_EQ(list->lbBudget(1)->text(), QStringLiteral("$5.00"));
    EXPECT_EQ(list->lbBudget(2)->text(), QStringLiteral("Over Spending"));
}

// A press on the budget label opens the budget of the period type shown at the line it read.
TEST_F(PurchaseWindow, TheBudgetLabelOpensTheBudgetAtItsLine)
{
    frmPurchase* w = purchaseFromList();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->budgetLabel()->text(), QStringLiteral("Weekly Budget:"));
    QTest::mousePress(w->budgetLabel(), Qt::LeftButton);
    settle();
    auto* budget = qobject_cast<frmRecordFrame*>(WindowRegistry::instance().findForm(QStringLiteral("frmBudget")));
    ASSERT_NE(budget, nullptr);
    EXPECT_EQ(budget->cboName()->currentText(), QStringLiteral("Household"));
    EXPECT_EQ(budget->sstDetails()->currentIndex(), 1) << "scrolled to the budget line";
    EXPECT_EQ(w->budgetLabel()->text(), QStringLiteral("Weekly Budget:")) << "no Ctrl: the period type stays";
}

// The "Budget" balloon names the budget line: Shift alone over the budget label shows it, a move
// without Shift closes it, and with "Auto Show Balloon Tips" any label of the budget frame shows it.
TEST_F(PurchaseWindow, TheBudgetBalloonNamesTheBudgetLine)
{
    TestBalloon own;
    CBalloonToolTip& balloon = own.balloon;
    frmPurchase* w = purchaseFromList(false);
    ASSERT_NE(w, nullptr);
    setWindowSetting(w, QStringLiteral("Auto Show Balloon Tips"), QStringLiteral("No"));
    auto move = [](QLabel* label, Qt::KeyboardModifiers keys) {
        const QPointF at(3, 3);
        QMouseEvent event(QEvent::MouseMove, at, label->mapToGlobal(at), Qt::NoButton, Qt::NoButton, keys);
        QApplication::sendEvent(label, &event);
        settle();
    };
    auto label = [w](int i) { return w->findChild<QLabel*>(QStringLiteral("Label1_%1").arg(i)); };
    struct Case { const char* name; bool autoShow; int label; Qt::KeyboardModifiers keys; bool shown; };
    const Case cases[] = {
        {"no Shift", false, 0, Qt::NoModifier, false},
        {"Shift over the budget label", false, 0, Qt::ShiftModifier, true},
        {"a move without Shift closes it", false, 0, Qt::NoModifier, false},
        {"Shift over the difference label", false, 1, Qt::ShiftModifier, false},
        {"Ctrl and Shift", false, 0, Qt::ShiftModifier | Qt::ControlModifier, false},
        {"balloons on, over the total label", true, 2, Qt::NoModifier, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.autoShow)
            setWindowSetting(w, QStringLiteral("Auto Show Balloon Tips"), QStringLiteral("Yes"));
        ASSERT_NE(label(c.label), nullptr);
        move(label(c.label), c.keys);
        EXPECT_EQ(balloon.Shown(), c.shown);
        if (c.shown) {
            EXPECT_EQ(balloon.Title(), QStringLiteral("Budget"));
            EXPECT_EQ(balloon.TipText(), QStringLiteral("Groceries"));
        }
    }
}

// Activating the window reads its settings again and refreshes the tab it shows: a budget cut in
// the budget window and a setting changed in the preferences reach the labels, the Save gate and
// the preview.
TEST_F(PurchaseWindow, ActivatingTheWindowShowsTheBudgetAndSettingsAsTheyAreNow)
{
    frmPurchase* w = purchaseFromList(false);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->cmdSave()->text(), QStringLiteral("C&onfirm"));
    ASSERT_TRUE(w->cmdSave()->isEnabled());
    auto* mdi = main().findChild<QMdiArea*>();
    ASSERT_NE(mdi, nullptr);
    auto* purchaseFrame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    QWidget* list = WindowRegistry::instance().findForm(QStringLiteral("frmShoppingList"));
    ASSERT_NE(list, nullptr);
    const auto comeBack = [&] {
        mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(list->parentWidget()));
        settle();
        mdi->setActiveSubWindow(purchaseFrame);
        settle();
    };
    // As the preferences window writes a setting: the file only.
    const auto writeSetting = [w](const QString& key, const QString& value) {
        SettingsArray settings = w->WindowSettings();
        mduLib::SetProperty(key, value, settings);
        ASSERT_TRUE(mduLib::SavePropertyFile(settings, mduFormLib::UserSettingsPath(w->FormName())));
    };

    exec(gLedgerDatabase, "update BudgetDetail set Amount1=5 where Name='Groceries'");
    comeBack();
    EXPECT_EQ(w->lblTotalItem(1)->text(), QStringLiteral("$5.00"));
    EXPECT_EQ(w->differenceLabel()->text(), QStringLiteral("Over Spending"));
    EXPECT_FALSE(w->cmdSave()->isEnabled()) << "Budget Control holds the confirmation back";

    writeSetting(QStringLiteral("Budget Control"), QStringLiteral("No,Yes,No"));
    comeBack();
    EXPECT_TRUE(w->cmdSave()->isEnabled());

    w->sstDetails()->setCurrentIndex(4);
    settle();
    EXPECT_EQ(w->PreviewLayout(), QStringLiteral("Name Qty Price List"));
    writeSetting(QStringLiteral("Shopping List View"), QStringLiteral("Full List,Name List,Full List"));
    comeBack();
    EXPECT_EQ(w->PreviewLayout(), QStringLiteral("Full List"));
    EXPECT_TRUE(w->rtbPrintPreview()->toPlainText().contains(QRegularExpression(QStringLiteral("Location +Shop"))));
}

TEST_F(PurchaseWindow, TheBudgetFrameShowsLargeTotalsWhole)
{
    frmPurchase* w = purchaseFromList();
    ASSERT_NE(w, nullptr);
    const QLocale locales[] = {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Switzerland),
                               QLocale(QLocale::French, QLocale::France)};
    for (const QLocale& locale : locales) {
        QLocale::setDefault(locale);
        const QString total = mduLib::FormatMoney(-1234567.89);
        for (QLabel* label : {w->lblTotalItem(1), w->lblTotalCost(1), w->lblTotalCost(0)}) {
            SCOPED_TRACE((locale.name() + QLatin1Char(' ') + label->objectName()).toStdString());
            label->setText(total);
            EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width()) << label->text().toStdString();
        }
    }
}
