#include "controls/ctlEditGrid.h"

#include "controls/ctlEditGridShared.h"
#include "controls/ctlUpDown.h"
#include "platform/MessageService.h"
#include "platform/VbValue.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QStyle>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <limits>

namespace cw {

using namespace editgrid;

// ---- keys and navigation -------------------------------------------------------------------

void ctlEditGrid::HandleNavigationKey(int key)
{
    switch (key) {
    case 13: {
        const int row = m_grid->Row();
        const int col = m_grid->Col();
        {
            const QScopedValueRollback<bool> moving(m_movingOnEnter, true);
            if (m_moveDownOnEnter)
                MoveToNextRow();
            else
                MoveToNextCell();
        }
        if (m_grid->Row() == row && m_grid->Col() == col) {
            // Nothing moved, so no cell change committed the edit: commit it here, or the
            // reopened editor would replace what was typed with the stored text.
            CommitCellEdit();
            HideCellEditors();
        }
        StartEditOnKey(0);
        break;
    }
    case 37: case 38: case 39: case 40: case 33: case 34: case 27:
        HideCellEditors();
        break;
    default:
        break;
    }
}

void ctlEditGrid::MoveToNextCell()
{
    if (m_grid->Col() >= m_grid->Cols() - 1) {
        if (m_grid->Row() >= m_grid->Rows() - 1)
            return;
        m_grid->setCol(1);
        m_grid->setRow(m_grid->Row() + 1);
    } else {
        m_grid->setCol(m_grid->Col() + 1);
    }
}

void ctlEditGrid::MoveToNextRow()
{
    if (m_grid->Row() < m_grid->Rows() - 1)
        m_grid->setRow(m_grid->Row() + 1);
}

bool ctlEditGrid::tabStop(int col) const
{
    const int kind = EditorKind(col);
    return col >= 1 && col < m_grid->Cols() && ColumnEditable(col) && kind >= KindList && kind <= KindEditList
           && m_grid->ColWidth(col) > 0;
}

bool ctlEditGrid::NextTabCell(bool backwards, int& row, int& col) const
{
    const int step = backwards ? -1 : 1;
    int r = row;
    int c = col + step;
    while (r >= m_grid->FixedRows() && r < m_grid->Rows()) {
        for (; c >= 1 && c < m_grid->Cols(); c += step) {
            if (tabStop(c)) {
                row = r;
                col = c;
                return true;
            }
        }
        if (!backwards && r == row && m_tabWrapsInRow) {
            for (c = 1; c <= col && c < m_grid->Cols(); ++c) {
                if (tabStop(c)) {
                    col = c;
                    return true;
                }
            }
            return false;
        }
        r += step;
        c = backwards ? m_grid->Cols() - 1 : 1;
    }
    return false;
}

bool ctlEditGrid::HandleTabKey(bool backwards)
{
    int row = m_grid->Row();
    int col = m_grid->Col();
    // Tab stays in the grid while the row may be edited; from a row the window keeps read-only
    // (an empty row past the lines, a struck-through one) and past the last editable cell the
    // focus moves on to the window's next control, with what was typed committed all the same.
    const bool stay = m_rowsEditable && NextTabCell(backwards, row, col);
    if (!stay) {
        if (isEditing())
            CommitCellEdit();
        HideCellEditors();
        return false;
    }
    // The same cell changes as Enter makes (column, then row), so each leave-cell commits and the
    // window hears of the row change as it does for Enter.
    if (col != m_grid->Col())
        m_grid->setCol(col);
    if (row != m_grid->Row())
        m_grid->setRow(row);
    if (m_grid->Row() == row && m_grid->Col() == col)
        m_grid->showCell(row, col);
    StartEditOnKey(0);
    return true;
}

void ctlEditGrid::SetTypeCheckingTime(int iValue)
{
    m_typeahead.setDelay(iValue);
}

void ctlEditGrid::SetColComboOption(const QString& sOption)
{
    for (int code = 0; code <= 11; ++code)
        if (sOption.contains(QString::number(code)))
            AddColComboOption(code);
}

void ctlEditGrid::AddColComboOption(int code)
{
    static const char* const texts[] = {"Sort None", "Generic Ascending", "Generic Descending",
                                        "Numeric Ascending", "Numeric Descending", "No Case Asending",
                                        "No Case Descending", "String Ascending", "String Descending",
                                        "Auto Column Fit", "Find"};
    if (code < 0 || code > 10)
        return;
    m_colCombo->AddItem(QString::fromLatin1(texts[code]));
    m_colCombo->setItemData(m_colCombo->NewIndex(), code);
}

void ctlEditGrid::ShowColumnMenu()
{
    if (m_grid->MouseRow() != 0 || m_colCombo->count() == 0)
        return;
    const QRect cell = m_grid->cellRect(m_grid->Row(), m_grid->Col()).translated(m_grid->pos());
    const int top = std::max(0, cell.top() - twipsToPixelsY(kStandardRowHeight));
    m_colCombo->setGeometry(std::max(0, cell.left() - 1), top, cell.width() + 1,
                            std::max(cell.height(), m_colCombo->minimumSizeHint().height()));
    m_colCombo->raise();
    m_colCombo->show();
    m_colCombo->setFocus(Qt::OtherFocusReason);
    m_colCombo->setCurrentIndex(-1);
}

void ctlEditGrid::columnMenuChosen(int index)
{
    const int code = m_colCombo->ItemData(index);
    if (code >= 1 && code <= 8) {
        HideCellEditors();
        Sort(code);
    } else if (code == 9) {
        HideCellEditors();
        AutoColFit();
    }
}

bool ctlEditGrid::eventFilter(QObject* watched, QEvent* event)
{
    if (m_dying)
        return false;
    // An editor closed, whatever closed it (a commit, Escape, a scroll, the window): no cell is
    // being typed in any more. A hidden editor may keep its text, so its text alone cannot say so.
    if (event->type() == QEvent::Hide && watched != m_colCombo && holdsCellKeys(watched)) {
        noteEditorText();
        return false;
    }
    if (event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            if (watched == m_colCombo) {
                if (!m_colCombo->view()->isVisible())
                    m_colCombo->hide();
            } else if (m_quietFocus == 0) {
                editorFocusLost(watched);
            }
        }
        return false;
    }

    // A right press on the open editor is a right press on its cell: the cells take the press
    // and the context-menu request after it, so the focus going to the grid commits the edit and
    // the window opens the grid's menu (from MouseDown, or from the grid's context-menu request),
    // as for a right press on any other cell. Left to the editor, a text box opened its own text
    // menu and a list let the press pass on to the window, whose settings menu came instead.
    if (watched != m_grid && watched != m_colCombo && holdsCellKeys(watched)) {
        QWidget* cells = m_grid->viewport();
        if (event->type() == QEvent::ContextMenu) {
            const auto* ce = static_cast<QContextMenuEvent*>(event);
            if (ce->reason() != QContextMenuEvent::Mouse)
                return false;
            QContextMenuEvent onCell(ce->reason(), cells->mapFromGlobal(ce->globalPos()), ce->globalPos(), ce->modifiers());
            QCoreApplication::sendEvent(cells, &onCell);
            return true;
        }
        const bool mouse = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease
                           || event->type() == QEvent::MouseButtonDblClick;
        if (mouse && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
            const auto* me = static_cast<QMouseEvent*>(event);
            QMouseEvent onCell(event->type(), cells->mapFromGlobal(me->globalPosition()), me->globalPosition(),
                               me->button(), me->buttons(), me->modifiers());
            QCoreApplication::sendEvent(cells, &onCell);
            return true;
        }
    }

    // A click on a cell of figures (a number column, or money by its mask) is a fresh edit each
    // time, as the click that opened the editor is: the whole figure is taken and a key typed
    // replaces it. A click on the open editor put the caret inside, and "5" typed after a second
    // click on $12.50 stored $12.55. Arrows, Home and End still mend a figure in place.
    if (event->type() == QEvent::MouseButtonPress && watched == m_text) {
        const auto* me = static_cast<QMouseEvent*>(event);
        const int col = m_grid->Col();
        if (me->button() == Qt::LeftButton && me->modifiers() == Qt::NoModifier
            && (currentKind() == KindNumber || (currentKind() == KindText && isMoneyMask(ColumnFormat(col))))) {
            m_text->setFocus(Qt::MouseFocusReason);
            m_text->selectAll();
            return true;
        }
    }

    // The first click of a double click on an editable cell opened its text box over the cell:
    // the second reaches the box, and the double click is still the cell's.
    if (event->type() == QEvent::MouseButtonDblClick && watched == m_text) {
        const auto* me = static_cast<QMouseEvent*>(event);
        QWidget* cells = m_grid->viewport();
        QMouseEvent onCell(QEvent::MouseButtonDblClick, cells->mapFromGlobal(me->globalPosition()), me->globalPosition(),
                           me->button(), me->buttons(), me->modifiers());
        QCoreApplication::sendEvent(cells, &onCell);
        return false;
    }

    // The window holding the grid closes: a cell still being typed in is written first, so the
    // window's question about unsaved changes knows of it and its save takes it.
    if (event->type() == QEvent::Close && watched != this && m_closeWatch.contains(watched)) {
        commitBeforeClose();
        return false;
    }

    const bool keyDown = event->type() == QEvent::KeyPress;
    const bool keyUp = event->type() == QEvent::KeyRelease;
    if (!keyDown && !keyUp)
        return QWidget::eventFilter(watched, event);
    auto* ke = static_cast<QKeyEvent*>(event);
    const int key = ke->key();
    auto isOneOf = [key](std::initializer_list<int> keys) { return std::find(keys.begin(), keys.end(), key) != keys.end(); };

    if (keyDown && (key == Qt::Key_Tab || key == Qt::Key_Backtab) && !(ke->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        && watched == QApplication::focusWidget() && holdsCellKeys(watched)) {
        const bool backwards = key == Qt::Key_Backtab || (ke->modifiers() & Qt::ShiftModifier);
        if (!HandleTabKey(backwards))
            focusNextPrevChild(!backwards);
        return true;
    }
    if (watched == m_grid)
        return false;

    if (watched == m_text) {
        if (!keyDown)
            return false;
        if (isOneOf({Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_Tab, Qt::Key_Backtab}))
            return false;
        if (key == Qt::Key_Escape) {
            CancelCellEditOnKey();
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            HandleNavigationKey(13);
            return true;
        }
        if (key == Qt::Key_PageUp || key == Qt::Key_PageDown) {
            HandleNavigationKey(key == Qt::Key_PageUp ? 33 : 34);
            return true;
        }
        return false;
    }

    ctlComboBox* combo = qobject_cast<ctlComboBox*>(watched);
    if (!combo && watched->parent())
        combo = qobject_cast<ctlComboBox*>(watched->parent());
    if (!combo || combo == m_colCombo)
        return QWidget::eventFilter(watched, event);
    // An editable list passes its keys on to its line edit; take each key once, where it
    // first arrives.
    if (combo->isEditable() && watched != QApplication::focusWidget())
        return false;

    static const std::initializer_list<int> ownHandling = {Qt::Key_Backspace, Qt::Key_Up, Qt::Key_Down, Qt::Key_Left,
                                                           Qt::Key_Right, Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_PageUp,
                                                           Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End};
    if (keyUp) {
        if (!combo->isEditable())
            return false;
        if (isOneOf(ownHandling) || key == Qt::Key_Delete || ke->text().isEmpty())
            return false;
        m_typeahead.arm(combo);
        return false;
    }
    if (isOneOf(ownHandling))
        return false;
    if (key == Qt::Key_Escape) {
        CancelCellEditOnKey();
        return true;
    }
    if (key == Qt::Key_Delete) {
        combo->setListIndex(-1);
        combo->setProperty(editgrid::kListEmptied, !combo->isEditable());
        return !combo->isEditable();
    }
    const int code = (key == Qt::Key_Return || key == Qt::Key_Enter) ? 13 : 0;
    // A letter typed in a plain list is the list's own search, which takes the cell only when
    // the cell is left: committed at each key, the cell took every item the first letters found
    // on the way ("Chemist Plus" for the C of "Corner Grocer"), and a word that no item starts with
    // could not be refused, the cell already holding the item its first word found.
    const bool searching = !combo->isEditable() && code == 0 && ke->text().size() == 1 && ke->text().at(0).isPrint();
    if (!combo->isEditable() && !searching)
        CommitCellEdit();
    HandleNavigationKey(code);
    return code == 13;
}

bool ctlEditGrid::holdsCellKeys(QObject* watched) const
{
    if (watched == m_grid || watched == m_text)
        return true;
    for (QObject* o = watched; o && o != this; o = o->parent())
        if (auto* combo = qobject_cast<ctlComboBox*>(o))
            return combo != m_colCombo;
    return false;
}

bool ctlEditGrid::holdsKeys(const QWidget* widget) const
{
    return widget && (widget == this || isAncestorOf(widget));
}

void ctlEditGrid::watchWindowClose()
{
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (!m_closeWatch.contains(w)) {
            m_closeWatch.append(w);
            w->installEventFilter(this);
        }
        if (w->isWindow())
            break;
    }
}

void ctlEditGrid::LeaveEditedCell()
{
    if (!isEditing())
        return;
    CommitCellEdit();
    HideCellEditors();
    emit LeaveCell();
}

void ctlEditGrid::noteEditorText()
{
    bool differs = false;
    if (isEditing()) {
        const int row = m_grid->Row();
        const int col = m_grid->Col();
        QString typed;
        bool takes = true;
        if (m_text->isVisible()) {
            typed = m_text->text();
        } else if (const ctlComboBox* combo = currentListEditor()) {
            typed = combo->currentText();
            // A list left with no item chosen keeps its cell (CommitCellEdit).
            takes = combo->isEditable() || combo->currentIndex() >= 0;
        }
        // Compared as the cell would show it once taken: "80" over "$80.00" is no change.
        differs = takes && row >= 0 && row < m_grid->Rows() && col >= 0 && col < m_grid->Cols()
                  && FormatCellText(typed, col) != m_grid->TextMatrix(row, col);
    }
    if (differs == m_typingChange)
        return;
    m_typingChange = differs;
    emit CellBeingTyped(differs);
}

void ctlEditGrid::commitBeforeClose()
{
    if (!isEditing())
        return;
    // The window's rules for the line run as for any cell left, before its question reads it.
    LeaveEditedCell();
    // The focus leaves with the window: the window hears it now, while the line can still be
    // taken into its record, and not once it is gone.
    if (m_hadFocus) {
        m_hadFocus = false;
        emit LostFocus();
        // A close the user cancels leaves the focus here: the grid has it again.
        QTimer::singleShot(0, this, [this] {
            QWidget* now = QApplication::focusWidget();
            if (now && (now == this || isAncestorOf(now)))
                m_hadFocus = true;
        });
    }
}

void ctlEditGrid::editorFocusLost(QObject* editor)
{
    if (editor == m_text) {
        if (!m_text->isVisible())
            return;
        CommitCellEdit();
        ++m_quietFocus;
        m_text->hide();
        m_upDown->hide();
        --m_quietFocus;
        return;
    }
    ctlComboBox* combo = qobject_cast<ctlComboBox*>(editor);
    if (!combo && editor->parent())
        combo = qobject_cast<ctlComboBox*>(editor->parent());
    if (!combo || !combo->isVisible())
        return;
    // The focus moving between a list and its own line edit or popup is no loss.
    QWidget* now = QApplication::focusWidget();
    if (now && (now == combo || combo->isAncestorOf(now)))
        return;
    if (combo->view() && combo->view()->isVisible())
        return;
    CommitCellEdit();
    ++m_quietFocus;
    combo->hide();
    --m_quietFocus;
}

void ctlEditGrid::onFocusChanged(QWidget* old, QWidget* now)
{
    auto inside = [this](QWidget* w) {
        for (QWidget* p = w; p; p = p->parentWidget())
            if (p == this)
                return true;
        return false;
    };
    const bool wasIn = inside(old);
    const bool isIn = inside(now);
    if (!wasIn && isIn && !m_hadFocus) {
        m_hadFocus = true;
        emit GotFocus();
    } else if (wasIn && !isIn && m_hadFocus) {
        // The focus went to another window (a question box) or a menu, which closes no editor:
        // the cell takes what was typed now, so a save the box or menu leads to finds it there.
        if (isEditing())
            CommitCellEdit();
        bool cancel = false;
        emit Validate(cancel);
        if (cancel) {
            m_grid->setFocus(Qt::OtherFocusReason);
            return;
        }
        m_hadFocus = false;
        emit LostFocus();
    }
}

} // namespace cw
