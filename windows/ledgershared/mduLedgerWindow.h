#pragma once

#include "lib/SettingsArray.h"
#include "tables/ledger/mduLedgerAccount.h"
#include "shell/services/mduPopup.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <functional>
#include <initializer_list>

class QAbstractButton;
class QComboBox;
class QTreeWidget;

namespace cw {
class ctlEditGrid;
class frmRecordFrame;
}

// What the four ledger windows (bank account, budget, ledger account, general ledger) share and
// the other record windows do not: the captions and states of their record buttons, the grid
// popup menus with sub-menus, the guard that keeps an edit grid off its header row, and the row
// clipboard of their edit grids.

namespace cw::mduLedgerWindow {

// ---- Record buttons --------------------------------------------------------------------------

struct RecordButtons {
    QAbstractButton* cmdNew = nullptr;
    QAbstractButton* cmdSave = nullptr;
    QAbstractButton* cmdDelete = nullptr;
    QAbstractButton* cmdRefresh = nullptr;
    QComboBox* cboName = nullptr;
    // The window's own delete-button refresh (the bank window: the only account cannot go).
    std::function<void()> refreshDeleteButton;
};

// Save and New follow the flag; Delete is enabled while the name box holds a name.
void EnableEditButtons(const RecordButtons& buttons, bool flag);
// With a name: Delete reads "&Delete" and every button is enabled; without one Save, New and
// Refresh are disabled and Delete keeps its caption. Ends with the delete-button refresh.
void SetButtonsForName(const RecordButtons& buttons);
// "C&lear" and "&Add" while a new record is entered; "&New" and "&Update" while one is shown.
void SetButtonsAddMode(const RecordButtons& buttons);
void SetButtonsUpdateMode(const RecordButtons& buttons);
void SetSaveCaptionUpdate(const RecordButtons& buttons);

// ---- Grid popup menus ------------------------------------------------------------------------

// Sizes the items of entry `index` to the positions 0 to subIndex, keeping those it holds (a
// smaller subIndex drops the items above it), and sets item subIndex. Entries are grown to hold
// `index`; so a menu is built entry by entry, items in rising order.
void SetPopupSubMenuItem(QList<mduFormLib::PopupGroup>& entries, int index, int subIndex, const QString& caption,
                         qint16 commandId, bool grayed, bool checked);

// ---- Grid rows -------------------------------------------------------------------------------

// A double click settles on one row: the row the selection ended on becomes the current row and
// the only one selected. The row it settled on.
int CollapseToOneRow(ctlEditGrid& grid);
// The calculator opened on `col` of the grid for bulk entry: its results go into that column of
// the current row and the rows after it.
void UseBulkCalculator(ctlEditGrid* grid, int col);

// The header row is never the current row: row 0 moves to row 1.
void EnsureGridRow(ctlEditGrid& grid);
// A ledger grid's "Row Delete": a row with a description goes only after Yes to "Do you want to
// delete" and the description (titled "Delete GLAccount Item"); one without goes at once.
bool AskDeleteGridRow(const QString& description);

// Which rows are a window's first and last line: the bank window's balance lines, the grid's
// first and last row elsewhere.
struct LineBounds {
    std::function<bool(const ctlEditGrid&, int row)> isFirstLine;
    std::function<bool(const ctlEditGrid&, int row)> isLastLine;
    // Runs after a paste (the bank window puts the pasted line's date in order).
    std::function<void(ctlEditGrid&)> afterPaste;
};
// Row 1 and the grid's last row: the budget, ledger account and general ledger windows.
LineBounds GridBounds();

// 1 cut and 4 copy put the current row on the grid's row clipboard; 5 pastes it, never over
// the first line (it goes below it) nor the last (it goes above it). Other codes do nothing.
void GridOperation(ctlEditGrid& grid, int index, const LineBounds& bounds);

// A line pasted out of date order takes the date of the line above: a date before the line
// above's or after the line below's is moved; a text that is no date counts as `today`.
void FixPastedLineDate(ctlEditGrid& grid, const QDate& today);

// ---- Summaries, splitters and row styles -------------------------------------------------------

// The ledger windows' summaries name the record by its name, never its key: the first "??" of
// the statement, or the first "?" when it holds no "??", becomes the name as an SQL text literal
// (so a name with an apostrophe neither breaks nor changes the statement). The caption takes the
// name as it stands at the same kind of placeholder, the kind chosen by the statement.
QString SummarySqlForName(const QString& sql, const QString& name);
QString SummaryCaptionForName(const QString& description, const QString& sql, const QString& name);

// Where a splitter dropped at `left` (twips) stays on a tab control of that left and width:
// never closer than 400 twips to either edge of the tab.
int DropSplitterLeft(int left, int tabLeft, int tabWidth);

// A row's style ("Bold", "Italic", ...) or fore colour, applied only when `apply` holds.
void SetGridRowStyle(ctlEditGrid& grid, int row, const QString& style, bool on, bool apply);
void SetGridRowColor(ctlEditGrid& grid, int row, qint32 colour, bool apply);

// ---- Money cells ------------------------------------------------------------------------------

// The amount of a grid's money cell; 0 for an empty one. A "$0.00" column writes a literal "$"
// whatever the locale's currency symbol, which the locale's reader would not take.
double GridMoney(QString text);

// ---- Settings and notices ----------------------------------------------------------------------

// What the ledger writers need of the program for a window writing as `source`: the defaults
// entries naming an account, the ledger year's first month and today.
mduLedgerAccount::Context LedgerContext(const QString& source);

// The columns every save of a ledger account or a ledger stamps on its row of `table` (keyed
// `<table>ID`): its use counted once more than stored (0 for a row not stored yet, `key` <= 0),
// and the time of the save.
QList<QPair<QString, QVariant>> SaveStamp(const QString& table, qint32 key);

// Renames keys of the defaults file and writes it, for a ledger account's rename. A new key that
// another entry already has, or a file that cannot be written, leaves the entries as they were.
QString RenameDefaultsKeys(const mduLedgerAccount::KeyRenames& renames);

// ---- Layout -------------------------------------------------------------------------------------

// The Details tab's fields (name, description and the like) widen with the tab control: their
// frame takes the tab's width less 4100 twips, each field its frame's width less 1700. The left
// at which the frames beside the fields stand, 200 twips right of the fields' frame.
int SizeDetailsFields(frmRecordFrame& window, std::initializer_list<QWidget*> fields);
// Moves a group of controls sideways, keeping their places to one another, from the left `from`
// at which the group stands to `to` (twips). Answers `to`.
int MoveGroupTo(frmRecordFrame& window, const QList<QWidget*>& controls, int from, int to);
// A tab holding one grid, sized to the tab control.
void SizeGridTab(frmRecordFrame& window, ctlEditGrid* grid);
// Puts the frame's first splitter on the tab of `tree`, at its right edge, where the user drags
// the border between the tree and `grid` (the window answers the pair from SplitTree() and
// SplitGrid(), and the frame's drop sizes them).
void PlaceSplitterBetween(frmRecordFrame& window, QTreeWidget* tree, ctlEditGrid* grid);
// A tab holding a tree and a grid beside it (the history, report and statement tabs): the
// splitter, the tree and the grid take the tab's height; the grid starts beside the splitter,
// wherever it was last dropped, and ends `rightMargin` twips short of the tab's right edge
// measured from the splitter.
void SizeTreeAndGridTab(frmRecordFrame& window, QTreeWidget* tree, ctlEditGrid* grid, int rightMargin = 250);

// "Send to editor" of the history or report tree: tab 1's caption becomes the selected node's
// text and tab 1 is shown, refreshed.
void SendNodeToEditor(frmRecordFrame& window, const QTreeWidget* tree);

// The window setting "Type Ahead in Seconds" as the edit grid's type-ahead delay.
void ApplyGridTypeAhead(ctlEditGrid& grid, const SettingsArray& settings);

// A notice under the window's title: what a save did differently, or why it refused.
void TellUser(const QString& title, const QString& text);

} // namespace cw::mduLedgerWindow
