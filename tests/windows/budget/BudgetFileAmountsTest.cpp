#include "windows/budget/mduBudgetFile.h"

#include "controls/ctlEditGrid.h"
#include "lib/Money.h"
#include "lib/TextFileIo.h"
#include "tests/support/LocaleScope.h"
#include "cw_test_paths.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <memory>

// Every amount of a budget file goes through the one money reader: a file with one amount the
// household cannot hold is refused whole, its line named with the range, before the grid changes;
// the same file within the range is read.

namespace cw::test {
namespace {

using namespace mduBudgetSheet;

std::unique_ptr<ctlEditGrid> keptGrid()
{
    auto grid = std::make_unique<ctlEditGrid>();
    grid->setCols(FirstPeriodCol + 12);
    grid->setRows(6);
    grid->setTextMatrix(1, ColItem, QStringLiteral("Kept"));
    return grid;
}

QStringList linesOf(const QString& file)
{
    QStringList lines;
    EXPECT_TRUE(textio::ReadLines(file, lines)) << file.toStdString();
    return lines;
}

TEST(BudgetFileAmounts, ATextFileWithAnAmountBeyondTheRangeIsRefusedAtItsLine)
{
    struct Case { const char* name; const char* locale; QStringList lines; int line; };
    const Case cases[] = {
        {"twenty nines", "en_US", linesOf(QStringLiteral(CW_TEST_DATA "/budget-fuzz/amount-of-twenty-digits.txt")), 2},
        {"twenty nines, read in German", "de_DE", linesOf(QStringLiteral(CW_TEST_DATA "/budget-fuzz/amount-of-twenty-digits.txt")), 2},
        {"a cent above the top, far down", "en_US", {"Rent,100", "Water,20", "Power,1000000000.00"}, 3},
        {"below the bottom", "en_US", {"Refund,-1000000000"}, 1},
        {"typed by hand in German", "de_DE", {"Rent,100", "Power,1.000.000.000,00"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LocaleScope locale{QLocale(QString::fromLatin1(c.locale))};
        const QString said = mduBudgetFile::TextLinesProblem(c.lines, 225);
        EXPECT_TRUE(said.startsWith(QStringLiteral("line %1 holds the amount").arg(c.line))) << said.toStdString();
        EXPECT_TRUE(said.contains(Money::RangeText())) << said.toStdString();
        auto grid = keptGrid();
        bool laidOut = false;
        EXPECT_EQ(mduBudgetFile::ReadTextLines(*grid, c.lines, [&laidOut](int) { laidOut = true; }).problem, said);
        EXPECT_FALSE(laidOut);
        EXPECT_EQ(grid->TextMatrix(1, ColItem), QStringLiteral("Kept"));
    }
    // The top and the bottom are amounts like any other.
    const LocaleScope english{QLocale(QStringLiteral("en_US"))};
    const QStringList edges{"Rent,999999999.99", "Refund,-999999999.99"};
    EXPECT_EQ(mduBudgetFile::TextLinesProblem(edges, 225).toStdString(), "");
    auto grid = keptGrid();
    const mduBudgetFile::ReadResult read = mduBudgetFile::ReadTextLines(*grid, edges, [&grid](int cols) { grid->setCols(cols); });
    ASSERT_TRUE(read.ok()) << read.problem.toStdString();
    EXPECT_EQ(grid->TextMatrix(1, FirstPeriodCol), QStringLiteral("999999999.99"));
    EXPECT_EQ(grid->TextMatrix(2, FirstPeriodCol), QStringLiteral("-999999999.99"));
}

// A mapped file of another tool: only the fields a section takes as amounts are held to the range
// (an account number of twelve digits beside them is no amount), and the file, not its mapping,
// is named.
TEST(BudgetFileAmounts, AMappedFileIsRefusedForAnAmountItTakes)
{
    const LocaleScope english{QLocale(QStringLiteral("en_US"))};
    const QList<mduBudgetFile::MappingEntry> mapping =
        mduBudgetFile::ParseMapping({"Income=1", "Outgoings=1", "Totals"});
    const QStringList beyond{"Household budget,,", ",Income,", ",Salary,3000", ",Outgoings,", ",Power,99999999999999999999",
                             ",Totals,1"};
    auto grid = keptGrid();
    mduBudgetFile::ReadResult read = mduBudgetFile::ReadMappedLines(*grid, beyond, mapping, [](int) {});
    EXPECT_TRUE(read.problem.startsWith(QStringLiteral("line 5 holds the amount \"99999999999999999999\""))) << read.problem.toStdString();
    EXPECT_TRUE(read.sourceAtFault);
    EXPECT_EQ(grid->TextMatrix(1, ColItem), QStringLiteral("Kept"));

    const QStringList withAccount{"Household budget,,,", ",Income,,", ",Salary,3000,123456789012", ",Outgoings,,",
                                  ",Power,150.25,123456789013", ",Totals,1,"};
    grid = keptGrid();
    read = mduBudgetFile::ReadMappedLines(*grid, withAccount, mapping, [](int) {});
    EXPECT_TRUE(read.ok()) << read.problem.toStdString();
    EXPECT_EQ(grid->TextMatrix(2, ColItem), QStringLiteral("Salary"));
}

// The copy of a budget into another: a yearly amount, or a period's share of it, that no amount
// holds refuses the copy before the grid changes.
TEST(BudgetFileAmounts, ACopyWithAnAmountBeyondTheRangeIsRefused)
{
    const LocaleScope english{QLocale(QStringLiteral("en_US"))};
    const QList<PeriodType> types = {{1, QStringLiteral("Yearly"), 1, 1}, {3, QStringLiteral("Monthly"), 12, 12},
                                     {5, QStringLiteral("Weekly"), 1, 52}};
    struct Case { const char* name; QStringList lines; bool taken; };
    const Case cases[] = {
        {"a yearly amount of twenty digits", {"Rent,1200,", "Power,99999999999999999999,"}, false},
        {"a weekly amount whose month is beyond the range", {"Rent,999999999,Weekly"}, false},
        {"the top, yearly", {"Rent,999999999.99,"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto grid = keptGrid();
        const mduBudgetFile::ReadResult read = mduBudgetFile::ReadCopyLines(*grid, c.lines, types, QStringLiteral("Monthly"));
        EXPECT_EQ(read.ok(), c.taken) << read.problem.toStdString();
        if (!c.taken)
            EXPECT_EQ(grid->TextMatrix(1, ColItem), QStringLiteral("Kept"));
    }
}

} // namespace
} // namespace cw::test
