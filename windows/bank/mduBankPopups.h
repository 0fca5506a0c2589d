#pragma once

#include "shell/services/mduPopup.h"

#include <QList>

// The right-click menus of the bank window's two grids: the register and the lines of a
// statement. Which items are grayed follows from the grid's current row alone, so the menus are
// built here from a plain description of that row and tested without the window.

namespace cw::mduBankPopups {

// What the menus need to know of a grid at the moment of the right click.
struct GridState {
    bool wholeRowSelected = false;   // one row selected from column 1 to the last column
    qint32 rowKey = 0;               // the current row's key (0: nothing stored behind it)
    bool transactionLine = false;    // the current row is neither a balance line nor empty
    bool takesNewLine = false;       // Insert adds a line at the current row (the register's rows
                                     // from the opening line down, the empty ones included)
    bool clipboardHasRow = false;    // the grid's row clipboard holds a row
    int pickedLines = 0;             // lines marked "X" above the closing line
    bool latestStatement = true;     // statement lines: the newest statement is shown
};

// Command ids of the menus.
enum Command : qint16 {
    RowCut = 1,
    RowCopy = 4,
    RowPaste = 5,
    RowDelete = 6,
    SetSelected = 8,
    UnsetSelected = 9,
    Print = 10,
    Find = 11,
    GotoTop = 12,
    GotoMiddle = 13,
    GotoBottom = 14,
    OrderByDate = 16,
    OrderByPicked = 21,
    SetTransactionDate = 23,
    SetCreditAmount = 24,
    SetDebitAmount = 25,
    RowInsert = 26,
};

// Whether a command id is grayed for the grid's current row (the newest-statement condition of
// the statement lines is the caller's).
bool IsPopupItemGrayed(const GridState& grid, int itemId);

// The register's 23 entries and the statement lines' 20, from entry 1 on.
QList<mduFormLib::PopupGroup> RegisterMenu(const GridState& grid);
QList<mduFormLib::PopupGroup> StatementLineMenu(const GridState& grid);

} // namespace cw::mduBankPopups
