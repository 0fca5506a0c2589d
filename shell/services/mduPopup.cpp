/*
 * Carries out popup-menu commands on whatever is current at the moment of the call, and builds and
 * runs a two-level menu. Edit commands go from the main window to its active child, then to that
 * window's focus widget, and are sorted there by control type, grids before text controls.
 * Printing and the two-level menu reach windows through invokeMethod, so a window takes part by
 * having an invokable member of the right name and signature.
 */
#include "shell/services/mduPopup.h"

#include "controls/ctlEditGrid.h"
#include "controls/ctlFlexGrid.h"
#include "platform/Printing.h"
#include "shell/MainWindowApi.h"
#include "shell/services/mduStatus.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QLegend>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace cw::mduFormLib {
namespace {

QWidget* activeWindowOfProgram()
{
    MainWindowApi* main = mainWindow();
    if (!main)
        return nullptr;
    QWidget* window = main->activeChild();
    return window == main->window() ? nullptr : window;
}

// The grid's own editors stand over its cells; a command while the grid has the focus is the grid's.
ctlEditGrid* editGridOf(QWidget* control)
{
    for (QWidget* w = control; w; w = w->parentWidget())
        if (auto* grid = qobject_cast<ctlEditGrid*>(w))
            return grid;
    return nullptr;
}

bool insideEditGrid(QWidget* control)
{
    return editGridOf(control) != nullptr;
}

QLineEdit* lineEditOf(QWidget* control)
{
    if (auto* line = qobject_cast<QLineEdit*>(control))
        return line;
    if (auto* combo = qobject_cast<QComboBox*>(control))
        return combo->isEditable() ? combo->lineEdit() : nullptr;
    return nullptr;
}

// A template because QTextEdit and QPlainTextEdit share these cursor calls but no base class that
// declares them.
template <class Edit>
void editText(int code, Edit* edit)
{
    QClipboard* clipboard = QApplication::clipboard();
    QTextCursor cursor = edit->textCursor();
    switch (code) {
    case 1:
        // Qt separates the paragraphs of a selection with U+2029; as newlines they paste as
        // ordinary lines elsewhere.
        clipboard->setText(cursor.selectedText().replace(QChar::ParagraphSeparator, u'\n'));
        cursor.removeSelectedText();
        break;
    case 4: clipboard->setText(cursor.selectedText().replace(QChar::ParagraphSeparator, u'\n')); break;
    case 5: cursor.insertText(clipboard->text()); break;
    case 6: cursor.removeSelectedText(); break;
    default: return;
    }
    // textCursor() gives a copy, so it is set back to put the widget's caret where the edit left
    // it.
    edit->setTextCursor(cursor);
}

// Asks the window, not the application, for its focus widget: a window keeps that one while
// another window, such as an open menu, is active.
QWidget* focusedControl()
{
    QWidget* window = activeWindowOfProgram();
    return window ? window->focusWidget() : nullptr;
}

} // namespace

bool ActiveControlKind()
{
    QWidget* control = focusedControl();
    if (!control || insideEditGrid(control))
        return false;
    if (auto* combo = qobject_cast<QComboBox*>(control->parentWidget()); combo && combo->lineEdit() == control)
        return combo->isEditable();
    return lineEditOf(control) || qobject_cast<QTextEdit*>(control) || qobject_cast<QPlainTextEdit*>(control);
}

// The order of the tests matters: an edit grid holds an inner ctlFlexGrid, so it is asked first
// and answers with its own GetGridClip text. Codes other than 4 end at a grid without effect.
void DoEditCommand(int code)
{
    QWidget* control = focusedControl();
    if (!control)
        return;
    QClipboard* clipboard = QApplication::clipboard();
    // Grids only copy: their rows are cut and pasted through their own row commands.
    if (ctlEditGrid* grid = editGridOf(control)) {
        if (code == 4)
            clipboard->setText(grid->GetGridClip());
        return;
    }
    if (auto* grid = qobject_cast<ctlFlexGrid*>(control)) {
        if (code == 4)
            clipboard->setText(grid->Clip());
        return;
    }
    if (!ActiveControlKind())
        return;
    if (QLineEdit* line = lineEditOf(control)) {
        switch (code) {
        case 1: line->cut(); break;
        case 4: line->copy(); break;
        case 5: line->insert(clipboard->text()); break;
        // del() without a selection deletes the character to the right of the caret, whereas code
        // 6 in editText removes only a selection.
        case 6: line->del(); break;
        default: break;
        }
        return;
    }
    if (auto* text = qobject_cast<QTextEdit*>(control))
        editText(code, text);
    else if (auto* plain = qobject_cast<QPlainTextEdit*>(control))
        editText(code, plain);
}

void DoTextEditMenuItem(int code, QTextEdit* edit)
{
    // The box the menu was opened for, also in a dialog of its own, which is no child window.
    if (code >= 1 && code <= 6 && edit)
        editText(code, edit);
    else if (code >= 1 && code <= 6)
        DoEditCommand(code);
    else if (code == 9)
        ChooseControlFont(edit);
}

void ChooseControlFont(QTextEdit* edit)
{
    MainWindowApi* main = mainWindow();
    if (!edit || !main)
        return;
    FontChoice choice{edit->currentFont(), edit->textColor()};
    if (!main->ShowFontDialog(choice))
        return;
    QTextCharFormat format;
    format.setFontFamilies({choice.font.family()});
    // A font sized in pixels reports -1 here; its size is then left out, and the merge below keeps
    // the text's present size.
    if (choice.font.pointSizeF() > 0)
        format.setFontPointSize(choice.font.pointSizeF());
    format.setFontWeight(choice.font.bold() ? QFont::Bold : QFont::Normal);
    format.setFontItalic(choice.font.italic());
    format.setFontUnderline(choice.font.underline());
    format.setFontStrikeOut(choice.font.strikeOut());
    if (choice.colour.isValid())
        format.setForeground(choice.colour);
    // Merging changes just the properties set above. Without a selection they apply to the text
    // typed next.
    edit->mergeCurrentCharFormat(format);
}

void PrintActiveWindow()
{
    QWidget* window = activeWindowOfProgram();
    // invokeMethod is false when the window has no FormPrint; only then is PrintWidget tried, and
    // only its success writes the status message.
    if (window && !QMetaObject::invokeMethod(window, "FormPrint", Qt::DirectConnection) && PrintWidget(window))
        mduLib::ShowStatusMessage(PrintedNote());
}

void DoChartMenuItem(int code, QChartView* chart)
{
    if (!chart)
        return;
    switch (code) {
    case 1: QApplication::clipboard()->setPixmap(chart->grab()); break;
    case 2: PrintActiveWindow(); break;
    case 3: chart->chart()->legend()->setVisible(!chart->chart()->legend()->isVisible()); break;
    default: break;
    }
}

// The result tells that the member was found and called, not what it did; the direct connection
// makes it run before this returns.
bool CallPopupMenuAction(QWidget* window, const QString& activateBy, int index)
{
    return window
        && QMetaObject::invokeMethod(window, "PopupMenuAction", Qt::DirectConnection, Q_ARG(QString, activateBy),
                                     Q_ARG(int, index));
}

QMenu* BuildApiPopupMenu(const QList<PopupGroup>& groups)
{
    auto* menu = new QMenu;
    auto addItem = [](QMenu* to, const PopupSubItem& item) {
        if (item.caption.isEmpty())
            return;
        if (item.caption == QStringLiteral("-")) {
            to->addSeparator();
            return;
        }
        QAction* action = to->addAction(item.caption);
        action->setData(item.id);
        // Gray wins over the check mark: an item with both flags is shown disabled and unchecked.
        if (item.grayed) {
            action->setEnabled(false);
        } else if (item.checked) {
            action->setCheckable(true);
            action->setChecked(true);
        }
    };
    for (int g = 1; g < groups.size(); ++g) {
        const PopupGroup& group = groups[g];
        // Position 0 counts in size(), so two stored items mean one shown. This test precedes
        // group.disabled, so a lone item follows its own grayed flag.
        if (group.items.size() - 1 == 1) {
            addItem(menu, group.items[1]);
            continue;
        }
        if (group.disabled) {
            menu->addAction(group.caption)->setEnabled(false);
            continue;
        }
        QMenu* sub = menu->addMenu(group.caption);
        for (int i = 1; i < group.items.size(); ++i)
            addItem(sub, group.items[i]);
    }
    return menu;
}

void ShowApiPopupMenu(const QList<PopupGroup>& groups, QWidget* window, const QString& activateBy)
{
    QMenu* menu = BuildApiPopupMenu(groups);
    const QAction* chosen = menu->exec(QCursor::pos());
    // The action belongs to the menu, so its id is copied out before the menu is deleted.
    const int id = chosen ? chosen->data().toInt() : 0;
    delete menu;
    if (window)
        QMetaObject::invokeMethod(window, "PopupSubMenuAction", Qt::DirectConnection, Q_ARG(QString, activateBy),
                                  Q_ARG(int, id));
}

} // namespace cw::mduFormLib
