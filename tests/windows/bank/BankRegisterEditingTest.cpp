// Typing in the register: a refused entry's balloon, a new line's proposals, the row clipboard, a
// drag and a pick, the rows it keeps and a figure that moves the balance.

#include "tests/windows/bank/BankWindowFixture.h"

#include "controls/TypeCombo.h"
#include "controls/ctlComboBox.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "controls/ctlNumericText.h"
#include "controls/ctlRichText.h"
#include "data/DatabaseGlobals.h"
#include "data/clsDatabase.h"
#include "data/Recordset.h"
#include "lib/mduConstant.h"
#include "lib/mduFormSettings.h"
#include "platform/VbValue.h"
#include "shell/ShellGlobals.h"
#include "shell/mduCartwise.h"
#include "shell/WindowRegistry.h"
#include "tables/common/clsqryGeneral.h"
#include "tests/support/LocaleScope.h"
#include "tests/support/ScriptedClock.h"
#include "tests/support/ScriptedPrinting.h"
#include "tests/windows/LayoutFaults.h"
#include "windows/bank/frmBankAccount.h"
#include "windows/glaccount/frmGLAccount.h"

#include <QApplication>
#include <QLabel>
#include <QFile>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QSet>
#include <QRegularExpression>
#include <QScrollBar>

#include <functional>
#include <memory>
#include <string_view>

namespace cw::test {
namespace {

using namespace banktest;

// A word typed as a debit is refused with a balloon about the Debit cell. The balloon stands clear
// of the cell and on the screen, and takes no click: the click on Debit to type again reaches the
// cell and ends the balloon, so the amount typed next is the debit stored. The balloon once lay
// over the cell and took that click, and "42.50" went into Credit and was stored as a credit.
TEST_F(BankWindowTest, AClickOnTheCellABalloonSpeaksOfReachesTheCell)
{
    TestBalloon tip;
    frmBankAccount* w = open();
    ASSERT_NE(w, nullptr);
    showTab(w, 1);
    activate(w);
    ctlEditGrid* grid = w->grdBATrans();
    const int closing = closingRow(grid);
    ASSERT_EQ(closing, 2);
    clickCell(grid, closing, kColDescription);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
    settle();
    ASSERT_EQ(grid->Row(), 2);
    ASSERT_EQ(closingRow(grid), 3);
    // Each key to the widget with the focus, as a keyboard's go: the first opens the cell's editor.
    const auto type = [](const QString& keys) {
        for (const QChar key : keys)
            QTest::keyClicks(QApplication::focusWidget(), QString(key));
        settle();
    };
    type("Groceries cash");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    settle();
    ASSERT_EQ(grid->Col(), kColDebit);
    type("abc");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    EXPECT_EQ(grid->TextMatrix(2, kColDescription), "Groceries cash");
    ASSERT_TRUE(tip.balloon.Shown());
    QWidget* balloon = tip.balloon.tipWindow();
    ASSERT_NE(balloon, nullptr);
    ASSERT_TRUE(balloon->isVisible());
    EXPECT_EQ(tip.balloon.Title(), "Entry Replaced");
    saveGrabWithBalloon(w, "bank-debit-refused");

    ctlFlexGrid* cells = grid->Grid();
    const QRect debit = cells->visualRect(cells->model()->index(2 - 1, kColDebit - 1));
    const QRect debitOnScreen(cells->viewport()->mapToGlobal(debit.topLeft()), debit.size());
    EXPECT_FALSE(balloon->frameGeometry().intersects(debitOnScreen)) << "the balloon lies over the cell it speaks of";
    EXPECT_TRUE(balloon->screen()->availableGeometry().contains(balloon->frameGeometry())) << "the balloon runs off the screen";
    // What the desktop finds under the pointer there (on X, through its stacking and the windows'
    // input shapes): the cell, not the balloon.
    QWidget* under = QApplication::widgetAt(debitOnScreen.center());
    EXPECT_TRUE(under && (under == cells->viewport() || cells->isAncestorOf(under)))
        << (under ? under->objectName().toStdString() + " " + under->metaObject()->className() : std::string("nothing"));

    clickAt(cells->viewport(), debit.center());
    EXPECT_FALSE(tip.balloon.Shown()) << "the click on the cell left the balloon standing";
    EXPECT_FALSE(balloon->isVisible());
    EXPECT_EQ(grid->Row(), 2);
    EXPECT_EQ(grid->Col(), kColDebit);
    type("42.50");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    settle();
    EXPECT_EQ(grid->TextMatrix(2, kColCredit).trimmed(), "");
    clickAt(w->cmdSave(), w->cmdSave()->rect().center());
    settle();
    EXPECT_EQ(value(gBankDatabase, "SELECT Amount AS V FROM BankAccountTransaction WHERE Description='Groceries cash'").toDouble(),
              -42.5);
    EXPECT_EQ(transactions(), 1);
}


// A new line proposes the pay-by method of the account's newest line; an account without lines,
// or a new account, proposes method 1, whatever account was shown before.
TEST_F(BankWindowTest, ANewLineTakesTheAccountsPayByOrMethodOne)
{
    addTwoAccounts();   // every line pays by method 2
    ASSERT_TRUE(exec("INSERT INTO BankAccount (BankAccountID, Name, AccountNumber, OpeningBalance, OpeningDate) "
                     "VALUES (3, 'Spare', '33-3', 0, #2025-01-01#)"));
    const QString one = value(gBankDatabase, "SELECT Name AS V FROM PayBy WHERE PaybyID=1").toString();
    const QString two = value(gBankDatabase, "SELECT Name AS V FROM PayBy WHERE PaybyID=2").toString();
    ASSERT_NE(one, two);
    frmBankAccount* w = open();
    ASSERT_NE(w, nullptr);
    const auto insertedPayBy = [w](const QString& account) {
        choose(w, account);
        showTab(w, 1);
        settleRegister(w);
        w->grdBATrans()->setRow(1);
        w->HandleRegisterKey(45, 0);
        settle();
        return w->grdBATrans()->TextMatrix(2, 3);
    };
    EXPECT_EQ(insertedPayBy("Everyday Account"), two);
    EXPECT_EQ(insertedPayBy("Spare"), one) << "an account without lines";
    w->setRecordChanged(false);
    EXPECT_EQ(insertedPayBy("Savings"), two);
    showTab(w, 0);
    w->setRecordChanged(false);
    w->cmdNew()->click();
    settle();
    typeText(w->cboName(), "Holiday Fund");
    showTab(w, 1);
    w->grdBATrans()->setRow(1);
    w->HandleRegisterKey(45, 0);
    settle();
    EXPECT_EQ(w->grdBATrans()->TextMatrix(2, 3), one) << "a new account";
    w->setRecordChanged(false);
}

// The register's description is typed or picked from those the household has used; amounts and
// dates have up-down number boxes. The statement's lines edit the same way, their list empty.
TEST_F(BankWindowTest, TheRegisterOffersUsedDescriptionsAndNumberBoxes)
{
    addTwoAccounts();
    frmBankAccount* w = open();
    ASSERT_NE(w, nullptr);
    for (ctlEditGrid* grid : {w->grdBATrans(), w->grdItem()}) {
        SCOPED_TRACE(grid->objectName().toStdString());
        EXPECT_EQ(grid->EditorKind(kColDate), ctlEditGrid::KindNumber);
        EXPECT_EQ(grid->EditorKind(kColDescription), ctlEditGrid::KindEditList);
        EXPECT_EQ(grid->EditorKind(kColDebit), ctlEditGrid::KindNumber);
        EXPECT_EQ(grid->EditorKind(kColCredit), ctlEditGrid::KindNumber);
    }
    QStringList used;
    for (int i = 0; i < w->grdBATrans()->GetCellComboEdit(kColDescription)->count(); ++i)
        used << w->grdBATrans()->GetCellComboEdit(kColDescription)->itemText(i);
    EXPECT_EQ(used, QStringList({"Groceries", "Interest", "Salary"})) << "every account's, each once";
    EXPECT_EQ(w->grdItem()->GetCellComboEdit(kColDescription)->count(), 0);

    showTab(w, 1);
    settleRegister(w);
    clickCell(w->grdBATrans(), 2, kColDescription);
    ctlComboBox* descriptions = w->grdBATrans()->GetCellComboEdit(kColDescription);
    ASSERT_TRUE(descriptions->isVisible());
    descriptions->setCurrentIndex(descriptions->findText("Salary"));
    QTest::keyClick(descriptions, Qt::Key_Return);
    settle();
    EXPECT_EQ(w->grdBATrans()->TextMatrix(2, kColDescription), "Salary");
    typeCell(w->grdBATrans(), 2, kColDebit, "12.5");
    EXPECT_DOUBLE_EQ(vb::Val(w->grdBATrans()->TextMatrix(2, kColDebit).remove(QRegularExpression("[^0-9.]"))), 12.5);
    saveGrab(w, "bank-register-editors");
}


// The window's row clipboard, called by name: a line copied and pasted on the opening line lands
// under it, as the first transaction line, and the lines below move down.
TEST_F(BankWindowTest, APastedLineGoesBetweenTheBalanceLines)
{
    addTwoAccounts();
    frmBankAccount* w = open();
    ASSERT_NE(w, nullptr);
    showTab(w, 1);
    settleRegister(w);
    ctlEditGrid* grid = w->grdBATrans();
    ASSERT_EQ(grid->TextMatrix(2, kColDescription), "Groceries");
    grid->setRow(3);   // Salary, the whole line selected as the menu's copy asks
    grid->setCol(1);
    grid->setColSel(grid->Cols() - 1);
    ASSERT_TRUE(QMetaObject::invokeMethod(w, "GridOperation", Q_ARG(QObject*, grid), Q_ARG(int, 4)));
    grid->setRow(1);
    ASSERT_TRUE(QMetaObject::invokeMethod(w, "GridOperation", Q_ARG(QObject*, grid), Q_ARG(int, 5)));
    EXPECT_EQ(grid->TextMatrix(1, kColDescription), "Opening Balance");
    EXPECT_EQ(grid->TextMatrix(2, kColDescription), "Salary");
    EXPECT_EQ(grid->TextMatrix(3, kColDescription), "Groceries");
    EXPECT_EQ(grid->TextMatrix(4, kColDescription), "Salary");
    w->setRecordChanged(false);
}

// A drag over the register ends in a click that leaves the line where it ended selected alone:
// Space picks that line and no other, the line shows in the window's "Selected Color" once the
// user has moved on, and Check In takes that line alone.
TEST_F(BankWindowTest, ADragEndsOnOneLineWhichSpacePicksAloneInTheSelectedColour)
{
    addTransaction(1, "2025-01-03", -300, "Rent");
    addTransaction(2, "2025-01-04", -10.25, "Bank fee");
    addTransaction(3, "2025-01-05", 5, "Interest");
    frmBankAccount* w = open();
    ASSERT_NE(w, nullptr);
    showTab(w, 1);
    settleRegister(w);
    ctlEditGrid* grid = w->grdBATrans();
    ctlFlexGrid* inner = grid->Grid();
    auto centre = [inner](int row, int col) { return inner->visualRect(inner->model()->index(row - 1, col - 1)).center(); };
    ASSERT_EQ(grid->TextMatrix(4, kColDescription), QStringLiteral("Interest"));

    dragAt(inner->viewport(), centre(2, kColDescription), centre(4, kColDescription));
    EXPECT_EQ(grid->Row(), 4);
    EXPECT_EQ(grid->RowSel(), 4);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    settle();
    EXPECT_EQ(QStringList({grid->TextMatrix(2, 9), grid->TextMatrix(3, 9), grid->TextMatrix(4, 9)}),
              QStringList({"", "", "X"}));

    clickCell(grid, 2, kColBalance);
    const QColor selected = vbColorToQColor(VbColor(w->SelectedColor()));
    ASSERT_NE(selected, QColor(Qt::black)) << "the shipped settings name a colour";
    for (int col : {kColDate, kColDescription, kColDebit, kColCredit}) {
        EXPECT_EQ(inner->model()->index(3, col - 1).data(Qt::ForegroundRole).value<QColor>(), selected) << col;
        EXPECT_EQ(inner->model()->index(1, col - 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black)) << col;
    }
    saveGrab(w, "bank-register-picked");

    ASSERT_EQ(w->cmdSave()->text(), "&Check In");
    clickAt(w->cmdSave(), w->cmdSave()->rect().center());
    EXPECT_EQ(value(gBankDatabase, "SELECT Count(*) AS V FROM StatementAccountTransaction").toInt(), 1);
    EXPECT_EQ(value(gBankDatabase, "SELECT BankAccountTransactionID AS V FROM StatementAccountTransaction").toInt(), 3);
}

// The register keeps its first 50 rows under a few lines and grows 20 rows at a time under many,
// with its vertical scroll bar; a line inserted moves the closing line down into a row the grid
// has, which the scroll bar reaches.
TEST_F(BankWindowTest, TheRegisterKeepsFiftyRowsAndInsertLeavesTheClosingLineInReach)
{
    addTransaction(1, "2025-01-03", -300, "Rent");
    frmBankAccount* w = open();
    ASSERT_NE(w, nullptr);
    showTab(w, 1);
    settleRegister(w);
    ctlEditGrid* grid = w->grdBATrans();
    EXPECT_EQ(grid->Rows(), 50);
    ASSERT_EQ(closingRow(grid), 3);

    // 60 lines: the opening line, the lines and the closing line need 63 rows, so 70.
    for (int id = 2; id <= 60; ++id)
        addTransaction(id, "2025-01-04", -1, QStringLiteral("Fee %1").arg(id));
    w->cmdRefresh()->click();
    settle();
    settleRegister(w);
    EXPECT_EQ(grid->Rows(), 70);
    ASSERT_EQ(closingRow(grid), 62);

    clickCell(grid, 10, kColBalance);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Insert);
    settle();
    ASSERT_EQ(closingRow(grid), 63);
    EXPECT_TRUE(grid->Grid()->verticalScrollBar()->isVisible());
    grid->Grid()->verticalScrollBar()->setValue(grid->Grid()->verticalScrollBar()->maximum());
    settle();
    EXPECT_TRUE(grid->RowIsVisible(63)) << "the scroll bar reaches the closing line";
    saveGrab(w, "bank-register-inserted");
}

// A figure typed into the register and taken with Enter shows at once as the register's other
// amounts do, in the user's locale; the line keeps only the amount typed, and the balances below it
// follow before the line is left or saved.
TEST_F(BankWindowTest, AFigureTypedIntoTheRegisterShowsAsAnAmountAndMovesTheBalanceAtOnce)
{
    struct Case { const char* name; QLocale locale; QString debit, credit, debitShown, creditShown; };
    const Case cases[] = {
        {"English", QLocale(QLocale::English, QLocale::UnitedStates), "300", "12.5", "300.00", "12.50"},
        {"German", QLocale(QLocale::German, QLocale::Germany), "300", "12,5", "300,00", "12,50"},
    };
    addTransaction(1, "2025-01-03", -15, "Groceries");
    addTransaction(2, "2025-01-05", 100, "Salary");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LocaleScope scope(c.locale);
        frmBankAccount* w = open();
        ASSERT_NE(w, nullptr);
        showTab(w, 1);
        ctlEditGrid* grid = w->grdBATrans();
        ASSERT_EQ(grid->TextMatrix(3, kColDescription), "Salary");
        ASSERT_EQ(closingRow(grid), 4);

        // A debit over the salary's credit.
        typeCell(grid, 3, kColDebit, c.debit);
        EXPECT_EQ(grid->Row(), 3);
        EXPECT_EQ(grid->TextMatrix(3, kColDebit), c.debitShown);
        EXPECT_EQ(grid->TextMatrix(3, kColCredit), "");
        EXPECT_EQ(grid->TextMatrix(3, kColBalance), balance(315, "DR"));
        EXPECT_EQ(grid->TextMatrix(4, kColBalance), balance(315, "DR"));
        saveGrab(w, QStringLiteral("bank-typed-debit-") + c.locale.name());

        // A credit over the groceries' debit: the lines below move with it.
        typeCell(grid, 2, kColCredit, c.credit);
        EXPECT_EQ(grid->TextMatrix(2, kColCredit), c.creditShown);
        EXPECT_EQ(grid->TextMatrix(2, kColDebit), "");
        EXPECT_EQ(grid->TextMatrix(2, kColBalance), balance(12.5, "CR"));
        EXPECT_EQ(grid->TextMatrix(3, kColBalance), balance(287.5, "DR"));
        EXPECT_EQ(grid->TextMatrix(4, kColBalance), balance(287.5, "DR"));

        boxes.answer(AnswerOK);
        clickAt(w->cmdSave(), w->cmdSave()->rect().center());
        settle();
        EXPECT_EQ(status(), "Record saved.");
        EXPECT_EQ(value(gBankDatabase, "SELECT Amount AS V FROM BankAccountTransaction WHERE BankAccountTransactionID=1")
                      .toDouble(),
                  12.5);
        EXPECT_EQ(value(gBankDatabase, "SELECT Amount AS V FROM BankAccountTransaction WHERE BankAccountTransactionID=2")
                      .toDouble(),
                  -300.0);
        EXPECT_EQ(transactions(), 2);
        // Set back for the next locale.
        ASSERT_TRUE(exec("UPDATE BankAccountTransaction SET Amount=-15 WHERE BankAccountTransactionID=1"));
        ASSERT_TRUE(exec("UPDATE BankAccountTransaction SET Amount=100 WHERE BankAccountTransactionID=2"));
        w->setRecordChanged(false);
        qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
        settle();
    }
}

} // namespace
} // namespace cw::test
