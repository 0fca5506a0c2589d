/*
 * Checks how a budget is saved, saved again and deleted. SaveBudget takes a budget's lines at
 * once, gives them their kinds and, for headings and items, a ledger account that it finds or
 * makes, and writes the line keys back into the list for the next save; AccountNumbers carries the
 * last number of each section along. The results are read back through the record classes. Some
 * tests make a chosen write fail or use up the account numbers, to show that the work is done
 * whole or not at all. The last test covers the cycle of period type names.
 */
#include "tables/ledger/clsBudget.h"
#include "tables/ledger/clsBudgetDetail.h"
#include "tables/ledger/clsGLAccount.h"
#include "tables/ledger/mduBudgetSave.h"
#include "tables/ledger/mduPeriodType.h"
#include "tests/support/ScriptedMessageService.h"
#include "tests/tables/MoneyDatabases.h"

#include <gtest/gtest.h>

using namespace cw;
using mduBudgetSave::Line;

namespace {

// The defaulted comparison covers all five fields, with the amount compared exactly, so two lists
// are equal when no stored line has changed in any of them.
struct StoredLine {
    QString name;
    QString status;
    int lineNumber;
    qint32 account;
    double amount1;
    bool operator==(const StoredLine&) const = default;
};

// Reads in line order, because the tests pick lines by position. ExecuteSQL already stands on the
// first row when it succeeds, so the loop reads before it moves; a budget without lines gives an
// empty list.
QList<StoredLine> storedLines(clsDatabase& ledger, qint32 budgetID)
{
    QList<StoredLine> lines;
    clsBudgetDetail d;
    d.SetDatabase(&ledger);
    if (!d.ExecuteSQL(QStringLiteral("select * from BudgetDetail where BudgetID=%1 order by LineNumber").arg(budgetID)))
        return lines;
    do
        lines.append({d.GetName(), d.GetStatus(), d.GetLineNumber(), d.GetGLAccountID(), d.GetAmount1()});
    while (d.Move("Next"));
    return lines;
}

struct Account {
    QString number;
    int accountClass;
    int type;
    qint32 usage;
};

// GetNameByID is called for its effect: it loads the row that the getters then read. Its result is
// not looked at, so the id must be that of a stored account.
Account account(clsDatabase& ledger, qint32 id)
{
    clsGLAccount a;
    a.SetDatabase(&ledger);
    a.GetNameByID(id);
    return {a.GetGLAccountNumber(), a.GetGLAccountClassID(), a.GetGLAccountTypeID(), a.GetUsageCount()};
}

// The line at index 4 has an amount but a blank name and is not stored. Positions part after it:
// Total Food is index 5 here and 4 among the stored lines.
QList<Line> homeLines()
{
    return {
        {0, ".1 Income", 1, {}},
        {0, "Salary", 2, {1000}},
        {0, "TOTAL INCOME", 3, {1000}},
        {0, "Food", 4, {300}},
        {0, "   ", 5, {99}},
        {0, "Total Food", 6, {300}},
        {0, "TOTAL EXPENSE", 7, {300}},
    };
}

} // namespace

// Lines up to TOTAL INCOME make accounts of class 1, those after it of class 2. Food is the first
// expense but gets number 2, since .1 Income and Salary already hold 0 and 1.
TEST(BudgetSave, LinesGetKindsAccountsAndNumbersPerSection)
{
    test::MoneyDatabases db;
    mduBudgetSave::AccountNumbers numbers;
    QList<Line> lines = homeLines();
    // After the lines come the number of amount columns in use, then the income and expense totals
    // that the shares are taken against.
    const auto budgetID = mduBudgetSave::SaveBudget(db.ledger(), {"Home", "", 1, ""}, lines, 1, 1000, 300, numbers);
    ASSERT_TRUE(budgetID);

    const QList<StoredLine> stored = storedLines(db.ledger(), *budgetID);
    ASSERT_EQ(stored.size(), 6);   // the blank line is not stored
    struct Case { const char* name; QString status; QString number; int accountClass; int type; qint32 usage; };
    const Case cases[] = {
        // Each section counts on from its own last number, skipping numbers either section took.
        // Total and subtotal lines only sum the others: they have no account (number "").
        {".1 Income", "H", "0", 1, 1, 0},     {"Salary", "P", "1", 1, 0, 1},
        {"TOTAL INCOME", "T", "", 0, 0, 0},   {"Food", "P", "2", 2, 0, 1},
        {"Total Food", "S", "", 0, 0, 0},     {"TOTAL EXPENSE", "T", "", 0, 0, 0},
    };
    for (int i = 0; i < 6; ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(stored[i].name, c.name);
        EXPECT_EQ(stored[i].status, c.status);
        // A line has an account exactly when the case names a number. Number "0" is a real one, so
        // the test is for an empty text and not for zero.
        EXPECT_EQ(stored[i].account > 0, !c.number.isEmpty());
        if (c.number.isEmpty())
            continue;
        const Account a = account(db.ledger(), stored[i].account);
        EXPECT_EQ(a.accountClass, c.accountClass);
        EXPECT_EQ(a.type, c.type);
        EXPECT_EQ(a.usage, c.usage);
        EXPECT_EQ(a.number, c.number);
    }
    // The new keys are written into the caller's own list; the blank line was not stored and keeps
    // 0.
    EXPECT_GT(lines[1].detailID, 0);
    EXPECT_EQ(lines[4].detailID, 0);
}

// Without a TOTAL INCOME line there is no income section, so both items get class 2.
TEST(BudgetSave, ABudgetWithoutAnIncomeTotalIsAllExpensesAndItsTotalLineMakesNoAccount)
{
    test::MoneyDatabases db;
    mduBudgetSave::AccountNumbers numbers;
    QList<Line> lines = {{0, "Eating Out", 1, {40}}, {0, "Petrol", 2, {60}}, {0, "TOTAL", 3, {100}}};
    const auto id = mduBudgetSave::SaveBudget(db.ledger(), {"Week", "", 5, ""}, lines, 1, 0, 100, numbers);
    ASSERT_TRUE(id);
    const QList<StoredLine> stored = storedLines(db.ledger(), *id);
    ASSERT_EQ(stored.size(), 3);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(stored[i].name.toStdString());
        EXPECT_EQ(account(db.ledger(), stored[i].account).accountClass, 2);
    }
    EXPECT_EQ(stored[2].status, "T");
    EXPECT_EQ(stored[2].account, 0);
    clsGLAccount a;
    a.SetDatabase(&db.ledger());
    // The total line has no account of its own, and none was made under its name either; -1 means
    // not found.
    EXPECT_EQ(a.GetIDByName("TOTAL"), -1);
    // The shares are taken against the expense total.
    clsBudgetDetail d;
    d.SetDatabase(&db.ledger());
    ASSERT_TRUE(d.ExecuteSQL(QStringLiteral("select * from BudgetDetail where Name='Petrol'")));
    // Petrol's 60 over the expense total of 100 gives 0.6; the income total passed in is 0.
    EXPECT_FLOAT_EQ(d.GetAmount1P(), 0.6f);
}

// The second save gets the list with the keys that the first one filled in. The budget row and
// Salary's account are used again. Food's line is deleted from the budget but its account stays,
// so the number of accounts does not change.
TEST(BudgetSave, SavingAgainReusesLinesAndAccountsAndDropsRemovedLines)
{
    test::MoneyDatabases db;
    mduBudgetSave::AccountNumbers numbers;
    QList<Line> lines = homeLines();
    const auto id = mduBudgetSave::SaveBudget(db.ledger(), {"Home", "", 1, ""}, lines, 1, 1000, 300, numbers);
    ASSERT_TRUE(id);
    const QList<StoredLine> first = storedLines(db.ledger(), *id);
    clsGLAccount a;
    a.SetDatabase(&db.ledger());
    const qint32 accounts = a.GetCount("");

    // Salary keeps index 1 both in the list and as stored. Six lines are handed over, and five are
    // stored because of the blank one.
    lines.removeAt(3);   // "Food" leaves the grid
    lines[1].amounts[0] = 1200;
    const auto again = mduBudgetSave::SaveBudget(db.ledger(), {"Home", "", 1, ""}, lines, 1, 1200, 300, numbers);
    ASSERT_EQ(again, id);
    const QList<StoredLine> second = storedLines(db.ledger(), *id);
    ASSERT_EQ(second.size(), 5);
    EXPECT_EQ(second[1].account, first[1].account);
    EXPECT_EQ(second[1].amount1, 1200);
    EXPECT_FALSE(second.contains(first[3]));
    EXPECT_EQ(a.GetCount(""), accounts);
}

// The section decides the class of a new account and nothing about an existing one: Groceries
// stays in class 2 above TOTAL INCOME, and Wages in class 1 below it.
TEST(BudgetSave, AnExistingAccountKeepsItsClassWhateverSectionItsLineStandsIn)
{
    test::MoneyDatabases db;
    const qint32 groceries = db.addGLAccount("Groceries", 2, "6100");
    const qint32 wages = db.addGLAccount("Wages", 1, "4100");
    mduBudgetSave::AccountNumbers numbers;
    // Groceries stands above TOTAL INCOME, Wages below it: both are found by name.
    QList<Line> lines = {{0, "Groceries", 1, {120}}, {0, "TOTAL INCOME", 2, {120}}, {0, "Wages", 3, {900}},
                         {0, "Pocket money", 4, {20}}};
    // The first round starts with line keys of 0; the second has the keys written back by the
    // first and reaches the accounts another way. Both ways must leave class and number as they
    // were.
    for (int save = 0; save < 2; ++save) {
        SCOPED_TRACE(save == 0 ? "first save, found by name" : "second save, found by stored line");
        ASSERT_TRUE(mduBudgetSave::SaveBudget(db.ledger(), {"Household", "", 5, ""}, lines, 1, 120, 920, numbers));
        const Account g = account(db.ledger(), groceries);
        EXPECT_EQ(g.accountClass, 2);
        EXPECT_EQ(g.number, "6100");
        EXPECT_EQ(account(db.ledger(), wages).accountClass, 1);
    }
    clsBudgetDetail d;
    d.SetDatabase(&db.ledger());
    // An empty name would mean that the key loaded no row, so this is asserted before the account
    // id is read from it.
    ASSERT_FALSE(d.GetNameByID(lines[0].detailID).isEmpty());
    EXPECT_EQ(d.GetGLAccountID(), groceries);
    // A line the ledger does not know yet gets an account of its section's class.
    ASSERT_FALSE(d.GetNameByID(lines[3].detailID).isEmpty());
    const Account pocket = account(db.ledger(), d.GetGLAccountID());
    EXPECT_EQ(pocket.accountClass, 2);
    EXPECT_EQ(pocket.type, 0);
    // Still 1 after two saves: saving a line again does not count its account a second time.
    EXPECT_EQ(pocket.usage, 1);
}

// Twelve amounts are handed over with a column count of 4, so 10 to 40 are stored and the columns
// after them stay 0. Shares are taken against the income total of 100: 10 / 100 = 0.1 and 40 / 100
// = 0.4.
TEST(BudgetSave, AmountsAndSharesFollowTheColumnsOfThePeriodType)
{
    test::MoneyDatabases db;
    mduBudgetSave::AccountNumbers numbers;
    QList<Line> lines = {{0, "Wages", 1, {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120}}, {0, "TOTAL INCOME", 2, {}}};
    const auto id = mduBudgetSave::SaveBudget(db.ledger(), {"Quarters", "", 2, ""}, lines, 4, 100, 0, numbers);
    ASSERT_TRUE(id);
    clsBudgetDetail d;
    d.SetDatabase(&db.ledger());
    ASSERT_FALSE(d.GetNameByID(lines[0].detailID).isEmpty());
    EXPECT_EQ(d.GetAmount1(), 10);
    EXPECT_EQ(d.GetAmount4(), 40);
    EXPECT_EQ(d.GetAmount5(), 0);
    EXPECT_EQ(d.GetAmount12(), 0);
    EXPECT_FLOAT_EQ(d.GetAmount1P(), 0.1f);
    EXPECT_FLOAT_EQ(d.GetAmount4P(), 0.4f);
}

// The search gives the first number from the start that no account of either section holds. The
// bound does not end it: from 4998 it passes 4998, 4999 and 5000, all taken, and gives 5001
// although the bound is 4999. A start past the bound is used as it stands if it is free. With 9999
// taken there is nothing left to give, hence nullopt.
TEST(BudgetSave, NextFreeNumberGoesPastTheBoundToAFreeOne)
{
    test::MoneyDatabases db;
    db.addGLAccount("A", 1, "4998");
    db.addGLAccount("B", 1, "4999");
    db.addGLAccount("C", 2, "12");
    db.addGLAccount("D", 2, "5000");
    db.addGLAccount("E", 2, "9999");
    struct Case { const char* name; qint32 start; qint32 bound; std::optional<qint32> next; };
    const Case cases[] = {
        {"first free from 0", 0, 4999, 0},
        {"taken numbers are skipped", 12, 6999, 13},
        {"all taken up to the income bound, 5000 held too", 4998, 4999, 5001},
        {"from the bound with the bound and the next taken", 4999, 4999, 5001},
        {"start past the bound", 7001, 6999, 7001},
        {"every number to the highest taken", 9999, 6999, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mduBudgetSave::NextFreeAccountNumber(db.ledger(), c.start, c.bound), c.next);
    }
}

// The expense numbers are set to their end, where "Top" holds 9999, so the new line can get no
// account. The whole save is then refused, with one message that names the line.
TEST(BudgetSave, ALineWithoutAFreeNumberIsRefusedAndNothingIsStored)
{
    test::MoneyDatabases db;
    db.addGLAccount("Top", 1, "9999");
    mduBudgetSave::AccountNumbers numbers;
    numbers.lastExpense = 9999;   // a budget without an income total is all expenses
    QList<Line> lines = {{0, "Brand New Cost", 1, {5}}};
    // Must exist before the save, so that the refusal is recorded here and its text can be
    // checked.
    test::ScriptedMessageService boxes;
    EXPECT_FALSE(mduBudgetSave::SaveBudget(db.ledger(), {"Full", "", 1, ""}, lines, 1, 0, 5, numbers));
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.lastText().contains("\"Brand New Cost\"")) << boxes.lastText().toStdString();
    clsBudget b;
    b.SetDatabase(&db.ledger());
    // The budget row must be absent too, not just the line that could not be stored.
    EXPECT_EQ(b.GetIDByName("Full"), -1);
}

// A failed save has to restore more than the tables: the keys in the caller's list and the account
// numbers must also be as before, or the next save would start from rows that were rolled back.
TEST(BudgetSave, AFailedLineRollsTheWholeSaveBack)
{
    test::MoneyDatabases db;
    mduBudgetSave::AccountNumbers numbers;
    QList<Line> lines = homeLines();
    const auto id = mduBudgetSave::SaveBudget(db.ledger(), {"Home", "old", 1, ""}, lines, 1, 1000, 300, numbers);
    ASSERT_TRUE(id);
    const QList<StoredLine> before = storedLines(db.ledger(), *id);
    // Copied before the failing call, because SaveBudget works on the list and the numbers
    // themselves.
    const QList<Line> keys = lines;
    const mduBudgetSave::AccountNumbers numbersBefore = numbers;

    lines[1].amounts[0] = 5;
    db.failLedgerWrite(6);   // somewhere among the line rewrites
    EXPECT_FALSE(mduBudgetSave::SaveBudget(db.ledger(), {"Home", "new", 1, ""}, lines, 1, 1000, 300, numbers));
    // Turns the failure off again, so that later work on the ledger is not hit by it.
    db.failLedgerWrite(0);
    EXPECT_EQ(storedLines(db.ledger(), *id), before);
    clsBudget b;
    b.SetDatabase(&db.ledger());
    b.GetNameByID(*id);
    // The failed call carried "new" as description; "old" shows that the budget row was rolled
    // back along with its lines.
    EXPECT_EQ(b.GetDescription(), "old");
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].detailID, keys[i].detailID);
    EXPECT_EQ(numbers.lastIncome, numbersBefore.lastIncome);
}

// The delete takes several writes. Failing the second one breaks it off midway, and all six lines
// must still be there; with the failure turned off, the same call removes the lines and the budget
// row.
TEST(BudgetSave, DeleteRemovesLinesAndRowTogether)
{
    test::MoneyDatabases db;
    mduBudgetSave::AccountNumbers numbers;
    QList<Line> lines = homeLines();
    const auto id = mduBudgetSave::SaveBudget(db.ledger(), {"Home", "", 1, ""}, lines, 1, 1000, 300, numbers);
    ASSERT_TRUE(id);
    db.failLedgerWrite(2);
    EXPECT_FALSE(mduBudgetSave::DeleteBudget(db.ledger(), *id));
    db.failLedgerWrite(0);
    EXPECT_EQ(storedLines(db.ledger(), *id).size(), 6);
    EXPECT_TRUE(mduBudgetSave::DeleteBudget(db.ledger(), *id));
    EXPECT_EQ(storedLines(db.ledger(), *id).size(), 0);
    clsBudget b;
    b.SetDatabase(&db.ledger());
    EXPECT_EQ(b.GetIDByName("Home"), -1);
}

// The cycle object keeps its place between calls, so one object must serve the whole run. The
// names follow the period type ids from 1 to 6 and not the alphabet, and the seventh call is back
// at Yearly.
TEST(PeriodTypeNames, SevenCallsWrapAfterOneOff)
{
    test::MoneyDatabases db;
    mduPeriodType::PeriodTypeNameCycle cycle;
    QStringList names;
    for (int i = 0; i < 7; ++i)
        names << cycle.next(db.ledger());
    EXPECT_EQ(names, (QStringList{"Yearly", "Quarterly", "Monthly", "Fortnightly", "Weekly", "One Off", "Yearly"}));
}
