/*
 * Checks the arithmetic behind a shopping list's totals: a line's total, the period and budget
 * column that follow from the list's name, the budget read from the ledger, and the cost of the
 * buffered rows at normal prices. The first two tests run plain values through a table of cases.
 * The other two build a TestHousehold, insert rows and query its ledger or product database, then
 * assert that no message box was shown.
 */
#include "tables/shopping/mduShoppingListTotals.h"
#include "tests/support/ScriptedMessageService.h"
#include "tests/support/db/TestHousehold.h"
#include "tests/tables/shopping/ShoppingListTestSupport.h"

#include <gtest/gtest.h>

using namespace cw;
using namespace cw::mduShoppingListTotals;
using cw::test::LocaleScope;
using cw::testdb::DatabaseKind;
using cw::testdb::TestHousehold;

TEST(ShoppingListTotals, ALineTotalsItsSpecialPriceElseItsNormalOne)
{
    struct Case {
        const char* name;
        QLocale locale;
        QString qty;
        QString normal;
        QString special;
        double total;
    };
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // A special price of zero or blank leaves the normal price in force: 3 x 2.50 = 7.5, while a
    // special of 2.00 gives 3 x 2.00 = 6. A quantity that is blank or no number makes the total 0.
    // The German case reaches 3.0 only if "1,5" is read as one and a half.
    const Case cases[] = {
        {"normal price", us, "3", "$2.50", "$0.00", 7.5},
        {"special price wins", us, "3", "$2.50", "$2.00", 6.0},
        {"blank special", us, "2", "1.25", "", 2.5},
        {"quantity that is no number", us, "some", "$2.50", "", 0},
        {"blank quantity", us, "", "$2.50", "", 0},
        {"decimal comma", QLocale(QLocale::German, QLocale::Germany), "1,5", "2,00", "", 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // LineTotal takes no locale argument, so the case's locale has to be in force before the
        // call.
        LocaleScope locale(c.locale);
        EXPECT_DOUBLE_EQ(LineTotal(c.qty, c.normal, c.special), c.total);
    }
}

TEST(ShoppingListTotals, TheListsNameChoosesThePeriodAndTheDateItsColumn)
{
    struct Case {
        const char* name;
        QString list;
        int month;
        QString period;
        QString column;
    };
    // The period word may sit inside a longer word and in any case. The column number is the month
    // for Monthly, the quarter for Quarterly (April gives 2, December 4), and 1 for the other
    // periods.
    const Case cases[] = {
        {"monthly in May", "Monthly groceries", 5, "Monthly", "Amount5"},
        {"four-weekly counts as monthly", "Fourweek shop", 12, "Monthly", "Amount12"},
        {"quarterly in April", "Quarterly top-up", 4, "Quarterly", "Amount2"},
        {"quarterly in December", "QUARTERLY top-up", 12, "Quarterly", "Amount4"},
        {"biweekly holds weekly", "Biweekly shop", 3, "Weekly", "Amount1"},
        {"weekly is found first", "weekly or monthly", 3, "Weekly", "Amount1"},
        {"one off", "One Off party", 7, "One Off", "Amount1"},
        {"no period word", "Party", 7, "Weekly", "Amount1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PeriodTypeFromListName(c.list), c.period);
        // Passes the expected period, not the one just computed, so a wrong period above does not
        // also upset this check.
        EXPECT_EQ(BudgetAmountColumn(c.period, c.month), c.column);
    }
}

TEST(ShoppingListTotals, TheBudgetComesFromTheGroceryAccountsLineOfThePeriod)
{
    TestHousehold home;
    test::ScriptedMessageService boxes;
    // Budget 1 is named 'Household', so it can answer for Monthly below only through its
    // PeriodTypeID.
    home.insert(DatabaseKind::Ledger, "Budget", "BudgetID,Name,PeriodTypeID", {"1, 'Household', 3", "2, 'Weekly', 5"});
    // Month m holds m * 100, so an amount read back tells its column: 500 in May is Amount5.
    QStringList amounts;
    for (int m = 1; m <= 12; ++m)
        amounts << QString::number(m * 100);
    home.insert(DatabaseKind::Ledger, "BudgetDetail",
                "BudgetID,Name,GLAccountID,Amount1,Amount2,Amount3,Amount4,Amount5,Amount6,Amount7,Amount8,Amount9,"
                "Amount10,Amount11,Amount12",
                {"1, 'Food', 13, " + amounts.join(", "), "1, 'Fuel', 14, " + amounts.join(", "),
                 "2, 'Food each week', 13, 80, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0"});

    const auto monthly = ReadBudget(home.ledger(), QStringLiteral("Monthly"), 13, QDate(2026, 5, 20));
    ASSERT_TRUE(monthly.has_value());
    EXPECT_DOUBLE_EQ(monthly->amount, 500);
    // 'Fuel' holds the same amounts under account 14, so only the name shows that the line was
    // chosen by account.
    EXPECT_EQ(monthly->lineName, QStringLiteral("Food"));
    const auto weekly = ReadBudget(home.ledger(), QStringLiteral("Weekly"), 13, QDate(2026, 5, 20));
    ASSERT_TRUE(weekly.has_value());
    EXPECT_DOUBLE_EQ(weekly->amount, 80);
    // A period without a budget and an account without a line both give an empty optional, which a
    // caller can tell from a budget of 0.
    EXPECT_FALSE(ReadBudget(home.ledger(), QStringLiteral("Quarterly"), 13, QDate(2026, 5, 20)).has_value());
    EXPECT_FALSE(ReadBudget(home.ledger(), QStringLiteral("Monthly"), 0, QDate(2026, 5, 20)).has_value());
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST(ShoppingListTotals, TheCostAtNormalPricesTakesEachRowToTheCentFirst)
{
    TestHousehold home;
    test::ScriptedMessageService boxes;
    EXPECT_DOUBLE_EQ(CostAtNormalPrices(home.product()), 0);
    // Three rows of half a cent are a cent each (0.03), where their sum taken to the cent once
    // would be 0.02. A row without an item counts, a row without a quantity or price adds
    // nothing, and a special price is not read.
    ASSERT_TRUE(home.insert(DatabaseKind::Product, QStringLiteral("ShoppingListBuffer"),
                            QStringLiteral("No,ShoppingItem,Qty,Normal,Special"),
                            {QStringLiteral("'1', 'Salt', 1, 0.005, Null"), QStringLiteral("'2', Null, 1, 0.005, Null"),
                             QStringLiteral("'3', 'Pepper', 1, 0.005, Null"), QStringLiteral("'4', 'Tea', 2, 1.5, 1"),
                             QStringLiteral("'5', 'Bread', Null, 4, Null"), QStringLiteral("'6', 'Eggs', 2, Null, Null")}));
    // The three half-cent rows give 0.03 and the tea 2 x 1.5 = 3.00. With the tea's special price
    // of 1 the result would be 2.03.
    EXPECT_DOUBLE_EQ(CostAtNormalPrices(home.product()), 3.03);
    EXPECT_TRUE(boxes.shown().isEmpty());
}
