#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

class QAction;
class QComboBox;
class QLabel;
class QListWidget;
class QTreeWidget;
class QWidget;

// Small window helpers every window shares: popup item lists, sizes, colours, list and combo
// selection, menu check marks and the year, period, selection and chart-type trees.
//
// Item lists hold captions at positions from 0; position 0 is never shown, an empty caption hides
// its position and "-" is a separator; the chosen position is the command code.
// Tree nodes carry their key in the Qt::UserRole data of column 0, as the table fillers do.

namespace cw::mduFormLib {

// A label on `parent` showing `text`, with the object name the window's code and tests find it by.
QLabel* NamedLabel(QWidget* parent, const QString& name, const QString& text);

// 1 "Cut", 4 "Copy", 5 "Paste", 6 "Delete", 7 "-", 9 "Set Font" (positions 0 to 9).
QStringList TextEditMenuItems();
// 1 "Copy", 2 "Print", 3 "Hide Legent" or "Show Legent" after whether the legend shows.
QStringList ChartMenuItems(bool legendShown);
// 1 "Copy", 2 "Print", 3 "-", 4 "Horizontal Flow", 5 "Vertical Flow".
QStringList FlowChartMenuItems();
QString SetBasicItemCaption(const QString& text);
QString SetNormalItemCaption(const QString& text);

// The size of a control that fills a container less a margin, never below the minimum.
double FitSize(double size, double margin, int minimum);
// A design size's share of a container that has grown from its design size, never below the
// design size: a pane or tree that grows with a maximised window until the user places it.
int DesignShare(int designSize, int containerSize, int designContainerSize);
// "maximized" 2, "minimized" 1 (any letter case), anything else 0.
qint16 WindowStateCode(const QString& text);

// Entries 1 to the last of the menu array (entry 0 not visited): the one whose caption (mode 1)
// or tag (the action's data, other modes), trimmed, equals the text trimmed and is not empty
// gets the check mark; all others lose it. True when one got it.
bool CheckMenuItemByText(const QList<QAction*>& menu, const QString& text, int mode);

// The colour of a colour name as a 0xBBGGRR value; names compare with exact letter case.
qint32 ColourValue(const QString& name);
// A 0xBBGGRR value as a colour.
QColor ColourFromValue(qint32 bgr);
void SetFormBackColour(QWidget* window, const QString& name);
// "CR" above 0, "DR" below 0, empty for 0.
QString CreditDebitMark(double amount);
// The number after the last ":" (the whole text without one), rounded; 0 when it is no number.
qint32 IdAfterLastColon(const QString& text);

// Selects the first entry whose text, trimmed, equals the control's own text trimmed (exact
// case); its position, or -1 when none matches (the selection is then unchanged).
int SelectListItemByText(QComboBox* combo);
int SelectListItemByText(QListWidget* list);
// Selects the first entry whose item data equals the value; nothing when none does.
void SelectListItemByData(QComboBox* combo, const QVariant& value);
void SelectListItemByData(QListWidget* list, const QVariant& value);
// A text: the first entry from 1 on (entry 0 never) that equals it exactly becomes the combo's
// text. An empty text selects entry 1 when there is one; a combo holding only entry 0 is left alone.
void SelectComboText(QComboBox* combo, const QString& text);
// Gives an existing entry of exactly that text the data, else adds the text with the data.
void AddListItem(QComboBox* combo, const QString& text, const QVariant& data);
void AddListItem(QListWidget* list, const QString& text, const QVariant& data);

// The node key of the trees below.
QString NodeKey(const QTreeWidget* tree, int topLevelIndex);

// Three years, newest first, each with its twelve months (FillYearTree) or with "Yearly",
// "Quarterly" and "Monthly" (FillPeriodTree). An empty parent key clears the tree and makes the
// years top-level nodes keyed "2024:Year"; otherwise the years go under the node with that key,
// keyed "2024:<parent>:Year". Month keys: "2024:January:1", or "2024:<parent>January:1"; period
// keys "2024:Yearly:2024", or "2024:<parent>Yearly:2024". The first node is then selected.
// The current year comes from the program clock. False when the parent key names no node.
bool FillYearTree(QTreeWidget* tree, const QString& parentKey);
bool FillPeriodTree(QTreeWidget* tree, const QString& parentKey);

// Nodes, last to first, whose text is one of the selection list's names (mduLib::ParseSelectionList;
// the whole name, any letter case) get their check mark; the others are removed from a tree
// without check boxes and left alone in one with them.
// A tree has check boxes when its "Checkboxes" property is true, or, without that property,
// when its first node carries a check state. A list without names changes nothing.
void ApplySelectionToTree(QTreeWidget* tree, const QString& selection);

// The chart types the graph tabs offer: caption, type number and key ("A" and the number as a
// signed number text, so "A 1"); the second node, "2D Bar", is selected.
void FillChartTypeTree(QTreeWidget* tree);

} // namespace cw::mduFormLib
