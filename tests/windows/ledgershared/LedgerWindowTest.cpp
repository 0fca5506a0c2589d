/*
 * Checks the helpers the ledger windows share: row and clipboard handling on a register grid, the
 * date repair of a pasted line, popup submenu slots and the record buttons. The grid tests each
 * build a fresh Register and hand its bounds() to GridOperation, which learns from those callbacks
 * where the balance lines are. The popup and button tests need no grid and work on a plain menu
 * list and bare Qt widgets.
 */
#include "controls/ctlEditGrid.h"
#include "platform/VbValue.h"
#include "windows/ledgershared/mduLedgerWindow.h"

#include <QComboBox>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace cw;
using namespace cw::mduLedgerWindow;

namespace {

// Cell text and expected text both go through this conversion, so the comparisons don't depend on
// how a short date is written.
QString day(int y, int m, int d)
{
    return vb::ShortDateText(QDate(y, m, d));
}

// A bank register of an opening line, two dated lines and a closing line (column 8 marks the
// balance lines as the bank window does).
struct Register {
    // Must stay declared before grid, whose initialiser passes it as parent; as parent it also
    // deletes the grid.
    QWidget window;
    ctlEditGrid* grid = new ctlEditGrid(&window);
    Register()
    {
        // Row 0 is the header, so the four lines fill rows 1 to 4 and rows 5 to 7 stay blank.
        grid->setRows(8);
        grid->setCols(11);
        grid->Setup();
        const QStringList rows[] = {
            {"1", day(2025, 3, 1), "Opening Balance", "", "", "", "", "", "0"},
            {"2", day(2025, 3, 1), "Bread", "Cash", "3.00", "", "", "One Off", "2"},
            {"3", day(2025, 3, 3), "Milk", "Cash", "2.00", "", "", "One Off", "3"},
            {"4", day(2025, 4, 1), "Closing Balance", "", "", "", "", "", "9999999"},
        };
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                grid->setTextMatrix(r + 1, c, rows[r][c]);
        grid->setRowData(1, 0);
        grid->setRowData(2, 11);
        grid->setRowData(3, 12);
        grid->setRowData(4, 9999999);
    }
    LineBounds bounds() const
    {
        LineBounds b;
        b.isFirstLine = [](const ctlEditGrid& g, int row) { return g.TextMatrix(row, 8) == "0"; };
        b.isLastLine = [](const ctlEditGrid& g, int row) { return g.TextMatrix(row, 8) == "9999999"; };
        // A fixed day stands in for today, so the outcome doesn't change with the date of the run.
        b.afterPaste = [](ctlEditGrid& g) { FixPastedLineDate(g, QDate(2025, 3, 9)); };
        return b;
    }
    // Gives the first match, or -1 if there is none. After a paste "Milk" can stand twice, so the
    // paste test finds the new line through Row() instead.
    int rowOf(const QString& description) const
    {
        for (int r = 1; r < grid->Rows(); ++r)
            if (grid->TextMatrix(r, 2) == description)
                return r;
        return -1;
    }
};

} // namespace

TEST(LedgerWindowGrid, EnsureGridRowMovesOnlyOffTheHeader)
{
    Register reg;
    reg.grid->setRow(3);
    EnsureGridRow(*reg.grid);
    EXPECT_EQ(reg.grid->Row(), 3);
    reg.grid->setRow(0);
    EnsureGridRow(*reg.grid);
    EXPECT_EQ(reg.grid->Row(), 1);
}

TEST(LedgerWindowGrid, PasteLandsBetweenTheBalanceLines)
{
    struct Case { const char* name; int pasteOn; };
    const Case cases[] = {
        {"on the opening line: below it", 1},
        {"on the closing line: above it", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Register reg;
        // Copy takes one whole line, as the menu allows it; the pointer then rests on column 5.
        reg.grid->setRow(3);
        reg.grid->setCol(1);
        reg.grid->setColSel(10);
        GridOperation(*reg.grid, ctlEditGrid::OpCopy, reg.bounds());
        reg.grid->setRow(c.pasteOn);
        // The paste starts from column 5, yet the description must land in column 2 and the amount
        // in column 4: a whole line keeps its own columns.
        reg.grid->setCol(5);
        GridOperation(*reg.grid, ctlEditGrid::OpPaste, reg.bounds());
        EXPECT_EQ(reg.rowOf("Opening Balance"), 1);
        // Looked up again because the pasted line may have pushed the closing line down from row
        // 4.
        const int closingRow = reg.rowOf("Closing Balance");
        const int pasted = reg.grid->Row();
        EXPECT_EQ(reg.grid->TextMatrix(pasted, 2), "Milk");
        EXPECT_EQ(reg.grid->TextMatrix(pasted, 4), "2.00");
        EXPECT_GT(pasted, 1);
        EXPECT_LT(pasted, closingRow);
    }
}

TEST(LedgerWindowGrid, APastedLineOutOfDateOrderTakesTheDateAbove)
{
    struct Case { const char* name; QString pasted; QString expected; };
    // The neighbours are 1 and 3 March. 5 March is past the lower one and becomes 1 March, 2 March
    // fits and stays, and "soon" counts as the 9 March passed in, so it too becomes 1 March.
    const Case cases[] = {
        {"after the line below", day(2025, 3, 5), day(2025, 3, 1)},
        {"between its neighbours", day(2025, 3, 2), day(2025, 3, 2)},
        {"no date at all reads as today, after the line below", "soon", day(2025, 3, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Register reg;
        reg.grid->setTextMatrix(2, 1, day(2025, 3, 1));
        reg.grid->setTextMatrix(3, 1, c.pasted);
        reg.grid->setTextMatrix(4, 1, day(2025, 3, 3));
        reg.grid->setRow(3);
        FixPastedLineDate(*reg.grid, QDate(2025, 3, 9));
        EXPECT_EQ(reg.grid->TextMatrix(3, 1), c.expected);
    }
}

TEST(LedgerWindowPopup, ItemsAreSetInRisingOrder)
{
    QList<mduFormLib::PopupGroup> menu;
    SetPopupSubMenuItem(menu, 1, 1, "Set Credit Amount", 24, false, false);
    SetPopupSubMenuItem(menu, 1, 2, "Set Debit Amount", 25, true, false);
    ASSERT_EQ(menu.size(), 2);
    // Indexes address slots directly: setting items 1 and 2 gives a size of 3, slot 0 included.
    ASSERT_EQ(menu[1].items.size(), 3);
    EXPECT_EQ(menu[1].items[2].id, 25);
    EXPECT_TRUE(menu[1].items[2].grayed);

    // Set the other way round, the second call drops the item above it.
    SetPopupSubMenuItem(menu, 2, 2, "Two", 2, false, false);
    // Setting item 1 cuts the list to two slots, so "Two" at index 2 is lost; callers must add
    // items by ascending index.
    SetPopupSubMenuItem(menu, 2, 1, "One", 1, false, true);
    ASSERT_EQ(menu[2].items.size(), 2);
    EXPECT_EQ(menu[2].items[1].caption, "One");
    EXPECT_TRUE(menu[2].items[1].checked);
}

TEST(LedgerWindowButtons, FollowTheNameBox)
{
    // Declared first so it is destroyed last: the stack-built children detach themselves before
    // their parent would try to delete them.
    QWidget window;
    QPushButton cmdNew("&New", &window), cmdSave("&Update", &window), cmdDelete("Remove", &window),
        cmdRefresh("&Refresh", &window);
    QComboBox cboName(&window);
    // setEditText has no effect on a combo box that isn't editable.
    cboName.setEditable(true);
    int refreshed = 0;
    const RecordButtons buttons{&cmdNew, &cmdSave, &cmdDelete, &cmdRefresh, &cboName, [&] { ++refreshed; }};

    SetButtonsForName(buttons);
    EXPECT_FALSE(cmdSave.isEnabled());
    EXPECT_FALSE(cmdNew.isEnabled());
    EXPECT_FALSE(cmdRefresh.isEnabled());
    EXPECT_FALSE(cmdDelete.isEnabled());
    // With an empty name the caption is left alone; it turns into "&Delete" only once a name is
    // there.
    EXPECT_EQ(cmdDelete.text(), "Remove");

    // The box has no list entries, so typed text alone is enough to enable the buttons.
    cboName.setEditText("Cheque");
    SetButtonsForName(buttons);
    EXPECT_TRUE(cmdSave.isEnabled());
    EXPECT_TRUE(cmdRefresh.isEnabled());
    EXPECT_EQ(cmdDelete.text(), "&Delete");

    SetButtonsAddMode(buttons);
    EXPECT_EQ(cmdNew.text(), "C&lear");
    EXPECT_EQ(cmdSave.text(), "&Add");
    SetButtonsUpdateMode(buttons);
    EXPECT_EQ(cmdNew.text(), "&New");
    EXPECT_EQ(cmdSave.text(), "&Update");
    // Two SetButtonsForName calls, one add mode and one update mode make four runs of the
    // callback.
    EXPECT_EQ(refreshed, 4);
}
