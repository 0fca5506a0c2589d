#include "tests/windows/WindowTest.h"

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

constexpr int kColDate = 1, kColDescription = 2, kColDebit = 4, kColCredit = 5, kColBalance = 6;

// A balance cell: the currency text of the amount and its mark.
QString balance(double amount, const char* mark)
{
    // The mark follows a digit straight away and stands apart from a currency sign that ends the
    // amount ("$315.00DR", "315,00 € DR").
    const QString money = vb::CurrencyText(amount);
    return money + (money.back().isDigit() ? QString() : QStringLiteral(" ")) + QString::fromLatin1(mark);
}

// The calendar and the calculator as the bank window calls them: the box each was opened for.
class FieldHelperDouble : public QWidget {
    Q_OBJECT
public:
    Q_INVOKABLE void UseCalendar(QObject* box) { used << "calendar:" + box->objectName(); }
    Q_INVOKABLE void UseCalculator(QObject* box, const QString&, double, double, int)
    {
        used << "calculator:" + box->objectName();
    }
    QStringList used;
};

class BankWindowTest : public WindowTest {
protected:
    void beforeMainWindow() override
    {
        // The shipped everyday account opens on 1 January 2025 with nothing in it.
        exec("UPDATE BankAccount SET OpeningDate=#2025-01-01#, OpeningBalance=0 WHERE BankAccountID=1");
    }

    static bool exec(const QString& sql) { return gBankDatabase->Execute(sql); }

    static QVariant value(clsDatabase* db, const QString& sql)
    {
        clsqryGeneral q;
        q.SetDatabase(db);
        return q.ExecuteSQL(sql) ? q.GetValue(QStringLiteral("V")) : QVariant();
    }
    static int count(clsDatabase* db, const QString& from)
    {
        return value(db, QStringLiteral("SELECT Count(*) AS V FROM ") + from).toInt();
    }
    static int transactions(qint32 account = 1)
    {
        return count(gBankDatabase, QStringLiteral("BankAccountTransaction WHERE BankAccountID=%1").arg(account));
    }

    // A stored transaction of the everyday account.
    static void addTransaction(int id, const QString& date, double amount, const QString& description)
    {
        ASSERT_TRUE(exec(QStringLiteral("INSERT INTO BankAccountTransaction (BankAccountTransactionID, BankAccountID, "
                                        "Description, PayByID, Amount, TransactionDate, PeriodTypeID, Source) VALUES "
                                        "(%1, 1, '%2', 2, %3, #%4#, 6, 'frmBankAccount')")
                             .arg(id)
                             .arg(description)
                             .arg(amount)
                             .arg(date)));
    }

    // The everyday account's groceries (-15, key 1) and salary (100, key 2), and a second account,
    // "Savings": 10.00 on 1 January 2025 and an interest credit of 5.00 (key 3).
    static void addTwoAccounts()
    {
        addTransaction(1, "2025-01-03", -15, "Groceries");
        addTransaction(2, "2025-01-05", 100, "Salary");
        ASSERT_TRUE(exec("INSERT INTO BankAccount (BankAccountID, Name, AccountNumber, OpeningBalance, OpeningDate) "
                         "VALUES (2, 'Savings', '22-2', 10, #2025-01-01#)"));
        ASSERT_TRUE(exec("INSERT INTO BankAccountTransaction (BankAccountTransactionID, BankAccountID, Description, "
                         "PayByID, Amount, TransactionDate, PeriodTypeID, Source) VALUES (3, 2, 'Interest', 2, 5, "
                         "#2025-01-10#, 6, 'frmBankAccount')"));
    }

    // Open > Bank Account, loaded as its first ticks would load it.
    frmBankAccount* open() { return openByCommand<frmBankAccount>(1, 16); }

    // Typed into an editable box as a user types, replacing what it held.
    static void typeText(QComboBox* box, const QString& text)
    {
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), text);
        settle();
    }

    // The account of that name chosen in the name list, as a user picks it.
    static void choose(frmBankAccount* w, const QString& name)
    {
        w->cboName()->setListIndex(w->cboName()->findText(name));
        settle();
    }

    // The event loop turned until a long register's fill is done.
    static void settleRegister(frmBankAccount* w)
    {
        for (int i = 0; i < 100 && w->RegisterFillPending(); ++i)
            settle();
        EXPECT_FALSE(w->RegisterFillPending());
    }

    static void showTab(frmBankAccount* w, int tab)
    {
        w->sstDetails()->setCurrentIndex(tab);
        settle();
    }

    // A user leaving a line: the grid's current row moves to another one.
    static void moveTo(ctlEditGrid* grid, int row)
    {
        grid->setRow(row);
        settle();
    }

    // The register's lines `rows` marked with Space, as a user picks them, and checked in by the
    // Save button.
    static void checkIn(frmBankAccount* w, std::initializer_list<int> rows)
    {
        ctlEditGrid* grid = w->grdBATrans();
        for (int row : rows) {
            moveTo(grid, row);
            QTest::keyClick(grid->Grid(), Qt::Key_Space);
        }
        settle();
        ASSERT_EQ(w->cmdSave()->text(), "&Check In");
        w->cmdSave()->click();
        settle();
    }

    // The text entered into the cell as a person's entry, as a helper window enters one.
    static void typeInto(ctlEditGrid* grid, int row, int col, const QString& text)
    {
        moveTo(grid, row);
        grid->TakeEnteredText(row, col, text);
    }

    static int closingRow(const ctlEditGrid* grid)
    {
        for (int r = 1; r < grid->Rows(); ++r)
            if (grid->TextMatrix(r, 8) == QLatin1String("9999999"))
                return r;
        return -1;
    }

    QString status() { return main().statusMessage(); }

    ScriptedClock clock{QDate(2025, 1, 15)};
};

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

// A double click on a terms box opens what a click on its label opens.
TEST_F(BankWindowTest, ADoubleClickOnATermsBoxOpensTheCalendarOrCalculatorOfItsLabel)
{
    auto* helper = new FieldHelperDouble;
    for (const char* form : {"frmCalendar", "frmCalculator"})
        WindowRegistry::instance().registerForm(form, [helper] { return helper; });
    frmBankAccount* w = open();
    ASSERT_NE(w, nullptr);
    const auto numberBox = [w](const char* name) {
        auto* box = w->findChild<ctlNumericText*>(QString::fromLatin1(name));
        EXPECT_NE(box, nullptr) << name;
        return box ? static_cast<QWidget*>(box->textBox()) : static_cast<QWidget*>(w);
    };
    struct Case {
        const char* name;
        QWidget* box;
        QStringList opened;
    };
    const Case cases[] = {
        {"opening date", w->txtOpeningDate(), {"calendar:txtOpeningDate"}},
        {"opening balance", numberBox("ctlOpeningBal"), {"calculator:ctlOpeningBal"}},
        {"account fee", numberBox("ctlBankFee"), {"calculator:ctlBankFee"}},
        {"interest rate", numberBox("ctlInterestRate"), {"calculator:ctlInterestRate"}},
    };
    ASSERT_EQ(w->tvStatement()->topLevelItemCount(), 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        helper->used.clear();
        QTest::mouseDClick(c.box, Qt::LeftButton);
        settle();
        EXPECT_EQ(helper->used, c.opened);
    }
}

// The terms are typed as the user's locale writes figures and stored as those numbers: read with a
// point as the only decimal mark, German "3,75" was stored as 3 while "Record saved." showed.
TEST_F(BankWindowTest, TermsTypedInTheUsersLocaleAreStoredAsTyped)
{
    struct Case { const char* name; QLocale locale; QString opening, fee, rate; };
    const Case cases[] = {
        {"German", QLocale(QLocale::German, QLocale::Germany), "12,50", "3,75", "2,5"},
        {"English", QLocale(QLocale::English, QLocale::UnitedStates), "12.50", "3.75", "2.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LocaleScope scope(c.locale);
        frmBankAccount* w = open();
        ASSERT_NE(w, nullptr);
        w->cmdNew()->click();
        settle();
        const QString name = QStringLiteral("Terms ") + QString::fromLatin1(c.name);
        typeText(w->cboName(), name);
        typeText(w->cboAccountNumber(), QStringLiteral("55-") + QString::fromLatin1(c.name));
        const QList<std::pair<const char*, QString>> typed{{"ctlOpeningBal", c.opening}, {"ctlBankFee", c.fee}, {"ctlInterestRate", c.rate}};
        for (const auto& [box, text] : typed) {
            auto* number = w->findChild<ctlNumericText*>(QString::fromLatin1(box));
            ASSERT_NE(number, nullptr) << box;
            clickAt(number->textBox(), number->textBox()->rect().center());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(QApplication::focusWidget(), text);
            settle();
            EXPECT_EQ(number->Text(), text) << box;
        }
        w->cmdSave()->click();
        settle();
        EXPECT_EQ(status(), "Record saved.");
        const QString where = QStringLiteral(" FROM BankAccount WHERE Name='%1'").arg(name);
        EXPECT_DOUBLE_EQ(value(gBankDatabase, "SELECT OpeningBalance AS V" + where).toDouble(), 12.5);
        EXPECT_DOUBLE_EQ(value(gBankDatabase, "SELECT AccountFee AS V" + where).toDouble(), 3.75);
        EXPECT_DOUBLE_EQ(value(gBankDatabase, "SELECT InterestRate AS V" + where).toDouble(), 2.5);
        saveGrab(w, QStringLiteral("bank-terms-") + c.locale.name());

        // A new register line's empty debit is a zero in the same locale as every other amount.
        showTab(w, 1);
        settleRegister(w);
        w->grdBATrans()->setRow(1);
        w->HandleRegisterKey(45, 0);
        settle();
        EXPECT_EQ(w->grdBATrans()->TextMatrix(2, kColDebit), vb::Format(0.0, QStringLiteral("0.00")));
        EXPECT_EQ(w->grdBATrans()->TextMatrix(2, kColDebit), c.locale.name() == "de_DE" ? "0,00" : "0.00");
        w->setRecordChanged(false);
        qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
        settle();
    }
}

// A term the account holds with more places than its box shows (a fee of 3.755 shows as 3.76) is
// not rewritten by a save of something else; typed over, it is stored as typed.
TEST_F(BankWindowTest, ATermLeftAsShownKeepsItsStoredValue)
{
    exec("UPDATE BankAccount SET AccountFee=3.755, InterestRate=2.125 WHERE BankAccountID=1");
    for (const char* locale : {"en_US", "de_DE"}) {
        SCOPED_TRACE(locale);
        const LocaleScope scope{QLocale(QLatin1String(locale))};
        frmBankAccount* w = open();
        ASSERT_NE(w, nullptr);
        activate(w);
        clickAt(w->txtDescription()->viewport(), QPoint(10, 10));
        QTest::keyClicks(QApplication::focusWidget(), "x");
        settle();
        boxes.answer(AnswerOK);
        clickAt(w->cmdSave(), w->cmdSave()->rect().center());
        settle();
        EXPECT_FALSE(w->cmdSave()->isEnabled()) << "saved";
        EXPECT_DOUBLE_EQ(value(gBankDatabase, "SELECT AccountFee AS V FROM BankAccount WHERE BankAccountID=1").toDouble(), 3.755);
        EXPECT_DOUBLE_EQ(value(gBankDatabase, "SELECT InterestRate AS V FROM BankAccount WHERE BankAccountID=1").toDouble(), 2.125);
        qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
        settle();
    }
    frmBankAccount* w = open();
    ASSERT_NE(w, nullptr);
    auto* fee = w->findChild<ctlNumericText*>(QStringLiteral("ctlBankFee"));
    ASSERT_NE(fee, nullptr);
    clickAt(fee->textBox(), fee->textBox()->rect().center());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), "3.8");
    settle();
    boxes.answer(AnswerOK);
    clickAt(w->cmdSave(), w->cmdSave()->rect().center());
    settle();
    EXPECT_DOUBLE_EQ(value(gBankDatabase, "SELECT AccountFee AS V FROM BankAccount WHERE BankAccountID=1").toDouble(), 3.8);
    EXPECT_DOUBLE_EQ(value(gBankDatabase, "SELECT InterestRate AS V FROM BankAccount WHERE BankAccountID=1").toDouble(), 2.125);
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

// Leaving the type or the period box with no entry chosen chooses one, and a save never stores a
// type or a period that names no row.
TEST_F(BankWindowTest, LeavingTypeOrPeriodWithoutAChoiceChoosesTheirFallbackEntry)
{
    frmBankAccount* w = open();
    ASSERT_NE(w, nullptr);
    w->cboAccountType()->setListIndex(-1);
    w->cboStatementPeriod()->setListIndex(-1);
    w->cboAccountType()->setFocus();
    settle();
    w->cboStatementPeriod()->setFocus();
    settle();
    EXPECT_EQ(w->cboAccountType()->ListIndex(), 1);
    w->txtDescription()->setFocus();
    settle();
    EXPECT_EQ(w->cboStatementPeriod()->ListIndex(), 3);

    // A new account saved without ever touching the two boxes.
    w->cmdNew()->click();
    settle();
    w->cboStatementPeriod()->setListIndex(-1);
    typeText(w->cboName(), "Holiday Fund");
    typeText(w->cboAccountNumber(), "12-345");
    w->cboAccountType()->setListIndex(-1);
    w->cmdSave()->click();
    settle();
    const QVariant period = value(gBankDatabase, "SELECT StatementPeriodID AS V FROM BankAccount WHERE Name='Holiday Fund'");
    ASSERT_TRUE(period.isValid()) << "the account was not stored";
    EXPECT_EQ(period.toInt(), w->cboStatementPeriod()->ItemData(3));
    EXPECT_NE(period.toInt(), 0);
    EXPECT_EQ(value(gBankDatabase, "SELECT AccountTypeID AS V FROM BankAccount WHERE Name='Holiday Fund'").toInt(),
              w->cboAccountType()->ItemData(1));
}

// Choosing a type renames an account whose name holds a type's name, at its start too.
TEST_F(BankWindowTest, ChoosingAnAccountTypeRenamesTheTypeInTheAccountName)
{
    frmBankAccount* w = open();
    ASSERT_NE(w, nullptr);
    w->cmdNew()->click();
    settle();
    const auto choose = [w](const QString& type) {
        w->cboAccountType()->setListIndex(w->cboAccountType()->findText(type));
        settle();
    };
    typeText(w->cboName(), "Savings Account of Joe");
    choose("Term Deposit");
    EXPECT_EQ(w->cboName()->currentText(), "Term Deposit");
    typeText(w->cboName(), "Joe's Cash");
    choose("Credit Card");
    EXPECT_EQ(w->cboName()->currentText(), "Joe's Credit Card");
    typeText(w->cboName(), "Holiday Fund");
    choose("Cash");
    EXPECT_EQ(w->cboName()->currentText(), "Holiday Fund");
    EXPECT_TRUE(w->cmdSave()->isEnabled());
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

// A blank account number, or a new account's number that another account has, is refused on
// every road to a save, not only by the Save button: the box names it and no row changes.
TEST_F(BankWindowTest, EveryWayToASaveChecksTheAccountNumber)
{
    addTwoAccounts();
    constexpr int kOk = 1, kYes = 6;
    struct Road {
        const char* name;
        bool newAccount;                // a new account numbered as Savings is; else account 1 blanked
        int answer;                     // the question the road asks before the check
        std::function<void(frmBankAccount*)> take;
        const char* problem;
    };
    const Road roads[] = {
        {"scrolling away, Yes", false, kYes, [](frmBankAccount* w) { w->sclRecordMove()->setValue(2); },
         "Account Number is blank"},
        {"Refresh, Yes", false, kYes, [](frmBankAccount* w) { w->cmdRefresh()->click(); }, "Account Number is blank"},
        {"closing, Yes", false, kYes, [](frmBankAccount* w) { w->parentWidget()->close(); }, "Account Number is blank"},
        {"the Save button", false, -1, [](frmBankAccount* w) { w->cmdSave()->click(); }, "Account Number is blank"},
        {"a new account, scrolling away, Yes", true, kYes, [](frmBankAccount* w) { w->sclRecordMove()->setValue(1); },
         "Account Number exists"},
        {"a new account, the Save button", true, -1, [](frmBankAccount* w) { w->cmdSave()->click(); },
         "Account Number exists"},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        frmBankAccount* w = open();
        ASSERT_NE(w, nullptr);
        if (road.newAccount) {
            w->cmdNew()->click();
            settle();
            typeText(w->cboName(), "Holiday Fund");
            typeText(w->cboAccountNumber(), "22-2");
        } else {
            ASSERT_EQ(w->cboName()->currentText(), "Everyday Account");
            w->cboAccountNumber()->lineEdit()->selectAll();
            QTest::keyClick(w->cboAccountNumber()->lineEdit(), Qt::Key_Backspace);
        }
        w->txtDescription()->setFocus();
        w->txtDescription()->moveCursor(QTextCursor::End);
        QTest::keyClicks(w->txtDescription(), "Edited");
        settle();
        ASSERT_TRUE(w->RecordChanged());
        boxes.clear();
        if (road.answer > 0)
            boxes.answer(MsgAnswer(road.answer));
        road.take(w);
        settle();
        ASSERT_FALSE(boxes.shown().isEmpty());
        EXPECT_EQ(boxes.shown().back().title, "Invalid Account Number");
        EXPECT_EQ(boxes.shown().back().text, road.problem);
        EXPECT_EQ(count(gBankDatabase, "BankAccount WHERE Name='Holiday Fund'"), 0);
        EXPECT_EQ(count(gBankDatabase, "BankAccount WHERE AccountNumber='1' AND Description='Household everyday account'"), 1)
            << "the shown account keeps its stored number and description";
        EXPECT_TRUE(w->isVisible()) << "the window stays with what the user typed";
        EXPECT_TRUE(w->txtDescription()->toPlainText().endsWith("Edited"));
        EXPECT_EQ(w->cboName()->currentText(), road.newAccount ? "Holiday Fund" : "Everyday Account");
        // The user gives up on the edits.
        w->setRecordChanged(false);
        w->parentWidget()->close();
        settle();
    }
}

// A typed name that no account has: Yes to renaming the shown account stores every field with the
// new name; Yes to adding it stores nothing before Save; No starts a new account under it, and
// closing asks before that name is dropped.
TEST_F(BankWindowTest, TypedNamesRenameTheWholeAccountOrWaitForSave)
{
    constexpr int kYes = 6, kNo = 7, kCancel = 2;
    const qint32 link = mduCartwise::GetDefaultID("Everyday Account Link");
    ASSERT_NE(link, 0);
    frmBankAccount* w = open();
    ASSERT_NE(w, nullptr);
    w->txtDescription()->setFocus();
    w->txtDescription()->moveCursor(QTextCursor::End);
    QTest::keyClicks(w->txtDescription(), " and more");
    boxes.answer(kYes);
    typeText(w->cboName(), "Household Account");
    QTest::keyClick(w->cboName()->lineEdit(), Qt::Key_Return);
    settle();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].title, "Rename Dialog");
    EXPECT_EQ(value(gBankDatabase, "SELECT Description AS V FROM BankAccount WHERE Name='Household Account'").toString(),
              "Household everyday account and more");
    EXPECT_EQ(count(gBankDatabase, "BankAccount"), 1);
    EXPECT_FALSE(w->RecordChanged());
    EXPECT_EQ(mduCartwise::GetDefaultID("Household Account Link"), link) << "the statement postings find it still";
    EXPECT_EQ(mduCartwise::GetDefaultID("Everyday Account Link"), 0);

    // New, then Clear: no account shown and Save reads Update, so a typed name asks to be added.
    w->cmdNew()->click();
    w->cmdNew()->click();
    settle();
    ASSERT_EQ(w->sclRecordMove()->value(), 0);
    boxes.clear();
    boxes.answer(kYes);
    typeText(w->cboName(), "Holiday Fund");
    QTest::keyClick(w->cboName()->lineEdit(), Qt::Key_Return);
    settle();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].title, "Add New Record Dialog");
    EXPECT_EQ(count(gBankDatabase, "BankAccount"), 1) << "nothing is stored before Save";
    EXPECT_EQ(w->cmdSave()->text(), "&Add");
    typeText(w->cboAccountNumber(), "HF-1");
    boxes.answer(1);
    w->cmdSave()->click();
    settle();
    EXPECT_EQ(count(gBankDatabase, "BankAccount WHERE Name='Holiday Fund' AND AccountNumber='HF-1'"), 1);

    // No over a shown account: a new account under the typed name, the other fields cleared.
    choose(w, "Household Account");
    boxes.clear();
    boxes.answer(kNo);
    typeText(w->cboName(), "Rainy Day");
    QTest::keyClick(w->cboName()->lineEdit(), Qt::Key_Return);
    settle();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(w->cboName()->currentText(), "Rainy Day");
    EXPECT_EQ(w->txtDescription()->toPlainText(), "");
    EXPECT_EQ(w->cmdSave()->text(), "&Add");
    EXPECT_EQ(w->sclRecordMove()->value(), 0);
    EXPECT_EQ(count(gBankDatabase, "BankAccount WHERE Name='Rainy Day'"), 0);
    boxes.answer(kCancel);
    w->parentWidget()->close();
    settle();
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown()[1].title, "Save Dialog");
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(count(gBankDatabase, "BankAccount"), 2);
    w->setRecordChanged(false);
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

// The account's own row as stored: every field's name and value.
QStringList accountRow(qint32 account)
{
    std::unique_ptr<Recordset> rs;
    QStringList row;
    if (!gBankDatabase->OpenRecordSet(QStringLiteral("SELECT * FROM BankAccount WHERE BankAccountID=%1").arg(account),
                                      rs, 4))
        return row;
    for (int i = 0; i < rs->FieldCount(); ++i)
        row << rs->FieldName(i) + QLatin1Char('=') + rs->Field(i).toString();
    return row;
}

// A save of what was typed in the register writes the lines; the account's own row, notes
// included, stays as stored, whether its notes are empty or an old plain text, and whichever road
// the save takes.
TEST_F(BankWindowTest, SavingTheRegisterLeavesTheAccountsOwnRowAsStored)
{
    struct Road {
        const char* name;
        int answer;
        std::function<void(frmBankAccount*)> save;
    };
    const Road roads[] = {
        {"the Save button", -1, [this](frmBankAccount* w) { clickAt(w->cmdSave(), w->cmdSave()->rect().center()); }},
        {"Refresh, Yes", AnswerYes,
         [this](frmBankAccount* w) { clickAt(w->cmdRefresh(), w->cmdRefresh()->rect().center()); }},
    };
    for (const char* notes : {"", "Joint account, statements by post"}) {
        for (const Road& road : roads) {
            SCOPED_TRACE(std::string(road.name) + " / notes '" + notes + "'");
            ASSERT_TRUE(exec(QStringLiteral("UPDATE BankAccount SET Notes='%1' WHERE BankAccountID=1").arg(notes)));
            ASSERT_TRUE(exec("DELETE FROM BankAccountTransaction"));
            addTransaction(1, "2025-01-03", -15, "Groceries");
            const QStringList before = accountRow(1);
            ASSERT_FALSE(before.isEmpty());
            frmBankAccount* w = open();
            ASSERT_NE(w, nullptr);
            showTab(w, 1);
            ctlEditGrid* grid = w->grdBATrans();
            ASSERT_EQ(grid->TextMatrix(2, kColDescription), "Groceries");
            typeCell(grid, 2, kColDebit, "17.5");
            ASSERT_TRUE(w->RecordChanged());
            boxes.clear();
            if (road.answer >= 0)
                boxes.answer(MsgAnswer(road.answer));
            road.save(w);
            settle();
            EXPECT_EQ(value(gBankDatabase, "SELECT Amount AS V FROM BankAccountTransaction "
                                           "WHERE BankAccountTransactionID=1")
                          .toDouble(),
                      -17.5);
            EXPECT_EQ(accountRow(1), before);
            EXPECT_EQ(w->rtbNotes()->toPlainText(), QString::fromLatin1(notes));
            w->close();
            settle();
        }
    }
}

// The description holds at most what its column does.
TEST_F(BankWindowTest, TheDescriptionTakesNoMoreThanItsColumn)
{
    frmBankAccount* w = open();
    ASSERT_NE(w, nullptr);
    w->txtDescription()->clear();
    w->txtDescription()->setFocus();
    w->txtDescription()->insertPlainText(QString(300, QLatin1Char('x')));
    EXPECT_EQ(w->txtDescription()->toPlainText().size(), 255);
}

// Maximised in a large main window, the Details tab spreads over the width: the account's boxes
// widen, the terms with the conditions and the ledger account below them stand right of them;
// no two controls lie one over the other and none leaves the window.
TEST_F(BankWindowTest, TheDetailsTabFollowsTheWindowsWidth)
{
    main().resize(1600, 1000);
    settle();
    frmBankAccount* w = open();
    ASSERT_NE(w, nullptr);
    const int designWidth = w->cboName()->width();
    w->parentWidget()->showMaximized();
    settle();
    showTab(w, 0);
    EXPECT_GT(w->cboName()->width(), designWidth * 3);
    EXPECT_EQ(w->txtDescription()->width(), w->cboName()->width());

    QWidget* page = w->TabPage(0);
    const auto named = [page](const char* name) { return page->findChild<QWidget*>(QString::fromLatin1(name)); };
    const int frame2 = named("Label3_4")->x();
    for (const char* name : {"Label1_2", "txtConditions", "Label3_9", "cboGLAccounts", "lblStatementPeriod"})
        EXPECT_EQ(named(name)->x(), frame2) << name;
    EXPECT_GT(frame2, w->cboName()->geometry().right());

    QList<QWidget*> shown;
    for (QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisible())
            shown << child;
    ASSERT_GT(shown.size(), 15);
    const QRect inWindow = w->rect();
    for (int i = 0; i < shown.size(); ++i) {
        const QRect r = QRect(shown[i]->mapTo(w, QPoint(0, 0)), shown[i]->size());
        EXPECT_TRUE(inWindow.contains(r)) << shown[i]->objectName().toStdString();
        EXPECT_TRUE(page->rect().contains(shown[i]->geometry())) << shown[i]->objectName().toStdString();
        for (int j = i + 1; j < shown.size(); ++j)
            EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                << shown[i]->objectName().toStdString() << " over " << shown[j]->objectName().toStdString();
    }
    saveGrab(w, "bank-details-maximised");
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

// Every row of a table as text, for a before-and-after comparison.
QStringList tableRows(const QString& sql)
{
    QStringList rows;
    std::unique_ptr<Recordset> rs;
    if (!gBankDatabase->OpenRecordSet(sql, rs, 4))
        return {QStringLiteral("cannot read: ") + sql};
    for (; !rs->IsEOF(); rs->MoveNext()) {
        QStringList row;
        for (int i = 0; i < rs->FieldCount(); ++i)
            row << rs->Field(i).toString();
        rows << row.join(QLatin1Char('|'));
    }
    return rows;
}

// Update is enabled by a change only: not by the account the window opens on, nor by one chosen
// from the list, but by a typed name, a term, or a cell still being typed in either grid. The
// toolbar's Save then stores what is being typed, also when the button read Check In or
// Reconcile before the typing, and Update goes off again.
TEST_F(BankWindowTest, UpdateIsEnabledByAChangeOnlyAndGoesOffOnceSaved)
{
    addTwoAccounts();
    const auto saveOffered = [](frmBankAccount* w) {
        return w->cmdSave()->isEnabled() && w->cmdSave()->text() == mduConstant::CaptionUpdate();
    };
    const auto typeInCell = [](ctlEditGrid* grid, int row, int col, const QString& text) {
        clickCell(grid, row, col);
        QTest::keyClicks(QApplication::focusWidget(), text);
        settle();
    };

    {
        SCOPED_TRACE("the name");
        frmBankAccount* w = open();
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->cmdSave()->isEnabled()) << "the account the window opens on";
        choose(w, "Savings");
        EXPECT_FALSE(w->cmdSave()->isEnabled()) << "an account chosen from the list";
        choose(w, "Everyday Account");
        EXPECT_FALSE(w->cmdSave()->isEnabled());
        QLineEdit* name = w->cboName()->lineEdit();
        clickAt(name, name->rect().center());
        name->end(false);
        QTest::keyClicks(name, " 2");
        settle();
        EXPECT_TRUE(saveOffered(w));
        w->setRecordChanged(false);
        w->parentWidget()->close();
        settle();
    }

    struct Change {
        const char* name;
        QLocale locale;
        int tab;
        std::function<void(frmBankAccount*)> before;   // what the window shows before the change
        std::function<void(frmBankAccount*)> make;
        const char* storedSql;
        double stored;
    };
    const Change changes[] = {
        {"a term", QLocale(QLocale::English, QLocale::UnitedStates), 0, [](frmBankAccount*) {},
         [](frmBankAccount* w) {
             auto* fee = w->findChild<ctlNumericText*>("ctlBankFee");
             ASSERT_NE(fee, nullptr);
             clickAt(fee->textBox(), fee->textBox()->rect().center());
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
             QTest::keyClicks(QApplication::focusWidget(), "2.5");
             settle();
         },
         "SELECT AccountFee AS V FROM BankAccount WHERE BankAccountID=1", 2.5},
        {"a register debit still being typed, over Check In", QLocale(QLocale::German, QLocale::Germany), 1,
         [](frmBankAccount* w) {
             moveTo(w->grdBATrans(), 3);
             QTest::keyClick(w->grdBATrans()->Grid(), Qt::Key_Space);
             settle();
             ASSERT_EQ(w->cmdSave()->text(), "&Check In");
         },
         [&](frmBankAccount* w) { typeInCell(w->grdBATrans(), 2, kColDebit, "90,5"); },
         "SELECT Amount AS V FROM BankAccountTransaction WHERE BankAccountTransactionID=1", -90.5},
        {"a statement line still being typed, over Reconcile", QLocale(QLocale::English, QLocale::UnitedStates), 4,
         [this](frmBankAccount* w) {
             showTab(w, 1);
             checkIn(w, {2});
             showTab(w, 4);
             ASSERT_EQ(w->grdItem()->TextMatrix(2, kColDescription), "Groceries");
             ASSERT_EQ(w->cmdSave()->text(), "&Reconcil");
         },
         [&](frmBankAccount* w) { typeInCell(w->grdItem(), 2, kColDebit, "16"); },
         "SELECT Amount AS V FROM BankAccountTransaction WHERE BankAccountTransactionID=1", -16},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        const LocaleScope scope(c.locale);
        frmBankAccount* w = open();
        ASSERT_NE(w, nullptr);
        activate(w);
        showTab(w, c.tab);
        c.before(w);
        ASSERT_FALSE(saveOffered(w));
        const QString others = c.tab == 0 ? QStringLiteral("SELECT * FROM BankAccountTransaction ORDER BY 1")
                                          : QStringLiteral("SELECT * FROM BankAccount ORDER BY 1");
        // Nothing but the typed value changes: not the account or its other lines, and no line is
        // checked in or statement reconciled.
        const auto unchanged = [&others] {
            return (tableRows(others) + tableRows("SELECT * FROM BankAccountTransaction WHERE BankAccountTransactionID<>1 "
                                                  "ORDER BY 1")
                    + tableRows("SELECT * FROM Statement ORDER BY 1")
                    + tableRows("SELECT * FROM StatementAccountTransaction ORDER BY 1, 2"))
                .join(QLatin1Char('\n'))
                .toStdString();
        };
        const std::string before = unchanged();

        c.make(w);
        EXPECT_TRUE(saveOffered(w)) << w->cmdSave()->text().toStdString();
        boxes.clear();
        boxes.answer(AnswerOK);
        clickToolbarSave();
        EXPECT_EQ(status(), "Record saved.");
        EXPECT_DOUBLE_EQ(value(gBankDatabase, c.storedSql).toDouble(), c.stored);
        EXPECT_EQ(unchanged(), before);
        EXPECT_FALSE(saveOffered(w)) << "saved, nothing is left to update";
        EXPECT_FALSE(w->RecordChanged());
        saveGrab(w, QStringLiteral("bank-update-after-") + QString::number(c.tab));

        // Set back for the next change.
        ASSERT_TRUE(exec("UPDATE BankAccount SET AccountFee=0 WHERE BankAccountID=1"));
        ASSERT_TRUE(exec("UPDATE BankAccountTransaction SET Amount=-15 WHERE BankAccountTransactionID=1"));
        ASSERT_TRUE(exec("DELETE FROM StatementAccountTransaction"));
        w->setRecordChanged(false);
        qobject_cast<QMdiSubWindow*>(w->parentWidget())->close();
        settle();
    }
}

// A change undone before it was taken leaves nothing to update, and nothing to ask about on
// closing: a cell typed in and then Escape, or typed back to what it held, or any change
// refreshed away with No.
TEST_F(BankWindowTest, AChangeUndoneOrRefreshedAwayLeavesNothingToUpdate)
{
    constexpr int kNo = 7;
    addTwoAccounts();
    const LocaleScope scope(QLocale(QLocale::English, QLocale::UnitedStates));
    const auto typeDebit = [](frmBankAccount* w) {
        clickCell(w->grdBATrans(), 2, kColDebit);
        QTest::keyClicks(QApplication::focusWidget(), "90");
        settle();
    };
    const auto typeFee = [](frmBankAccount* w) {
        auto* fee = w->findChild<ctlNumericText*>("ctlBankFee");
        ASSERT_NE(fee, nullptr);
        clickAt(fee->textBox(), fee->textBox()->rect().center());
        QTest::keyClicks(QApplication::focusWidget(), "3");
        settle();
    };
    const auto refreshNo = [this](frmBankAccount* w) {
        boxes.answer(kNo);
        clickAt(w->cmdRefresh(), w->cmdRefresh()->rect().center());
        settle();
        EXPECT_EQ(boxes.shown().size(), 1u) << "Refresh asks about the change";
        boxes.clear();
    };
    struct Case {
        const char* name;
        int tab;
        std::function<void(frmBankAccount*)> change, undo;
    };
    const Case cases[] = {
        {"a debit being typed, Escape", 1, typeDebit,
         [](frmBankAccount*) {
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
             settle();
         }},
        {"a debit typed back to what the cell holds", 1, typeDebit,
         [](frmBankAccount*) {
             QTest::keyClicks(QApplication::focusWidget(), "\b\b15.00");
             settle();
         }},
        {"a debit being typed, Refresh, No", 1, typeDebit, refreshNo},
        {"a term, Refresh, No", 0, typeFee, refreshNo},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        boxes.clear();
        frmBankAccount* w = open();
        ASSERT_NE(w, nullptr);
        activate(w);
        showTab(w, c.tab);
        c.change(w);
        ASSERT_TRUE(w->cmdSave()->isEnabled());
        c.undo(w);
        EXPECT_FALSE(w->cmdSave()->isEnabled());
        if (c.tab == 1)
            EXPECT_EQ(w->grdBATrans()->TextMatrix(2, kColDebit), "15.00");
        QPointer<frmBankAccount> alive(w);
        w->parentWidget()->close();
        settle();
        EXPECT_TRUE(boxes.shown().empty()) << boxes.shown()[0].text.toStdString();
        EXPECT_FALSE(alive);
        EXPECT_EQ(value(gBankDatabase, "SELECT Amount AS V FROM BankAccountTransaction WHERE BankAccountTransactionID=1")
                      .toDouble(),
                  -15.0);
        EXPECT_EQ(value(gBankDatabase, "SELECT AccountFee AS V FROM BankAccount WHERE BankAccountID=1").toDouble(), 0.0);
    }
}

} // namespace
} // namespace cw::test

#include "BankAccountWindowTest.moc"
