// The purchase window opened, a list made a purchase, confirmed and posted to the bank and the
// ledger, and its lines struck, deleted and saved.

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

// With no purchase stored, the name list is empty, Save offers Add, and Cancel and Repick have
// nothing to act on.
TEST_F(PurchaseWindow, TheMenuCommandOpensTheWindowAtTheShippedSize)
{
    frmPurchase* w = openPurchase();
    ASSERT_NE(w, nullptr);
    // The window sits inside an MDI subwindow, and the size checked is that of this outer frame,
    // borders included.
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
    // Closed so that the list has to open the purchase window afresh. The old pointer must not be
    // used after this, and w is assigned again below.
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
    // The grid keeps a blank row below the last line, so reading last + 1 is valid and an empty
    // item there proves nothing follows.
    ASSERT_EQ(grid->TextMatrix(last + 1, PColItem), QString()) << "the dishwashing liquid is the last line";
    // Checked before the calculator is used, so that the change seen later can only come from its
    // entry.
    EXPECT_FALSE(w->RecordChanged());
    grid->setRow(last);
    QWidget* calculator = WindowRegistry::instance().openForm(QStringLiteral("frmCalculator"));
    ASSERT_NE(calculator, nullptr);
    // openForm returns a plain QWidget, so the method is called by name through the meta-object.
    // The direct connection runs it before the next line, and the calculator then knows which grid
    // and column to fill.
    QMetaObject::invokeMethod(calculator, "UseCalculatorForBulkEntry", Qt::DirectConnection, Q_ARG(QObject*, grid),
                              Q_ARG(int, int(PColQty)));
    // The first button enters 4 and the second is an operator button. The checks below expect the
    // 4 in the quantity cell once both have been clicked.
    for (const char* key : {"Number_4", "Operator_5"}) {
        auto* button = calculator->findChild<QAbstractButton*>(QLatin1String(key));
        ASSERT_NE(button, nullptr) << key;
        button->click();
        settle();
    }
    EXPECT_EQ(grid->TextMatrix(last, PColQty), QStringLiteral("4"));
    EXPECT_TRUE(w->RecordChanged());
    EXPECT_EQ(w->cmdSave()->text(), QStringLiteral("&Update"));
    // Forgets the boxes shown so far, so that the count below covers only the question asked on
    // closing.
    boxes.clear();
    boxes.answer(kYes);
    w->parentWidget()->close();
    settle();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown().front().text.startsWith(QStringLiteral("Will you save "))) << boxes.shown().front().text.toStdString();
    // 4 x 3.30 gives 13.20 on the dishwashing liquid. The milk line, 2 x 3.10, keeps its 6.20.
    EXPECT_EQ(details(), (QStringList{"6|2|3.1|0|6.2", "17|4|3.3|0|13.2"}));
}

// Follows one purchase from unconfirmed (status T) to confirmed (status C): made from the list,
// repriced, updated, confirmed, then checked in the product, bank and ledger databases.
TEST_F(PurchaseWindow, AListWithAStruckLineBecomesAPurchaseThatConfirmingPostsToBankAndLedger)
{
    frmPurchase* w = purchaseFromList();
    ASSERT_NE(w, nullptr);
    // The name carries the scripted clock's date, put through the same short date routine so that
    // the test does not depend on the date format.
    const QString name = QStringLiteral("Purchased On ") + vb::ShortDateText(QDate(2026, 11, 20));
    EXPECT_EQ(purchases(), QStringList{name + "|T"});
    EXPECT_EQ(details(), (QStringList{"6|2|3.1|0|6.2", "17|1|3.3|0|3.3"})) << "the struck Apples stay on the list";
    EXPECT_EQ(w->cboName()->currentText(), name);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Purchase - ") + name + QStringLiteral("(Unconfirmed)"));
    // 2 x 3.10 for the milk and 1 x 3.30 for the dishwashing liquid make 9.50. That is far under
    // the weekly budget of 500, so the difference reads as a saving.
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
    // The purchase has two lines, so this moves to whichever is not the dishwashing liquid.
    // Leaving the row is what lets the typed price be taken up and the total worked out again.
    grid->setRow(dish == 1 ? 2 : 1);
    settle();
    // A special price replaces the normal one: 1 x 2.50, not 1 x 3.30.
    EXPECT_EQ(grid->TextMatrix(dish, PColTotal), QStringLiteral("$2.50"));
    saveGrab(w->parentWidget(), QStringLiteral("purchase-lines"));

    // Saved first (the change makes Save read "&Update"), then confirmed with 10 withdrawn. The
    // list's purchase already withdraws 10: typed again, that is what is stored, no change, and
    // Save goes on offering Confirm.
    EXPECT_EQ(w->cmdSave()->text(), QStringLiteral("&Update"));
    boxes.answer(kOk);
    pressSave(w);
    // Save stored the special price and the new total together, while the normal price stays 3.3
    // beside them.
    EXPECT_EQ(details(), (QStringList{"6|2|3.1|0|6.2", "17|1|3.3|2.5|2.5"}));
    EXPECT_EQ(w->cmdSave()->text(), QStringLiteral("C&onfirm"));
    w->sstDetails()->setCurrentIndex(0);
    typeWithdrawal(w, QStringLiteral("10"));
    settle();
    EXPECT_FALSE(w->RecordChanged());
    EXPECT_EQ(w->cmdSave()->text(), QStringLiteral("C&onfirm"));
    // Drops the earlier boxes so that front() below is the confirm question.
    boxes.clear();
    boxes.answer(kOk);
    pressSave(w);
    ASSERT_FALSE(boxes.shown().isEmpty());
    EXPECT_EQ(boxes.shown().front().text, QStringLiteral("Do you want to Confirm this record?"));

    EXPECT_EQ(purchases(), QStringList{name + "|C"});
    // A withdrawal is stored as a negative amount, here all of the 10 withdrawn and not the 8.70
    // the lines come to.
    EXPECT_EQ(bankRows(), QStringList{"1|2|Purchase - " + name + "|-10|frmPurchase"});   // paid by EFTPOS, as the settings name
    const QStringList ledger = ledgerRows();
    // The 10 withdrawn splits into 6.20 for the milk, 2.50 for the dishwashing liquid and 1.30
    // left over as the other cost. Each part is posted as a pair of legs.
    ASSERT_EQ(ledger.size(), 6) << "Fresh Food, Cleaning and the other cost, two legs each";
    double all = 0;
    double bankSide = 0;
    for (const QString& row : ledger) {
        const QStringList f = row.split('|');
        all += f[2].toDouble();
        if (f[1] == QLatin1String("1"))
            bankSide += f[2].toDouble();
        // Looks up the partner leg and reads which leg it names. A link that ran one way only, or
        // to the wrong leg, would not come back to f[0].
        const QString partner = rows(gLedgerDatabase, "select LinkedTransactionID from GLAccountTransaction where "
                                                      "GLAccountTransactionID=" + f[3]).value(0);
        EXPECT_EQ(partner, f[0]) << "each leg's partner names it back";
    }
    // Each pair holds equal and opposite amounts, so the whole posting sums to zero. The tolerance
    // allows for adding decimals held as doubles.
    EXPECT_NEAR(all, 0, 1e-9);
    EXPECT_NEAR(bankSide, -10, 1e-9) << "the bank-side legs add up to the bank row";
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral("(Confirmed)")));
    // Once confirmed, the purchase offers Update instead of Confirm, and neither Cancel nor the
    // withdrawal can be used.
    EXPECT_EQ(w->cmdSave()->text(), QStringLiteral("&Update"));
    EXPECT_FALSE(w->cmdCancel()->isEnabled());
    EXPECT_FALSE(w->txtWithdrawAmt()->Enabled());
}

// The bank fields' lock belongs to the purchase shown: a reconciled purchase shown first locks
// them, and a purchase then made from the list opens with them free and its header stored with
// its own lines' total and count, not the figures the window showed before.
TEST_F(PurchaseWindow, APurchaseMadeAfterAReconciledOneHasItsBankFieldsFreeAndItsOwnTotals)
{
    // The figures, 937.65 and 30 items, are far from those of the list's purchase, so any that
    // leaked into its header would show.
    exec(gProductDatabase, "insert into Purchase (PurchaseID, Name, Status, PurchaseDate, TotalAmount, TotalItem) "
                           "values (7, 'Big shop', 'C', '2026-11-02', 937.65, 30)");
    exec(gProductDatabase, "insert into PurchaseDetail (PurchaseID, ShoppingItemID, Qty, NormalPrice, SpecialPrice, Total) "
                           "values (7, 6, 30, 31.255, 0, 937.65)");
    exec(gBankDatabase, "insert into BankAccountTransaction (BankAccountTransactionID, BankAccountID, PayByID, PurchaseID, "
                        "Amount, Description) values (900, 1, 1, 7, -938, 'Purchase - Big shop')");
    // This row ties bank transaction 900 to a statement, which is what makes the purchase
    // reconciled and not merely confirmed.
    exec(gBankDatabase, "insert into StatementAccountTransaction (StatemetID, BankAccountTransactionID, LineNumber) "
                        "values (1, 900, 1)");
    frmPurchase* w = openPurchase();
    ASSERT_NE(w, nullptr);
    w->cboName()->setListIndex(w->cboName()->findText(QStringLiteral("Big shop")));
    settle();
    ASSERT_EQ(w->cboName()->currentText(), QStringLiteral("Big shop"));
    // An ASSERT, because if the lock were not on at this point, finding the fields free later
    // would prove nothing.
    ASSERT_FALSE(w->cboPayBy()->isEnabled()) << "a reconciled purchase's bank fields are locked";

    // The purchase window is still open on the reconciled purchase, so the list's purchase arrives
    // in a window that has its bank fields locked.
    w = purchaseFromList();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->cboPayBy()->isEnabled());
    EXPECT_TRUE(w->txtWithdrawAmt()->Enabled());
    EXPECT_TRUE(w->cboPayBy()->toolTip().isEmpty());
    const QString name = QStringLiteral("Purchased On ") + vb::ShortDateText(QDate(2026, 11, 20));
    // 6.20 + 3.30 = 9.5 over two lines, read from the stored header and not from the labels.
    EXPECT_EQ(rows(gProductDatabase, "select TotalAmount, TotalItem from Purchase where Name=" + mduLib::SqlTextLiteral(name)),
              QStringList{"9.5|2"});
}

// Confirming writes to the product, bank and ledger databases. A write that fails in one of them
// must leave none of the others changed, and a later press must still be able to confirm.
TEST_F(PurchaseWindow, AFailedConfirmLeavesEveryFileAsItWasAndKeepsWhatWasTyped)
{
    frmPurchase* w = purchaseFromList();
    ASSERT_NE(w, nullptr);
    w->txtDescription()->setPlainText(QStringLiteral("Saturday, with the cheap milk"));
    typeWithdrawal(w, QStringLiteral("12"));
    boxes.answer(kOk);
    // The typed description and withdrawal are changes, so this first press stores them. Only then
    // does the button offer Confirm.
    pressSave(w);
    ASSERT_EQ(w->cmdSave()->text(), QStringLiteral("C&onfirm"));
    // The state each failed confirmation has to come back to. It is taken after the update, so it
    // includes the stored edits.
    const QStringList purchase = purchases() + details();

    struct Case {
        const char* name;
        clsDatabase* db;
        int write;
    };
    // The two failures fall at different depths. The ledger case fails on the second write, when
    // one leg has already been written, so that leg and the bank row have to be taken back too.
    const Case cases[] = {{"the bank insert", gBankDatabase, 1}, {"the second ledger leg", gLedgerDatabase, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        boxes.answer(kOk);
        c.db->SetFailOnNthWrite(c.write);
        pressSave(w);
        // Zero switches the failure off again, so the next case and the final confirmation can
        // write.
        c.db->SetFailOnNthWrite(0);
        EXPECT_GE(boxes.shown().size(), 2) << "the question and the failure";
        EXPECT_EQ(purchases() + details(), purchase);
        EXPECT_TRUE(bankRows().isEmpty());
        EXPECT_TRUE(ledgerRows().isEmpty());
        EXPECT_EQ(status(), QStringLiteral("Record not saved."));
        EXPECT_EQ(w->txtDescription()->toPlainText(), QStringLiteral("Saturday, with the cheap milk"));
        // The 12 typed comes back formatted with two decimals. The amount is kept, not reset by
        // the failure.
        EXPECT_EQ(w->txtWithdrawAmt()->Text(), QStringLiteral("12.00"));
        EXPECT_EQ(w->cmdSave()->text(), QStringLiteral("C&onfirm"));
    }
    boxes.clear();
    boxes.answer(kOk);
    // The same window confirms without anything being typed again. One bank row and six ledger
    // rows show that the failed attempts left nothing behind to be doubled.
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
    // Typing an amount makes a change, so the press below stores it and leaves the window offering
    // Confirm.
    typeWithdrawal(w, QStringLiteral("12"));
    boxes.answer(kOk);
    pressSave(w);
    ASSERT_EQ(w->cmdSave()->text(), QStringLiteral("C&onfirm"));
    // Written straight to the database, so the window still believes the purchase is unconfirmed.
    // No where clause is needed, as this is the only purchase.
    exec(gProductDatabase, "update Purchase set Status='C'");   // the other program's confirmation

    boxes.clear();
    // Two answers, one for the confirm question and one for the message that follows it.
    boxes.answer(kOk);
    boxes.answer(kOk);
    pressSave(w);
    ASSERT_EQ(boxes.shown().size(), 2) << "the question, then why nothing was posted";
    EXPECT_TRUE(boxes.shown().back().text.contains(QStringLiteral("was confirmed already"))) << boxes.lastText().toStdString();
    EXPECT_TRUE(bankRows().isEmpty());
    EXPECT_TRUE(ledgerRows().isEmpty());
    EXPECT_TRUE(w->windowTitle().endsWith(QStringLiteral("(Confirmed)"))) << w->windowTitle().toStdString();
    EXPECT_EQ(w->cmdSave()->text(), QStringLiteral("&Update"));
    // A purchase that is already confirmed is not reported as a failed save, unlike a write that
    // fails.
    EXPECT_NE(status(), QStringLiteral("Record not saved."));
}

// The same purchase is confirmed once in each locale, and the amount in the bank row shows how the
// typed text was read.
TEST_F(PurchaseWindow, WithdrawalsAreReadInTheUsersLocale)
{
    struct Case {
        const char* name;
        QLocale locale;
        QString typed;
        double stored;
    };
    // In German text the point groups thousands and the comma marks decimals, so "12.345,60" is
    // 12345.6. The stored amounts are negative because they are withdrawals.
    const Case cases[] = {
        {"a thousands comma", QLocale(QLocale::English, QLocale::UnitedStates), "1,234.50", -1234.5},
        {"a decimal comma", QLocale(QLocale::German, QLocale::Germany), "12.345,60", -12345.6},
    };
    frmPurchase* w = purchaseFromList(false);
    ASSERT_NE(w, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before anything is typed, so the window reads the amount in this locale. The last
        // case leaves German as the default, and the fixture's TearDown restores the earlier one.
        QLocale::setDefault(c.locale);
        // Takes back the previous case's posting and makes the purchase unconfirmed again. The
        // window is reloaded only after that, since it would otherwise go on showing the purchase
        // as confirmed.
        exec(gBankDatabase, "delete from BankAccountTransaction");
        exec(gLedgerDatabase, "delete from GLAccountTransaction");
        exec(gProductDatabase, "update Purchase set Status='T'");
        w->SetNameListSql(QStringLiteral("select * from Purchase"));
        settle();
        typeWithdrawal(w, c.typed);
        boxes.answer(kOk);
        // The first press stores the typed amount and the second one confirms it.
        pressSave(w);
        ASSERT_EQ(w->cmdSave()->text(), QStringLiteral("C&onfirm"));
        boxes.answer(kOk);
        pressSave(w);
        EXPECT_EQ(rows(gBankDatabase, "select Amount from BankAccountTransaction"), QStringList{vb::CStr(c.stored)});
    }
}

// Tries both ways of removing a line, Ctrl+click and the Delete key, on a confirmed purchase, and
// expects the buffer and the stored lines to stay as they were.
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
    // Both copies are kept for comparison: the buffer behind the grid and the stored lines. A
    // strike that reached only the buffer would be missed by checking the stored lines alone.
    const QStringList lines = rows(gProductDatabase, "select ShoppingItemID, LineStatus from PurchaseBuffer order by 1");
    const QStringList stored = details();

    ctlEditGrid* grid = showLines(w);
    ctrlClick(grid, 1);
    // On an unconfirmed purchase the same click would mark the line P in the buffer. Here the
    // status stays N.
    EXPECT_EQ(grid->TextMatrix(1, PColStatus), QStringLiteral("N"));
    grid->setRow(1);
    // The key goes to the inner grid, so the grid is given the focus first, as it would have for a
    // user.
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
    // The balloon under test belongs to this local object, so it must outlive every mouse move
    // below.
    TestBalloon own;
    CBalloonToolTip& balloon = own.balloon;
    frmPurchase* w = purchaseFromList(false);
    ASSERT_NE(w, nullptr);
    setWindowSetting(w, QStringLiteral("Show Last Purchase Price"), QStringLiteral("No"));
    ctlEditGrid* grid = showLines(w);
    const int apples = rowOf(grid, QStringLiteral("Apples"));
    ASSERT_GT(apples, 0);
    ctlFlexGrid* inner = grid->Grid();
    // Built by hand because QTest::mouseMove takes neither held buttons nor modifier keys, and the
    // balloon depends on both. A move has no button of its own, so the held ones go in the buttons
    // argument.
    auto move = [inner](const QPoint& at, Qt::MouseButtons buttons, Qt::KeyboardModifiers keys) {
        QMouseEvent event(QEvent::MouseMove, at, inner->viewport()->mapToGlobal(at), Qt::NoButton, buttons, keys);
        QApplication::sendEvent(inner->viewport(), &event);
        QApplication::processEvents();
    };
    // Model rows and columns both count from 0 and the grid's from 1, so each is lowered by one.
    const auto cell = [inner, apples](int col) { return inner->visualRect(inner->model()->index(apples - 1, col - 1)).center(); };

    move(cell(PColItem), Qt::NoButton, Qt::NoModifier);
    EXPECT_FALSE(balloon.Shown()) << "balloons are off and Shift is not held";
    move(cell(PColItem), Qt::NoButton, Qt::ShiftModifier);
    EXPECT_TRUE(balloon.Shown());
    EXPECT_EQ(balloon.Title(), QStringLiteral("Apples"));
    move(cell(PColNormal), Qt::NoButton, Qt::ShiftModifier);
    EXPECT_FALSE(balloon.Shown()) << "the price balloon is switched off";
    // Moves off the price cell first, so that the next move enters it again, this time with the
    // left button held.
    move(cell(PColQty), Qt::NoButton, Qt::ShiftModifier);
    move(cell(PColNormal), Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_TRUE(balloon.Shown()) << "the left button held shows it anyway";
    // Three pixels from the right edge is well inside the last 500 twips, which are about 33
    // pixels at 96 dpi.
    move(QPoint(inner->viewport()->width() - 3, cell(PColItem).y()), Qt::NoButton, Qt::ShiftModifier);
    EXPECT_FALSE(balloon.Shown()) << "the grid's right edge";
}

// A strike and a deletion reach the purchase differently: the struck line stays in the buffer,
// marked P, until the save leaves it out, while the Delete key takes its line out of the buffer at
// once.
TEST_F(PurchaseWindow, StrikingAndDeletingLinesOfAnUnconfirmedPurchase)
{
    frmPurchase* w = purchaseFromList(false);
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = showLines(w);
    const int apples = rowOf(grid, QStringLiteral("Apples"));
    ASSERT_GT(apples, 0);
    ctrlClick(grid, apples);
    // Item 1 is Apples. Only the struck line carries P.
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
    // The selection is closed on the same row, so that the Delete key covers the milk line alone.
    grid->setRowSel(milk);
    boxes.clear();
    boxes.answer(kYes);
    grid->SetFocus();
    QTest::keyClick(grid->Grid(), Qt::Key_Delete);
    settle();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown().front().title, QStringLiteral("Conform Row Deletion"));
    // Apples went with the save and Milk with the Delete key, which leaves the dishwashing liquid.
    // The stored lines still await a save, so the button reads Update.
    EXPECT_EQ(rows(gProductDatabase, "select ShoppingItemID from PurchaseBuffer"), QStringList{"17"});
    EXPECT_EQ(w->cmdSave()->text(), QStringLiteral("&Update"));
}

// Struck lines are out of the purchase at once, as the save will leave them out: the item count,
// the total cost and the budget's difference follow each strike, where they stood as before until
// Update. A strike taken back counts the line again.
TEST_F(PurchaseWindow, StrikingLinesTakesThemOutOfTheTotalsAtOnce)
{
    // The fixture has already stored a budget of 500, so it is lowered here, before the window
    // opens and reads it. A budget of 8 lets the strikes carry the total from over it to under it
    // and back.
    exec(gLedgerDatabase, "update BudgetDetail set Amount1=8 where Name='Groceries'");
    frmPurchase* w = purchaseFromList(false);
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = showLines(w);
    // Milk 2 x $3.10, Dishwashing Liquid 1 x $3.30, Apples 1 x $4.50: $14.00, over a budget of $8.
    ASSERT_EQ(w->lblTotalItem(0)->text(), QStringLiteral("3"));
    ASSERT_EQ(w->lblTotalCost(0)->text(), QStringLiteral("$14.00"));
    ASSERT_EQ(w->differenceLabel()->text(), QStringLiteral("Over Spending"));
    ctrlClick(grid, rowOf(grid, QStringLiteral("Apples")));
    // The row is looked up again for each click instead of being remembered from before the
    // previous strike.
    ctrlClick(grid, rowOf(grid, QStringLiteral("Dishwashing Liquid")));
    EXPECT_EQ(w->lblTotalItem(0)->text(), QStringLiteral("1"));
    EXPECT_EQ(w->lblTotalCost(0)->text(), QStringLiteral("$6.20"));
    EXPECT_EQ(w->differenceLabel()->text(), QStringLiteral("Saving As"));
    // What is left of the budget: 8.00 - 6.20 = 1.80.
    EXPECT_EQ(w->lblTotalCost(1)->text(), QStringLiteral("$1.80"));

    // A second Ctrl+click on a struck line takes the strike back.
    ctrlClick(grid, rowOf(grid, QStringLiteral("Apples")));
    EXPECT_EQ(w->lblTotalItem(0)->text(), QStringLiteral("2"));
    // 6.20 for the milk and 4.50 for the apples make 10.70, which is over the 8 again.
    EXPECT_EQ(w->lblTotalCost(0)->text(), QStringLiteral("$10.70"));
    EXPECT_EQ(w->differenceLabel()->text(), QStringLiteral("Over Spending"));
    boxes.answer(kOk);
    pressSave(w);
    EXPECT_EQ(details(), (QStringList{"1|1|4.5|0|4.5", "6|2|3.1|0|6.2"})) << "the struck line is not bought";
    // The figures are the same after the save as before it, since the labels had already left the
    // struck line out.
    EXPECT_EQ(w->lblTotalItem(0)->text(), QStringLiteral("2"));
    EXPECT_EQ(w->lblTotalCost(0)->text(), QStringLiteral("$10.70"));
}

// Cancel on the question asked when another purchase is chosen from the name list keeps the
// purchase on screen, and the window shows that purchase's own state again: the confirmed one
// chosen had greyed Cancel and said "confirmed" over the unconfirmed purchase still shown.
TEST_F(PurchaseWindow, CancelOnTheNameListsQuestionShowsTheShownPurchasesState)
{
    // One confirmed purchase and one unconfirmed, because the two differ in the state of Cancel
    // and in the status message, which is what the test compares.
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
    // Cancel must be usable before the question is asked, or finding it usable afterwards would
    // say nothing.
    ASSERT_TRUE(cancel->isEnabled());
    auto* description = w->findChild<QPlainTextEdit*>(QStringLiteral("txtDescription"));
    ASSERT_NE(description, nullptr);
    clickAt(description, description->rect().center());
    // Ctrl+End puts the cursor after the existing text, wherever the click landed, so the typing
    // is appended: "market" becomes "market and bread".
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" and bread"));
    settle();
    ASSERT_TRUE(w->RecordChanged());
    // Taken after the typing, so it is the caption of the changed purchase that has to be back
    // after the cancel.
    const QString caption = w->windowTitle();

    boxes.clear();
    boxes.answer(AnswerCancel);
    chooseFromNameList(w, w->cboName()->findText(QStringLiteral("Friday")));
    settle();
    ASSERT_EQ(questions().size(), 1) << questions().join(" / ").toStdString();
    // The list had already moved to Friday when the question came, so Cancel has to put the name
    // back as well as keep the typed text.
    EXPECT_EQ(w->cboName()->currentText(), QStringLiteral("Saturday"));
    EXPECT_EQ(description->toPlainText(), QStringLiteral("market and bread"));
    EXPECT_TRUE(cancel->isEnabled()) << "Cancel greyed as for the confirmed purchase";
    EXPECT_NE(status(), QStringLiteral("This purchase is confirmed and can no longer be changed."));
    EXPECT_EQ(w->cmdSave()->text(), QStringLiteral("&Update"));
    EXPECT_TRUE(w->cmdSave()->isEnabled());
    EXPECT_EQ(w->windowTitle(), caption);
    // Closing a window with a changed record asks whether to save it. Clearing the flag keeps that
    // question out of the teardown.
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
    // Makes a test for the rows of one item. The inner lambda captures the item by value because
    // it is used after lineOf has returned.
    const auto lineOf = [](qint64 item) {
        return [item](const RowChange& r) { return r.value(QStringLiteral("ShoppingItemID")) == QString::number(item); };
    };
    // Compares the household now with an earlier dump and describes what the allowed changes do
    // not cover, so an empty string means nothing else changed. The purchase's header and the
    // buffer's rows may always change. The list is taken by value, so the additions stay in this
    // call.
    const auto unexpectedSince = [](const HouseholdDump& before, std::vector<AllowedChange> allowed) {
        allowed.push_back({.table = QStringLiteral("Purchase")});
        allowed.push_back({.table = QStringLiteral("PurchaseBuffer"), .added = true, .removed = true});
        return testdb::describe(testdb::unexpected(testdb::compare(before, HouseholdDump::ofHousehold()), allowed)).toStdString();
    };
    // The line keys before the save. Lines deleted and inserted again would get new keys even if
    // every other value matched.
    const QStringList keys = rows(gProductDatabase, "select PurchaseDetailID from PurchaseDetail order by PurchaseDetailID");
    ASSERT_EQ(keys.size(), 3);

    ctlEditGrid* grid = showLines(w);
    const int dish = rowOf(grid, QStringLiteral("Dishwashing Liquid"));
    ASSERT_GT(dish, 0);
    // Taken once the lines are showing and before the price is typed, so that the comparison
    // covers the edit and its save only.
    const HouseholdDump before = HouseholdDump::ofHousehold();
    typeCell(grid, dish, PColNormal, QStringLiteral("4.25"));
    boxes.answer(kOk);
    clickToolbarSave();
    // Only the price and the total of item 17 may differ, the total becoming 1 x 4.25. A change to
    // another column or another line would be named in the text.
    EXPECT_EQ(unexpectedSince(before, {{.table = QStringLiteral("PurchaseDetail"),
                                        .columns = {QStringLiteral("NormalPrice"), QStringLiteral("Total")},
                                        .row = lineOf(17)}}),
              "");
    EXPECT_EQ(rows(gProductDatabase, "select PurchaseDetailID from PurchaseDetail order by PurchaseDetailID"), keys);
    EXPECT_EQ(details(), (QStringList{"1|1|4.5|0|4.5", "6|2|3.1|0|6.2", "17|1|4.25|0|4.25"}));
}

// MakePurchase is called directly here and not through the list's button, with the first write to
// the product database set to fail.
TEST_F(PurchaseWindow, AFailedStoreOfTheListStopsMakePurchaseWithNothingEntered)
{
    ASSERT_NE(openByCommand<frmShoppingList>(1, 1, 1), nullptr);
    frmPurchase* w = openPurchase();
    ASSERT_NE(w, nullptr);
    boxes.clear();
    // Armed after both windows are open, so that their own writes do not use up the failure.
    gProductDatabase->SetFailOnNthWrite(1);
    w->MakePurchase(2, QStringLiteral("Weekly"));
    gProductDatabase->SetFailOnNthWrite(0);
    settle();
    EXPECT_FALSE(boxes.shown().isEmpty());
    EXPECT_TRUE(purchases().isEmpty());
    // Neither the table nor the name list shows a purchase, so no half-made one is left to choose.
    EXPECT_EQ(w->cboName()->count(), 0);
    EXPECT_EQ(status(), QStringLiteral("Record not saved."));
}

TEST_F(PurchaseWindow, RepickAfterACancelSendsTheCancelledLinesUnderTheirName)
{
    // An older purchase stands next to the one repicked, so a cancel has a neighbour to show.
    exec(gProductDatabase, "insert into Purchase (Name, PurchaseDate, Status) values ('Older', #2026-10-01#, 'C')");
    // The older purchase's key is assigned by the database, so its line finds it by name.
    exec(gProductDatabase, "insert into PurchaseDetail (PurchaseID, ShoppingItemID, Qty, Unit, NormalPrice) select "
                           "PurchaseID, 23, 1, 'loaf', 4.6 from Purchase where Name='Older'");
    frmPurchase* w = purchaseFromList();
    ASSERT_NE(w, nullptr);
    // Read before Repick is clicked, because the cancelled purchase leaves the window and its name
    // box goes blank.
    const QString name = w->cboName()->currentText();
    boxes.clear();
    boxes.answer(kOk);   // cancel the purchase
    w->cmdRepick()->click();
    settle();
    // The repicked purchase is gone from the table, not just marked, and the older one is
    // untouched.
    EXPECT_EQ(purchases(), QStringList{"Older|C"});
    auto* list = qobject_cast<frmShoppingList*>(WindowRegistry::instance().findForm(QStringLiteral("frmShoppingList")));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->cboName()->currentText(), name);
    // The two lines that were in the purchase are back in the list window. Apples, struck and so
    // never in the purchase, is not among them.
    EXPECT_EQ(rows(gProductDatabase, "select ShoppingItem from ShoppingListBuffer order by ShoppingItem"),
              (QStringList{"Dishwashing Liquid", "Milk"}));
    // The window stays blank instead of moving on to the older purchase, and its line buffer is
    // empty as well.
    EXPECT_EQ(w->cboName()->currentText(), QString());
    EXPECT_EQ(rows(gProductDatabase, "select Count(*) from PurchaseBuffer"), QStringList{"0"});
}
