/*
 * Checks which rows of a ledger grid are taken as journal lines or rule lines, and how their text
 * becomes amounts and keys. Each test fills a bare grid, with no window opened, gives some rows a
 * stored key or a proposed mark, and hands the grid to the functions of mduJournalRows. Row
 * numbers are compared first, to show which rows were taken, then single fields.
 */
#include "controls/ctlEditGrid.h"
#include "windows/ledger/mduJournalRows.h"

#include <gtest/gtest.h>

#include <QLocale>

using namespace cw;
namespace jr = cw::mduJournalRows;

namespace {

class JournalRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The default locale is shared by the whole process, so it is fixed for texts such as
        // "$1,234.50", and TearDown puts the system's back.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        grid.setRows(8);
        grid.setCols(jr::JournalCols);
    }
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    void fill(int row, const QStringList& cells, qint32 key = 0)
    {
        // Cells start at column 1, so the fourth string, the account, lands in column 4.
        for (int c = 0; c < cells.size(); ++c)
            grid.setTextMatrix(row, c + 1, cells[c]);
        grid.setRowData(row, key);
    }

    static QList<int> rowsOf(const QList<mduJournal::JournalLine>& lines)
    {
        QList<int> rows;
        for (const mduJournal::JournalLine& l : lines)
            rows << l.row;
        return rows;
    }

    ctlEditGrid grid;
};

} // namespace

TEST_F(JournalRows, LinesAreDescribedAndAccountedRowsTheWindowDidNotOnlyPropose)
{
    //          Date          Transaction  Period  Account    Credit       Debit     Balance  Notes
    fill(1, {"03/02/2025", "Rent", "3", "Cheque", "$1,234.50", "", "", "first"});
    fill(2, {"03/02/2025", "Rent", "3", "", "", "$1,234.50", "", ""}, 41);   // stored, its account taken out
    fill(3, {"03/02/2025", "", "3", "Rent", "", "", "", ""});                 // no description, nobody's
    fill(4, {"03/02/2025", "Rent", "3", "Rent", "", "20", "", ""});
    // Row 4 has a description, an account and an amount, so the proposed mark alone keeps it out
    // of both lists.
    grid.ProposeRow(4);
    fill(5, {"03/09/2025", "Float", "3", "Cash", "", "$5.00", "", "last"}, 42);

    // Rows 6 to 8 stay blank and must yield nothing.
    EXPECT_EQ(rowsOf(jr::Lines(grid)), (QList<int>{1, 5}));
    EXPECT_EQ(rowsOf(jr::RowsToWrite(grid)), (QList<int>{1, 2, 5})) << "a stored row missing its account is given, to be refused";
    EXPECT_TRUE(jr::RowIsThePersons(grid, 2));
    EXPECT_FALSE(jr::RowIsThePersons(grid, 3));
    EXPECT_FALSE(jr::RowIsThePersons(grid, 4));

    const mduJournal::JournalLine first = jr::LineOf(grid, 1);
    EXPECT_EQ(first.credit, 1234.5);
    EXPECT_EQ(first.debit, 0);
    EXPECT_EQ(first.account, QStringLiteral("Cheque"));
    EXPECT_EQ(first.periodText, QStringLiteral("3"));
    EXPECT_EQ(first.notes, QStringLiteral("first"));
    const mduJournal::JournalLine last = jr::LineOf(grid, 5);
    EXPECT_EQ(last.key, 42);
    EXPECT_EQ(last.debit, 5);
    EXPECT_EQ(last.dateText, QStringLiteral("03/09/2025"));
}

TEST_F(JournalRows, RulesAreTheRowsWithADescription)
{
    //          Start         Transaction  -   Account  Amount     Frequency  Due
    fill(1, {"01/31/2025", "Rent", "", "Rent", "-$700.00", "Monthly", "02/28/2025"}, 7);
    // A description of one space counts as none, and here the stored key 8 does not keep the row,
    // unlike key 41 above.
    fill(2, {"01/31/2025", " ", "", "Rent", "$3.00", "Weekly", ""}, 8);
    fill(3, {"", "Pocket money", "", "Cash", "12.5", "Weekly", ""});

    const QList<mduJournal::RuleLine> rules = jr::RuleLines(grid);
    ASSERT_EQ(rules.size(), 2);
    EXPECT_EQ(rules[0].row, 1);
    EXPECT_EQ(rules[0].key, 7);
    // A rule has one signed amount, so "-$700.00" keeps its minus.
    EXPECT_EQ(rules[0].amount, -700);
    EXPECT_EQ(rules[0].frequency, QStringLiteral("Monthly"));
    EXPECT_EQ(rules[0].startDateText, QStringLiteral("01/31/2025"));
    EXPECT_TRUE(rules[0].write);
    // Neither a start date nor a stored key is needed to be listed.
    EXPECT_EQ(rules[1].row, 3);
    EXPECT_EQ(rules[1].key, 0);
    EXPECT_EQ(rules[1].amount, 12.5);
}
