/*
 * Checks the two popup menus that are built from a GridState, one for the register and one for
 * statement lines, without opening a window or a database. storedLine supplies a state that leaves
 * the tested items open, and a case copies it and changes the fields it is about. The state goes
 * through RegisterMenu or StatementLineMenu, and grayed then finds an item by its command id in
 * the result. Entries and their items count from 1, so a size here is one more than the number of
 * entries.
 */
#include "windows/bank/mduBankPopups.h"

#include <gtest/gtest.h>

using namespace cw;
using namespace cw::mduBankPopups;

namespace {

// The grayed state of a menu's item with that command id (sub-menu items included).
bool grayed(const QList<mduFormLib::PopupGroup>& menu, int id)
{
    // Both loops start at 1 because slot 0 of the menu and of each items list holds no entry. The
    // first item with the id decides.
    for (int e = 1; e < menu.size(); ++e)
        for (int i = 1; i < menu[e].items.size(); ++i)
            if (menu[e].items[i].id == id)
                return menu[e].items[i].grayed;
    // Without this failure, a case expecting an open item would pass on the false below although
    // the menu lacks the item.
    ADD_FAILURE() << "no item " << id;
    return false;
}

// The base state of the cases. latestStatement is left at its GridState default, and only the
// older-statement case turns it off.
GridState storedLine()
{
    GridState s;
    s.wholeRowSelected = true;
    s.rowKey = 7;
    s.transactionLine = true;
    s.takesNewLine = true;
    s.clipboardHasRow = true;
    s.pickedLines = 1;
    return s;
}

} // namespace

TEST(BankPopups, MenusHoldTheirEntriesInOrder)
{
    const QList<mduFormLib::PopupGroup> reg = RegisterMenu(storedLine());
    // Asserted rather than expected, since the fixed indexes below would run past the end of a
    // shorter menu.
    ASSERT_EQ(reg.size(), 24);   // entries 1 to 23
    EXPECT_EQ(reg[1].items[1].caption, "Row Cut");
    EXPECT_EQ(reg[5].items[1].id, RowInsert);
    EXPECT_EQ(reg[20].items[1].caption, "Order by picked");
    EXPECT_EQ(reg[23].caption, "Calculator");
    ASSERT_EQ(reg[23].items.size(), 3);
    EXPECT_EQ(reg[23].items[2].id, SetDebitAmount);

    const QList<mduFormLib::PopupGroup> lines = StatementLineMenu(storedLine());
    // A left-out entry moves up those after it: Calculator sits at 23 in the register but at 20
    // here, so a position holds for one menu only.
    ASSERT_EQ(lines.size(), 21);   // entries 1 to 20, without copy, insert and the pay-by order
    EXPECT_EQ(lines[2].items[1].caption, "Row Paste");
    EXPECT_EQ(lines[15].items[1].caption, "Order by debit");
    EXPECT_EQ(lines[20].caption, "Calculator");
}

TEST(BankPopups, GrayedStatesFollowTheCurrentRow)
{
    struct Case {
        const char* name;
        GridState state;
        bool statementMenu;
        int id;
        bool grayed;
    };
    GridState noPick = storedLine();
    noPick.pickedLines = 0;
    GridState partRow = storedLine();
    partRow.wholeRowSelected = false;
    GridState newLine = storedLine();
    // Key -1 still takes a date, while key 0 below does not, so the two must stay distinct.
    newLine.rowKey = -1;
    GridState unwritten = storedLine();   // a line not yet in the work table
    unwritten.rowKey = 0;
    GridState balanceLine = storedLine();
    // takesNewLine stays true, which keeps Row Insert open while Row Paste is grayed.
    balanceLine.transactionLine = false;
    GridState noNewLine = storedLine();   // a row the Insert key adds no line at
    noNewLine.transactionLine = false;
    noNewLine.takesNewLine = false;
    GridState emptyClipboard = storedLine();
    emptyClipboard.clipboardHasRow = false;
    GridState older = storedLine();
    older.latestStatement = false;
    const Case cases[] = {
        {"a stored line offers everything", storedLine(), false, RowDelete, false},
        {"no pick grays Row Delete", noPick, false, RowDelete, true},
        {"part of a row cannot be cut", partRow, false, RowCut, true},
        {"a new line cannot be copied", newLine, false, RowCopy, true},
        {"a new line takes a date", newLine, false, SetTransactionDate, false},
        {"an unwritten line takes no date", unwritten, false, SetTransactionDate, true},
        {"a balance line takes an insert, as the Insert key adds one there", balanceLine, false, RowInsert, false},
        {"a row the Insert key adds no line at takes no insert", noNewLine, false, RowInsert, true},
        {"a balance line takes no paste", balanceLine, false, RowPaste, true},
        {"an empty clipboard grays paste", emptyClipboard, false, RowPaste, true},
        {"set selected is never grayed in the register", balanceLine, false, SetSelected, false},
        {"set selected needs a written line among statement lines", unwritten, true, SetSelected, true},
        {"the newest statement offers its lines", storedLine(), true, RowDelete, false},
        {"an older statement grays cut", older, true, RowCut, true},
        {"an older statement grays paste", older, true, RowPaste, true},
        {"an older statement grays delete", older, true, RowDelete, true},
        {"an older statement grays set selected", older, true, SetSelected, true},
        {"an older statement grays unset selected", older, true, UnsetSelected, true},
        {"an older statement grays order by picked", older, true, OrderByPicked, true},
        {"an older statement grays the date", older, true, SetTransactionDate, true},
        {"an older statement grays the calculator", older, true, SetCreditAmount, true},
        {"an older statement still finds", older, true, Find, false},
        {"an older statement still moves", older, true, GotoBottom, false},
    };
    for (const Case& c : cases) {
        // The same state can differ by menu, as with Set Selected, so each case names the menu it
        // means.
        const auto menu = c.statementMenu ? StatementLineMenu(c.state) : RegisterMenu(c.state);
        EXPECT_EQ(grayed(menu, c.id), c.grayed) << c.name;
    }
}

TEST(BankPopups, TheCalculatorEntryIsGrayedWithItsItems)
{
    GridState newLine = storedLine();
    // Key 0 is the unwritten line of the test above, not its new line with key -1.
    newLine.rowKey = 0;
    const auto menu = RegisterMenu(newLine);
    // The entry carries its own disabled flag, apart from the grayed flag of its items, and both
    // must agree.
    EXPECT_TRUE(menu[23].disabled);
    EXPECT_TRUE(menu[23].items[1].grayed);
    EXPECT_FALSE(RegisterMenu(storedLine())[23].disabled);
}
