// The bank window opened on its register: accounts chosen, long registers, lines stored once and
// nothing at all when a write fails, due repeats, printing and the ledger account it posts to.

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

TEST_F(BankWindowTest, OpenBankAccountShowsTheRegisterWithSignedBalances)
{
    exec("UPDATE BankAccount SET OpeningBalance=-40 WHERE BankAccountID=1");
    addTransaction(1, "2025-01-03", -15, "Groceries");
    addTransaction(2, "2025-01-05", 100, "Salary");
    frmBankAccount* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), "Everyday Account - Bank Account");
    // Every caption of the details tab shows whole.
    for (QLabel* label : w->sstDetails()->widget(0)->findChildren<QLabel*>()) {
        if (!label->text().isEmpty())
            EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
    }
    saveGrab(w, "bank-details");
    showTab(w, 1);
    ctlEditGrid* grid = w->grdBATrans();
    EXPECT_EQ(grid->TextMatrix(1, kColDescription), "Opening Balance");
    EXPECT_EQ(grid->TextMatrix(1, kColBalance), balance(40, "DR"));
    EXPECT_EQ(grid->TextMatrix(2, kColBalance), balance(55, "DR"));
    EXPECT_EQ(grid->TextMatrix(3, kColBalance), balance(45, "CR"));
    EXPECT_EQ(grid->TextMatrix(4, kColBalance), balance(45, "CR"));
    EXPECT_EQ(grid->TextMatrix(4, kColDate), vb::ShortDateText(QDate(2025, 1, 31)));   // the last day of the first period

    // An overdrawn opening read back from its own text stays a debit, however often it is shown.
    w->cmdRefresh()->click();
    w->cmdRefresh()->click();
    settle();
    EXPECT_EQ(grid->TextMatrix(1, kColBalance), balance(40, "DR"));
    EXPECT_EQ(grid->TextMatrix(3, kColBalance), balance(45, "CR"));
    // The register sized to its rows keeps the closing line above its horizontal scroll bar.
    ctlFlexGrid* cells = grid->Grid();
    const QRect closing = cells->cellRect(4, kColDescription);
    const QRect area(cells->viewport()->mapTo(cells, QPoint(0, 0)), cells->viewport()->size());
    // (the cell's rectangle takes in the grid line under it, which may fall on the bar's edge)
    EXPECT_GE(area.bottom(), closing.bottom() - 1) << "the closing line is cut by the scroll bar";
    saveGrab(w, "bank-current");
}

// Another account chosen while the register is shown: the register holds that account's lines
// only, with its balances, and the line current before (a line of the account shown before) never
// reaches the new account's work table; chosen back, the first account shows its own again.
TEST_F(BankWindowTest, ChoosingAnotherAccountOnTheCurrentTabShowsItsOwnLines)
{
    addTwoAccounts();
    frmBankAccount* w = open();
    ASSERT_NE(w, nullptr);
    showTab(w, 1);
    ctlEditGrid* grid = w->grdBATrans();
    ASSERT_EQ(grid->TextMatrix(3, kColDescription), "Salary");
    moveTo(grid, 3);

    choose(w, "Savings");
    EXPECT_EQ(grid->TextMatrix(1, kColBalance), balance(10, "CR"));
    EXPECT_EQ(grid->TextMatrix(2, kColDescription), "Interest");
    EXPECT_EQ(grid->TextMatrix(2, kColBalance), balance(15, "CR"));
    EXPECT_EQ(closingRow(grid), 3);
    EXPECT_EQ(grid->TextMatrix(3, kColBalance), balance(15, "CR"));
    EXPECT_EQ(count(gBankDatabase, "BankTransactionBuffer WHERE BankAccountTransactionID IN (1, 2)"), 0);
    EXPECT_EQ(transactions(2), 1);
    saveGrab(w, "bank-current-other-account");

    choose(w, "Everyday Account");
    EXPECT_EQ(grid->TextMatrix(2, kColDescription), "Groceries");
    EXPECT_EQ(grid->TextMatrix(3, kColDescription), "Salary");
    EXPECT_EQ(grid->TextMatrix(3, kColBalance), balance(85, "CR"));
    EXPECT_EQ(closingRow(grid), 4);
    EXPECT_EQ(count(gBankDatabase, "BankTransactionBuffer WHERE BankAccountTransactionID=3"), 0);
}

// An account chosen while another tab shows: the register is built and filled when the Current
// tab shows it, with that account's own lines and balances; until then it holds no line of the
// account shown before, and a save from the other tab writes the account and loses no line.
TEST_F(BankWindowTest, AnAccountChosenBehindAnotherTabShowsItsOwnLinesOnTheCurrentTab)
{
    addTwoAccounts();
    frmBankAccount* w = open();
    ASSERT_NE(w, nullptr);
    struct Case { const char* name; int tab; };
    const Case cases[] = {{"details", 0}, {"statement", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        choose(w, "Everyday Account");
        showTab(w, 1);
        ctlEditGrid* grid = w->grdBATrans();
        ASSERT_EQ(grid->TextMatrix(3, kColDescription), "Salary");
        showTab(w, c.tab);
        choose(w, "Savings");
        EXPECT_EQ(closingRow(grid), -1) << "the register kept lines of the account shown before";
        if (c.tab == 0) {   // (the statement tab's button reconciles)
            w->txtDescription()->setPlainText(QStringLiteral("Saved behind the register"));
            w->cmdSave()->click();
            settle();
            EXPECT_EQ(value(gBankDatabase, "SELECT Description AS V FROM BankAccount WHERE BankAccountID=2").toString(),
                      QStringLiteral("Saved behind the register"));
        }
        EXPECT_EQ(transactions(1), 2);
        EXPECT_EQ(transactions(2), 1);

        showTab(w, 1);
        EXPECT_EQ(grid->TextMatrix(1, kColBalance), balance(10, "CR"));
        EXPECT_EQ(grid->TextMatrix(2, kColDescription), "Interest");
        EXPECT_EQ(grid->TextMatrix(2, kColBalance), balance(15, "CR"));
        EXPECT_EQ(closingRow(grid), 3);
        EXPECT_EQ(count(gBankDatabase, "BankTransactionBuffer WHERE BankAccountTransactionID IN (1, 2)"), 0);
        saveGrab(w, QStringLiteral("bank-current-chosen-on-%1").arg(c.name));
    }
}

// A register longer than a window shows: its first lines show at once under the opening line and
// the rest follow from the event loop, the running balance carried on from part to part. Whatever
// a user does at the register meanwhile finds every line there, and a save loses or doubles none.
TEST_F(BankWindowTest, ALongRegisterShowsItsFirstLinesAtOnceAndTheRestWithoutLosingOne)
{
    addTwoAccounts();
    constexpr int kMore = 300;   // keys 101 .. 400: -1.00 and 3.00 in turn
    {
        Transaction transaction({gBankDatabase});
        for (int i = 1; i <= kMore; ++i)
            addTransaction(100 + i, QDate(2025, 1, 6).addDays(i % 20).toString(Qt::ISODate), i % 2 ? -1 : 3,
                           QStringLiteral("Line %1").arg(i));
        ASSERT_TRUE(transaction.commit());
    }
    const int lines = kMore + 2;
    const int closing = lines + 2;
    frmBankAccount* w = open();
    ASSERT_NE(w, nullptr);
    ctlEditGrid* grid = w->grdBATrans();
    const auto expectWhole = [&] {
        ASSERT_EQ(closingRow(grid), closing);
        EXPECT_EQ(grid->TextMatrix(closing, kColBalance), balance(385, "CR"));
        QSet<qint32> keys;
        for (int r = 2; r < closing; ++r)
            keys.insert(grid->RowData(r));
        EXPECT_EQ(keys.size(), lines);
        EXPECT_FALSE(keys.contains(0));
        EXPECT_EQ(count(gBankDatabase, "BankTransactionBuffer"), lines);
    };
    struct Case {
        const char* name;
        std::function<void()> act;
    };
    const Case cases[] = {
        {"left to the event loop", [&] { settleRegister(w); }},
        {"a key on the register", [&] { QTest::keyClick(grid->Grid(), Qt::Key_Down); }},
        {"a save", [&] {
             w->txtDescription()->setPlainText(QStringLiteral("Saved while the register filled"));
             w->cmdSave()->click();
             EXPECT_EQ(status(), "Record saved.");
             EXPECT_EQ(transactions(1), lines);
             EXPECT_EQ(value(gBankDatabase, "SELECT Sum(Amount) AS V FROM BankAccountTransaction WHERE BankAccountID=1")
                           .toDouble(),
                       385.0);
             settleRegister(w);
         }},
        // (last: the register keeps the order a sort gives it; sorted, it shows its first lines
        // again at once)
        {"a sort by date", [&] {
             w->PopupSubMenuAction("grdBATrans", 16);
             settleRegister(w);
         }},
    };
    showTab(w, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        choose(w, "Savings");
        ASSERT_FALSE(w->RegisterFillPending());
        // Chosen on the Current tab, the account shows its first lines before anything else runs.
        w->cboName()->setListIndex(w->cboName()->findText("Everyday Account"));
        ASSERT_TRUE(w->RegisterFillPending());
        EXPECT_EQ(closingRow(grid), -1);
        EXPECT_EQ(grid->TextMatrix(1, kColDescription), "Opening Balance");
        if (std::string_view(c.name) != "a sort by date") {
            EXPECT_EQ(grid->TextMatrix(2, kColDescription), "Groceries");
            EXPECT_EQ(grid->TextMatrix(3, kColBalance), balance(85, "CR"));
            EXPECT_EQ(grid->TextMatrix(4, kColDescription), "Line 1");
            EXPECT_EQ(grid->TextMatrix(4, kColBalance), balance(84, "CR"));
        }
        c.act();
        expectWhole();
        if (c.name == cases[0].name)
            saveGrab(w, "bank-current-long-register");
    }
    // Sorted by date, every line is there in date order.
    for (int r = 3; r < closing; ++r)
        EXPECT_LE(vb::CDate(grid->TextMatrix(r - 1, kColDate)).date(), vb::CDate(grid->TextMatrix(r, kColDate)).date())
            << "row " << r;
}

// Three lines inserted, two typed into: each typed line is stored once across a sort and two saves,
// and the third, which shows only what the register proposed for it, is no line: the sort's refill
// leaves it out and no save stores it.
TEST_F(BankWindowTest, InsertedLinesAreStoredOnceAcrossSortsAndSaves)
{
    frmBankAccount* w = open();
    ASSERT_NE(w, nullptr);
    showTab(w, 1);
    ctlEditGrid* grid = w->grdBATrans();
    moveTo(grid, 1);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(grid->Grid(), Qt::Key_Insert);
    settle();
    ASSERT_EQ(closingRow(grid), 5);
    typeInto(grid, 2, kColDebit, "20.00");
    typeInto(grid, 3, kColDescription, "Refund");
    grid->setTextMatrix(3, kColCredit, "50");
    moveTo(grid, 4);   // line 4 is never typed into
    // Every line typed into has a key of its own, so one line's rewrite never removes the others.
    EXPECT_NE(grid->RowData(2), 0);
    EXPECT_NE(grid->RowData(2), grid->RowData(3));

    w->PopupSubMenuAction("grdBATrans", 17);   // Order by desc
    ASSERT_EQ(closingRow(grid), 4);
    w->cmdSave()->click();
    settle();
    EXPECT_EQ(status(), "Record saved.");
    EXPECT_EQ(transactions(), 2);
    w->cmdSave()->click();
    settle();
    EXPECT_EQ(transactions(), 2);
    EXPECT_EQ(count(gBankDatabase, "BankAccountTransaction WHERE BankAccountID=1 AND Amount=0"), 0);
    EXPECT_EQ(value(gBankDatabase, "SELECT Sum(Amount) AS V FROM BankAccountTransaction").toDouble(), 30.0);
}

TEST_F(BankWindowTest, AWriteFailingAnywhereInTheSaveChangesNothingAndKeepsTheGrid)
{
    frmBankAccount* w = open();
    ASSERT_NE(w, nullptr);
    showTab(w, 1);
    ctlEditGrid* grid = w->grdBATrans();
    moveTo(grid, 1);
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(grid->Grid(), Qt::Key_Insert);
    typeInto(grid, 2, kColDebit, "11");
    typeInto(grid, 3, kColDebit, "22");
    typeInto(grid, 4, kColCredit, "33");
    moveTo(grid, 2);
    const QString description = value(gBankDatabase, "SELECT Description AS V FROM BankAccount WHERE BankAccountID=1").toString();
    w->txtDescription()->setPlainText("Changed with the lines");

    // The n-th write of the save fails, for every n until a save goes through: each failure
    // leaves the account and its transactions as they were and the typed lines on screen.
    int n = 1;
    for (; n < 60; ++n) {
        gBankDatabase->SetFailOnNthWrite(n);
        w->cmdSave()->click();
        settle();
        gBankDatabase->SetFailOnNthWrite(0);
        if (status() == "Record saved.")
            break;
        EXPECT_EQ(status(), "Record not saved.") << "write " << n;
        EXPECT_EQ(transactions(), 0) << "write " << n;
        EXPECT_EQ(value(gBankDatabase, "SELECT Description AS V FROM BankAccount WHERE BankAccountID=1").toString(),
                  description)
            << "write " << n;
        ASSERT_EQ(closingRow(grid), 5) << "write " << n;
        EXPECT_EQ(grid->TextMatrix(3, kColDebit), "22.00") << "write " << n;
    }
    EXPECT_GT(n, 3);
    EXPECT_EQ(transactions(), 3);
    EXPECT_EQ(value(gBankDatabase, "SELECT Sum(Amount) AS V FROM BankAccountTransaction").toDouble(), 0.0);
}

TEST_F(BankWindowTest, ANewAccountFailingToSaveLeavesNoTrace)
{
    frmBankAccount* w = open();
    ASSERT_NE(w, nullptr);
    w->cmdNew()->click();
    settle();
    typeText(w->cboName(), "Holiday Fund");
    typeText(w->cboAccountNumber(), "HF-1");
    typeText(w->cboBank(), "Seaside Savings Bank");
    w->cboGLAccounts()->setListIndex(0);
    const int banks = count(gBankDatabase, "Bank");
    const int links = count(gLedgerDatabase, "GLAccountToBankAccount");

    int n = 1;
    for (; n < 60; ++n) {
        gBankDatabase->SetFailOnNthWrite(n);
        w->cmdSave()->click();
        settle();
        gBankDatabase->SetFailOnNthWrite(0);
        if (status() == "Record saved.")
            break;
        EXPECT_EQ(status(), "Record not saved.") << "write " << n;
        EXPECT_EQ(count(gBankDatabase, "BankAccount WHERE Name='Holiday Fund'"), 0) << "write " << n;
        EXPECT_EQ(count(gBankDatabase, "Bank"), banks) << "write " << n;
        EXPECT_EQ(count(gLedgerDatabase, "GLAccountToBankAccount"), links) << "write " << n;
        EXPECT_EQ(count(gBankDatabase, "Statement"), 1) << "write " << n;   // the everyday account's
        EXPECT_EQ(w->cboName()->findText("Holiday Fund"), -1) << "write " << n;
    }
    EXPECT_GT(n, 1);
    EXPECT_EQ(count(gBankDatabase, "BankAccount WHERE Name='Holiday Fund'"), 1);
    EXPECT_EQ(count(gLedgerDatabase, "GLAccountToBankAccount"), links + 1);
    EXPECT_GE(w->cboName()->findText("Holiday Fund"), 0);

    // The new account's statement tab shows its first statement.
    showTab(w, 4);
    ASSERT_EQ(w->tvStatement()->topLevelItemCount(), 1);
    EXPECT_EQ(count(gBankDatabase, "Statement WHERE StatementNumber=1 AND BankAccountID="
                                   "(SELECT BankAccountID FROM BankAccount WHERE Name='Holiday Fund')"),
              1);
}

TEST_F(BankWindowTest, QuotesInNamesAndNumbersAreStoredAndFoundAsTyped)
{
    frmBankAccount* w = open();
    ASSERT_NE(w, nullptr);
    w->cmdNew()->click();
    settle();
    const QString name = QStringLiteral("Joe's \"Pies\"");
    const QString number = QStringLiteral("x' or '1'='1");
    typeText(w->cboName(), name);
    typeText(w->cboAccountNumber(), number);
    typeText(w->cboBank(), "O'Brien & Sons");
    w->cmdSave()->click();
    settle();
    ASSERT_EQ(status(), "Record saved.");
    EXPECT_EQ(value(gBankDatabase, "SELECT AccountNumber AS V FROM BankAccount WHERE Name='Joe''s \"Pies\"'").toString(),
              number);
    EXPECT_EQ(count(gBankDatabase, "Bank WHERE Name='O''Brien & Sons'"), 1);

    // A second account with that number is refused as it stands, character for character.
    w->cmdNew()->click();
    settle();
    typeText(w->cboName(), "Second");
    typeText(w->cboAccountNumber(), number);
    boxes.clear();
    w->cmdSave()->click();
    settle();
    ASSERT_FALSE(boxes.shown().isEmpty());
    EXPECT_EQ(boxes.shown().front().text, "Account Number exists");
    EXPECT_EQ(count(gBankDatabase, "BankAccount WHERE Name='Second'"), 0);

    // Shown again from the list, the account reads as typed.
    w->cboName()->setListIndex(w->cboName()->findText(name));
    settle();
    EXPECT_EQ(w->cboAccountNumber()->currentText(), number);
    EXPECT_EQ(w->cboBank()->currentText(), "O'Brien & Sons");
}

TEST_F(BankWindowTest, DueRepeatsAppearInTheRegister)
{
    ASSERT_TRUE(exec("INSERT INTO RepeatBKAccTransaction (BankAccountTransactionID, Description, BankAccountID, PayByID, "
                     "Amount, StartDate, NextProcessDate, PeriodTypeID) VALUES (1, 'Gym', 1, 5, -12, #2024-12-30#, "
                     "#2025-01-06#, 5)"));
    // The window shows its account first; the catch-up comes with the next step, after the paint,
    // and the register on screen then gains the rows. The window's own timer is held so that the
    // test takes the steps.
    QObject hold;
    QObject::connect(&WindowRegistry::instance(), &WindowRegistry::formOpened, &hold, [](const QString&, QWidget* window) {
        if (auto* record = qobject_cast<frmRecordFrame*>(window))
            record->timTrigger()->stop();
    });
    frmBankAccount* w = openByCommand<frmBankAccount>(1, 16, 1);
    ASSERT_NE(w, nullptr);
    showTab(w, 1);
    ctlEditGrid* grid = w->grdBATrans();
    EXPECT_EQ(closingRow(grid), 2) << "nothing caught up before the window showed";
    w->RunTriggerIfPending(2);
    settle();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the busy pointer goes with the catch-up";
    ASSERT_EQ(closingRow(grid), 4);
    EXPECT_EQ(grid->TextMatrix(2, kColDate), vb::ShortDateText(QDate(2025, 1, 6)));
    EXPECT_EQ(grid->TextMatrix(3, kColDate), vb::ShortDateText(QDate(2025, 1, 13)));
    EXPECT_EQ(grid->TextMatrix(3, kColDescription), "Gym");
    EXPECT_EQ(grid->TextMatrix(3, kColDebit), "12.00");
}

TEST_F(BankWindowTest, TheLedgerAccountListOffersTheBankClassPostingAccountsOnly)
{
    // Beside the shipped chart: a bank-class posting account, a bank-class heading, an expense.
    for (const char* row : {"900, 'Holiday Cash', '', '1010', 0, 4", "901, 'Bank Accounts', '', '1001', 1, 4",
                            "902, 'Garden', '', '6900', 0, 2"})
        ASSERT_TRUE(gLedgerDatabase->Execute(QStringLiteral("INSERT INTO GLAccount (GLAccountID, Name, Description, GLAccountNumber, "
                                                            "GLAccountTypeID, GLAccountClassID) VALUES (%1)")
                                                 .arg(QLatin1String(row))));
    frmBankAccount* w = open();
    ASSERT_NE(w, nullptr);
    QStringList offered;
    for (int i = 0; i < w->cboGLAccounts()->count(); ++i)
        offered << w->cboGLAccounts()->itemText(i);
    EXPECT_EQ(offered, QStringList({"Everyday Account", "Holiday Cash"}));
}


TEST_F(BankWindowTest, PrintPrintsTheFocusedGridOrNothing)
{
    QTemporaryDir folder;
    ScriptedPrinting printer(folder.path());
    addTransaction(1, "2025-01-03", -20, "Rent");
    frmBankAccount* w = open();
    ASSERT_NE(w, nullptr);
    w->txtDescription()->setFocus();
    QMetaObject::invokeMethod(w, "FormPrint");
    EXPECT_TRUE(printer.files().isEmpty()) << "a focused text box prints nothing";

    showTab(w, 1);
    w->grdBATrans()->setFocus();
    settle();
    QMetaObject::invokeMethod(w, "FormPrint");
    ASSERT_EQ(printer.files().size(), 1);
    EXPECT_EQ(ScriptedPrinting::pageCount(printer.files()[0]), 1);

    printer.setPrinterInstalled(false);
    QMetaObject::invokeMethod(w, "FormPrint");
    EXPECT_EQ(printer.files().size(), 1) << "no printer, no job";
}

// Ctrl+P on a long register prints every line over as many pages as they need, the header row on
// each page, from the opening to the closing line; not the lines in view with the cell editor
// drawn in. What is typed in the open cell and not yet entered is not printed.
TEST_F(BankWindowTest, CtrlPPrintsTheWholeRegisterWithItsHeaderOnEachPage)
{
    QTemporaryDir folder;
    ScriptedPrinting printer(folder.path());
    for (int n = 1; n <= 250; ++n)
        addTransaction(n, QDate(2025, 1, 1).addDays(n / 3).toString(Qt::ISODate), -n, QStringLiteral("Payee %1").arg(n, 3, 10, QLatin1Char('0')));
    frmBankAccount* w = open();
    ASSERT_NE(w, nullptr);
    showTab(w, 1);
    settleRegister(w);
    activate(w);
    ctlEditGrid* grid = w->grdBATrans();
    ASSERT_EQ(closingRow(grid), 252);
    clickCell(grid, 5, kColDescription);
    QTest::keyClicks(QApplication::focusWidget(), "Half typed");
    settle();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
    settle();

    ASSERT_EQ(printer.files().size(), 1);
    const QStringList pages = ScriptedPrinting::pageTexts(printer.files()[0]);
    ASSERT_GE(pages.size(), 3) << "pdftotext read nothing (scripts/deps installs it), or the register did not page";
    EXPECT_EQ(ScriptedPrinting::pageCount(printer.files()[0]), pages.size());
    for (const QString& page : pages)
        EXPECT_TRUE(page.contains("Description") && page.contains("Balance")) << "a page without the header row";
    const QString all = pages.join('\n');
    EXPECT_TRUE(pages.front().contains("Opening Balance"));
    EXPECT_TRUE(all.contains("Payee 001") && all.contains("Payee 125") && all.contains("Payee 250"));
    EXPECT_TRUE(pages.back().contains(grid->TextMatrix(252, kColDescription).trimmed()));
    EXPECT_FALSE(all.contains("Half typed")) << "the open cell's typing was printed";
    EXPECT_EQ(transactions(), 250);
}

TEST_F(BankWindowTest, TheLedgerAccountLabelOpensTheLedgerWindowOnTheChosenAccount)
{
    ASSERT_TRUE(gGeneralLedgerEnabled);
    frmBankAccount* w = open();
    ASSERT_NE(w, nullptr);
    QLabel* label = w->findChild<QLabel*>(QStringLiteral("Label3_9"));
    ASSERT_NE(label, nullptr);
    ASSERT_TRUE(label->isEnabled());
    w->cboGLAccounts()->setListIndex(0);
    const QString chosen = w->cboGLAccounts()->itemText(0);
    QTest::mouseClick(label, Qt::LeftButton);
    settle();
    auto* ledger = qobject_cast<frmGLAccount*>(WindowRegistry::instance().findForm(QStringLiteral("frmGLAccount")));
    ASSERT_NE(ledger, nullptr);
    EXPECT_EQ(ledger->cboName()->currentText(), chosen);
}

} // namespace
} // namespace cw::test
