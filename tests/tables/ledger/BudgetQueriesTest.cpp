// What the budget window reads from the ledger: period types, budgets by type, stored lines of
// a budget and of its snapshots.

#include "tables/ledger/mduBudgetHistory.h"
#include "tables/ledger/mduBudgetQueries.h"
#include "tables/ledger/mduBudgetSave.h"
#include "tests/tables/MoneyDatabases.h"

#include <gtest/gtest.h>

#include <QComboBox>

using namespace cw;
using mduBudgetQueries::StoredLine;

namespace {

// Stores a budget through SaveBudget, so the queries read rows as a real save leaves them. The
// list is taken by value because SaveBudget writes the new line keys into the list it is given.
// Saving under a name already stored rewrites that budget. A failed save is reported but does not
// stop the test, which then goes on with id 0.
qint32 saveBudget(clsDatabase& ledger, const QString& name, qint32 periodTypeID, QList<mduBudgetSave::Line> lines)
{
    mduBudgetSave::AccountNumbers numbers;
    const auto id = mduBudgetSave::SaveBudget(ledger, {name, "", periodTypeID, ""}, lines, 12, 1000, 300, numbers);
    EXPECT_TRUE(id);
    return id.value_or(0);
}

// Has lines of all kinds: heading, item, subtotal and total. Salary and Food differ in their first
// and twelfth amounts, so a query that mixes up the columns is noticed.
QList<mduBudgetSave::Line> homeLines()
{
    return {
        {0, ".1 Income", 1, {}},
        {0, "Salary", 2, {1000, 1000, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1250.5}},
        {0, "TOTAL INCOME", 3, {1000}},
        {0, "Food", 4, {300, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 310.25}},
        {0, "Total Food", 5, {300}},
        {0, "TOTAL EXPENSE", 6, {300}},
    };
}

// Shows name, status, first and twelfth amount, so that a whole budget can be compared as a list
// of texts.
QStringList described(const QList<StoredLine>& lines)
{
    QStringList out;
    for (const StoredLine& l : lines)
        out << QStringLiteral("%1|%2|%3|%4").arg(l.name, l.status).arg(l.amounts[0]).arg(l.amounts[11]);
    return out;
}

// Puts the id held as item data before the visible text, so a right name with a wrong key behind
// it fails.
QStringList texts(const QComboBox& box)
{
    QStringList out;
    for (int i = 0; i < box.count(); ++i)
        out << QStringLiteral("%1 %2").arg(box.itemData(i).toInt()).arg(box.itemText(i));
    return out;
}

} // namespace

// The order is by name, so Fortnightly comes first with id 4. The last two numbers are column
// count and divisor: Monthly and Quarterly have a column for each period, while Weekly has one
// column and divisor 52.
TEST(BudgetQueries, PeriodTypesReadByNameWithTheirColumnsAndDivisors)
{
    test::MoneyDatabases db;
    QStringList read;
    for (const mduBudgetQueries::PeriodType& t : mduBudgetQueries::ReadPeriodTypes(db.ledger()))
        read << QStringLiteral("%1 %2 %3 %4").arg(t.id).arg(t.name).arg(t.column).arg(t.dividValue);
    EXPECT_EQ(read, (QStringList{"4 Fortnightly 1 26", "3 Monthly 12 12", "6 One Off 1 1", "2 Quarterly 4 4",
                                 "5 Weekly 1 52", "1 Yearly 1 1"}));
}

// A period type in use is offered to the budget that uses it and to no other. A new budget, id -1,
// gets neither Monthly nor Weekly; Home gets Monthly back, and the weekly budget gets Weekly.
TEST(BudgetQueries, ABudgetIsOfferedItsOwnPeriodTypeAndThoseNoOtherBudgetUses)
{
    test::MoneyDatabases db;
    const qint32 home = saveBudget(db.ledger(), "Home", 3, homeLines());
    // The apostrophe in the name must survive both the save and the lookup by period type further
    // down.
    const qint32 week = saveBudget(db.ledger(), "O'Brien's week", 5, {{0, "Petrol", 1, {60}}});
    struct Case {
        const char* name;
        qint32 budgetID;
        QStringList offered;
    };
    const Case cases[] = {
        {"a new budget", -1, {"4 Fortnightly", "6 One Off", "2 Quarterly", "1 Yearly"}},
        {"the monthly budget", home, {"4 Fortnightly", "3 Monthly", "6 One Off", "2 Quarterly", "1 Yearly"}},
        {"the weekly budget", week, {"4 Fortnightly", "6 One Off", "2 Quarterly", "5 Weekly", "1 Yearly"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QComboBox box;
        EXPECT_TRUE(mduBudgetQueries::FillFreePeriodTypes(db.ledger(), &box, c.budgetID));
        EXPECT_EQ(texts(box), c.offered);
    }

    EXPECT_EQ(mduBudgetQueries::BudgetNameOfPeriodType(db.ledger(), 5), std::optional<QString>("O'Brien's week"));
    EXPECT_EQ(mduBudgetQueries::BudgetNameOfPeriodType(db.ledger(), 1), std::nullopt);
}

TEST(BudgetQueries, ABudgetsLinesComeInTheirOrderAndItsMarkedLinesAreTheHeadersAndTotals)
{
    test::MoneyDatabases db;
    const qint32 home = saveBudget(db.ledger(), "Home", 3, homeLines());
    // A second budget in the same table makes a query that ignores the budget id return too many
    // lines.
    saveBudget(db.ledger(), "Week", 5, {{0, "Petrol", 1, {60}}, {0, "TOTAL", 2, {60}}});

    const QList<StoredLine> lines = mduBudgetQueries::BudgetLines(db.ledger(), home);
    EXPECT_EQ(described(lines), (QStringList{".1 Income|H|0|0", "Salary|P|1000|1250.5", "TOTAL INCOME|T|1000|0",
                                             "Food|P|300|310.25", "Total Food|S|300|0", "TOTAL EXPENSE|T|300|0"}));
    for (const StoredLine& l : lines)
        EXPECT_GT(l.id, 0) << l.name.toStdString();

    // Sorted before comparing, so the test asks nothing of the order in which marked lines come.
    // The sort goes by character code, which puts "TOTAL" before "Total". Salary and Food, with
    // status P, are left out.
    QStringList marked = described(mduBudgetQueries::MarkedLines(db.ledger(), home));
    marked.sort();
    EXPECT_EQ(marked, (QStringList{".1 Income|H|0|0", "TOTAL EXPENSE|T|300|0", "TOTAL INCOME|T|1000|0", "Total Food|S|300|0"}));
    EXPECT_TRUE(mduBudgetQueries::BudgetLines(db.ledger(), home + 100).isEmpty());
}

// The budget is saved again with Salary at 1100 after the snapshot was taken. The snapshot must
// still give 1000, so it has to hold its own copy of the lines.
TEST(BudgetQueries, ASnapshotsLinesAreTheBudgetsAsTheyWereWhenTaken)
{
    test::MoneyDatabases db;
    const qint32 home = saveBudget(db.ledger(), "Home", 3, homeLines());
    const auto snapshot =
        mduBudgetHistory::TakeSnapshot(db.ledger(), home, "January", QDateTime(QDate(2024, 1, 31), QTime(9, 0)));
    ASSERT_TRUE(snapshot);
    QList<mduBudgetSave::Line> changed = homeLines();
    changed[1].amounts[0] = 1100;
    saveBudget(db.ledger(), "Home", 3, changed);

    const QList<StoredLine> lines = mduBudgetQueries::SnapshotLines(db.ledger(), *snapshot);
    // Lines of a snapshot come back with an empty status, unlike those of the budget itself.
    EXPECT_EQ(described(lines), (QStringList{".1 Income||0|0", "Salary||1000|1250.5", "TOTAL INCOME||1000|0",
                                             "Food||300|310.25", "Total Food||300|0", "TOTAL EXPENSE||300|0"}));
    for (const StoredLine& l : lines)
        EXPECT_GT(l.id, 0) << l.name.toStdString();
    // One snapshot was taken, so the next id belongs to none and gives an empty list.
    EXPECT_TRUE(mduBudgetQueries::SnapshotLines(db.ledger(), *snapshot + 1).isEmpty());
}
