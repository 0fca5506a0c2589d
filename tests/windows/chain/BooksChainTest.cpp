#include "tests/windows/WindowTest.h"

#include "controls/TypeCombo.h"
#include "controls/ctlComboBox.h"
#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "controls/ctlNumericText.h"
#include "data/DatabaseGlobals.h"
#include "data/clsDatabase.h"
#include "eoy/EndOfYear.h"
#include "lib/mduLib.h"
#include "platform/VbValue.h"
#include "shell/WindowRegistry.h"
#include "tables/bank/mduRegister.h"
#include "tables/shopping/ShoppingListBuffer.h"
#include "tests/support/LocaleScope.h"
#include "tests/support/ScriptedClock.h"
#include "tests/support/db/TestHousehold.h"
#include "tests/tables/shopping/ShoppingListTestSupport.h"
#include "windows/bank/frmBankAccount.h"
#include "windows/budget/frmBudget.h"
#include "windows/budget/mduBudgetSheet.h"
#include "windows/glaccount/frmGLAccount.h"
#include "windows/ledger/frmGeneralLedger.h"
#include "windows/purchase/frmPurchase.h"
#include "windows/shoppinglist/frmShoppingList.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <cmath>
#include <memory>

// A new household walked through its whole chain as a user walks it: a weekly budget, a
// shopping list of two category sub groups, its purchase confirmed against a withdrawal above
// its cost, the statement checked in and reconciled in the bank window, the ledger account
// window on every account the purchase touched, the general ledger's reports of the year, the
// budget the purchase compares with, and the year-ends that follow. After every step the books
// must still be right; each helper below checks one thing that makes them right.

namespace cw::test {
namespace {

constexpr int kOk = 1;
constexpr int kYes = 6;
constexpr int kYear = 2026;
constexpr double kOpening = 1000;
constexpr int kEveryday = 1;   // the household's bank account and its ledger twin
constexpr qint32 kGroceries = 13;
constexpr qint32 kHouseholdSupplies = 14;

bool near(double a, double b)
{
    return std::abs(a - b) < 0.005;
}

// A stored number as dumpRows writes it, in the walk's locale.
double stored(const QString& text)
{
    return vb::CDbl(text);
}

double number(clsDatabase& db, const QString& sql)
{
    const QStringList rows = dumpRows(db, sql);
    return rows.isEmpty() || rows.front() == QLatin1String("<null>") ? 0 : stored(rows.front());
}

// ---- What keeps the books right -------------------------------------------------------------

// Every leg names its partner, the partner names it back, the two cancel out, and so does the
// whole ledger; no leg of 0.00 stands in it as noise.
::testing::AssertionResult PostingsBalance(clsDatabase& ledger)
{
    const QStringList legs = dumpRows(ledger, QStringLiteral(
        "select a.GLAccountTransactionID, a.Amount, b.GLAccountTransactionID, b.Amount, b.LinkedTransactionID "
        "from GLAccountTransaction a left join GLAccountTransaction b on a.LinkedTransactionID = "
        "b.GLAccountTransactionID order by a.GLAccountTransactionID"));
    for (const QString& leg : legs) {
        const QStringList f = leg.split(QLatin1Char('|'));
        if (f[2] == QLatin1String("<null>") || f[4] != f[0] || !near(stored(f[1]) + stored(f[3]), 0))
            return ::testing::AssertionFailure() << "a leg without its cancelling partner: " << leg.toStdString();
        if (near(stored(f[1]), 0))
            return ::testing::AssertionFailure() << "a leg of 0.00: " << leg.toStdString();
    }
    const double total = number(ledger, QStringLiteral("select Sum(Amount) from GLAccountTransaction"));
    if (!near(total, 0))
        return ::testing::AssertionFailure() << "the ledger adds up to " << total;
    return ::testing::AssertionSuccess() << legs.size() << " legs";
}

// What the bank account holds: its opening balance and every transaction.
double StoredBankBalance(clsDatabase& bank, qint32 account)
{
    return number(bank, QStringLiteral("select OpeningBalance from BankAccount where BankAccountID=%1").arg(account))
           + number(bank, QStringLiteral("select Sum(Amount) from BankAccountTransaction where BankAccountID=%1").arg(account));
}

// The register's closing line shows what the account holds.
::testing::AssertionResult RegisterShowsTheAccount(frmBankAccount* w, clsDatabase& bank, qint32 account)
{
    ctlEditGrid* grid = w->grdBATrans();
    for (int r = 1; r < grid->Rows(); ++r) {
        if (grid->TextMatrix(r, 8) != QLatin1String(mduRegister::ClosingOrder))
            continue;
        const double shown = mduRegister::ReadBalanceText(grid->TextMatrix(r, 6));
        const double stored = StoredBankBalance(bank, account);
        if (!near(shown, stored))
            return ::testing::AssertionFailure() << "the register closes at " << grid->TextMatrix(r, 6).toStdString()
                                                 << ", the account holds " << stored;
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the register has no closing line";
}

// The ledger account window, showing the account, shows its class and, as its closing balance,
// the opening balance and every posting of the account.
::testing::AssertionResult AccountWindowShowsItsPostings(frmGLAccount* w, clsDatabase& ledger, qint32 account)
{
    const QString name = dumpRows(ledger, QStringLiteral("select Name from GLAccount where GLAccountID=%1").arg(account)).value(0);
    if (w->cboName()->currentText() != name)
        return ::testing::AssertionFailure() << "the window shows " << w->cboName()->currentText().toStdString();
    const double balance =
        number(ledger, QStringLiteral("select OpeningBalance from GLAccount where GLAccountID=%1").arg(account))
        + number(ledger, QStringLiteral("select Sum(Amount) from GLAccountTransaction where GLAccountID=%1").arg(account));
    const QString className = dumpRows(ledger, QStringLiteral("select c.Name from GLAccount a inner join GLAccountClass c "
                                                              "on a.GLAccountClassID = c.GLAccountClassID where "
                                                              "a.GLAccountID=%1").arg(account)).value(0);
    if (w->lblClosingBalance()->text() != mduLib::FormatMoney(balance))
        return ::testing::AssertionFailure() << name.toStdString() << " shows " << w->lblClosingBalance()->text().toStdString()
                                             << ", its postings make " << balance;
    if (w->cboClass()->currentText() != className)
        return ::testing::AssertionFailure() << name.toStdString() << " shows the class "
                                             << w->cboClass()->currentText().toStdString() << ", it is "
                                             << className.toStdString();
    return ::testing::AssertionSuccess();
}

// The report row of every account the ledger holds postings of, in the section of the report
// the account's class belongs to: the section is the block of rows that ends at its total line.
::testing::AssertionResult AccountsInTheSectionsOfTheirClasses(ctlEditGrid* report, clsDatabase& ledger,
                                                               const QList<QPair<int, QString>>& classTotals)
{
    const QStringList accounts = dumpRows(ledger, QStringLiteral(
        "select distinct a.Name, a.GLAccountClassID from GLAccount a inner join GLAccountTransaction t on "
        "a.GLAccountID = t.GLAccountID"));
    for (const QString& account : accounts) {
        const QString name = account.section(QLatin1Char('|'), 0, 0);
        const int accountClass = account.section(QLatin1Char('|'), 1, 1).toInt();
        QString totalLine;
        for (const auto& [c, line] : classTotals)
            if (c == accountClass)
                totalLine = line;
        if (totalLine.isEmpty())
            continue;   // a class this report does not show
        int row = 0;
        for (int r = 1; r < report->Rows() && row == 0; ++r)
            if (report->TextMatrix(r, 1) == name)
                row = r;
        if (row == 0)
            return ::testing::AssertionFailure() << name.toStdString() << " is missing from the report";
        // The first total line below the account's row closes its section.
        QString closedBy;
        for (int r = row + 1; r < report->Rows() && closedBy.isEmpty(); ++r)
            for (const auto& [c, line] : classTotals)
                if (report->TextMatrix(r, 1) == line)
                    closedBy = line;
        if (closedBy != totalLine)
            return ::testing::AssertionFailure() << name.toStdString() << " of class " << accountClass << " stands above \""
                                                 << closedBy.toStdString() << "\", not \"" << totalLine.toStdString() << "\"";
    }
    return ::testing::AssertionSuccess();
}

// Each bank account's balance and each ledger account's balance outside income and expenses,
// as "name|balance" lines: what a year-end must carry over whole.
QStringList CarriedBalances(clsDatabase& bank, clsDatabase& ledger)
{
    QStringList out;
    for (const QString& id : dumpRows(bank, QStringLiteral("select BankAccountID from BankAccount order by BankAccountID")))
        out << QStringLiteral("bank %1|%2").arg(id).arg(StoredBankBalance(bank, id.toInt()), 0, 'f', 2);
    for (const QString& row : dumpRows(ledger, QStringLiteral(
             "select a.Name, a.OpeningBalance + IIf(IsNull(Sum(t.Amount)), 0, Sum(t.Amount)) from GLAccount a left join "
             "GLAccountTransaction t on a.GLAccountID = t.GLAccountID where a.GLAccountClassID not in (1, 2) "
             "group by a.GLAccountID, a.Name, a.OpeningBalance order by a.GLAccountID")))
        out << QStringLiteral("%1|%2").arg(row.section(QLatin1Char('|'), 0, 0))
                   .arg(stored(row.section(QLatin1Char('|'), 1, 1)), 0, 'f', 2);
    return out;
}

class BooksChain : public WindowTest, public ::testing::WithParamInterface<const char*> {
protected:
    void beforeMainWindow() override
    {
        // The household of the year the walk takes place in; the everyday account opened on
        // 1 January with 1000 in it, and its ledger twin with the same.
        for (clsDatabase* db : {gProductDatabase, gBankDatabase, gLedgerDatabase})
            ASSERT_TRUE(db->Execute(QStringLiteral("update System set CurrentYear=%1").arg(kYear)));
        ASSERT_TRUE(gBankDatabase->Execute(QStringLiteral("update BankAccount set OpeningDate=#%1-01-01#, OpeningBalance=%2 "
                                                          "where BankAccountID=%3").arg(kYear).arg(kOpening).arg(kEveryday)));
        ASSERT_TRUE(gLedgerDatabase->Execute(
            QStringLiteral("update GLAccount set OpeningBalance=%1 where GLAccountID=%2").arg(kOpening).arg(kEveryday)));
    }

    // The books after a step: the ledger's pairs, and the bank account holding what its ledger
    // twin holds (every line of this walk reaches the bank through a confirmed purchase, which
    // posts it to the twin at once).
    void expectBooksRight(const char* step)
    {
        SCOPED_TRACE(step);
        EXPECT_TRUE(PostingsBalance(*gLedgerDatabase));
        const double twin =
            number(*gLedgerDatabase, QStringLiteral("select OpeningBalance from GLAccount where GLAccountID=%1").arg(kEveryday))
            + number(*gLedgerDatabase,
                     QStringLiteral("select Sum(Amount) from GLAccountTransaction where GLAccountID=%1").arg(kEveryday));
        EXPECT_NEAR(StoredBankBalance(*gBankDatabase, kEveryday), twin, 0.005);
    }

    template <class T>
    T* form(const char* name)
    {
        return qobject_cast<T*>(WindowRegistry::instance().findForm(QString::fromLatin1(name)));
    }

    static void typeName(QComboBox* box, const QString& text)
    {
        box->setFocus();
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), text);
        settle();
    }

    static void press(QPushButton* button)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }

    static int rowOf(ctlEditGrid* grid, int col, const QString& text)
    {
        for (int r = 1; r < grid->Rows(); ++r)
            if (grid->TextMatrix(r, col) == text)
                return r;
        return -1;
    }

    // An amount as the user types it in the walk's locale: "3.10" in English, "3,10" in German.
    static QString typed(const char* amount) { return QString::fromLatin1(amount).replace(u'.', QLocale().decimalPoint()); }

    LocaleScope locale{QLocale(QString::fromLatin1(GetParam()))};
    ScriptedClock clock{QDate(kYear, 1, 20)};
};

TEST_P(BooksChain, AWeekOfShoppingStaysRightFromTheBudgetToTheYearEnd)
{
    // 1. A weekly budget "Household" whose first line is the groceries: the line stands above any
    // TOTAL INCOME line, and the shipped Groceries account it names stays an expense account.
    auto* budget = openByCommand<frmBudget>(1, 10, 3);
    ASSERT_NE(budget, nullptr);
    press(budget->cmdNew());
    typeName(budget->cboName(), QStringLiteral("Household"));
    budget->cboPeriodType()->setListIndex(budget->cboPeriodType()->findText(QStringLiteral("Weekly")));
    emit budget->cboPeriodType()->activated(budget->cboPeriodType()->ListIndex());
    settle();
    budget->sstDetails()->setCurrentIndex(1);
    settle();
    typeCell(budget->grdBudget(), 1, mduBudgetSheet::ColItem, QStringLiteral("Groceries"));
    typeCell(budget->grdBudget(), 1, mduBudgetSheet::ColEstimate, typed("150.00"));
    clickCell(budget->grdBudget(), 2, mduBudgetSheet::ColItem);
    boxes.answer(kOk);
    press(budget->cmdSave());
    EXPECT_EQ(dumpRows(*gLedgerDatabase, QStringLiteral("select GLAccountID from BudgetDetail where Name='Groceries'")),
              QStringList{QString::number(kGroceries)});
    EXPECT_EQ(dumpRows(*gLedgerDatabase, QStringLiteral("select GLAccountClassID, GLAccountTypeID from GLAccount where "
                                                         "GLAccountID=%1").arg(kGroceries)),
              QStringList{"2|0"});
    saveGrab(budget, QStringLiteral("chain-budget"));
    budget->parentWidget()->close();
    settle();
    expectBooksRight("budget");

    // 2. A shopping list typed on the full list: milk (Fresh Food) and dishwashing liquid
    // (Cleaning) at the prices the user knows, named and saved.
    auto* list = openByCommand<frmShoppingList>(1, 1);
    ASSERT_NE(list, nullptr);
    list->sstDetails()->setCurrentIndex(1);
    settle();
    ctlEditGrid* lines = list->grdShoppingListAll();
    typeCell(lines, 1, ColItem, QStringLiteral("Milk"));
    typeCell(lines, 1, ColQty, QStringLiteral("2"));
    typeCell(lines, 1, ColNormal, typed("3.10"));
    typeCell(lines, 2, ColItem, QStringLiteral("Dishwashing Liquid"));
    typeCell(lines, 2, ColNormal, typed("3.30"));
    clickCell(lines, 3, ColItem);
    typeName(list->cboName(), QStringLiteral("Chain Week"));
    boxes.answer(kOk);
    press(list->cmdSave());
    EXPECT_EQ(dumpRows(*gProductDatabase, QStringLiteral("select p.Name, i.PurchaseQty from ShoppingListItem i, ShoppingList l, "
                                                         "ShoppingItem s, Product p where i.ShoppingListID = l.ShoppingListID "
                                                         "and i.ShoppingItemID = s.ShoppingItemID and s.ProductID = p.ProductID "
                                                         "and l.Name = 'Chain Week' order by p.Name")),
              (QStringList{"Dishwashing Liquid|1", "Milk|2"}));
    saveGrab(list, QStringLiteral("chain-list"));
    expectBooksRight("shopping list");

    // 3. Purchase: the list becomes a purchase of 9.50; 12 are withdrawn by the window's usual
    // method, and the confirmation posts the bank row and one ledger pair per sub group.
    list->sstDetails()->setCurrentIndex(1);
    settle();
    ASSERT_EQ(list->cmdNew()->text(), QStringLiteral("&Purchase"));
    press(list->cmdNew());
    auto* purchase = form<frmPurchase>("frmPurchase");
    ASSERT_NE(purchase, nullptr);
    EXPECT_EQ(purchase->lblTotalCost(0)->text(), mduLib::FormatMoney(9.50));
    EXPECT_EQ(purchase->cboPayBy()->currentText(), QStringLiteral("EFTPOS"));
    auto* withdrawal = purchase->txtWithdrawAmt()->findChild<QLineEdit*>();
    ASSERT_NE(withdrawal, nullptr);
    withdrawal->setFocus();
    withdrawal->selectAll();
    QTest::keyClicks(withdrawal, typed("12.00"));
    boxes.answer(kOk);
    press(purchase->cmdSave());
    ASSERT_EQ(purchase->cmdSave()->text(), QStringLiteral("C&onfirm"));
    boxes.answer(kOk);
    press(purchase->cmdSave());
    EXPECT_TRUE(purchase->windowTitle().endsWith(QStringLiteral("(Confirmed)"))) << purchase->windowTitle().toStdString();
    EXPECT_EQ(dumpRows(*gBankDatabase, QStringLiteral("select b.Amount, p.Name from BankAccountTransaction b inner join "
                                                      "PayBy p on b.PayByID = p.PayByID")),
              QStringList{"-12|EFTPOS"});
    EXPECT_EQ(dumpRows(*gLedgerDatabase, QStringLiteral("select GLAccountID, Amount from GLAccountTransaction where Amount > 0 "
                                                        "order by GLAccountTransactionID")),
              (QStringList{QStringLiteral("%1|%2").arg(kGroceries).arg(vb::CStr(6.2)),
                           QStringLiteral("%1|%2").arg(kHouseholdSupplies).arg(vb::CStr(3.3)),
                           QStringLiteral("%1|%2").arg(kGroceries).arg(vb::CStr(2.5))}));
    saveGrab(purchase, QStringLiteral("chain-purchase"));
    expectBooksRight("purchase confirmed");

    // 4. The budget the purchase compares with: its label opens the budget at its line, and the
    // label shows what the line's cell holds.
    const QString budgetShown = purchase->lblTotalItem(1)->text();
    QTest::mousePress(purchase->budgetLabel(), Qt::LeftButton);
    settle();
    budget = form<frmBudget>("frmBudget");
    ASSERT_NE(budget, nullptr);
    EXPECT_EQ(budget->cboName()->currentText(), QStringLiteral("Household"));
    const int groceriesLine = rowOf(budget->grdBudget(), mduBudgetSheet::ColItem, QStringLiteral("Groceries"));
    ASSERT_GT(groceriesLine, 0);
    EXPECT_EQ(budget->grdBudget()->TextMatrix(groceriesLine, mduBudgetSheet::ColItem + 3), budgetShown);
    budget->parentWidget()->close();
    settle();

    // 5. The bank window: the purchase's row is checked into statement 1 and the statement
    // reconciled; the register closes at what the account holds before and after.
    auto* bank = openByCommand<frmBankAccount>(1, 16);
    ASSERT_NE(bank, nullptr);
    bank->sstDetails()->setCurrentIndex(1);
    settle();
    EXPECT_TRUE(RegisterShowsTheAccount(bank, *gBankDatabase, kEveryday));
    ctlEditGrid* register_ = bank->grdBATrans();
    const int row = rowOf(register_, 2, QStringLiteral("Purchase - ") + purchase->cboName()->currentText());
    ASSERT_GT(row, 0);
    register_->setRow(row);
    settle();
    QTest::keyClick(register_->Grid(), Qt::Key_Space);
    settle();
    ASSERT_EQ(bank->cmdSave()->text(), QStringLiteral("&Check In"));
    boxes.answer(kOk);
    press(bank->cmdSave());
    EXPECT_EQ(dumpRows(*gBankDatabase, QStringLiteral("select Count(*) from StatementAccountTransaction")), QStringList{"1"});
    bank->sstDetails()->setCurrentIndex(4);
    settle();
    ASSERT_EQ(bank->cmdSave()->text(), QStringLiteral("&Reconcil"));
    boxes.answer(kYes);
    press(bank->cmdSave());
    EXPECT_EQ(dumpRows(*gBankDatabase, QStringLiteral("select StatementNumber, OpeningBalance from Statement order by "
                                                      "StatementNumber")),
              (QStringList{"1|1000", "2|988"}));
    bank->sstDetails()->setCurrentIndex(1);
    settle();
    EXPECT_TRUE(RegisterShowsTheAccount(bank, *gBankDatabase, kEveryday));
    saveGrab(bank, QStringLiteral("chain-register"));
    bank->parentWidget()->close();
    settle();
    expectBooksRight("statement reconciled");

    // 6. The ledger account window on every account the purchase touched.
    ASSERT_TRUE(WindowRegistry::instance().runCommand(1, 11));
    settle();
    auto* account = form<frmGLAccount>("frmGLAccount");
    ASSERT_NE(account, nullptr);
    for (int k = 1; k <= 3; ++k)
        account->RunTriggerIfPending(k);
    settle();
    for (const QString& id : dumpRows(*gLedgerDatabase, QStringLiteral("select distinct GLAccountID from GLAccountTransaction"))) {
        const QString name =
            dumpRows(*gLedgerDatabase, QStringLiteral("select Name from GLAccount where GLAccountID=%1").arg(id)).value(0);
        account->cboName()->setListIndex(account->cboName()->findText(name));
        settle();
        EXPECT_TRUE(AccountWindowShowsItsPostings(account, *gLedgerDatabase, id.toInt()));
    }
    saveGrab(account, QStringLiteral("chain-ledger-account"));
    account->parentWidget()->close();
    settle();

    // 7. The general ledger's Income & Expenses and Balance Sheet of the year.
    auto* ledger = openByCommand<frmGeneralLedger>(1, 12, 3);
    ASSERT_NE(ledger, nullptr);
    ledger->sstDetails()->setCurrentIndex(4);
    settle();
    clickTreeNode(ledger->tvHistory(), QStringLiteral("%1:IEHeader:Year").arg(kYear));
    EXPECT_TRUE(AccountsInTheSectionsOfTheirClasses(ledger->grdItem(), *gLedgerDatabase,
                                                    {{1, QStringLiteral("Total Income")},
                                                     {2, QStringLiteral("Total Expense")}}));
    saveGrab(ledger, QStringLiteral("chain-income-expenses"));
    clickTreeNode(ledger->tvHistory(), QStringLiteral("%1:BalanceHeader:Year").arg(kYear));
    EXPECT_TRUE(AccountsInTheSectionsOfTheirClasses(ledger->grdItem(), *gLedgerDatabase,
                                                    {{4, QStringLiteral("Total Bank")},
                                                     {5, QStringLiteral("Total Asset")},
                                                     {6, QStringLiteral("Total Investment")},
                                                     {7, QStringLiteral("Total Liability")}}));
    saveGrab(ledger, QStringLiteral("chain-balance-sheet"));
    // The year's transaction list reads each posting on the side the journal enters it: what the
    // purchase spent stands under "Credit" for its expense accounts, and what it took from the bank
    // under "Debit" for the bank's account, so the list and the journal never disagree on a line.
    clickTreeNode(ledger->tvHistory(), QStringLiteral("%1:Header:Year").arg(kYear));
    ctlEditGrid* report = ledger->grdItem();
    QStringList sides;
    for (int r = 1; r < report->Rows() && !report->TextMatrix(r, frmGeneralLedger::ColAccount).isEmpty(); ++r)
        sides << report->TextMatrix(r, frmGeneralLedger::ColAccount) + "|" + report->TextMatrix(r, frmGeneralLedger::ColCredit)
                     + "|" + report->TextMatrix(r, frmGeneralLedger::ColDebit);
    const auto nameOf = [](qint32 account) {
        return dumpRows(*gLedgerDatabase, QStringLiteral("select Name from GLAccount where GLAccountID=%1").arg(account)).value(0);
    };
    const QString bankName = nameOf(kEveryday);
    EXPECT_EQ(sides, (QStringList{nameOf(kGroceries) + "|" + mduLib::FormatMoney(6.20) + "|", bankName + "||" + mduLib::FormatMoney(6.20),
                                  nameOf(kHouseholdSupplies) + "|" + mduLib::FormatMoney(3.30) + "|",
                                  bankName + "||" + mduLib::FormatMoney(3.30),
                                  nameOf(kGroceries) + "|" + mduLib::FormatMoney(2.50) + "|",
                                  bankName + "||" + mduLib::FormatMoney(2.50)}));
    saveGrab(ledger, QStringLiteral("chain-transaction-list"));
    ledger->parentWidget()->close();
    settle();
    expectBooksRight("ledger reports");

    // 8. The year-ends of the next two years, on a copy of the household: every balance that is
    // carried arrives whole in the opening balances.
    QTemporaryDir copy;
    ASSERT_TRUE(copy.isValid());
    std::unique_ptr<clsDatabase> dbs[3];
    const testdb::DatabaseKind kinds[3] = {testdb::DatabaseKind::Product, testdb::DatabaseKind::Bank,
                                           testdb::DatabaseKind::Ledger};
    for (int i = 0; i < 3; ++i) {
        const QString to = copy.filePath(QFileInfo(household().path(kinds[i])).fileName());
        ASSERT_TRUE(QFile::copy(household().path(kinds[i]), to));
        dbs[i] = std::make_unique<clsDatabase>();
        ASSERT_TRUE(dbs[i]->OpenTheDatabase(to, QStringLiteral("Admin"), testdb::password()));
    }
    const QStringList before = CarriedBalances(*dbs[1], *dbs[2]);
    for (int later = 1; later <= 2; ++later) {
        SCOPED_TRACE(later);
        clock.set(QDateTime(QDate(kYear + later, 1, 5), QTime(9, 0)));
        ASSERT_TRUE(eoy::RunRollOver(*dbs[0], *dbs[1], *dbs[2], QString::number(kYear + later - 1), QStringLiteral("1")));
        EXPECT_EQ(CarriedBalances(*dbs[1], *dbs[2]), before);
        // The balance carried is the one at the end of the removed year: the account opens on the
        // first day of the first kept year, and no kept line stands before it.
        EXPECT_EQ(dumpRows(*dbs[1], QStringLiteral("select Year(OpeningDate), Month(OpeningDate), Day(OpeningDate) from "
                                                   "BankAccount where BankAccountID=%1").arg(kEveryday)),
                  QStringList{QStringLiteral("%1|1|1").arg(kYear + later - 1)});
        EXPECT_EQ(dumpRows(*dbs[1], QStringLiteral("select Count(*) from BankAccountTransaction t inner join BankAccount a on "
                                                   "t.BankAccountID = a.BankAccountID where t.TransactionDate < a.OpeningDate")),
                  QStringList{"0"});
    }
    // The walk's year has gone into the opening balances: no posting of it is left.
    EXPECT_EQ(dumpRows(*dbs[2], QStringLiteral("select Count(*) from GLAccountTransaction")), QStringList{"0"});
}

// The walk in the locales of the households that use it, each typing its amounts its own way: a
// point or a comma for decimals, and a point, an apostrophe or a space between thousands.
INSTANTIATE_TEST_SUITE_P(Locales, BooksChain, ::testing::Values("en_US", "en_GB", "de_DE", "de_CH", "fr_FR"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
} // namespace cw::test
