/*
 * Builds small budget grids in memory, runs the mduBudgetSheet functions on them and checks both
 * the returned values and the text left in the cells. Nearly every test starts from sheet(), which
 * lays its lines from row 1, and compares amounts with money(), so expected and shown text depend
 * on the same default locale. The totals tests rely on RefreshTotals changing the grid it reads:
 * it fills total lines and may add a TOTAL row or more rows. The header test needs no grid, only a
 * column count and a frequency name.
 */
#include "windows/budget/mduBudgetSheet.h"

#include "controls/ctlEditGrid.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace cw::test {
namespace {

using namespace mduBudgetSheet;

// A row of a sheet: its number ("" ends the budget), its Budget Item and its amount of each period.
struct SheetRow {
    const char* no;
    const char* item;
    // May hold fewer entries than the sheet has periods; sheet() then leaves the remaining cells
    // unwritten, which is how total lines start without an amount.
    QStringList amounts;
};

// A budget grid of `periods` amount columns holding the rows from row 1, money-formatted as the
// window's grid is.
std::unique_ptr<ctlEditGrid> sheet(int periods, const QList<SheetRow>& rows, int gridRows = 20)
{
    auto grid = std::make_unique<ctlEditGrid>();
    // The count includes the caption row 0, so the default of 20 has room for 19 lines.
    grid->setRows(gridRows);
    grid->setCols(FirstPeriodCol + periods);
    grid->setFixedCols(1);
    grid->Setup();
    // One format for each column from 0: the estimate in column 2 and the twelve periods in
    // columns 4 to 15 are money, while number, item and frequency stay plain text. A sheet with
    // fewer periods uses only the front of the list.
    grid->SetColFormat(QStringLiteral(",,Currency,,Currency,Currency,Currency,Currency,Currency,Currency,Currency,Currency,Currency,Currency,Currency,Currency"));
    for (int r = 0; r < rows.size(); ++r) {
        grid->setTextMatrix(r + 1, ColNo, QString::fromLatin1(rows[r].no));
        grid->setTextMatrix(r + 1, ColItem, QString::fromLatin1(rows[r].item));
        for (int p = 0; p < rows[r].amounts.size(); ++p)
            grid->setTextMatrix(r + 1, FirstPeriodCol + p, rows[r].amounts[p]);
    }
    return grid;
}

// Callers pass the size of an amount without its sign, because the net line marks the direction
// with " CR" or " DR" after it.
QString money(double amount)
{
    return QLocale().toCurrencyString(amount, QStringLiteral("$"), 2);
}

TEST(BudgetSheet, TotalsFillSectionsSubtotalsAndTheNetLine)
{
    // Income is 1000 + 20 = 1020; the 5 on the header line is left out and its cell is emptied.
    // The subtotal is 600 + 100 = 700, and the expense total is 700 + 150 = 850, so the subtotal
    // must not be added a second time. The 999 stands on a line without a number, which ends the
    // budget, so the net is 1020 - 850 = 170.
    auto grid = sheet(1, {
                             {"1", "1. Inc", {"5"}},
                             {"2", "Salary", {"1000"}},
                             {"3", "Interest", {"20"}},
                             {"4", "TOTAL INCOME", {}},
                             {"5", "2. Exp", {}},
                             {"6", "Power", {"600"}},
                             {"7", "Water", {"100"}},
                             {"8", "Total Utilities", {}},
                             {"9", "Food", {"150"}},
                             {"10", "TOTAL EXPENSE", {}},
                             {"11", "TOTAL", {}},
                             {"", "Not counted", {"999"}},
                         });
    const Totals totals = RefreshTotals(*grid);
    EXPECT_EQ(totals.income, 1020);
    EXPECT_EQ(totals.expense, 850);
    EXPECT_EQ(totals.net, 170);
    EXPECT_EQ(grid->TextMatrix(4, FirstPeriodCol), money(1020));
    EXPECT_EQ(grid->TextMatrix(8, FirstPeriodCol), money(700));
    EXPECT_EQ(grid->TextMatrix(10, FirstPeriodCol), money(850));
    EXPECT_EQ(grid->TextMatrix(11, FirstPeriodCol), money(170) + " CR");
    EXPECT_EQ(grid->TextMatrix(1, FirstPeriodCol), "");
    EXPECT_EQ(grid->TextMatrix(5, FirstPeriodCol), "");
}

TEST(BudgetSheet, OnlyANeutralTotalLineTakesTheNet)
{
    struct Case {
        const char* name;
        QList<SheetRow> rows;
        int netRow;
        QString net;
        int expenseRow;
    };
    // An expenseRow of -1 means that the case has no expense total to check. In the first case 100
    // - 130 leaves 30 DR on row 5, one below the last line given.
    const Case cases[] = {
        {"ends with its expense total: a TOTAL row is added below",
         {{"1", "Salary", {"100"}}, {"2", "TOTAL INCOME", {}}, {"3", "Rent", {"130"}}, {"4", "TOTAL EXPENSE", {}}},
         5, money(30) + " DR", 4},
        {"a neutral total before the last line",
         {{"1", "Salary", {"100"}}, {"2", "TOTAL INCOME", {}}, {"3", "TOTAL", {}}, {"4", "Spare", {"0"}}},
         3, money(100) + " CR", -1},
        {"no total line at all: the lines are spending, and the added TOTAL row shows their sum",
         {{"1", "Rent", {"130"}}, {"2", "Food", {"20"}}},
         3, money(150) + " DR", -1},
        {"lines below the income total that no expense total closes are spending",
         {{"1", "Salary", {"100"}}, {"2", "TOTAL INCOME", {}}, {"3", "Rent", {"130"}}},
         4, money(30) + " DR", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto grid = sheet(1, c.rows);
        RefreshTotals(*grid);
        EXPECT_TRUE(grid->TextMatrix(c.netRow, ColItem).startsWith("TOTAL"));
        EXPECT_EQ(grid->TextMatrix(c.netRow, FirstPeriodCol), c.net);
        if (c.expenseRow > 0)
            EXPECT_EQ(grid->TextMatrix(c.expenseRow, FirstPeriodCol), money(130));
        // A second pass finds the net line again and adds no other.
        const int end = EndRow(*grid);
        RefreshTotals(*grid);
        EXPECT_EQ(EndRow(*grid), end);
        EXPECT_EQ(grid->TextMatrix(c.netRow, FirstPeriodCol), c.net);
    }
}

// The returned net is signed, unlike the text in the grid: spending of 120 + 40 without income
// gives -160 here, where a TOTAL row would read 160 DR.
TEST(BudgetSheet, TheLabelsCountLinesNoExpenseTotalClosesAsSpending)
{
    struct Case { const char* name; QList<SheetRow> rows; double income; double expense; double net; };
    const Case cases[] = {
        {"spending only", {{"1", "Groceries", {"120"}}, {"2", "Eating Out", {"40"}}}, 0, 160, -160},
        {"income total, then spending without its total",
         {{"1", "Salary", {"900"}}, {"2", "TOTAL INCOME", {}}, {"3", "Rent", {"300"}}}, 900, 300, 600},
        {"both totals: what follows the expense total is not counted",
         {{"1", "Salary", {"900"}}, {"2", "TOTAL INCOME", {}}, {"3", "Rent", {"300"}}, {"4", "TOTAL EXPENSE", {}},
          {"5", "TOTAL", {}}},
         900, 300, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto grid = sheet(1, c.rows);
        const Totals totals = RefreshTotals(*grid);
        EXPECT_EQ(totals.income, c.income);
        EXPECT_EQ(totals.expense, c.expense);
        EXPECT_EQ(totals.net, c.net);
    }
}

TEST(BudgetSheet, TheGridGrowsWhenItsFreeRowsRunShort)
{
    // Four rows are the caption and three lines, so there is no place for the TOTAL row. It lands
    // on row 4, and the growth to seven rows leaves rows 5 and 6 free below it.
    auto grid = sheet(1, {{"1", "Rent", {"1"}}, {"2", "Food", {"2"}}, {"3", "Fun", {"3"}}}, 4);
    RefreshTotals(*grid);
    EXPECT_EQ(grid->Rows(), 7);
    EXPECT_EQ(grid->TextMatrix(4, ColItem), "TOTAL");
}

TEST(BudgetSheet, AnEstimateFillsThePeriodsAtItsFrequency)
{
    // The last number of each type acts as its times a year: a fortnightly 260 in a monthly budget
    // gives 260 * 26 / 12 = 563.33 a period, and a yearly 2400 in a quarterly one gives 2400 * 1 /
    // 4 = 600.
    const QList<PeriodType> types = {{1, "Yearly", 1, 1},  {2, "Quarterly", 4, 4}, {3, "Monthly", 12, 12},
                                     {4, "Fortnightly", 1, 26}, {5, "Weekly", 1, 52}};
    struct Case {
        const char* name;
        int periods;
        const char* budget;
        const char* line;
        const char* estimate;
        QString each;
    };
    const Case cases[] = {
        {"fortnightly on a monthly line", 12, "Monthly", "Fortnightly", "260", money(563.33)},
        {"weekly in a monthly budget", 12, "Monthly", "Weekly", "25", money(108.33)},
        {"yearly in a quarterly budget", 4, "Quarterly", "Yearly", "2400", money(600)},
        {"an estimate in currency text", 4, "Quarterly", "Quarterly", "$1,300.00", money(1300)},
        {"a frequency naming no type gives nothing", 4, "Quarterly", "Hourly", "10", money(0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto grid = sheet(c.periods, {{"1", "Line", {}}});
        grid->setTextMatrix(1, ColEstimate, QString::fromLatin1(c.estimate));
        // The fill reports success even for the unknown frequency, where each period becomes zero;
        // only the estimate's own text decides the result.
        EXPECT_TRUE(FillLineFromEstimate(*grid, 1, FreqFactor(types, c.line, c.budget), true));
        for (int p = FirstPeriodCol; p < grid->Cols(); ++p)
            EXPECT_EQ(grid->TextMatrix(1, p), c.each) << p;
    }
}

TEST(BudgetSheet, WithoutForceOnlyEmptyOrZeroPeriodsTakeTheEstimate)
{
    // With a factor of 1 the estimate of 100 goes in unchanged. The "$7.00" has to be read as
    // currency text to count as filled; taken for a non-number, it would be overwritten.
    auto grid = sheet(4, {{"1", "Line", {"5", "0", "", "$7.00"}}});
    grid->setTextMatrix(1, ColEstimate, "100");
    EXPECT_TRUE(FillLineFromEstimate(*grid, 1, 1.0f, false));
    EXPECT_EQ(grid->TextMatrix(1, 4), money(5));
    EXPECT_EQ(grid->TextMatrix(1, 5), money(100));
    EXPECT_EQ(grid->TextMatrix(1, 6), money(100));
    EXPECT_EQ(grid->TextMatrix(1, 7), money(7));
    // An estimate that is no amount makes the call return false, and the first period keeps its 5
    // even though force is on.
    grid->setTextMatrix(1, ColEstimate, "lots");
    EXPECT_FALSE(FillLineFromEstimate(*grid, 1, 1.0f, true));
    EXPECT_EQ(grid->TextMatrix(1, 4), money(5));
}

TEST(BudgetSheet, RowsAreEditableOnlyAsDetailLinesInsideTheBudget)
{
    // Row 4 has no number and so ends the budget; row 5 lies beyond that end. Neither may be
    // edited, although both are blank lines and not headers or totals.
    auto grid = sheet(1, {{"1", "1. Inc", {}}, {"2", "Salary", {"1"}}, {"3", "TOTAL", {}}, {"", "", {}}, {"", "", {}}});
    struct Case { const char* name; int row; bool editable; };
    const Case cases[] = {
        {"caption row", 0, false}, {"header line", 1, false}, {"detail line", 2, true},
        {"total line", 3, false}, {"right below TOTAL", 4, false}, {"below a row without number", 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(IsEditableRow(*grid, c.row), c.editable);
    }
}

TEST(BudgetSheet, HeadersFollowThePeriodColumns)
{
    // The first argument counts columns, not periods: four leading columns plus 1, 4 or 12 periods
    // give 5, 8 and 16. The list runs past the last column with an empty caption.
    EXPECT_EQ(BudgetHeaders(5, "Yearly").mid(0, 6), (QStringList{"No.", "Budget Item", "Estimate", "Freq Type", "Yearly Amount", ""}));
    EXPECT_EQ(BudgetHeaders(8, "Quarterly").mid(4, 4), (QStringList{"Quarter 1", "Quarter 2", "Quarter 3", "Quarter 4"}));
    const QStringList months = BudgetHeaders(16, "Monthly");
    EXPECT_EQ(months[4], "January");
    EXPECT_EQ(months[15], "December");
    // The history sheet has two columns before its periods, so twelve months need 14 columns and
    // January is at index 2.
    EXPECT_EQ(HistoryHeaders(14, "Monthly")[2], "January");
}

} // namespace
} // namespace cw::test
