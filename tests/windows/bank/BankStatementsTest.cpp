// The bank account's statements: lines checked in and reconciled, a statement's period and dates,
// its tab, and a checked-in line typed over in the register.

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

TEST_F(BankWindowTest, PickedLinesAreCheckedInAndTheStatementReconciles)
{
    addTransaction(1, "2025-01-03", -300, "Rent");
    addTransaction(2, "2025-01-04", -10.25, "Bank fee");
    addTransaction(3, "2025-01-05", 5, "Interest");
    frmBankAccount* w = open();
    ASSERT_NE(w, nullptr);
    showTab(w, 4);
    ASSERT_EQ(w->tvStatement()->topLevelItemCount(), 1);

    showTab(w, 1);
    ctlEditGrid* grid = w->grdBATrans();
    checkIn(w, {2, 3});
    EXPECT_EQ(value(gBankDatabase, "SELECT LineNumber AS V FROM StatementAccountTransaction WHERE "
                                   "BankAccountTransactionID=1")
                  .toInt(),
              2);
    EXPECT_EQ(value(gBankDatabase, "SELECT LineNumber AS V FROM StatementAccountTransaction WHERE "
                                   "BankAccountTransactionID=2")
                  .toInt(),
              3);

    showTab(w, 4);
    ctlEditGrid* lines = w->grdItem();
    ASSERT_EQ(closingRow(lines), 4);
    EXPECT_EQ(lines->TextMatrix(4, kColBalance), balance(310.25, "DR"));
    saveGrab(w, "bank-statement");
    EXPECT_EQ(w->cmdSave()->text(), "&Reconcil");
    w->cmdSave()->click();
    settle();
    EXPECT_EQ(value(gBankDatabase, "SELECT OpeningBalance AS V FROM Statement WHERE StatementNumber=2").toDouble(),
              -310.25);
    EXPECT_EQ(w->tvStatement()->topLevelItemCount(), 2);
    EXPECT_EQ(count(gLedgerDatabase, "GLAccountTransaction WHERE Description='Total Cash in Bank Statement 1'"), 2);
    // The total is the closed statement's money: posted on its last day, not the next one's.
    EXPECT_EQ(value(gLedgerDatabase, "SELECT Max(TransactionDate) AS V FROM GLAccountTransaction").toDateTime().date(),
              value(gBankDatabase, "SELECT StatementToDate AS V FROM Statement WHERE StatementNumber=1").toDateTime().date());
    // The account's own ledger account ("Everyday Account Link") falls with the bank by what was
    // paid out; the control account takes the other side.
    EXPECT_EQ(value(gLedgerDatabase, "SELECT Amount AS V FROM GLAccountTransaction WHERE GLAccountID=1").toDouble(),
              -310.25);
    EXPECT_EQ(value(gLedgerDatabase, "SELECT Amount AS V FROM GLAccountTransaction WHERE GLAccountID=22").toDouble(),
              310.25);
}

// A line dated before the statement begins is refused by Check In; once the statement is
// reconciled its lines are counted by the next opening balance alone, and the register closes
// at what the account holds.
TEST_F(BankWindowTest, OnlyLinesOfTheStatementsPeriodAreCheckedInAndAClosedStatementCountsOnce)
{
    exec("UPDATE BankAccount SET OpeningBalance=1000 WHERE BankAccountID=1");
    addTransaction(1, "2024-12-14", -30, "December shop");
    addTransaction(2, "2025-01-10", -20, "Rent");
    frmBankAccount* w = open();
    ASSERT_NE(w, nullptr);
    showTab(w, 1);
    ctlEditGrid* grid = w->grdBATrans();
    ASSERT_EQ(grid->TextMatrix(2, kColDescription), "December shop");
    boxes.clear();
    checkIn(w, {2});
    ASSERT_EQ(boxes.shown().size(), 2) << "the question, then why nothing was checked in";
    EXPECT_TRUE(boxes.shown().back().text.contains("\"December shop\"")) << boxes.lastText().toStdString();
    EXPECT_EQ(count(gBankDatabase, "StatementAccountTransaction"), 0);

    ASSERT_EQ(grid->TextMatrix(3, kColDescription), "Rent");
    boxes.clear();
    checkIn(w, {3});
    EXPECT_EQ(count(gBankDatabase, "StatementAccountTransaction WHERE BankAccountTransactionID=2"), 1);
    showTab(w, 4);
    w->cmdSave()->click();   // Reconcil, answered Yes
    settle();
    EXPECT_EQ(value(gBankDatabase, "SELECT OpeningBalance AS V FROM Statement WHERE StatementNumber=2").toDouble(), 980);

    showTab(w, 1);
    const int closing = closingRow(grid);
    ASSERT_EQ(closing, 3) << "the opening line, the December line and the closing line";
    EXPECT_EQ(grid->TextMatrix(2, kColDescription), "December shop");
    EXPECT_EQ(grid->TextMatrix(closing, kColBalance), balance(950, "CR"));
}

TEST_F(BankWindowTest, AReconcileThatCannotPostWritesNothing)
{
    addTransaction(1, "2025-01-03", -20, "Rent");
    frmBankAccount* w = open();
    ASSERT_NE(w, nullptr);
    // The window makes the account's first statement; the line is checked into it before its tab
    // shows, so the reconcile has a total to post.
    ASSERT_TRUE(exec("INSERT INTO StatementAccountTransaction (StatemetID, BankAccountTransactionID, LineNumber) "
                     "SELECT StatementID, 1, 2 FROM Statement WHERE BankAccountID=1"));
    ASSERT_EQ(count(gBankDatabase, "StatementAccountTransaction"), 1);
    showTab(w, 4);
    const int ledgerRows = count(gLedgerDatabase, "GLAccountTransaction");

    // An account whose link key is missing is named in the box, before anything is asked.
    ASSERT_TRUE(exec("UPDATE BankAccount SET Name='Holiday Fund' WHERE BankAccountID=1"));
    w->cboName()->setItemText(0, "Holiday Fund");
    w->cboName()->setEditText("Holiday Fund");
    boxes.clear();
    w->ReconcileStatement();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown().front().text.contains("Holiday Fund Link"));
    EXPECT_EQ(count(gBankDatabase, "Statement"), 1);
    EXPECT_EQ(count(gLedgerDatabase, "GLAccountTransaction"), ledgerRows);

    // A write failing anywhere in the reconcile leaves the statements, the tree and the ledger.
    ASSERT_TRUE(exec("UPDATE BankAccount SET Name='Everyday Account' WHERE BankAccountID=1"));
    w->cboName()->setItemText(0, "Everyday Account");
    w->cboName()->setEditText("Everyday Account");
    bool reconciled = false;
    int n = 1;
    for (; n < 40 && !reconciled; ++n) {
        gBankDatabase->SetFailOnNthWrite(n);
        reconciled = w->ReconcileStatement();
        gBankDatabase->SetFailOnNthWrite(0);
        settle();
        if (reconciled)
            break;
        EXPECT_EQ(count(gBankDatabase, "Statement"), 1) << "write " << n;
        EXPECT_EQ(w->tvStatement()->topLevelItemCount(), 1) << "write " << n;
        EXPECT_EQ(count(gLedgerDatabase, "GLAccountTransaction"), ledgerRows) << "write " << n;
    }
    EXPECT_TRUE(reconciled);
    EXPECT_GT(n, 1);
    EXPECT_EQ(count(gBankDatabase, "Statement"), 2);
    EXPECT_EQ(count(gLedgerDatabase, "GLAccountTransaction"), ledgerRows + 2);
}

TEST_F(BankWindowTest, ReconcileWithoutAnAccountSaysWhy)
{
    frmBankAccount* w = open();
    ASSERT_NE(w, nullptr);
    w->cmdNew()->click();
    settle();
    boxes.clear();
    EXPECT_FALSE(w->ReconcileStatement());
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown().front().text.contains("Choose a bank account"));
    EXPECT_FALSE(w->CheckIn());
    EXPECT_EQ(count(gBankDatabase, "Statement"), 1);
}

TEST_F(BankWindowTest, StatementPeriodSettingBecomesAStepCode)
{
    struct Case {
        const char* setting;
        const char* code;
    };
    const Case cases[] = {{"1 Month", "m1"}, {"14 Day", "d14"}, {"Weekly", "Weekly"}};
    frmBankAccount* w = open();
    ASSERT_NE(w, nullptr);
    for (const Case& c : cases) {
        QFile ini(mduFormLib::UserSettingsPath(QStringLiteral("frmBankAccount")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(QStringLiteral("Statement Period=%1\n").arg(c.setting).toUtf8());
        ini.close();
        w->SetProperties(0);
        EXPECT_EQ(w->StatementPeriodCode(), c.code) << c.setting;
    }
}

TEST_F(BankWindowTest, DeletingACheckedInLineTakesItsStatementLineInTheSameTransaction)
{
    addTransaction(1, "2025-01-03", -20, "Rent");
    addTransaction(2, "2025-01-04", -5, "Fee");
    frmBankAccount* w = open();
    ASSERT_NE(w, nullptr);
    // The window made the account's first statement; the rent is checked into it.
    ASSERT_TRUE(exec("INSERT INTO StatementAccountTransaction (StatemetID, BankAccountTransactionID, LineNumber) "
                     "SELECT StatementID, 1, 2 FROM Statement WHERE BankAccountID=1"));
    ASSERT_EQ(count(gBankDatabase, "StatementAccountTransaction WHERE BankAccountTransactionID=1"), 1);
    showTab(w, 1);
    ctlEditGrid* grid = w->grdBATrans();
    ASSERT_EQ(grid->TextMatrix(2, kColDescription), "Rent");

    // A write failing in the delete keeps the transaction and its statement line both.
    moveTo(grid, 2);
    boxes.answer(AnswerYes);
    gBankDatabase->SetFailOnNthWrite(2);
    QTest::keyClick(grid->Grid(), Qt::Key_Delete);
    gBankDatabase->SetFailOnNthWrite(0);
    settle();
    EXPECT_EQ(transactions(), 2);
    EXPECT_EQ(count(gBankDatabase, "StatementAccountTransaction WHERE BankAccountTransactionID=1"), 1);

    moveTo(grid, 2);
    boxes.clear();
    boxes.answer(AnswerYes);
    QTest::keyClick(grid->Grid(), Qt::Key_Delete);
    settle();
    EXPECT_EQ(transactions(), 1);
    EXPECT_EQ(count(gBankDatabase, "StatementAccountTransaction WHERE BankAccountTransactionID=1"), 0)
        << "a statement keeps no line of a deleted transaction";
    showTab(w, 4);
    EXPECT_EQ(closingRow(w->grdItem()), 2) << "the statement lists the opening and closing lines only";
}


// The opening date moved back while the account has its first statement only: the statement
// begins with it and is named for it, and a line of the weeks between checks in.
TEST_F(BankWindowTest, TheFirstStatementFollowsTheOpeningDateMovedBack)
{
    addTransaction(1, "2024-11-20", -30, "Phone");
    frmBankAccount* w = open();
    ASSERT_NE(w, nullptr);
    showTab(w, 4);
    ASSERT_EQ(w->tvStatement()->topLevelItemCount(), 1);
    EXPECT_EQ(value(gBankDatabase, "SELECT Name AS V FROM Statement").toString(),
              "Statement1 begin with " + vb::ShortDateText(QDate(2025, 1, 1)));
    showTab(w, 0);
    const QString moved = vb::ShortDateText(QDate(2024, 11, 3));
    clickAt(w->txtOpeningDate(), w->txtOpeningDate()->rect().center());
    w->txtOpeningDate()->selectAll();
    QTest::keyClicks(w->txtOpeningDate(), moved);
    settle();
    boxes.answer(AnswerOK);
    clickToolbarSave();
    EXPECT_EQ(status(), "Record saved.");
    EXPECT_EQ(value(gBankDatabase, "SELECT Name AS V FROM Statement").toString(), "Statement1 begin with " + moved);
    EXPECT_EQ(value(gBankDatabase, "SELECT StatementFromDate AS V FROM Statement").toDateTime().date(), QDate(2024, 11, 3));
    EXPECT_EQ(count(gBankDatabase, "Statement"), 1);

    showTab(w, 1);
    ASSERT_EQ(w->grdBATrans()->TextMatrix(1, 1), moved);
    checkIn(w, {2});
    EXPECT_EQ(count(gBankDatabase, "StatementAccountTransaction WHERE BankAccountTransactionID=1"), 1);
    saveGrab(w, "bank-opening-date-moved");
}

// The account opened on 1 January, one statement a month: its first statement ends on 31 January,
// as both closing lines show, and the one the reconcile opens starts on 1 February.
TEST_F(BankWindowTest, AStatementEndsTheDayBeforeTheNextOneStarts)
{
    frmBankAccount* w = open();
    ASSERT_NE(w, nullptr);
    showTab(w, 4);
    ASSERT_EQ(w->tvStatement()->topLevelItemCount(), 1);
    const QString end = vb::ShortDateText(QDate(2025, 1, 31));
    EXPECT_EQ(value(gBankDatabase, "SELECT StatementToDate AS V FROM Statement").toDateTime().date(), QDate(2025, 1, 31));
    EXPECT_EQ(w->tvStatement()->topLevelItem(0)->text(0), end);
    ASSERT_GT(closingRow(w->grdItem()), 0);
    EXPECT_EQ(w->grdItem()->TextMatrix(closingRow(w->grdItem()), 1), end);
    showTab(w, 1);
    ASSERT_GT(closingRow(w->grdBATrans()), 0);
    EXPECT_EQ(w->grdBATrans()->TextMatrix(closingRow(w->grdBATrans()), 1), end);

    showTab(w, 4);
    ASSERT_EQ(w->cmdSave()->text(), "&Reconcil");
    w->cmdSave()->click();
    settle();
    ASSERT_EQ(w->tvStatement()->topLevelItemCount(), 2);
    EXPECT_EQ(value(gBankDatabase, "SELECT StatementToDate AS V FROM Statement WHERE StatementNumber=1").toDateTime().date(),
              QDate(2025, 1, 31));
    EXPECT_EQ(value(gBankDatabase, "SELECT StatementFromDate AS V FROM Statement WHERE StatementNumber=2").toDateTime().date(),
              QDate(2025, 2, 1));
    EXPECT_EQ(value(gBankDatabase, "SELECT StatementToDate AS V FROM Statement WHERE StatementNumber=2").toDateTime().date(),
              QDate(2025, 2, 28));
    EXPECT_EQ(w->tvStatement()->topLevelItem(0)->text(0), vb::ShortDateText(QDate(2025, 2, 28)));
    saveGrab(w, "bank-statement-periods");
}


// The statement tree and the statement's lines share the tab as the user drags their border;
// the register and the statement lines open with their columns as designed.
TEST_F(BankWindowTest, TheStatementSplitterDividesTreeAndLinesAndTheColumnsKeepTheirWidths)
{
    frmBankAccount* w = open();
    ASSERT_NE(w, nullptr);
    const int registerWidths[] = {400, 1100, -1, 800, 800, 800, 1300, 1000, 0, 0, 0};
    const int statementWidths[] = {400, 1100, -1, 0, 800, 800, 1300, 0, 0, 0, 0};
    for (int c = 0; c < 11; ++c) {
        if (registerWidths[c] >= 0)
            EXPECT_EQ(w->grdBATrans()->ColWidth(c), registerWidths[c]) << "register column " << c;
        if (statementWidths[c] >= 0)
            EXPECT_EQ(w->grdItem()->ColWidth(c), statementWidths[c]) << "statement column " << c;
    }
    w->parentWidget()->resize(1100, 700);
    showTab(w, 1);
    const QRect tab = frmRecordFrame::TwipsRect(w->sstDetails());
    EXPECT_EQ(test::nameColumnFault(w->grdBATrans(), w->grdBATrans()->ColWidth(2), std::max(tab.width() - 200 - 5600, 3030))
                  .toStdString(),
              "");
    saveGrab(w, "bank-register");

    showTab(w, 4);
    const int dropped = expectSplitterDividesTreeAndGrid(w, w->tvStatement(), w->grdItem());
    EXPECT_EQ(w->grdItem()->ColWidth(2), std::max(tab.left() + tab.width() - dropped - 300 - 4800, 200))
        << "the drop gives the description what the other columns leave";
    saveGrab(w, "bank-statement-split");
}


// A line checked in on the newest statement is in two grids, the register and the statement
// lines, each filled with its own copy. An amount typed over it in the register is what a save
// stores, by Update and OK or by Refresh and Yes; the statement's copy, saved in the same
// transaction, once wrote the old amount back under "Record saved.". A write failing anywhere in
// the save keeps the stored amount and the typed one on screen.
TEST_F(BankWindowTest, AnAmountTypedOverACheckedInLineIsWhatTheSaveStores)
{
    addTransaction(1, "2025-01-03", -86.37, "Internet");
    addTransaction(2, "2025-01-04", -10, "Bank fee");
    frmBankAccount* w = open();
    ASSERT_NE(w, nullptr);
    showTab(w, 1);
    ctlEditGrid* grid = w->grdBATrans();
    ASSERT_EQ(grid->TextMatrix(2, kColDescription), "Internet");
    checkIn(w, {2});
    ASSERT_EQ(count(gBankDatabase, "StatementAccountTransaction WHERE BankAccountTransactionID=1"), 1);
    showTab(w, 4);
    ASSERT_EQ(closingRow(w->grdItem()), 3) << "the statement lists the internet line";
    showTab(w, 1);
    const auto stored = [] {
        return value(gBankDatabase, "SELECT Amount AS V FROM BankAccountTransaction WHERE BankAccountTransactionID=1")
            .toDouble();
    };

    // Every write of the save fails in turn until one goes through.
    typeCell(grid, 2, kColDebit, "90");
    EXPECT_TRUE(w->RecordChanged()) << "Enter on the line changed it";
    int n = 1;
    for (; n < 60; ++n) {
        gBankDatabase->SetFailOnNthWrite(n);
        boxes.answer(AnswerOK);
        clickAt(w->cmdSave(), w->cmdSave()->rect().center());
        settle();
        gBankDatabase->SetFailOnNthWrite(0);
        if (status() == "Record saved.")
            break;
        EXPECT_EQ(status(), "Record not saved.") << "write " << n;
        EXPECT_EQ(stored(), -86.37) << "write " << n;
        EXPECT_EQ(vb::Val(grid->TextMatrix(2, kColDebit).remove(QRegularExpression("[^0-9.]"))), 90.0) << "write " << n;
    }
    EXPECT_GT(n, 1);
    EXPECT_EQ(stored(), -90.0) << "Update, OK";
    EXPECT_EQ(count(gBankDatabase, "StatementAccountTransaction WHERE BankAccountTransactionID=1"), 1);

    typeCell(grid, 2, kColDebit, "91.5");
    ASSERT_TRUE(w->RecordChanged());
    boxes.clear();
    boxes.answer(AnswerYes);
    clickAt(w->cmdRefresh(), w->cmdRefresh()->rect().center());
    settle();
    EXPECT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(stored(), -91.5) << "Refresh, Yes";
    EXPECT_EQ(value(gBankDatabase, "SELECT Amount AS V FROM BankAccountTransaction WHERE BankAccountTransactionID=2")
                  .toDouble(),
              -10.0);
    EXPECT_EQ(transactions(), 2);
    saveGrab(w, "bank-checked-in-line-typed-over");
}

} // namespace
} // namespace cw::test
