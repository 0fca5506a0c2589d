/*
 * Builds the right-click menus of the register and of the statement lines as plain lists, from a
 * snapshot of the grid's state. Each builder walks a fixed table of captions and command ids, puts
 * one item into each numbered entry and then appends the date entry and the calculator sub-menu.
 * One shared function decides from the snapshot whether a command is grayed; the statement menu
 * adds its own condition for older statements. Nothing is kept between calls.
 */
#include "windows/bank/mduBankPopups.h"

#include "windows/ledgershared/mduLedgerWindow.h"

namespace cw::mduBankPopups {
namespace {

struct Item {
    const char* caption;
    qint16 id;
};

using mduLedgerWindow::SetPopupSubMenuItem;

// The trailing date entry and the calculator sub-menu of both menus.
void addDateAndCalculator(QList<mduFormLib::PopupGroup>& menu, int entry, bool grayed)
{
    // The date takes the given entry and the calculator the next one, with two items. The
    // calculator's caption is set last, because its group must be in the list before it can be
    // indexed.
    SetPopupSubMenuItem(menu, entry, 1, QStringLiteral("Set Transaction Date"), SetTransactionDate, grayed, false);
    SetPopupSubMenuItem(menu, entry + 1, 1, QStringLiteral("Set Credit Amount"), SetCreditAmount, grayed, false);
    SetPopupSubMenuItem(menu, entry + 1, 2, QStringLiteral("Set Debit Amount"), SetDebitAmount, grayed, false);
    menu[entry + 1].caption = QStringLiteral("Calculator");
    menu[entry + 1].disabled = grayed;
}

} // namespace

bool IsPopupItemGrayed(const GridState& grid, int itemId)
{
    switch (itemId) {
    case RowCut:
    case RowCopy:
        // Cut and copy need a key above 0, while the group with Find below only rules out 0: a key
        // of -3 grays cut but not the date command.
        return !(grid.wholeRowSelected && grid.rowKey > 0 && grid.transactionLine);
    case RowPaste:
        return !(grid.transactionLine && grid.clipboardHasRow);
    case RowDelete:
        // Delete works on picked lines, so a transaction line alone is not enough.
        return grid.pickedLines == 0 || !grid.transactionLine;
    case Find:
    case GotoTop:
    case SetTransactionDate:
    case SetCreditAmount:
    case SetDebitAmount:
        return grid.rowKey == 0 || !grid.transactionLine;
    case RowInsert:
        // The menu's insert is the Insert key's: it adds a line wherever the key does.
        return !grid.takesNewLine;
    default:
        return false;
    }
}

QList<mduFormLib::PopupGroup> RegisterMenu(const GridState& grid)
{
    QList<mduFormLib::PopupGroup> menu;
    const Item items[] = {
        {"Row Cut", RowCut}, {"Row Copy", RowCopy}, {"Row Paste", RowPaste}, {"Row Delete", RowDelete},
        {"Row Insert", RowInsert}, {"-", 7}, {"Set Selected", SetSelected}, {"Unset Selected", UnsetSelected},
        {"Print", Print}, {"Find", Find}, {"Goto Top", GotoTop}, {"Goto Middle", GotoMiddle},
        {"Goto Bottom", GotoBottom}, {"-", 15}, {"Order by date", 16}, {"Order by desc", 17},
        {"Order by payby", 18}, {"Order by debit", 19}, {"Order by credit", 20}, {"Order by picked", 21},
        {"-", 22},
    };
    int entry = 0;
    for (const Item& item : items) {
        ++entry;
        // Only the row commands depend on the row; "Find" and the moves are always there.
        const qint16 id = item.id;
        // Find and Goto Top would be grayed on an empty row if they were asked about, so only
        // these five ids are.
        const bool conditional = id == RowCut || id == RowCopy || id == RowPaste || id == RowDelete || id == RowInsert;
        SetPopupSubMenuItem(menu, entry, 1, QString::fromLatin1(item.caption), id,
                            conditional && IsPopupItemGrayed(grid, id), false);
    }
    addDateAndCalculator(menu, entry + 1, IsPopupItemGrayed(grid, SetTransactionDate));
    return menu;
}

QList<mduFormLib::PopupGroup> StatementLineMenu(const GridState& grid)
{
    QList<mduFormLib::PopupGroup> menu;
    // An older statement grays each entry whose askFor is not 0, whatever the row.
    const bool older = !grid.latestStatement;
    // Each entry: caption, id, and the id whose state it takes (0: never grayed, -1: only on an
    // older statement).
    struct Entry {
        const char* caption;
        qint16 id;
        int askFor;
    };
    // Position and id differ: "Order by debit" is entry 15 but sends id 19.
    const Entry entries[] = {
        {"Row Cut", RowCut, RowCut},
        {"Row Paste", RowPaste, RowPaste},
        {"Row Delete", RowDelete, RowDelete},
        {"-", 7, 0},
        {"Set Selected", SetSelected, Find},
        {"Unset Selected", UnsetSelected, GotoTop},
        {"Print", Print, 0},
        {"Find", Find, 0},
        {"Goto Top", GotoTop, 0},
        {"Goto Middle", GotoMiddle, 0},
        {"Goto Bottom", GotoBottom, 0},
        {"-", 15, 0},
        {"Order by date", 16, 0},
        {"Order by desc", 17, 0},
        {"Order by debit", 19, 0},
        {"Order by credit", 20, 0},
        {"Order by picked", OrderByPicked, -1},
        {"-", 22, 0},
    };
    int entry = 0;
    for (const Entry& e : entries) {
        ++entry;
        bool grayed = false;
        // Tested first, as -1 is a marker and no command id.
        if (e.askFor == -1)
            grayed = older;
        else if (e.askFor > 0)
            grayed = older || IsPopupItemGrayed(grid, e.askFor);
        SetPopupSubMenuItem(menu, entry, 1, QString::fromLatin1(e.caption), e.id, grayed, false);
    }
    addDateAndCalculator(menu, entry + 1, older || IsPopupItemGrayed(grid, SetTransactionDate));
    return menu;
}

} // namespace cw::mduBankPopups
