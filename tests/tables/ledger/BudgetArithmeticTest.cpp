/*
 * Checks the rules of budgets and fiscal periods that need no database, by calling the functions
 * with plain values. A line's text decides its kind, and the kind its status and account type;
 * estimates are converted to the budget's frequency, then added up to yearly figures and taken as
 * shares of a total. The last test turns calendar months into fiscal ones.
 */
#include "lib/mduLibNumbers.h"
#include "tables/ledger/mduBudget.h"
#include "tables/ledger/mduLedger.h"

#include <gtest/gtest.h>

using namespace cw;
using mduBudget::LineKind;

TEST(BudgetLineKind, TextDecidesKindStatusAndAccountType)
{
    struct Case { const char* name; QString text; LineKind kind; QString status; int accountType; };
    // Leading blanks are passed over when looking for a heading's dot but not when looking for
    // Total: "  1. Housing" is a heading, " Total x" an item. Case counts too: "Total" makes a
    // subtotal, "TOTAL" a total and "total" an item.
    const Case cases[] = {
        {"heading with dot", ".1 Food", LineKind::Heading, "H", 1},
        {"heading dot after blanks", "  1. Housing", LineKind::Heading, "H", 1},
        {"subtotal", "Total Food", LineKind::Subtotal, "S", 2},
        {"income total", "TOTAL INCOME", LineKind::Total, "T", 2},
        {"net total", "TOTAL", LineKind::Total, "T", 2},
        {"blank before Total is an item", " Total x", LineKind::Item, "P", 0},
        {"lower case total is an item", "total food", LineKind::Item, "P", 0},
        {"item", "Groceries", LineKind::Item, "P", 0},
        {"dot beyond third character", "Groc. misc", LineKind::Item, "P", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LineKind kind = mduBudget::lineKind(c.text);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(mduBudget::lineStatus(kind), c.status);
        EXPECT_EQ(mduBudget::accountTypeOf(kind), c.accountType);
    }
}

// Unlike lineKind, this check passes over leading blanks, and text after the two words does no
// harm; the capitals are required.
TEST(BudgetLineKind, ExpenseSectionStartsAtExactTotalIncome)
{
    EXPECT_TRUE(mduBudget::startsExpenseSection("TOTAL INCOME"));
    EXPECT_TRUE(mduBudget::startsExpenseSection("  TOTAL INCOME (net)"));
    EXPECT_FALSE(mduBudget::startsExpenseSection("Total Income"));
    EXPECT_FALSE(mduBudget::startsExpenseSection("TOTAL EXPENSE"));
}

TEST(BudgetConversion, EstimateBecomesAmountPerBudgetPeriod)
{
    // DividValue: yearly 1, quarterly 4, monthly 12, fortnightly 26, weekly 52.
    struct Case { const char* name; double estimate; int lineDivid; int budgetDivid; double stored; };
    // The amount is the estimate times the line's divisor over the budget's: 100 x 26 / 12 =
    // 216.666..., which rounds to 216.67. A budget divisor of 0 is taken as 1, so 50 x 12 / 1 =
    // 600.
    const Case cases[] = {
        {"fortnightly 100 in a monthly budget", 100, 26, 12, 216.67},
        {"weekly 10 in a yearly budget", 10, 52, 1, 520.00},
        {"yearly 1200 per month", 1200, 1, 12, 100.00},
        {"yearly 1200 per quarter", 1200, 1, 4, 300.00},
        {"budget divisor 0 counts as 1", 50, 12, 0, 600.00},
        {"same frequency unchanged", 75.5, 12, 12, 75.50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(mduLib::RoundToCents(mduBudget::convertEstimate(c.estimate, c.lineDivid, c.budgetDivid)), c.stored);
    }
}

// The comparison is exact. A factor worked out in double would differ from the float one after
// about seven digits and fail here, though it would pass a check rounded to cents.
TEST(BudgetConversion, FactorIsSinglePrecision)
{
    // The grid always showed 100 weekly in a monthly budget as 100 x float(52/12).
    EXPECT_EQ(mduBudget::convertEstimate(100, 52, 12), 100.0 * static_cast<double>(52.0f / 12.0f));
}

TEST(BudgetFigures, YearlyFigureAndShares)
{
    const std::array<double, 12> monthly{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
    // With a column for each period the amounts are added, 10 + 20 + ... + 120 = 780; with a
    // single column the amount is multiplied by the divisor, as in 10 x 52 = 520 below.
    EXPECT_DOUBLE_EQ(mduBudget::yearlyFigure(monthly, 12, 12), 780);
    EXPECT_DOUBLE_EQ(mduBudget::yearlyFigure({10}, 1, 52), 520);       // weekly budget
    EXPECT_DOUBLE_EQ(mduBudget::yearlyFigure({10, 20, 30, 40}, 4, 4), 100);
    EXPECT_DOUBLE_EQ(mduBudget::yearlyFigure({250}, 1, 1), 250);

    EXPECT_FLOAT_EQ(mduBudget::share(50, 200), 0.25f);
    // A total of zero or less gives a share of 0 instead of a division by zero or a negative
    // share.
    EXPECT_FLOAT_EQ(mduBudget::share(50, 0), 0.0f);
    EXPECT_FLOAT_EQ(mduBudget::share(50, -10), 0.0f);
}

// The period is the distance from the start month, wrapped at 12 and counted from 1: January with
// an April start is 1 - 4 + 12 + 1 = 10.
TEST(LedgerPeriods, FiscalMonthCountsFromTheStartMonth)
{
    struct Case { const char* name; int month; int start; int period; };
    const Case cases[] = {
        {"January start keeps months", 5, 1, 5},
        {"July start: July is 1", 7, 7, 1},
        {"July start: June is 12", 6, 7, 12},
        {"April start: April is 1", 4, 4, 1},
        {"April start: March is 12", 3, 4, 12},
        {"April start: January is 10", 1, 4, 10},
        {"October start: December is 3", 12, 10, 3},
        {"start out of range counts as January", 8, 0, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mduLedger::FiscalMonth(c.month, c.start), c.period);
    }
    // Quarters round up: month 3 still belongs to quarter 1, and 11 / 3 goes up to 4.
    EXPECT_EQ(mduLedger::QuarterOfMonth(3), 1);
    EXPECT_EQ(mduLedger::QuarterOfMonth(11), 4);
    EXPECT_EQ(mduLedger::LedgerWeek(11), 44);
}
