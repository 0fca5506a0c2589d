#include "tests/windows/WindowTest.h"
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
#include <functional>

using namespace cw;
using namespace cw::test;


namespace {

constexpr int kOk = 1;
constexpr int kYes = 6;

QStringList rows(clsDatabase* db, const QString& sql)
{
    return dumpRows(*db, sql);
}

class PurchaseWindow : public WindowTest {
protected:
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
        // The list "Weekly": Milk and Dishwashing Liquid at FreshMart (items 6 and 17), Apples at
        // Valley Markets (item 1).
        exec(gProductDatabase, "insert into ShoppingList (ShoppingListID, Name) values (2, 'Weekly')");
        for (const char* row : {"2, 6, 2, 'L'", "2, 17, 1, 'bottle'", "2, 1, 1, 'kg'"})
            exec(gProductDatabase, QStringLiteral("insert into ShoppingListItem (ShoppingListID, ShoppingItemID, "
                                                  "PurchaseQty, PurchaseQtyUnit) values (%1)")
                                       .arg(row));
        mduCartwise::FindOrAddDefaultKey(QStringLiteral("ShoppingList"), 2);
        // A weekly grocery budget of 500 on the default grocery account (13).
        exec(gLedgerDatabase, "insert into Budget (BudgetID, Name, PeriodTypeID) values (1, 'Household', 5)");
        exec(gLedgerDatabase, "insert into BudgetDetail (BudgetID, Name, GLAccountID, Amount1) values (1, 'Groceries', 13, 500)");
    }

    static void exec(clsDatabase* db, const QString& sql) { ASSERT_TRUE(db->Execute(sql)) << sql.toStdString(); }

    frmPurchase* openPurchase() { return openByCommand<frmPurchase>(1, 2, 1); }

    // The list window on its full list, "Apples" struck, and its Purchase button pressed.
    frmPurchase* purchaseFromList(bool strikeApples = true)
    {
        auto* list = openByCommand<frmShoppingList>(1, 1);
        if (!list)
            return nullptr;
        list->sstDetails()->setCurrentIndex(1);
        settle();
        if (strikeApples) {
            ctlEditGrid* grid = list->grdShoppingListAll();
            for (int r = 1; r < grid->Rows(); ++r) {
                if (grid->TextMatrix(r, 1) == QLatin1String("Apples")) {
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
        auto* edit = w->txtWithdrawAmt()->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        edit->setText(text);
    }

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
    static QStringList details()
    {
        return rows(gProductDatabase, "select ShoppingItemID, Qty, NormalPrice, SpecialPrice, Total from PurchaseDetail "
                                      "order by ShoppingItemID");
    }
    static QStringList bankRows()
    {
        return rows(gBankDatabase, "select BankAccountID, PayByID, Description, Amount, Source from BankAccountTransaction");
    }
    static QStringList ledgerRows()
    {
        return rows(gLedgerDatabase, "select GLAccountTransactionID, GLAccountID, Amount, LinkedTransactionID from "
                                     "GLAccountTransaction order by GLAccountTransactionID");
    }

    ScriptedClock clock{QDate(2026, 11, 20)};
    QLocale m_locale;
};

} // namespace

TEST_F(PurchaseWindow, TheMenuCommandOpensTheWindowAtTheShippedSize)
{
    frmPurchase* w = openPurchase();
    ASSERT_NE(w, nullptr);
    auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->size(), QSize(mduFormLib::TwipsToPixels(9100), mduFormLib::TwipsToPixels(6000)));
    EXPECT_EQ(w->cboName()->count(), 0);
    EXPECT_EQ(w->cmdSave()->text(), QStringLiteral("&Add"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Purchase"));
    EXPECT_FALSE(w->cmdCancel()->isEnabled());
    EXPECT_TRUE(w->cmdPrint()->isEnabled());
    EXPECT_FALSE(w->cmdRepick()->isEnabled());
    EXPECT_EQ(w->lstBankAccounts()->count(), 1) << "the household's everyday account";
    EXPECT_EQ(w->budgetLabel()->text(), QStringLiteral("Weekly Budget:"));
    saveGrab(frame, QStringLiteral("purchase-empty"));
}

// A new purchase is paid by the method the window's settings name ("Pay By=EFTPOS" as shipped),
// whether the window opens empty or a list makes the purchase.
TEST_F(PurchaseWindow, ANewPurchaseIsPaidByTheMethodTheSettingsName)
{
    frmPurchase* w = openPurchase();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->cboPayBy()->currentText(), QStringLiteral("EFTPOS"));
    w->parentWidget()->close();
    settle();
    w = purchaseFromList(false);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->cboPayBy()->currentText(), QStringLiteral("EFTPOS"));
}

// A quantity the calculator's bulk entry sets on the last line (where it does not move on to a next
// line) is the person's change as much as a typed one: Update lights, closing asks, and Yes stores it.
TEST_F(PurchaseWindow, AQuantitySetByTheCalculatorOnTheLastLineIsAChangeClosingAsksAbout)
{
    frmPurchase* w = purchaseFromList();
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = showLines(w);
    const int last = rowOf(grid, QStringLiteral("Dishwashing Liquid"));
    ASSERT_GT(last, 0);
    ASSERT_EQ(grid->TextMatrix(last + 1, PColItem), QString()) << "the dishwashing liquid is the last line";
    EXPECT_FALSE(w->RecordChanged());
    grid->setRow(last);
    QWidget* calculator = WindowRegistry::instance().openForm(QStringLiteral("frmCalculator"));
    ASSERT_NE(calculator, nullptr);
    QMetaObject::invokeMethod(calculator, "UseCalculatorForBulkEntry", Qt::DirectConnection, Q_ARG(QObject*, grid),
                              Q_ARG(int, int(PColQty)));
    for (const char* key : {"Number_4", "Operator_5"}) {
        auto* button = calculator->findChild<QAbstractButton*>(QLatin1String(key));
        ASSERT_NE(button, nullptr) << key;
        button->click();
        settle();
    }
    EXPECT_EQ(grid->TextMatrix(last, PColQty), QStringLiteral("4"));
    EXPECT_TRUE(w->RecordChanged());
    EXPECT_EQ(w->cmdSave()->text(), QStringLiteral("&Update"));
    boxes.clear();
    boxes.answer(kYes);
    w->parentWidget()->close();
    settle();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown().front().text.startsWith(QStringLiteral("Will you save "))) << boxes.shown().front().text.toStdString();
    EXPECT_EQ(details(), (QStringList{"6|2|3.1|0|6.2", "17|4|3.3|0|13.2"}));
}

TEST_F(PurchaseWindow, AListWithAStruckLineBecomesAPurchaseThatConfirmingPostsToBankAndLedger)
{
    frmPurchase* w = purchaseFromList();
    ASSERT_NE(w, nullptr);
    const QString name = QStringLiteral("Purchased On ") + vb::ShortDateText(QDate(2026, 11, 20));
    EXPECT_EQ(purchases(), QStringList{name + "|T"});
    EXPECT_EQ(details(), (QStringList{"6|2|3.1|0|6.2", "17|1|3.3|0|3.3"})) << "the struck Apples stay on the list";
    EXPECT_EQ(w->cboName()->currentText(), name);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Purchase - ") + name + QStringLiteral("(Unconfirmed)"));
    EXPECT_EQ(w->lblTotalCost(0)->text(), QStringLiteral("$9.50"));
    EXPECT_EQ(w->lblTotalItem(0)->text(), QStringLiteral("2"));
    EXPECT_EQ(w->differenceLabel()->text(), QStringLiteral("Saving As"));

    // A special price on the dishwashing liquid, typed and left as a user leaves a line.
    ctlEditGrid* grid = showLines(w);
    const int dish = rowOf(grid, QStringLiteral("Dishwashing Liquid"));
    ASSERT_GT(dish, 0);
    grid->setRow(dish);
    settle();
    grid->setTextMatrix(dish, PColSpecial, QStringLiteral("2.50"));
    grid->setRow(dish == 1 ? 2 : 1);
    settle();
    EXPECT_EQ(grid->TextMatrix(dish, PColTotal), QStringLiteral("$2.50"));
    saveGrab(w->parentWidget(), QStringLiteral("purchase-lines"));

    // Saved first (the change makes Save read "&Update"), then confirmed with 10 withdrawn. The
    // list's purchase already withdraws 10: typed again, that is what is stored, no change, and
    // Save goes on offering Confirm.
    EXPECT_EQ(w->cmdSave()->text(), QStringLiteral("&Update"));
    boxes.answer(kOk);
    pressSave(w);
    EXPECT_EQ(details(), (QStringList{"6|2|3.1|0|6.2", "17|1|3.3|2.5|2.5"}));
    EXPECT_EQ(w->cmdSave()->text(), QStringLiteral("C&onfirm"));
    w->sstDetails()->setCurrentIndex(0);
    typeWithdrawal(w, QStringLiteral("10"));
    settle();
    EXPECT_FALSE(w->RecordChanged());
    EXPECT_EQ(w->cmdSave()->text(), QStringLiteral("C&onfirm"));
    boxes.clear();
    boxes.answer(kOk);
    pressSave(w);
    ASSERT_FALSE(boxes.shown().isEmpty());
    EXPECT_EQ(boxes.shown().front().text, QStringLiteral("Do you want to Confirm this record?"));

    EXPECT_EQ(purchases(), QStringList{name + "|C"});
    EXPECT_EQ(bankRows(), QStringList{"1|2|Purchase - " + name + "|-10|frmPurchase"});   // paid by EFTPOS, as the settings name
    const QStringList ledger = ledgerRows();
    ASSERT_EQ(ledger.size(), 6) << "Fresh Food, Cleaning and the other cost, two legs each";
    double all = 0;
    double bankSide = 0;
    for (const QString& row : ledger) {
        const QStringList f = row.split('|');
        all += f[2].toDouble();
        if (f[1] == QLatin1String("1"))
            bankSide += f[2].toDouble();
        const QString partner = rows(gLedgerDatabase, "select LinkedTransactionID from GLAccountTransaction where "
                                                      "GLAccountTransactionID=" + f[3]).value(0);
        EXPECT_EQ(partner, f[0]) << "each leg's partner names it back";
    }
    EXPECT_NEAR(all, 0, 1e-9);
    EXPECT_NEAR(bankSide, -10, 1e-9) << "the bank-side legs add up to the bank row";
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral("(Confirmed)")));
    EXPECT_EQ(w->cmdSave()->text(), QStringLiteral("&Update"));
    EXPECT_FALSE(w->cmdCancel()->isEnabled());
    EXPECT_FALSE(w->txtWithdrawAmt()->Enabled());
}

// The bank fields' lock belongs to the purchase shown: a reconciled purchase shown first locks
// them, and a purchase then made from the list opens with them free and its header stored with
// its own lines' total and count, not the figures the window showed before.
TEST_F(PurchaseWindow, APurchaseMadeAfterAReconciledOneHasItsBankFieldsFreeAndItsOwnTotals)
{
    exec(gProductDatabase, "insert into Purchase (PurchaseID, Name, Status, PurchaseDate, TotalAmount, TotalItem) "
                           "values (7, 'Big shop', 'C', '2026-11-02', 937.65, 30)");
    exec(gProductDatabase, "insert into PurchaseDetail (PurchaseID, ShoppingItemID, Qty, NormalPrice, SpecialPrice, Total) "
                           "values (7, 6, 30, 31.255, 0, 937.65)");
    exec(gBankDatabase, "insert into BankAccountTransaction (BankAccountTransactionID, BankAccountID, PayByID, PurchaseID, "
                        "Amount, Description) values (900, 1, 1, 7, -938, 'Purchase - Big shop')");
    exec(gBankDatabase, "insert into StatementAccountTransaction (StatemetID, BankAccountTransactionID, LineNumber) "
                        "values (1, 900, 1)");
    frmPurchase* w = openPurchase();
    ASSERT_NE(w, nullptr);
    w->cboName()->setListIndex(w->cboName()->findText(QStringLiteral("Big shop")));
    settle();
    ASSERT_EQ(w->cboName()->currentText(), QStringLiteral("Big shop"));
    ASSERT_FALSE(w->cboPayBy()->isEnabled()) << "a reconciled purchase's bank fields are locked";

    w = purchaseFromList();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->cboPayBy()->isEnabled());
    EXPECT_TRUE(w->txtWithdrawAmt()->Enabled());
    EXPECT_TRUE(w->cboPayBy()->toolTip().isEmpty());
    const QString name = QStringLiteral("Purchased On ") + vb::ShortDateText(QDate(2026, 11, 20));
    EXPECT_EQ(rows(gProductDatabase, "select TotalAmount, TotalItem from Purchase where Name=" + mduLib::SqlTextLiteral(name)),
              QStringList{"9.5|2"});
}

TEST_F(PurchaseWindow, AFailedConfirmLeavesEveryFileAsItWasAndKeepsWhatWasTyped)
{
    frmPurchase* w = purchaseFromList();
    ASSERT_NE(w, nullptr);
    w->txtDescription()->setPlainText(QStringLiteral("Saturday, with the cheap milk"));
    typeWithdrawal(w, QStringLiteral("12"));
    boxes.answer(kOk);
    pressSave(w);
    ASSERT_EQ(w->cmdSave()->text(), QStringLiteral("C&onfirm"));
    const QStringList purchase = purchases() + details();

    struct Case {
        const char* name;
        clsDatabase* db;
        int write;
    };
    const Case cases[] = {{"the bank insert", gBankDatabase, 1}, {"the second ledger leg", gLedgerDatabase, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        boxes.answer(kOk);
        c.db->SetFailOnNthWrite(c.write);
        pressSave(w);
        c.db->SetFailOnNthWrite(0);
        EXPECT_GE(boxes.shown().size(), 2) << "the question and the failure";
        EXPECT_EQ(purchases() + details(), purchase);
        EXPECT_TRUE(bankRows().isEmpty());
        EXPECT_TRUE(ledgerRows().isEmpty());
        EXPECT_EQ(status(), QStringLiteral("Record not saved."));
        EXPECT_EQ(w->txtDescription()->toPlainText(), QStringLiteral("Saturday, with the cheap milk"));
        EXPECT_EQ(w->txtWithdrawAmt()->Text(), QStringLiteral("12.00"));
        EXPECT_EQ(w->cmdSave()->text(), QStringLiteral("C&onfirm"));
    }
    boxes.clear();
    boxes.answer(kOk);
    pressSave(w);
    EXPECT_EQ(purchases().value(0).section('|', 1), QStringLiteral("C"));
    EXPECT_EQ(bankRows().size(), 1);
    EXPECT_EQ(ledgerRows().size(), 6) << "posted exactly once";
}

// Another window or Cartwise confirmed the purchase while this window still offered Confirm: the
// press posts nothing again, says why, and the window shows the purchase as stored, confirmed.
TEST_F(PurchaseWindow, ASecondConfirmationPostsNothingAndShowsThePurchaseConfirmed)
{
    frmPurchase* w = purchaseFromList();
    ASSERT_NE(w, nullptr);
    typeWithdrawal(w, QStringLiteral("12"));
    boxes.answer(kOk);
    pressSave(w);
    ASSERT_EQ(w->cmdSave()->text(), QStringLiteral("C&onfirm"));
    exec(gProductDatabase, "update Purchase set Status='C'");   // the other program's confirmation

    boxes.clear();
    boxes.answer(kOk);
    boxes.answer(kOk);
    pressSave(w);
    ASSERT_EQ(boxes.shown().size(), 2) << "the question, then why nothing was posted";
    EXPECT_TRUE(boxes.shown().back().text.contains(QStringLiteral("was confirmed already"))) << boxes.lastText().toStdString();
    EXPECT_TRUE(bankRows().isEmpty());
    EXPECT_TRUE(ledgerRows().isEmpty());
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral("(Confirmed)"))) << w->windowTitle().toStdString();
    EXPECT_EQ(w->cmdSave()->text(), QStringLiteral("&Update"));
    EXPECT_NE(status(), QStringLiteral("Record not saved."));
}

TEST_F(PurchaseWindow, WithdrawalsAreReadInTheUsersLocale)
{
    struct Case {
        const char* name;
        QLocale locale;
        QString typed;
        double stored;
    };
    const Case cases[] = {
        {"a thousands comma", QLocale(QLocale::English, QLocale::UnitedStates), "1,234.50", -1234.5},
        {"a decimal comma", QLocale(QLocale::German, QLocale::Germany), "12.345,60", -12345.6},
    };
    frmPurchase* w = purchaseFromList(false);
    ASSERT_NE(w, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QLocale::setDefault(c.locale);
        exec(gBankDatabase, "delete from BankAccountTransaction");
        exec(gLedgerDatabase, "delete from GLAccountTransaction");
        exec(gProductDatabase, "update Purchase set Status='T'");
        w->SetNameListSql(QStringLiteral("select * from Purchase"));
        settle();
        typeWithdrawal(w, c.typed);
        boxes.answer(kOk);
        pressSave(w);
        ASSERT_EQ(w->cmdSave()->text(), QStringLiteral("C&onfirm"));
        boxes.answer(kOk);
        pressSave(w);
        EXPECT_EQ(rows(gBankDatabase, "select Amount from BankAccountTransaction"), QStringList{vb::CStr(c.stored)});
    }
}

TEST_F(PurchaseWindow, AConfirmedPurchaseKeepsItsLinesAgainstStrikeAndDelete)
{
    frmPurchase* w = purchaseFromList(false);
    ASSERT_NE(w, nullptr);
    typeWithdrawal(w, QStringLiteral("20"));
    boxes.answer(kOk);
    pressSave(w);
    boxes.answer(kOk);
    pressSave(w);
    ASSERT_EQ(purchases().value(0).section('|', 1), QStringLiteral("C"));
    const QStringList lines = rows(gProductDatabase, "select ShoppingItemID, LineStatus from PurchaseBuffer order by 1");
    const QStringList stored = details();

    ctlEditGrid* grid = showLines(w);
    ctrlClick(grid, 1);
    EXPECT_EQ(grid->TextMatrix(1, PColStatus), QStringLiteral("N"));
    grid->setRow(1);
    grid->SetFocus();
    QTest::keyClick(grid->Grid(), Qt::Key_Delete);
    settle();
    EXPECT_EQ(rows(gProductDatabase, "select ShoppingItemID, LineStatus from PurchaseBuffer order by 1"), lines);
    EXPECT_EQ(details(), stored);
    EXPECT_EQ(status(), QStringLiteral("This purchase is confirmed and can no longer be changed."));
}

// The line grid's last-purchase balloon: Shift over a line's item shows the product's purchases;
// a column switched off shows only while the left button is held; the grid's last 500 twips close
// it.
TEST_F(PurchaseWindow, ShiftOverALineShowsItsLastPurchase)
{
    TestBalloon own;
    CBalloonToolTip& balloon = own.balloon;
    frmPurchase* w = purchaseFromList(false);
    ASSERT_NE(w, nullptr);
    setWindowSetting(w, QStringLiteral("Show Last Purchase Price"), QStringLiteral("No"));
    ctlEditGrid* grid = showLines(w);
    const int apples = rowOf(grid, QStringLiteral("Apples"));
    ASSERT_GT(apples, 0);
    ctlFlexGrid* inner = grid->Grid();
    auto move = [inner](const QPoint& at, Qt::MouseButtons buttons, Qt::KeyboardModifiers keys) {
        QMouseEvent event(QEvent::MouseMove, at, inner->viewport()->mapToGlobal(at), Qt::NoButton, buttons, keys);
        QApplication::sendEvent(inner->viewport(), &event);
        QApplication::processEvents();
    };
    const auto cell = [inner, apples](int col) { return inner->visualRect(inner->model()->index(apples - 1, col - 1)).center(); };

    move(cell(PColItem), Qt::NoButton, Qt::NoModifier);
    EXPECT_FALSE(balloon.Shown()) << "balloons are off and Shift is not held";
    move(cell(PColItem), Qt::NoButton, Qt::ShiftModifier);
    EXPECT_TRUE(balloon.Shown());
    EXPECT_EQ(balloon.Title(), QStringLiteral("Apples"));
    move(cell(PColNormal), Qt::NoButton, Qt::ShiftModifier);
    EXPECT_FALSE(balloon.Shown()) << "the price balloon is switched off";
    move(cell(PColQty), Qt::NoButton, Qt::ShiftModifier);
    move(cell(PColNormal), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_TRUE(balloon.Shown()) << "the left button held shows it anyway";
    move(QPoint(inner->viewport()->width() - 3, cell(PColItem).y()), Qt::NoButton, Qt::ShiftModifier);
    EXPECT_FALSE(balloon.Shown()) << "the grid's right edge";
}

TEST_F(PurchaseWindow, StrikingAndDeletingLinesOfAnUnconfirmedPurchase)
{
    frmPurchase* w = purchaseFromList(false);
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = showLines(w);
    const int apples = rowOf(grid, QStringLiteral("Apples"));
    ASSERT_GT(apples, 0);
    ctrlClick(grid, apples);
    EXPECT_EQ(rows(gProductDatabase, "select ShoppingItemID from PurchaseBuffer where LineStatus='P'"), QStringList{"1"});
    EXPECT_EQ(w->cmdSave()->text(), QStringLiteral("&Update"));
    boxes.answer(kOk);
    pressSave(w);
    EXPECT_EQ(details(), (QStringList{"6|2|3.1|0|6.2", "17|1|3.3|0|3.3"})) << "a struck line is not bought";

    // One line left by the Delete key after its question.
    w->sstDetails()->setCurrentIndex(1);
    settle();
    const int milk = rowOf(grid, QStringLiteral("Milk"));
    grid->setRow(milk);
    grid->setRowSel(milk);
    boxes.clear();
    boxes.answer(kYes);
    grid->SetFocus();
    QTest::keyClick(grid->Grid(), Qt::Key_Delete);
    settle();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().front().title, QStringLiteral("Conform Row Deletion"));
    EXPECT_EQ(rows(gProductDatabase, "select ShoppingItemID from PurchaseBuffer"), QStringList{"17"});
    EXPECT_EQ(w->cmdSave()->text(), QStringLiteral("&Update"));
}

// Struck lines are out of the purchase at once, as the save will leave them out: the item count,
// the total cost and the budget's difference follow each strike, where they stood as before until
// Update. A strike taken back counts the line again.
TEST_F(PurchaseWindow, StrikingLinesTakesThemOutOfTheTotalsAtOnce)
{
    exec(gLedgerDatabase, "update BudgetDetail set Amount1=8 where Name='Groceries'");
    frmPurchase* w = purchaseFromList(false);
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = showLines(w);
    // Milk 2 x $3.10, Dishwashing Liquid 1 x $3.30, Apples 1 x $4.50: $14.00, over a budget of $8.
    ASSERT_EQ(w->lblTotalItem(0)->text(), QStringLiteral("3"));
    ASSERT_EQ(w->lblTotalCost(0)->text(), QStringLiteral("$14.00"));
    ASSERT_EQ(w->differenceLabel()->text(), QStringLiteral("Over Spending"));
    ctrlClick(grid, rowOf(grid, QStringLiteral("Apples")));
    ctrlClick(grid, rowOf(grid, QStringLiteral("Dishwashing Liquid")));
    EXPECT_EQ(w->lblTotalItem(0)->text(), QStringLiteral("1"));
    EXPECT_EQ(w->lblTotalCost(0)->text(), QStringLiteral("$6.20"));
    EXPECT_EQ(w->differenceLabel()->text(), QStringLiteral("Saving As"));
    EXPECT_EQ(w->lblTotalCost(1)->text(), QStringLiteral("$1.80"));

    ctrlClick(grid, rowOf(grid, QStringLiteral("Apples")));
    EXPECT_EQ(w->lblTotalItem(0)->text(), QStringLiteral("2"));
    EXPECT_EQ(w->lblTotalCost(0)->text(), QStringLiteral("$10.70"));
    EXPECT_EQ(w->differenceLabel()->text(), QStringLiteral("Over Spending"));
    boxes.answer(kOk);
    pressSave(w);
    EXPECT_EQ(details(), (QStringList{"1|1|4.5|0|4.5", "6|2|3.1|0|6.2"})) << "the struck line is not bought";
    EXPECT_EQ(w->lblTotalItem(0)->text(), QStringLiteral("2"));
    EXPECT_EQ(w->lblTotalCost(0)->text(), QStringLiteral("$10.70"));
}

// Cancel on the question asked when another purchase is chosen from the name list keeps the
// purchase on screen, and the window shows that purchase's own state again: the confirmed one
// chosen had greyed Cancel and said "confirmed" over the unconfirmed purchase still shown.
TEST_F(PurchaseWindow, CancelOnTheNameListsQuestionShowsTheShownPurchasesState)
{
    exec(gProductDatabase, "insert into Purchase (PurchaseID, Name, Description, PurchaseDate, BankAccountID, PayByID, "
                           "WithdrawAmount, Status) values (1, 'Friday', 'weekly', #2026-11-19#, 1, 2, 6.2, 'C')");
    exec(gProductDatabase, "insert into Purchase (PurchaseID, Name, Description, PurchaseDate, BankAccountID, PayByID, "
                           "WithdrawAmount, Status) values (2, 'Saturday', 'market', #2026-11-20#, 1, 2, 4.99, 'T')");
    exec(gProductDatabase, "insert into PurchaseDetail (PurchaseDetailID, PurchaseID, ShoppingItemID, Qty, Unit, "
                           "NormalPrice, SpecialPrice, Total) values (1, 1, 6, 2, 'L', 3.1, 0, 6.2)");
    exec(gProductDatabase, "insert into PurchaseDetail (PurchaseDetailID, PurchaseID, ShoppingItemID, Qty, Unit, "
                           "NormalPrice, SpecialPrice, Total) values (2, 2, 1, 1, 'kg', 4.99, 0, 4.99)");
    frmPurchase* w = openPurchase();
    ASSERT_NE(w, nullptr);
    activate(w);
    chooseFromNameList(w, w->cboName()->findText(QStringLiteral("Saturday")));
    settle();
    ASSERT_EQ(w->cboName()->currentText(), QStringLiteral("Saturday"));
    QPushButton* cancel = w->findChild<QPushButton*>(QStringLiteral("cmdCancel"));
    ASSERT_NE(cancel, nullptr);
    ASSERT_TRUE(cancel->isEnabled());
    auto* description = w->findChild<QPlainTextEdit*>(QStringLiteral("txtDescription"));
    ASSERT_NE(description, nullptr);
    clickAt(description, description->rect().center());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" and bread"));
    settle();
    ASSERT_TRUE(w->RecordChanged());
    const QString caption = w->windowTitle();

    boxes.clear();
    boxes.answer(AnswerCancel);
    chooseFromNameList(w, w->cboName()->findText(QStringLiteral("Friday")));
    settle();
    ASSERT_EQ(questions().size(), 1) << questions().join(" / ").toStdString();
    EXPECT_EQ(w->cboName()->currentText(), QStringLiteral("Saturday"));
    EXPECT_EQ(description->toPlainText(), QStringLiteral("market and bread"));
    EXPECT_TRUE(cancel->isEnabled()) << "Cancel greyed as for the confirmed purchase";
    EXPECT_NE(status(), QStringLiteral("This purchase is confirmed and can no longer be changed."));
    EXPECT_EQ(w->cmdSave()->text(), QStringLiteral("&Update"));
    EXPECT_TRUE(w->cmdSave()->isEnabled());
    EXPECT_EQ(w->windowTitle(), caption);
    w->setRecordChanged(false);
}

// A save writes the purchase's lines in their rows: a price typed on one line changes that row,
// and the lines nobody touched keep their rows and keys. Every save deleted all the lines and
// inserted them again under new keys.
TEST_F(PurchaseWindow, ASaveWritesOnlyTheLinesThatChangedInTheirRows)
{
    using testdb::AllowedChange;
    using testdb::HouseholdDump;
    using testdb::RowChange;
    frmPurchase* w = purchaseFromList(false);
    ASSERT_NE(w, nullptr);
    const auto lineOf = [](qint64 item) {
        return [item](const RowChange& r) { return r.value(QStringLiteral("ShoppingItemID")) == QString::number(item); };
    };
    const auto unexpectedSince = [](const HouseholdDump& before, std::vector<AllowedChange> allowed) {
        allowed.push_back({.table = QStringLiteral("Purchase")});
        allowed.push_back({.table = QStringLiteral("PurchaseBuffer"), .added = true, .removed = true});
        return testdb::describe(testdb::unexpected(testdb::compare(before, HouseholdDump::ofHousehold()), allowed)).toStdString();
    };
    const QStringList keys = rows(gProductDatabase, "select PurchaseDetailID from PurchaseDetail order by PurchaseDetailID");
    ASSERT_EQ(keys.size(), 3);

    ctlEditGrid* grid = showLines(w);
    const int dish = rowOf(grid, QStringLiteral("Dishwashing Liquid"));
    ASSERT_GT(dish, 0);
    const HouseholdDump before = HouseholdDump::ofHousehold();
    typeCell(grid, dish, PColNormal, QStringLiteral("4.25"));
    boxes.answer(kOk);
    clickToolbarSave();
    EXPECT_EQ(unexpectedSince(before, {{.table = QStringLiteral("PurchaseDetail"),
                                        .columns = {QStringLiteral("NormalPrice"), QStringLiteral("Total")},
                                        .row = lineOf(17)}}),
              "");
    EXPECT_EQ(rows(gProductDatabase, "select PurchaseDetailID from PurchaseDetail order by PurchaseDetailID"), keys);
    EXPECT_EQ(details(), (QStringList{"1|1|4.5|0|4.5", "6|2|3.1|0|6.2", "17|1|4.25|0|4.25"}));
}

TEST_F(PurchaseWindow, AFailedStoreOfTheListStopsMakePurchaseWithNothingEntered)
{
    ASSERT_NE(openByCommand<frmShoppingList>(1, 1, 1), nullptr);
    frmPurchase* w = openPurchase();
    ASSERT_NE(w, nullptr);
    boxes.clear();
    gProductDatabase->SetFailOnNthWrite(1);
    w->MakePurchase(2, QStringLiteral("Weekly"));
    gProductDatabase->SetFailOnNthWrite(0);
    settle();
    EXPECT_FALSE(boxes.shown().isEmpty());
    EXPECT_TRUE(purchases().isEmpty());
    EXPECT_EQ(w->cboName()->count(), 0);
    EXPECT_EQ(status(), QStringLiteral("Record not saved."));
}

TEST_F(PurchaseWindow, RepickAfterACancelSendsTheCancelledLinesUnderTheirName)
{
    // An older purchase stands next to the one repicked, so a cancel has a neighbour to show.
    exec(gProductDatabase, "insert into Purchase (Name, PurchaseDate, Status) values ('Older', #2026-10-01#, 'C')");
    exec(gProductDatabase, "insert into PurchaseDetail (PurchaseID, ShoppingItemID, Qty, Unit, NormalPrice) select "
                           "PurchaseID, 23, 1, 'loaf', 4.6 from Purchase where Name='Older'");
    frmPurchase* w = purchaseFromList();
    ASSERT_NE(w, nullptr);
    const QString name = w->cboName()->currentText();
    boxes.clear();
    boxes.answer(kOk);   // cancel the purchase
    w->cmdRepick()->click();
    settle();
    EXPECT_EQ(purchases(), QStringList{"Older|C"});
    auto* list = qobject_cast<frmShoppingList*>(WindowRegistry::instance().findForm(QStringLiteral("frmShoppingList")));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->cboName()->currentText(), name);
    EXPECT_EQ(rows(gProductDatabase, "select ShoppingItem from ShoppingListBuffer order by ShoppingItem"),
              (QStringList{"Dishwashing Liquid", "Milk"}));
    EXPECT_EQ(w->cboName()->currentText(), QString());
    EXPECT_EQ(rows(gProductDatabase, "select Count(*) from PurchaseBuffer"), QStringList{"0"});
}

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

namespace {

// The preview's line that shows `item`, and its text as the preview holds it.
QString previewLineOf(frmPurchase* w, const QString& item)
{
    for (const QString& line : w->rtbPrintPreview()->toPlainText().split(QLatin1Char('\n')))
        if (line.contains(item))
            return line;
    return {};
}

} // namespace

TEST_F(PurchaseWindow, ThePreviewListsEveryLineAndStrikesOnlyTheOnesTakenOutOfIt)
{
    // Names longer than the list's item column, holding another column's title, or RTF's own
    // characters: every one shows, none is struck by the next fill, and a save keeps them all.
    const QString longName = QStringLiteral("Organic Full Cream Milk From Grass Fed Cows 2 L");
    const QString braces = QStringLiteral("Cr\u00e8me {Special} Dishwashing Liquid");
    exec(gProductDatabase, "update Product set Name=" + mduLib::SqlTextLiteral(longName) + " where Name='Milk'");
    exec(gProductDatabase, "update Product set Name=" + mduLib::SqlTextLiteral(braces) + " where Name='Dishwashing Liquid'");
    frmPurchase* w = purchaseFromList();
    ASSERT_NE(w, nullptr);
    w->sstDetails()->setCurrentIndex(4);
    settle();
    EXPECT_EQ(w->PreviewLayout(), QStringLiteral("Name Qty Price List"));
    const QString text = w->rtbPrintPreview()->toPlainText();
    EXPECT_TRUE(text.startsWith(w->cboName()->currentText())) << text.toStdString();
    EXPECT_TRUE(text.contains(longName.left(45))) << text.toStdString();
    EXPECT_TRUE(text.contains(braces));
    EXPECT_TRUE(text.contains(QStringLiteral("Total Items:   2   Total Cost:  $9.50")));
    saveGrab(w->parentWidget(), QStringLiteral("purchase-preview"));

    ctlEditGrid* grid = showLines(w);
    for (int r = 1; r <= 2; ++r)
        EXPECT_EQ(grid->TextMatrix(r, PColStatus), QStringLiteral("N")) << grid->TextMatrix(r, PColItem).toStdString();
    const QString buffer = QStringLiteral("select ShoppingItemID, LineStatus from PurchaseBuffer order by 1");
    EXPECT_EQ(rows(gProductDatabase, buffer), (QStringList{"6|N", "17|N"}));
    EXPECT_NE(w->cmdSave()->text(), QStringLiteral("&Update")) << "nothing changed";

    // A line deleted from the preview is struck at the next fill, and the save leaves it out.
    w->sstDetails()->setCurrentIndex(4);
    settle();
    const QString dropped = previewLineOf(w, braces);
    ASSERT_FALSE(dropped.isEmpty());
    QTextCursor cursor = w->rtbPrintPreview()->document()->find(dropped);
    ASSERT_FALSE(cursor.isNull());
    cursor.removeSelectedText();
    w->sstDetails()->setCurrentIndex(1);
    settle();
    EXPECT_EQ(grid->TextMatrix(rowOf(grid, braces), PColStatus), QStringLiteral("P"));
    EXPECT_EQ(grid->TextMatrix(rowOf(grid, longName), PColStatus), QStringLiteral("N"));
    EXPECT_EQ(rows(gProductDatabase, buffer), (QStringList{"6|N", "17|P"}));
    EXPECT_EQ(w->cmdSave()->text(), QStringLiteral("&Update"));
    boxes.answer(kOk);
    pressSave(w);
    EXPECT_EQ(details(), QStringList{"6|2|3.1|0|6.2"});
}

// While the preview has the focus no other control of the window is a tab stop; once it loses
// the focus each control has its own focus policy again.
TEST_F(PurchaseWindow, ThePreviewKeepsTheTabKeyWhileItHasTheFocus)
{
    frmPurchase* w = purchaseFromList(false);
    ASSERT_NE(w, nullptr);
    QList<QPointer<QWidget>> controls;
    for (QWidget* c : w->findChildren<QWidget*>())
        controls.append(c);
    auto policies = [&controls] {
        QStringList out;
        for (const QPointer<QWidget>& c : std::as_const(controls))
            if (c && c->focusPolicy() != Qt::NoFocus)
                out << c->objectName() + QLatin1Char('=') + QString::number(int(c->focusPolicy()));
        return out.join(QLatin1Char(' '));
    };
    auto tabStops = [w] {
        QStringList out;
        for (QWidget* c : w->findChildren<QWidget*>())
            if (c->focusPolicy() & Qt::TabFocus)
                out << c->objectName();
        return out;
    };
    // Taken while the keyboard is in the name box: the preview shown takes it from there.
    const QString before = policies();
    ASSERT_FALSE(tabStops().isEmpty());
    w->sstDetails()->setCurrentIndex(4);
    settle();
    QApplication::setActiveWindow(w->window());
    w->rtbPrintPreview()->setFocus();
    settle();
    ASSERT_TRUE(w->rtbPrintPreview()->hasFocus());
    EXPECT_EQ(tabStops().join(QLatin1Char(' ')).toStdString(), "");
    w->sstDetails()->setCurrentIndex(1);
    w->grdPurchase()->SetFocus();
    settle();
    EXPECT_FALSE(w->rtbPrintPreview()->hasFocus());
    EXPECT_EQ(policies().toStdString(), before.toStdString());
}

TEST_F(PurchaseWindow, AMissingListTemplateIsNamedAndLeavesThePreviewEmpty)
{
    frmPurchase* w = purchaseFromList();
    ASSERT_NE(w, nullptr);
    // The documents folder of a household whose template went missing.
    const QString shipped = gDocFolder;
    gDocFolder = QDir(household().home()).filePath(QStringLiteral("EmptyDoc")) + QLatin1Char('/');
    const QString path = gDocFolder + QStringLiteral("ShoppingList.rtf");
    boxes.answer(kOk);
    w->sstDetails()->setCurrentIndex(4);
    settle();
    gDocFolder = shipped;
    EXPECT_EQ(boxes.lastText(), path + QStringLiteral(" is not found"));
    EXPECT_TRUE(w->rtbPrintPreview()->toPlainText().isEmpty());
}

TEST_F(PurchaseWindow, PrintingTheListOrTheFocusedGrid)
{
    test::ScriptedPrinting printer(QDir(household().home()).filePath("prints"));
    QDir().mkpath(QDir(household().home()).filePath("prints"));
    frmPurchase* w = purchaseFromList();
    ASSERT_NE(w, nullptr);

    // The Print button prints the list on the dialog's printer: its two copies are two jobs of one page.
    printer.setDialogCopies(2);
    printer.setDialogPrinter("Counter Printer");
    w->sstDetails()->setCurrentIndex(0);
    settle();
    w->cmdPrint()->click();
    settle();
    EXPECT_EQ(w->sstDetails()->currentIndex(), 4);
    ASSERT_EQ(printer.dialogs().size(), 1);
    EXPECT_EQ(printer.dialogs().front().title, QStringLiteral("Print Shopping List"));
    ASSERT_EQ(printer.files().size(), 2);
    for (const QString& file : printer.files())
        EXPECT_EQ(test::ScriptedPrinting::pageCount(file), 1);
    EXPECT_EQ(printer.printedOn(), (QStringList{"Counter Printer", "Counter Printer"}));

    // The line grid with the focus prints as its picture on one page, without the dialog.
    w->sstDetails()->setCurrentIndex(1);
    settle();
    w->grdPurchase()->SetFocus();
    settle();
    ASSERT_TRUE(QMetaObject::invokeMethod(w, "FormPrint"));
    ASSERT_EQ(printer.files().size(), 3);
    EXPECT_EQ(test::ScriptedPrinting::pageCount(printer.files().back()), 1);
    EXPECT_EQ(printer.dialogs().size(), 1);

    // A cancelled dialog prints nothing; without a printer nothing is asked.
    printer.setDialogCopies(0);
    w->cmdPrint()->setFocus();
    w->cmdPrint()->click();
    settle();
    printer.setPrinterInstalled(false);
    w->cmdPrint()->click();
    settle();
    EXPECT_EQ(printer.files().size(), 3);
    EXPECT_EQ(printer.dialogs().size(), 2);
}

// The shipped summaries of a purchase named with both quote kinds: the category summary selects
// by the purchase's key, the shop summary by its name; both show rows as a grid and as a chart.
TEST_F(PurchaseWindow, TheShippedSummariesShowAPurchaseNamedWithQuotes)
{
    frmPurchase* made = purchaseFromList();
    ASSERT_NE(made, nullptr);
    const QString name = QStringLiteral("Sam's \"big\" shop");
    exec(gProductDatabase, "update Purchase set Name=" + mduLib::SqlTextLiteral(name));
    mduFormLib::PlacedWindow(made)->close();
    settle();
    frmPurchase* w = openPurchase();
    ASSERT_NE(w, nullptr);
    for (int i = 0; i < 7; ++i)
        w->RunNextTrigger();
    const int index = w->cboName()->findText(name);
    ASSERT_GE(index, 0);
    w->cboName()->setListIndex(index);
    settle();

    struct Case {
        const char* summary;
        QString caption;
        QString firstRow;
    };
    const Case cases[] = {
        {"Purchase by Category", "Spending of " + name + " by category", QString()},
        {"Purchase by Shop", "Spending of " + name + " by shop", QStringLiteral("FreshMart")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.summary);
        w->sstDetails()->setCurrentIndex(2);
        const int entry = w->cboSummaryName()->findText(QString::fromLatin1(c.summary));
        ASSERT_GE(entry, 0);
        w->cboSummaryName()->setCurrentIndex(entry);
        settle();
        EXPECT_EQ(w->lblSummaryDesc()->text(), c.caption);
        EXPECT_FALSE(w->grdSummary()->TextMatrix(1, 0).isEmpty()) << "the purchase has rows to summarise";
        if (!c.firstRow.isEmpty())
            EXPECT_EQ(w->grdSummary()->TextMatrix(1, 0), c.firstRow);

        const QList<QTreeWidgetItem*> node = w->tvGraphName()->findItems(QString::fromLatin1(c.summary), Qt::MatchExactly);
        ASSERT_EQ(node.size(), 1);
        w->tvGraphName()->setCurrentItem(node[0]);
        w->sstDetails()->setCurrentIndex(3);
        settle();
        EXPECT_TRUE(w->chaGraph()->isVisible());
        EXPECT_EQ(w->chaGraph()->chart()->title(), c.caption);
    }
    saveGrab(w->parentWidget(), QStringLiteral("purchase-graph"));
    EXPECT_TRUE(boxes.shown().isEmpty()) << boxes.lastText().toStdString();
}

// The grid menu's bulk entries refuse a confirmed purchase as double-click and Delete do; the
// preview menu offers a view item per layout of the setting and renders the one chosen.
TEST_F(PurchaseWindow, TheLineAndPreviewMenus)
{
    frmPurchase* w = purchaseFromList(false);
    ASSERT_NE(w, nullptr);
    w->sstDetails()->setCurrentIndex(4);
    settle();
    ASSERT_TRUE(QMetaObject::invokeMethod(w, "PopupMenuAction", Q_ARG(QString, "rtbPrintPreview"), Q_ARG(int, 18)));
    settle();
    EXPECT_EQ(w->PreviewLayout(), QStringLiteral("Name List"));
    EXPECT_FALSE(w->rtbPrintPreview()->toPlainText().contains(QStringLiteral("$3.10")));

    typeWithdrawal(w, QStringLiteral("20"));
    boxes.answer(kOk);
    pressSave(w);
    boxes.answer(kOk);
    pressSave(w);
    ASSERT_EQ(purchases().value(0).section('|', 1), QStringLiteral("C"));
    w->sstDetails()->setCurrentIndex(1);
    settle();
    for (int item : {13, 14}) {
        ASSERT_TRUE(QMetaObject::invokeMethod(w, "PopupMenuAction", Q_ARG(QString, "grdPurchase"), Q_ARG(int, item)));
        settle();
        EXPECT_EQ(WindowRegistry::instance().findForm(QStringLiteral("frmCalculator")), nullptr);
        EXPECT_EQ(status(), QStringLiteral("This purchase is confirmed and can no longer be changed."));
    }
}

// The preview leaves as a document opened on the desktop, a text file the user names, or mail;
// with mail switched off in the main window's settings its items stay blank.
TEST_F(PurchaseWindow, ThePreviewLeavesAsADocumentATextFileOrMail)
{
    test::ScriptedDesktop desktop;
    desktop.addProgram(QStringLiteral("xdg-email"));
    frmPurchase* w = purchaseFromList();
    ASSERT_NE(w, nullptr);
    w->sstDetails()->setCurrentIndex(4);
    settle();
    const QString name = w->cboName()->currentText();
    rightClickPreview(w);
    const QStringList captions = popupCaptions();
    for (const char* item : {"11=Print", "12=Export to MS Word", "13=Send to Mobile", "14=Save to a File", "15=Send to eMail",
                             "16=Send to eMail with attachment", "30=Set shopping list view default"})
        EXPECT_TRUE(captions.contains(QLatin1String(item))) << item << "\n" << captions.join('\n').toStdString();

    choosePopupItem(12);
    ASSERT_EQ(desktop.opened().size(), 1);
    const QFileInfo document(desktop.opened()[0].toLocalFile());
    EXPECT_EQ(document.absolutePath() + QLatin1Char('/'), mduFormLib::ExportFolder());
    EXPECT_EQ(document.suffix(), QStringLiteral("odt"));
    EXPECT_GT(document.size(), 0);
    // Nothing opens it: the desktop's refusal, then the notice in the status bar.
    desktop.setOpenSucceeds(false);
    rightClickPreview(w);
    boxes.answer(kOk);
    choosePopupItem(12);
    ASSERT_FALSE(boxes.shown().isEmpty());
    EXPECT_EQ(boxes.shown().back().title, QStringLiteral("ExecuteLink"));
    EXPECT_EQ(status(), QStringLiteral("No program was found to open the document."));

    // A name typed without an extension becomes a text file.
    QTemporaryDir folder;
    boxes.answerFile(folder.filePath(QStringLiteral("for the shop")));
    rightClickPreview(w);
    choosePopupItem(14);
    ASSERT_EQ(boxes.filesAsked().size(), 1);
    EXPECT_EQ(boxes.filesAsked()[0].title, QStringLiteral("Save Shopping List"));
    QStringList saved;
    ASSERT_TRUE(textio::ReadLines(folder.filePath(QStringLiteral("for the shop.txt")), saved));
    EXPECT_EQ(saved.value(0), name);
    EXPECT_TRUE(saved.join('\n').contains(QStringLiteral("Dishwashing Liquid")));

    rightClickPreview(w);
    choosePopupItem(15);
    rightClickPreview(w);
    choosePopupItem(16);
    ASSERT_EQ(desktop.started().size(), 2);
    const QStringList plain = desktop.started()[0].arguments;
    EXPECT_EQ(plain.value(plain.indexOf("--subject") + 1), QStringLiteral("Shopping List"));
    EXPECT_TRUE(plain.value(plain.indexOf("--body") + 1).contains(QStringLiteral("Dishwashing Liquid")));
    const QStringList attached = desktop.started()[1].arguments;
    EXPECT_EQ(attached.value(attached.indexOf("--subject") + 1), QStringLiteral("Shopping List"));
    const QString attachment = attached.value(attached.indexOf("--attach") + 1);
    EXPECT_EQ(attachment, gDocFolder + QStringLiteral("shoppinglist.txt"));
    QStringList mailed;
    ASSERT_TRUE(textio::ReadLines(attachment, mailed));
    EXPECT_EQ(mailed, saved);

    SettingsArray mainSettings;
    mduFormLib::LoadFormSettings(QStringLiteral("frmMain"), mainSettings);
    mduLib::SetProperty(QStringLiteral("E-mail"), QStringLiteral("No"), mainSettings);
    ASSERT_TRUE(mduLib::SavePropertyFile(mainSettings, mduFormLib::UserSettingsPath(QStringLiteral("frmMain"))));
    rightClickPreview(w);
    const QStringList withoutMail = popupCaptions();
    EXPECT_TRUE(withoutMail.contains(QStringLiteral("14=Save to a File")));
    for (const QString& caption : withoutMail)
        EXPECT_FALSE(caption.contains(QStringLiteral("eMail"))) << caption.toStdString();
    for (QMenu* menu : main().findChildren<QMenu*>())
        menu->hide();
}

// The mobile list: the grid's line stops at a struck line and goes into a remembered folder that
// exists, even empty; with none usable the user picks a file, under any name, whose folder is
// remembered.
TEST_F(PurchaseWindow, TheMobileListIsCopiedToTheRememberedFolderOrWhereTheUserPicks)
{
    frmPurchase* w = purchaseFromList(false);
    ASSERT_NE(w, nullptr);
    QTemporaryDir device;
    const QString phone = device.filePath(QStringLiteral("phone")) + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(phone));
    setWindowSetting(w, QStringLiteral("Mobile Location"), phone);
    ctlEditGrid* grid = showLines(w);
    ASSERT_GE(grid->LastEditRow(), 3);
    grid->setRow(2);
    ASSERT_TRUE(w->ToggleLineStrike());
    const QString first = grid->TextMatrix(1, PColItem);

    rightClickLine(w, 1);
    EXPECT_TRUE(popupCaptions().contains(QStringLiteral("17=Send to Mobile")));
    choosePopupItem(17);
    EXPECT_TRUE(boxes.filesAsked().isEmpty());
    QStringList line;
    ASSERT_TRUE(textio::ReadLines(phone + QStringLiteral("cartwiselist.csv"), line));
    ASSERT_EQ(line.size(), 1);
    EXPECT_TRUE(line[0].startsWith(first + QStringLiteral("  "))) << line[0].toStdString();
    EXPECT_FALSE(line[0].contains(QLatin1Char(','))) << "the struck second line ends the list: " << line[0].toStdString();
    QStringList written;
    ASSERT_TRUE(textio::ReadLines(gMobileFolder + QStringLiteral("cartwiselist.csv"), written));
    EXPECT_EQ(written, line);

    // A remembered folder that has gone: the dialog, and the folder of the file picked.
    setWindowSetting(w, QStringLiteral("Mobile Location"), device.filePath(QStringLiteral("gone")) + QLatin1Char('/'));
    const QString card = device.filePath(QStringLiteral("card")) + QLatin1Char('/');
    ASSERT_TRUE(QDir().mkpath(card));
    boxes.answerFile(card + QStringLiteral("for-the-phone.csv"));
    w->sstDetails()->setCurrentIndex(4);
    settle();
    rightClickPreview(w);
    choosePopupItem(13);
    ASSERT_EQ(boxes.filesAsked().size(), 1);
    ASSERT_TRUE(textio::ReadLines(card + QStringLiteral("for-the-phone.csv"), line));
    ASSERT_EQ(line.size(), 1);
    EXPECT_TRUE(line[0].startsWith(w->cboName()->currentText() + QLatin1Char(','))) << line[0].toStdString();
    EXPECT_FALSE(line[0].contains(QStringLiteral(",,")));
    EXPECT_EQ(mduLib::GetProperty(QStringLiteral("Mobile Location"), w->WindowSettings()), card);
}

// A line of the purchase sent to another shopping list arrives in that list's window.
TEST_F(PurchaseWindow, ALineSentToAShoppingListArrivesThere)
{
    exec(gProductDatabase, "insert into ShoppingList (ShoppingListID, Name) values (3, 'Party')");
    frmPurchase* w = purchaseFromList(false);
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = showLines(w);
    const QString item = grid->TextMatrix(2, PColItem);
    rightClickLine(w, 2);
    const QStringList captions = popupCaptions();
    const QString party = QStringLiteral("Send item 2 to Shopping list: Party");
    int position = -1;
    for (const QString& caption : captions)
        if (caption.section('=', 1) == party)
            position = caption.section('=', 0, 0).toInt();
    ASSERT_GT(position, 20) << captions.join('\n').toStdString();
    choosePopupItem(position);
    auto* list = qobject_cast<frmShoppingList*>(WindowRegistry::instance().findForm(QStringLiteral("frmShoppingList")));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->cboName()->currentText(), QStringLiteral("Party"));
    ctlEditGrid* lines = list->grdShoppingListAll();
    EXPECT_EQ(rowOf(lines, item), 1) << "the list window shows the sent line";
}

// "Set Quantity" on an unconfirmed purchase: the calculator writes line after line, and what it
// wrote reaches the stored purchase at the next save.
TEST_F(PurchaseWindow, TheCalculatorSetsQuantitiesLineByLine)
{
    frmPurchase* w = purchaseFromList();
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = showLines(w);
    grid->setRow(1);
    grid->setRowSel(1);
    const QString first = grid->TextMatrix(1, PColItem);
    rightClickLine(w, 1);
    choosePopupItem(13);
    QWidget* calculator = WindowRegistry::instance().findForm(QStringLiteral("frmCalculator"));
    ASSERT_NE(calculator, nullptr);
    const auto press = [calculator](const char* button) {
        auto* b = calculator->findChild<QPushButton*>(QLatin1String(button));
        ASSERT_NE(b, nullptr) << button;
        b->click();
        settle();
    };
    press("Number_4");
    press("Operator_5");
    EXPECT_EQ(grid->Row(), 2) << "the calculator goes on to the next line";
    press("Number_3");
    press("Operator_5");
    EXPECT_EQ(vb::Val(grid->TextMatrix(rowOf(grid, first), PColQty)), 4);
    grid->setRow(1);
    grid->setRowSel(1);
    settle();
    EXPECT_EQ(w->cmdSave()->text(), QStringLiteral("&Update"));
    boxes.answer(kOk);
    pressSave(w);
    const bool milkFirst = first == QLatin1String("Milk");
    const QStringList expected = milkFirst ? QStringList{"6|4|3.1|0|12.4", "17|3|3.3|0|9.9"}
                                           : QStringList{"6|3|3.1|0|9.3", "17|4|3.3|0|13.2"};
    EXPECT_EQ(details(), expected);
}

// Another window's history shows the purchase of the key it names; an unknown key changes nothing.
TEST_F(PurchaseWindow, ShowPurchaseHistoryShowsThePurchaseOfTheKey)
{
    exec(gProductDatabase, "insert into Purchase (PurchaseID, Name, PurchaseDate, Status) values (41, 'Market Day', "
                           "#3/1/2026#, 'C')");
    exec(gProductDatabase, "insert into Purchase (PurchaseID, Name, PurchaseDate, Status) values (42, 'Corner Shop Run', "
                           "#3/8/2026#, 'T')");
    frmPurchase* w = openPurchase();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->cboName()->currentText(), QStringLiteral("Corner Shop Run")) << "the last unconfirmed purchase";
    ASSERT_TRUE(QMetaObject::invokeMethod(w, "ShowPurchaseHistory", Q_ARG(qint32, 41)));
    settle();
    EXPECT_EQ(w->cboName()->currentText(), QStringLiteral("Market Day"));
    EXPECT_EQ(w->CurrentPurchaseID(), 41);
    EXPECT_TRUE(w->windowTitle().contains(QStringLiteral("(Confirmed)"))) << w->windowTitle().toStdString();
    ASSERT_TRUE(QMetaObject::invokeMethod(w, "ShowPurchaseHistory", Q_ARG(qint32, 99)));
    settle();
    EXPECT_EQ(w->CurrentPurchaseID(), 41);
}

// The tour's steps: the lines, then the list printed from the preview, then the helper windows
// closed and the lines again.
TEST_F(PurchaseWindow, TheTourShowsTheLinesAndPrintsTheList)
{
    test::ScriptedPrinting printer(QDir(household().home()).filePath("prints"));
    QDir().mkpath(QDir(household().home()).filePath("prints"));
    frmPurchase* w = purchaseFromList();
    ASSERT_NE(w, nullptr);
    w->ZibbaAssistance(1);
    settle();
    EXPECT_EQ(w->sstDetails()->currentIndex(), 1);
    w->ZibbaAssistance(2);
    settle();
    EXPECT_EQ(w->sstDetails()->currentIndex(), 4);
    EXPECT_EQ(printer.dialogs().size(), 1);
    EXPECT_EQ(printer.files().size(), 1);
    openForm(QStringLiteral("frmCalculator"));
    openForm(QStringLiteral("frmCalendar"));
    settle();
    w->ZibbaAssistance(3);
    settle();
    EXPECT_EQ(w->sstDetails()->currentIndex(), 1);
    EXPECT_EQ(WindowRegistry::instance().findForm(QStringLiteral("frmCalculator")), nullptr);
    EXPECT_EQ(WindowRegistry::instance().findForm(QStringLiteral("frmCalendar")), nullptr);
    w->ZibbaAssistance(9);
    settle();
    EXPECT_EQ(w->sstDetails()->currentIndex(), 1) << "a step the window has not changes nothing";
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

// Ctrl+P in the purchase window shows the product window; the menu's Ctrl+P of File > Print does
// not run there, so nothing is printed and the focused box takes no letter.
TEST_F(PurchaseWindow, CtrlPShowsTheProductWindowInsteadOfPrinting)
{
    QTemporaryDir folder;
    ScriptedPrinting printer(folder.path());
    frmPurchase* w = purchaseFromList(false);
    ASSERT_NE(w, nullptr);
    bool menuTakesCtrlP = false;
    for (QAction* action : main().findChildren<QAction*>())
        menuTakesCtrlP = menuTakesCtrlP || action->shortcut() == QKeySequence(QStringLiteral("Ctrl+P"));
    ASSERT_TRUE(menuTakesCtrlP) << "the menu's File > Print carries Ctrl+P";
    auto* description = w->findChild<QPlainTextEdit*>(QStringLiteral("txtDescription"));
    ASSERT_NE(description, nullptr);
    const QString typed = description->toPlainText();
    description->setFocus();
    settle();
    QTest::keyClick(description, Qt::Key_P, Qt::ControlModifier);
    settle();
    EXPECT_NE(WindowRegistry::instance().findForm(QStringLiteral("frmProduct")), nullptr);
    EXPECT_TRUE(printer.files().isEmpty());
    EXPECT_TRUE(printer.texts().isEmpty());
    EXPECT_EQ(description->toPlainText(), typed);
}

namespace {

// The ways out of a shown purchase.
enum class Way { NamePick, RecordBar, Close, CtrlF4, FileExit, ListPurchase, ShownFromElsewhere };

struct WayOut {
    Way way;
    const char* name;
    bool yesToo;   // the way is walked again answered Yes (Cancel only where Yes goes elsewhere)
};

const WayOut kWaysOut[] = {
    {Way::NamePick, "name list", true},
    {Way::RecordBar, "record bar", true},
    {Way::Close, "Close", true},
    {Way::CtrlF4, "Ctrl+F4", true},
    {Way::FileExit, "File > Exit", false},
    {Way::ListPurchase, "the shopping list's Purchase", false},
    {Way::ShownFromElsewhere, "another window shows a purchase", true},
};

// What a person sees of the purchase window: the name box and its choice, the record bar, the
// typed fields, the caption and the Save button.
QString screenOf(frmPurchase* w)
{
    return QStringList{w->cboName()->currentText(), QString::number(w->cboName()->ListIndex()),
                       QString::number(w->sclRecordMove()->value()), w->txtDescription()->toPlainText(),
                       w->rtbNotes()->toPlainText(), w->windowTitle(), w->cmdSave()->text(),
                       w->cmdSave()->isEnabled() ? QStringLiteral("enabled") : QStringLiteral("grey")}
        .join(QStringLiteral(" | "));
}

} // namespace

// Every way out of a changed purchase asks the one question of every record window, "Will you
// save ...?", and Cancel leaves the screen exactly as it was, the typing included; Yes stores
// what was typed and nothing else, and never confirms the purchase. Leaving asked "Will you
// Confirm ...?" when Save read neither Add nor Update (notes typed left Save on Confirm), so Yes
// posted the purchase to the bank and the ledger; the shopping list's Purchase made and showed
// another purchase without asking, and a purchase shown from another window after Cancel left
// the other purchase's name in the name box.
TEST_F(PurchaseWindow, EveryWayOutOfAChangedPurchaseAsksTheOneSaveQuestion)
{
    exec(gProductDatabase, "insert into Purchase (PurchaseID, Name, Description, PurchaseDate, BankAccountID, PayByID, "
                           "WithdrawAmount, Status) values (1, 'Friday', 'weekly', #2026-11-19#, 1, 2, 12, 'T')");
    exec(gProductDatabase, "insert into Purchase (PurchaseID, Name, Description, PurchaseDate, BankAccountID, PayByID, "
                           "WithdrawAmount, Status) values (2, 'Saturday', 'market', #2026-11-20#, 1, 2, 7, 'T')");
    exec(gProductDatabase, "insert into PurchaseDetail (PurchaseDetailID, PurchaseID, ShoppingItemID, Qty, Unit, "
                           "NormalPrice, SpecialPrice, Total) values (1, 1, 6, 2, 'L', 3.1, 0, 6.2)");
    exec(gProductDatabase, "insert into PurchaseDetail (PurchaseDetailID, PurchaseID, ShoppingItemID, Qty, Unit, "
                           "NormalPrice, SpecialPrice, Total) values (2, 2, 1, 1, 'kg', 4.99, 0, 4.99)");
    // What the typing may change, and the work tables the windows fill as they show things.
    const std::vector<testdb::AllowedChange> scratch = {{.table = QStringLiteral("PurchaseBuffer"), .added = true, .removed = true},
                                                        {.table = QStringLiteral("ShoppingListBuffer"), .added = true, .removed = true}};
    const auto openOnSaturday = [this]() -> frmPurchase* {
        frmPurchase* w = openPurchase();
        if (!w)
            return nullptr;
        activate(w);
        EXPECT_EQ(w->cboName()->currentText(), QStringLiteral("Saturday"));
        return w;
    };
    const auto typeInto = [](QWidget* box, const QString& text) {
        clickAt(box, box->rect().center());
        settle();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), text);
        settle();
    };
    const auto leave = [this](frmPurchase* w, Way way) {
        switch (way) {
        case Way::NamePick:
            chooseFromNameList(w, 1 - w->cboName()->ListIndex());
            break;
        case Way::RecordBar: {
            QScrollBar* bar = w->sclRecordMove();
            clickAt(bar, QPoint(bar->width() - 4, bar->height() / 2));
            break;
        }
        case Way::Close:
            clickAt(w->cmdClose(), w->cmdClose()->rect().center());
            break;
        case Way::CtrlF4:
            activate(w);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
            break;
        case Way::FileExit:
            chooseMenuItem(QStringLiteral("mnu2_8"));
            break;
        case Way::ListPurchase: {
            auto* list = openByCommand<frmShoppingList>(1, 1);
            ASSERT_NE(list, nullptr);
            list->sstDetails()->setCurrentIndex(1);
            settle();
            ASSERT_EQ(list->cmdNew()->text(), QStringLiteral("&Purchase"));
            clickAt(list->cmdNew(), list->cmdNew()->rect().center());
            break;
        }
        case Way::ShownFromElsewhere:
            QMetaObject::invokeMethod(w, "ShowPurchaseHistory", Qt::DirectConnection, Q_ARG(qint32, 1));
            break;
        }
        settle();
    };

    for (const WayOut& way : kWaysOut) {
        SCOPED_TRACE(way.name);
        frmPurchase* w = openOnSaturday();
        ASSERT_NE(w, nullptr);
        w->sstDetails()->setCurrentIndex(0);
        settle();
        typeInto(w->txtDescription(), QStringLiteral(" and bread"));
        ASSERT_EQ(w->cmdSave()->text(), QStringLiteral("&Update"));
        const QString screen = screenOf(w);
        const testdb::HouseholdDump before = testdb::HouseholdDump::ofHousehold();

        boxes.clear();
        boxes.answer(2);
        leave(w, way.way);
        ASSERT_EQ(boxes.shown().size(), 1) << questions().join(u'/').toStdString();
        EXPECT_EQ(boxes.shown().front().title, QStringLiteral("Save Dialog"));
        EXPECT_TRUE(boxes.lastText().startsWith(QStringLiteral("Will you save Purchase - Saturday")))
            << boxes.lastText().toStdString();
        ASSERT_EQ(WindowRegistry::instance().findForm(QStringLiteral("frmPurchase")), w) << "Cancel closed the window";
        EXPECT_EQ(screenOf(w).toStdString(), screen.toStdString()) << "Cancel left the screen as it was";
        EXPECT_EQ(testdb::describe(testdb::unexpected(testdb::compare(before, testdb::HouseholdDump::ofHousehold()), scratch))
                      .toStdString(),
                  "");

        if (way.yesToo) {
            boxes.clear();
            boxes.answer(kYes);
            leave(w, way.way);
            ASSERT_EQ(boxes.shown().size(), 1) << questions().join(u'/').toStdString();
            std::vector<testdb::AllowedChange> meant = scratch;
            meant.push_back({.table = QStringLiteral("Purchase"), .columns = {QStringLiteral("Description")},
                             .row = [](const testdb::RowChange& c) { return c.id() == 2; }});
            EXPECT_EQ(testdb::describe(testdb::unexpected(testdb::compare(before, testdb::HouseholdDump::ofHousehold()), meant))
                          .toStdString(),
                      "");
            EXPECT_EQ(rows(gProductDatabase, "select Description, Status from Purchase where PurchaseID = 2"),
                      QStringList{"market and bread|T"});
            exec(gProductDatabase, "update Purchase set Description = 'market' where PurchaseID = 2");
        }
        // Out of the way for the next road: the window closed without its change.
        for (const QString& form : {QStringLiteral("frmPurchase"), QStringLiteral("frmShoppingList")}) {
            if (QWidget* open = WindowRegistry::instance().findForm(form)) {
                boxes.clear();
                boxes.answer(7);
                mduFormLib::PlacedWindow(open)->close();
                settle();
                boxes.dropAnswers();
            }
        }
    }

    // Notes typed, and a new purchase named in an empty window, are changes too: the same
    // question, and Yes stores them as they stand, posting nothing.
    frmPurchase* w = openOnSaturday();
    ASSERT_NE(w, nullptr);
    w->sstDetails()->setCurrentIndex(5);
    settle();
    typeInto(w->rtbNotes(), QStringLiteral("Ask for the receipt"));
    boxes.clear();
    boxes.answer(kYes);
    clickAt(w->cmdClose(), w->cmdClose()->rect().center());
    settle();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.lastText().startsWith(QStringLiteral("Will you save "))) << boxes.lastText().toStdString();
    EXPECT_EQ(rows(gProductDatabase, "select Status from Purchase where PurchaseID = 2"), QStringList{"T"});
    EXPECT_TRUE(rows(gProductDatabase, "select Notes from Purchase where PurchaseID = 2").value(0).contains("Ask for the receipt"));
    EXPECT_TRUE(bankRows().isEmpty());
    EXPECT_TRUE(ledgerRows().isEmpty());

    w = openPurchase();
    ASSERT_NE(w, nullptr);
    w->sclRecordMove()->setValue(0);
    settle();
    w->cboName()->setText(QStringLiteral("Market Run"));
    settle();
    ASSERT_EQ(w->cmdSave()->text(), QStringLiteral("&Add"));
    boxes.clear();
    boxes.answer(2);
    mduFormLib::PlacedWindow(w)->close();
    settle();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.lastText().startsWith(QStringLiteral("Will you save "))) << boxes.lastText().toStdString();
    EXPECT_EQ(w->cboName()->currentText(), QStringLiteral("Market Run"));
}

// The question road once with the real box, answered by Escape: the purchase stays on screen
// as typed, and nothing is stored.
TEST_F(PurchaseWindow, TheRealSaveQuestionAnsweredEscapeKeepsThePurchaseAsTyped)
{
    exec(gProductDatabase, "insert into Purchase (PurchaseID, Name, Description, PurchaseDate, Status) values "
                           "(1, 'Friday', 'weekly', #2026-11-19#, 'T')");
    exec(gProductDatabase, "insert into Purchase (PurchaseID, Name, Description, PurchaseDate, Status) values "
                           "(2, 'Saturday', 'market', #2026-11-20#, 'T')");
    frmPurchase* w = openPurchase();
    ASSERT_NE(w, nullptr);
    activate(w);
    QPlainTextEdit* description = w->txtDescription();
    clickAt(description, description->rect().center());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" and bread"));
    settle();
    const QStringList stored = purchases();
    RealMessageBoxes real;
    real.press(Qt::Key_Escape);
    QScrollBar* bar = w->sclRecordMove();
    clickAt(bar, QPoint(bar->width() - 4, bar->height() / 2));
    EXPECT_TRUE(QTest::qWaitFor([&real] { return real.keysLeft() == 0 && !QApplication::activeModalWidget(); }));
    settle();
    ASSERT_EQ(real.shown().size(), 1);
    EXPECT_TRUE(real.lastText().startsWith(QStringLiteral("Will you save "))) << real.lastText().toStdString();
    EXPECT_EQ(w->cboName()->currentText(), QStringLiteral("Saturday"));
    EXPECT_EQ(w->txtDescription()->toPlainText(), QStringLiteral("market and bread"));
    EXPECT_EQ(bar->value(), w->cboName()->ListIndex() + 1);
    EXPECT_EQ(purchases(), stored);
}

// A second list of the day, merged into today's purchase or stored under a numbered name, shows
// Save as "&Update": one press stores what the list added and posts nothing to the bank or the
// ledger; only the next press confirms.
TEST_F(PurchaseWindow, AMergedOrNumberedListIsSavedBeforeItCanBeConfirmed)
{
    ASSERT_NE(purchaseFromList(false), nullptr);
    const QString name = QStringLiteral("Purchased On ") + vb::ShortDateText(QDate(2026, 11, 20));
    struct Case {
        const char* name;
        int answer;   // to "Do you merge this list to ...?"
        QString shown;
        QStringList stored;
    };
    const Case cases[] = {
        {"merged into today's purchase", kYes, name, {name + "|T"}},
        {"stored under the first numbered name", 7, name + "  - 1", {name + "|T", name + "  - 1|T"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        boxes.answer(c.answer);
        frmPurchase* w = purchaseFromList(false);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(boxes.shown().front().title, QStringLiteral("Merge List Dialog"));
        EXPECT_EQ(w->cboName()->currentText(), c.shown);
        EXPECT_EQ(w->cmdSave()->text(), QStringLiteral("&Update"));
        EXPECT_TRUE(w->cmdSave()->isEnabled());
        // The window is activated again (the list window hands over): Save still reads "&Update".
        w->Activate();
        settle();
        EXPECT_EQ(w->cmdSave()->text(), QStringLiteral("&Update"));
        boxes.clear();
        boxes.answer(kOk);
        pressSave(w);
        ASSERT_FALSE(boxes.shown().isEmpty());
        EXPECT_EQ(boxes.shown().front().text, QStringLiteral("Do you want to Update this record?"));
        EXPECT_EQ(purchases(), c.stored);
        EXPECT_TRUE(bankRows().isEmpty());
        EXPECT_TRUE(ledgerRows().isEmpty());
        EXPECT_EQ(w->cmdSave()->text(), QStringLiteral("C&onfirm")) << "the next press confirms";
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

// The details tab follows the window's width; at the default size and maximised in a 1600 x 1000
// main window, no control of any tab lies over another or leaves the window.
TEST_F(PurchaseWindow, EveryTabKeepsItsControlsApartAtTheDefaultSizeAndMaximised)
{
    frmPurchase* w = purchaseFromList(false);
    ASSERT_NE(w, nullptr);
    auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(frame, nullptr);
    const auto twips = [](QWidget* c) { return frmRecordFrame::TwipsRect(c); };
    const auto checkEveryTab = [&](const QString& size) {
        for (int tab = 0; tab < w->sstDetails()->count(); ++tab) {
            SCOPED_TRACE((size + QStringLiteral(", tab %1")).arg(tab).toStdString());
            w->sstDetails()->setCurrentIndex(tab);
            settle();
            EXPECT_EQ(test::layoutFaults(w, {}, test::kWholeInside), QStringList());
        }
        w->sstDetails()->setCurrentIndex(0);
        settle();
        auto* frame1 = w->findChild<QWidget*>(QStringLiteral("Frame1"));
        ASSERT_NE(frame1, nullptr);
        const int tabWidth = twips(w->sstDetails()).width();
        EXPECT_EQ(twips(frame1).width(), tabWidth - 4100);
        EXPECT_EQ(twips(w->findChild<QWidget*>(QStringLiteral("Frame2_1"))).width(), tabWidth - 4100);
        EXPECT_EQ(twips(w->cboName()).width(), tabWidth - 4100 - 1700);
        EXPECT_EQ(twips(w->txtDescription()).width(), tabWidth - 4100 - 1700);
        const int right = twips(frame1).left() + twips(frame1).width() + 200;
        EXPECT_EQ(twips(w->findChild<QWidget*>(QStringLiteral("Frame2_0"))).left(), right);
        EXPECT_EQ(twips(w->findChild<QWidget*>(QStringLiteral("Frame3_1"))).left(), right);
        saveGrab(frame, QStringLiteral("purchase-details-") + size);
    };
    checkEveryTab(QStringLiteral("default"));

    main().resize(1600, 1000);
    settle();
    frame->showMaximized();
    settle();
    ASSERT_GT(twips(w->sstDetails()).width(), 15000) << "maximised";
    checkEveryTab(QStringLiteral("maximised"));
}


// Turning to the Summary or Graph tab before the second deferred step ran lists the window's
// summaries at once, not at the timer's next tick.
TEST_F(PurchaseWindow, TheSummaryAndGraphTabsRunTheirDeferredStepAtOnce)
{
    frmPurchase* w = openPurchase();
    ASSERT_NE(w, nullptr);
    for (int tab : {2, 3}) {
        SCOPED_TRACE(tab);
        w->sstDetails()->setCurrentIndex(0);
        settle();
        // The window as it stands before its timer's first tick.
        w->timTrigger()->stop();
        w->InitTriggers();
        w->sstDetails()->setCurrentIndex(tab);
        settle();
        EXPECT_EQ(w->Triggers().value(2).Pending, 0);
        EXPECT_GT(w->Triggers().value(1).Pending, 0) << "the name list's step waits for the details tab";
        EXPECT_GT(tab == 2 ? w->cboSummaryName()->count() : w->tvGraphName()->topLevelItemCount(), 0);
    }
}

// A purchase line filled with Tab: the quantity typed, Tab over the unit to the price, the price
// typed and Save clicked with its editor still open. Both reach the purchase's stored lines.
// The stored total is what the lines add up to, whatever road saves a price still in its line:
// the toolbar's Save, or Close and Yes, in English and in German. It once trailed the lines by
// the last edit, and in German the total and the withdraw amount were stored as 0.
TEST_F(PurchaseWindow, TheStoredTotalIsItsLinesWhateverRoadSavesATypedPrice)
{
    frmPurchase* first = purchaseFromList(false);
    ASSERT_NE(first, nullptr);
    const QString name = first->cboName()->currentText();
    struct Road {
        const char* name;
        QLocale locale;
        QString typed;
        double price;
        bool close;
    };
    const Road roads[] = {
        {"toolbar Save, English", QLocale(QLocale::English, QLocale::UnitedStates), "4.25", 4.25, false},
        {"Close, Yes, English", QLocale(QLocale::English, QLocale::UnitedStates), "5.5", 5.5, true},
        {"toolbar Save, German", QLocale(QLocale::German, QLocale::Germany), "1,50", 1.5, false},
        {"Close, Yes, German", QLocale(QLocale::German, QLocale::Germany), "2,75", 2.75, true},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        LocaleScope locale(road.locale);
        frmPurchase* w = openPurchase();
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->cboName()->currentText(), name);
        w->sstDetails()->setCurrentIndex(1);
        settle();
        ctlEditGrid* grid = w->grdPurchase();
        const int dish = rowOf(grid, QStringLiteral("Dishwashing Liquid"));
        ASSERT_GT(dish, 0);
        // Enter leaves the typed price in its line, which stays the current one.
        typeCell(grid, dish, PColNormal, road.typed);
        boxes.clear();
        if (road.close) {
            boxes.answer(kYes);
            mduFormLib::PlacedWindow(w)->close();
            settle();
            EXPECT_EQ(WindowRegistry::instance().findForm(QStringLiteral("frmPurchase")), nullptr);
        } else {
            boxes.answer(kOk);
            clickToolbarSave();
        }
        ASSERT_FALSE(boxes.shown().isEmpty());
        EXPECT_EQ(rows(gProductDatabase, "select NormalPrice from PurchaseDetail where ShoppingItemID=17"),
                  QStringList{vb::CStr(road.price)});
        const double lines =
            vb::CDbl(rows(gProductDatabase, "select Sum(Qty * NormalPrice) from PurchaseDetail").value(0));
        EXPECT_EQ(rows(gProductDatabase, "select TotalAmount from Purchase"), QStringList{vb::CStr(lines)});
        EXPECT_EQ(rows(gProductDatabase, "select WithdrawAmount from Purchase"),
                  QStringList{vb::CStr(std::nearbyint(lines))})
            << "the window's withdraw amount follows the lines";
    }
}

// The withdraw amount the window chose follows the cost; one the user typed stays, and before
// Confirm the status bar says what Confirm posts for the difference. Over budget it says why
// Confirm is held back, after "Record saved.".
TEST_F(PurchaseWindow, TheWithdrawFollowsTheCostOrTheDifferenceIsSaidBeforeConfirm)
{
    frmPurchase* w = purchaseFromList(false);
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = showLines(w);
    const int dish = rowOf(grid, QStringLiteral("Dishwashing Liquid"));
    const int milk = rowOf(grid, QStringLiteral("Milk"));
    ASSERT_GT(dish, 0);
    ASSERT_GT(milk, 0);
    typeCell(grid, dish, PColNormal, QStringLiteral("20"));
    clickCell(grid, milk, PColItem);
    const double cost = money(w->lblTotalCost(0)->text());
    EXPECT_EQ(withdrawal(w), std::nearbyint(cost));

    w->sstDetails()->setCurrentIndex(0);
    settle();
    typeWithdrawal(w, QStringLiteral("22"));
    w->sstDetails()->setCurrentIndex(1);
    settle();
    typeCell(grid, dish, PColNormal, QStringLiteral("190"));
    clickCell(grid, milk, PColItem);
    const double higher = money(w->lblTotalCost(0)->text());
    ASSERT_GT(higher, cost);
    EXPECT_EQ(withdrawal(w), 22.0) << "the user's own amount stays";
    boxes.clear();
    boxes.answer(kOk);
    pressSave(w);
    ASSERT_EQ(w->cmdSave()->text(), QStringLiteral("C&onfirm"));
    ASSERT_TRUE(w->cmdSave()->isEnabled());
    EXPECT_EQ(status(), QStringLiteral("Record saved. The withdraw amount %1 differs from the cost %2: Confirm posts the difference "
                                       "%3 as Other Cost.")
                            .arg(mduLib::FormatMoney(22), mduLib::FormatMoney(higher), mduLib::FormatMoney(22 - higher)));

    exec(gLedgerDatabase, "update BudgetDetail set Amount1=0.01 where Name='Groceries'");
    w->findChild<QPlainTextEdit*>(QStringLiteral("txtDescription"))->setPlainText("Over the budget now");
    settle();
    boxes.answer(kOk);
    pressSave(w);
    ASSERT_EQ(w->cmdSave()->text(), QStringLiteral("C&onfirm"));
    EXPECT_FALSE(w->cmdSave()->isEnabled());
    EXPECT_TRUE(status().startsWith(QStringLiteral("Record saved. Confirm is held back: the cost of the purchase is over the budget")))
        << status().toStdString();
    EXPECT_EQ(bankRows(), QStringList{}) << "nothing was confirmed";
}

TEST_F(PurchaseWindow, TabMovesAlongAPurchaseLineAndSaveStoresWhatWasTyped)
{
    frmPurchase* w = purchaseFromList();
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = showLines(w);
    const int dish = rowOf(grid, QStringLiteral("Dishwashing Liquid"));
    ASSERT_GT(dish, 0);
    clickCell(grid, dish, PColQty);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("3"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    settle();
    EXPECT_EQ(grid->Col(), PColUnit);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    settle();
    EXPECT_EQ(grid->Col(), PColNormal);
    ASSERT_TRUE(grid->isAncestorOf(QApplication::focusWidget())) << "Tab stays in the grid";
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("4"));
    boxes.answer(kOk);
    clickAt(w->cmdSave(), w->cmdSave()->rect().center());
    EXPECT_EQ(details(), (QStringList{"6|2|3.1|0|6.2", "17|3|4|0|12"}));
}

// A quantity typed over a line with its editor still open reaches the stored line whatever road
// saves it: the toolbar's Save, Close and Yes, or the record bar moved away and the save agreed.
// The typed quantity is a change, so the toolbar's Save updates the purchase and leaves
// confirming it to a later press.
TEST_F(PurchaseWindow, AQuantityStillInItsEditorIsWhatEveryRoadToASaveStores)
{
    ASSERT_NE(purchaseFromList(false), nullptr);
    ASSERT_EQ(rows(gProductDatabase, "select Status from Purchase"), QStringList{"T"});
    struct Road {
        const char* name;
        QString typed;
        int answer;
        std::function<void(frmPurchase*)> leave;
    };
    const Road roads[] = {
        {"toolbar Save", "2.5", kOk, [this](frmPurchase*) { clickToolbarSave(); }},
        {"Close, Yes", "4", kYes,
         [](frmPurchase* w) {
             mduFormLib::PlacedWindow(w)->close();
             settle();
         }},
        {"record bar, Yes", "5", kYes,
         [](frmPurchase* w) {
             QScrollBar* bar = w->sclRecordMove();
             ASSERT_EQ(bar->value(), 1);
             clickAt(bar, QPoint(4, bar->height() / 2));   // its left arrow
             settle();
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        frmPurchase* w = openPurchase();
        ASSERT_NE(w, nullptr);
        w->sstDetails()->setCurrentIndex(1);
        settle();
        ctlEditGrid* grid = w->grdPurchase();
        const int dish = rowOf(grid, QStringLiteral("Dishwashing Liquid"));
        ASSERT_GT(dish, 0);
        clickCell(grid, dish, PColQty);
        QTest::keyClicks(QApplication::focusWidget(), road.typed);
        ASSERT_TRUE(grid->isEditing());
        boxes.clear();
        boxes.answer(road.answer);
        road.leave(w);
        ASSERT_EQ(boxes.shown().size(), 1);
        EXPECT_EQ(rows(gProductDatabase, "select Qty from PurchaseDetail where ShoppingItemID=17"),
                  QStringList{road.typed});
        EXPECT_EQ(rows(gProductDatabase, "select Status from Purchase"), QStringList{"T"})
            << "a typed change is saved, not confirmed";
        EXPECT_EQ(bankRows(), QStringList{});
        EXPECT_EQ(ledgerRows(), QStringList{});
    }
}

// A line struck or deleted after a save is a change Update stores: the save had turned Save off,
// and the strike and the Delete key left the Update button they captioned grayed, so the line
// stayed bought.
TEST_F(PurchaseWindow, ALineStruckOrDeletedAfterASaveIsSavedByUpdate)
{
    frmPurchase* w = purchaseFromList(false);
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = showLines(w);
    const int dish = rowOf(grid, QStringLiteral("Dishwashing Liquid"));
    ASSERT_GT(dish, 0);
    typeCell(grid, dish, PColNormal, QStringLiteral("4.25"));
    boxes.answer(kOk);
    clickToolbarSave();
    ASSERT_EQ(details(), (QStringList{"1|1|4.5|0|4.5", "6|2|3.1|0|6.2", "17|1|4.25|0|4.25"}));

    showLines(w);
    ctrlClick(grid, rowOf(grid, QStringLiteral("Apples")));
    EXPECT_EQ(w->cmdSave()->text(), QStringLiteral("&Update"));
    EXPECT_TRUE(w->cmdSave()->isEnabled());
    boxes.answer(kOk);
    pressSave(w);
    EXPECT_EQ(details(), (QStringList{"6|2|3.1|0|6.2", "17|1|4.25|0|4.25"})) << "the struck line is not bought";

    showLines(w);
    const int milk = rowOf(grid, QStringLiteral("Milk"));
    ASSERT_GT(milk, 0);
    grid->setRow(milk);
    grid->setRowSel(milk);
    boxes.answer(kYes);
    grid->SetFocus();
    QTest::keyClick(grid->Grid(), Qt::Key_Delete);
    settle();
    EXPECT_EQ(w->cmdSave()->text(), QStringLiteral("&Update"));
    EXPECT_TRUE(w->cmdSave()->isEnabled());
    boxes.answer(kOk);
    pressSave(w);
    EXPECT_EQ(details(), (QStringList{"17|1|4.25|0|4.25"})) << "the deleted line is gone";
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

namespace {

// Answers the window's settings menu as a hand does: the submenu of `setting` opened and its
// item `choice` taken, by the arrow keys, Right and Enter, or by clicks on the two items. The
// menu waits for its answer, so the press that opened it returns after it.
class SettingsMenuAnswer {
public:
    SettingsMenuAnswer(QString setting, QString choice, bool byMouse)
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this, setting, choice, byMouse] {
            auto* menu = qobject_cast<QMenu*>(cw::test::shownPopup());
            if (!menu)
                return;
            const bool submenu = menu->menuAction() && menu->menuAction()->text() == setting;
            const QString wanted = submenu ? choice : setting;
            QAction* item = nullptr;
            for (QAction* a : menu->actions())
                if (a->text() == wanted)
                    item = a;
            if (!item) {
                QTest::keyClick(menu, Qt::Key_Escape);
                return;
            }
            if (byMouse) {
                const QPoint at = menu->actionGeometry(item).center();
                QTest::mouseMove(menu, at);
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, at);
            } else {
                for (int n = 0; n < menu->actions().size() && menu->activeAction() != item; ++n)
                    QTest::keyClick(menu, Qt::Key_Down);
                QTest::keyClick(menu, submenu ? Qt::Key_Return : Qt::Key_Right);
            }
            if (submenu) {
                chosen = true;
                m_timer.stop();
            }
        });
        m_timer.start();
    }
    bool chosen = false;

private:
    QTimer m_timer;
};

// A free spot of the details tab, where no control stands: the window's own surface.
QPoint freeSpot(QWidget* page)
{
    for (int y = page->height() - 4; y > 0; y -= 6)
        for (int x = page->width() - 4; x > 0; x -= 6)
            if (!page->childAt(x, y))
                return QPoint(x, y);
    ADD_FAILURE() << "the details tab has no free spot";
    return QPoint(1, 1);
}

QString storedSetting(const QString& key)
{
    SettingsArray settings;
    mduLib::LoadPropertyFile(mduFormLib::UserSettingsPath(QStringLiteral("frmPurchase")), settings);
    return mduLib::GetProperty(key, settings);
}

} // namespace

// The window's settings menu takes: Budget Control set to No by the keys opens Confirm of a
// purchase over its budget, and Period Type set to Fortnightly by the mouse shows that
// budget; each is in the settings file and still holds in the window opened again. A choice
// was kept in memory only and the window read its unchanged file again, so Confirm stayed grey.
TEST_F(PurchaseWindow, ASettingChosenInTheSettingsMenuIsAppliedAndKept)
{
    exec(gLedgerDatabase, "update BudgetDetail set Amount1=0.01 where Name='Groceries'");
    frmPurchase* w = purchaseFromList();
    ASSERT_NE(w, nullptr);
    activate(w);
    ASSERT_EQ(w->cmdSave()->text(), QStringLiteral("C&onfirm"));
    ASSERT_FALSE(w->cmdSave()->isEnabled()) << "over the budget of a cent";
    const auto rightPressOnTheWindow = [](frmPurchase* window) {
        clickAt(window->TabPage(0), freeSpot(window->TabPage(0)), Qt::RightButton);
    };

    {
        SettingsMenuAnswer answer(QStringLiteral("Budget Control"), QStringLiteral("No"), false);
        rightPressOnTheWindow(w);
        settle();
        ASSERT_TRUE(answer.chosen);
    }
    EXPECT_EQ(storedSetting(QStringLiteral("Budget Control")).toStdString(), "No");
    EXPECT_EQ(w->cmdSave()->text(), QStringLiteral("C&onfirm"));
    EXPECT_TRUE(w->cmdSave()->isEnabled()) << "Budget Control No opens Confirm at once";

    {
        SettingsMenuAnswer answer(QStringLiteral("Period Type"), QStringLiteral("Fortnightly"), true);
        rightPressOnTheWindow(w);
        settle();
        ASSERT_TRUE(answer.chosen);
    }
    EXPECT_EQ(storedSetting(QStringLiteral("Period Type")).toStdString(), "Fortnightly");
    EXPECT_EQ(w->budgetLabel()->text().toStdString(), "Fortnightly Budget:");

    // Closed and opened again, the window holds both choices.
    mduFormLib::PlacedWindow(w)->close();
    settle();
    w = openPurchase();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->budgetLabel()->text().toStdString(), "Fortnightly Budget:");
    EXPECT_EQ(w->cmdSave()->text(), QStringLiteral("C&onfirm"));
    EXPECT_TRUE(w->cmdSave()->isEnabled());
    saveGrab(w->parentWidget(), QStringLiteral("purchase-settings-menu-taken"));
}

// Tab from the name goes on through the details in the order they stand, so what is typed after
// a Tab lands in the field a person expects and a blank presses no button.
TEST_F(PurchaseWindow, TabFromTheNameGoesThroughTheDetailsInTheirOrder)
{
    frmPurchase* w = purchaseFromList(false);
    ASSERT_NE(w, nullptr);
    activate(w);
    w->sstDetails()->setCurrentIndex(0);
    settle();
    const QString name = w->cboName()->currentText();
    QLineEdit* box = w->cboName()->lineEdit();
    clickAt(box, box->rect().center());
    settle();
    const QStringList order = {QStringLiteral("txtDescription"), QStringLiteral("txtPurchaseDate"),
                               QStringLiteral("txtDeliveryDate"), QStringLiteral("txtDeliveryCost"),
                               QStringLiteral("cboBank"),         QStringLiteral("lstBankAccounts"),
                               QStringLiteral("cboPayBy"),        QStringLiteral("txtWithdrawAmt")};
    // The control the focus is in: a combo box's line edit, a number box's edit stand for it.
    const auto focusName = [w, &order] {
        QWidget* focus = QApplication::focusWidget();
        for (const QString& control : order)
            if (QWidget* c = w->findChild<QWidget*>(control); c && (c == focus || c->isAncestorOf(focus)))
                return control;
        return focus ? focus->objectName() : QStringLiteral("none");
    };
    QStringList walked;
    for (int i = 0; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        settle();
        walked << focusName();
        if (i == 0) {
            QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Sunday market"));
            settle();
        }
    }
    EXPECT_EQ(walked.join(u' ').toStdString(), order.join(u' ').toStdString());
    EXPECT_TRUE(w->txtDescription()->toPlainText().contains(QStringLiteral("Sunday market")));
    EXPECT_EQ(w->cboName()->currentText(), name);
}
