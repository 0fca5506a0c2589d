#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QChartView;
class QMenu;
class QTextEdit;
class QWidget;

// Carrying out what the user chose in a popup menu: edit commands on the active control, the
// font of rich text, chart and summary-grid commands, and the two-level popup of the ledger
// windows. Windows are reached through the main-window interface; their own members by name.

namespace cw::mduFormLib {

// Edit command codes: 1 cut, 4 copy, 5 paste, 6 delete; 2 and 3 do nothing.
// True when the focused control of the active window edits text: a line edit, a text edit or an
// editable combo box.
bool ActiveControlKind();
void DoEditCommand(int code);
// Codes 1 to 6 run DoEditCommand, 9 ChooseControlFont.
void DoTextEditMenuItem(int code, QTextEdit* edit);
// The main window's font dialog, applied to the selected text; a cancel changes nothing.
void ChooseControlFont(QTextEdit* edit);

// 1 copies the chart's picture, 2 prints the active window, 3 shows or hides the legend.
void DoChartMenuItem(int code, QChartView* chart);
// Prints the active window as File > Print does: its FormPrint member, else its image.
void PrintActiveWindow();
// Calls PopupMenuAction(activateBy, index) on a window by name; false when it has no such member.
bool CallPopupMenuAction(QWidget* window, const QString& activateBy, int index);

struct PopupSubItem {
    QString caption;
    qint32 id = 0;
    bool grayed = false;
    bool checked = false;
};

struct PopupGroup {
    QString caption;
    bool disabled = false;
    QList<PopupSubItem> items;  // positions from 0; position 0 is not shown
};

// The two-level menu: groups from position 1; a group of one item puts that item in the top
// menu, others become submenus (a disabled group a grayed entry). Each action carries its
// command identifier as data. The caller owns the menu.
QMenu* BuildApiPopupMenu(const QList<PopupGroup>& groups);
// Shows the menu at the mouse, then calls PopupSubMenuAction(activateBy, id) on the window by
// name, id 0 when the menu was dismissed.
void ShowApiPopupMenu(const QList<PopupGroup>& groups, QWidget* window, const QString& activateBy);

} // namespace cw::mduFormLib
