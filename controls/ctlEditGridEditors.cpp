#include "controls/ctlEditGrid.h"

#include "controls/ctlEditGridShared.h"
#include "controls/ctlUpDown.h"
#include "platform/MessageService.h"
#include "platform/VbValue.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QStyle>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <limits>

namespace cw {

using namespace editgrid;

// ---- editors --------------------------------------------------------------------------------

int ctlEditGrid::currentKind() const { return EditorKind(m_grid->Col()); }

ctlComboBox* ctlEditGrid::currentListEditor() const
{
    const int col = m_grid->Col();
    switch (currentKind()) {
    case KindList: return GetCellCombo(col);
    case KindEditList: return GetCellComboEdit(col);
    default: return nullptr;
    }
}

ctlComboBox* ctlEditGrid::GetCellCombo(int iCol) const
{
    const auto it = m_combos.find(iCol);
    if (it != m_combos.end())
        return it->second;
    // Member 0 is there whenever it is asked for, made at the first ask.
    if (iCol == 0)
        return const_cast<ctlEditGrid*>(this)->m_combos[0] = const_cast<ctlEditGrid*>(this)->makeListEditor(false, 0);
    return nullptr;
}

ctlComboBox* ctlEditGrid::GetCellComboEdit(int iCol) const
{
    const auto it = m_comboEdits.find(iCol);
    if (it != m_comboEdits.end())
        return it->second;
    if (iCol == 0)
        return const_cast<ctlEditGrid*>(this)->m_comboEdits[0] = const_cast<ctlEditGrid*>(this)->makeListEditor(true, 0);
    return nullptr;
}

QLineEdit* ctlEditGrid::GetCellTextBox(int iCol) const { return iCol == 0 ? m_text : nullptr; }

bool ctlEditGrid::isEditing() const
{
    if (m_text->isVisible())
        return true;
    const ctlComboBox* combo = currentListEditor();
    return combo && combo->isVisible();
}

void ctlEditGrid::AddCellComboItem(int Index, const QString& sItem)
{
    if (ctlComboBox* combo = GetCellCombo(Index))
        combo->AddItem(sItem);
}

void ctlEditGrid::AddCellComboEditItem(int Index, const QString& sItem)
{
    if (ctlComboBox* combo = GetCellComboEdit(Index))
        combo->AddItem(sItem);
}

void ctlEditGrid::ClearCellCombo(int iCol)
{
    if (ctlComboBox* combo = GetCellCombo(iCol))
        combo->Clear();
}

void ctlEditGrid::ClearCellComboEdit(int iCol)
{
    if (ctlComboBox* combo = GetCellComboEdit(iCol))
        combo->Clear();
}

QString ctlEditGrid::SetCellDefault(int iCol) const
{
    const ctlComboBox* combo = nullptr;
    if (EditorKind(iCol) == KindList)
        combo = GetCellCombo(iCol);
    else if (EditorKind(iCol) == KindEditList)
        combo = GetCellComboEdit(iCol);
    return combo && combo->count() > 0 ? combo->itemText(0) : QString();
}

QString ctlEditGrid::GetComboEditText() const
{
    if (currentKind() != KindEditList)
        return QString();
    const ctlComboBox* combo = GetCellComboEdit(m_grid->Col());
    return combo ? combo->currentText() : QString();
}

void ctlEditGrid::SetComboEditText(const QString& sText)
{
    if (ctlComboBox* combo = GetCellComboEdit(m_grid->Col()))
        combo->setEditText(sText);
}

void ctlEditGrid::AddComboEditItem(const QString& sItem)
{
    if (currentKind() != KindEditList)
        return;
    if (ctlComboBox* combo = GetCellComboEdit(m_grid->Col()))
        combo->AddItem(sItem);
}

void ctlEditGrid::RemoveComboEditItem(const QString& sItem)
{
    if (currentKind() != KindEditList)
        return;
    ctlComboBox* combo = GetCellComboEdit(m_grid->Col());
    if (!combo)
        return;
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i) == sItem) {
            const QString edit = combo->currentText();
            combo->removeItem(i);
            combo->setEditText(edit);
            return;
        }
    }
}

void ctlEditGrid::ShowInfo(int X, int Y, const QString& sInfo)
{
    if (!m_info) {
        m_info = new QPlainTextEdit(this);
        m_info->setObjectName(QStringLiteral("txtInfo"));
        m_info->setReadOnly(true);
        QPalette infoPalette = m_info->palette();
        infoPalette.setColor(QPalette::Base, vbColorToQColor(vbSystemColor(24)));
        m_info->setPalette(infoPalette);
    }
    m_info->move(twipsToPixelsX(X), twipsToPixelsY(Y));
    m_info->setPlainText(sInfo);
    m_info->raise();
    m_info->show();
}

void ctlEditGrid::HideInfo()
{
    if (m_info)
        m_info->hide();
}

void ctlEditGrid::ClearCellCtl()
{
    ++m_quietFocus;
    const int col = m_grid->Col();
    switch (currentKind()) {
    case KindList:
    case KindEditList:
        if (ctlComboBox* combo = currentListEditor()) {
            if (combo->hasFocus())
                m_grid->setFocus();
            combo->setListIndex(-1);
            combo->hide();
        }
        break;
    case KindNumber:
        if (m_text->hasFocus())
            m_grid->setFocus();
        m_text->clear();
        m_text->hide();
        break;
    case KindText:
        m_text->clear();
        break;
    default:
        break;
    }
    Q_UNUSED(col);
    --m_quietFocus;
}

bool ctlEditGrid::editingAllowed() const
{
    if (m_grid->MouseCol() == 0)
        return false;
    if (m_grid->CellFontStrikeThrough())
        return false;
    if (!m_rowsEditable)
        return false;
    // The header row and the line-number column are never edited. A further fixed column only
    // stays in view when the grid scrolls sideways (the budget's item names): it is edited.
    return m_grid->Row() >= m_grid->FixedRows() && m_grid->Col() >= qMin(m_grid->FixedCols(), 1)
           && m_grid->Row() < m_grid->Rows() && m_grid->Col() < m_grid->Cols();
}

void ctlEditGrid::StartEditOnKey(int code)
{
    if (!editingAllowed()) {
        // A line the window keeps closed (no item on it yet) takes no key; the key is told, never
        // lost without a word. The header row, the numbers and a struck line are no cells to type.
        if (!m_rowsEditable && code > 32 && m_grid->Row() >= m_grid->FixedRows() && m_grid->Col() >= 1
            && m_grid->MouseCol() != 0 && !m_grid->CellFontStrikeThrough() && ColumnEditable(m_grid->Col()))
            SayKeyNotTaken(m_grid->Col(), QChar(code), true);
        return;
    }
    m_editRow = m_grid->Row();
    if (ColumnEditable(m_grid->Col()))
        BeginCellEdit(code);
    else if (code > 32)
        SayKeyNotTaken(m_grid->Col(), QChar(code));
}

void ctlEditGrid::PlaceCellEditor(QWidget* editor, int kindOfPlace)
{
    const QRect cell = m_grid->cellRect(m_grid->Row(), m_grid->Col()).translated(m_grid->pos());
    switch (kindOfPlace) {
    case 0:   // up-down at the cell's right edge
        editor->setGeometry(cell.right() + 1, cell.top() - 1, twipsToPixelsX(240), cell.height() + 1);
        break;
    case 1:   // text box over the cell
        editor->setGeometry(cell.left() - 1, cell.top() - 1, cell.width() + 2, cell.height() + 1);
        break;
    default:  // list editors
        editor->setGeometry(std::max(0, cell.left() - 1), cell.top() - 1, std::max(1, cell.width() + 1),
                            std::max(cell.height() + 2, editor->minimumSizeHint().height()));
        break;
    }
}

void ctlEditGrid::BeginCellEdit(int code)
{
    const int row = m_grid->Row();
    const int col = m_grid->Col();
    const QString cellText = m_grid->TextMatrix(row, col);
    switch (currentKind()) {
    case KindList: {
        ctlComboBox* combo = GetCellCombo(col);
        if (!combo)
            return;
        PlaceCellEditor(combo, 2);
        if (combo->count() > 0) {
            combo->raise();
            combo->show();
            // One list serves every row of its column, and a focus loss hides it with its choice
            // still made: an empty cell, or one holding no item, opens with nothing chosen, so
            // that leaving it untouched stores no item left over from another row.
            combo->setCurrentIndex(combo->findText(cellText, Qt::MatchExactly | Qt::MatchCaseSensitive));
            combo->setProperty(editgrid::kListEmptied, false);
            // The letters typed for this cell find an item afresh, not appended to the last
            // cell's.
            combo->ResetTyped();
            combo->setFocus(Qt::OtherFocusReason);
        }
        break;
    }
    case KindNumber:
    case KindText:
        if (currentKind() == KindNumber) {
            PlaceCellEditor(m_upDown, 0);
            m_upDown->raise();
            m_upDown->show();
        }
        PlaceCellEditor(m_text, 1);
        m_text->setMaxLength(maxLengthOf(col));
        m_text->raise();
        m_text->show();
        m_text->setFocus(Qt::OtherFocusReason);
        if (code < 32) {
            m_text->setText(cellText);
            m_text->selectAll();
        } else {
            m_text->setText(QString(QChar(code)));
            m_text->setCursorPosition(1);
        }
        break;
    case KindEditList: {
        ctlComboBox* combo = GetCellComboEdit(col);
        if (!combo)
            return;
        PlaceCellEditor(combo, 2);
        if (combo->lineEdit())
            combo->lineEdit()->setMaxLength(maxLengthOf(col));
        combo->raise();
        combo->show();
        combo->setFocus(Qt::OtherFocusReason);
        if (code < 32) {
            SelectOrAddComboEditItem(combo, cellText);
            // Opened on the cell's text, as the text box opens: wholly selected, so the first
            // key typed replaces it (a description the window filled in from the line above
            // was typed onto, "RentRent") and an arrow key still keeps it to edit.
            if (combo->lineEdit())
                combo->lineEdit()->selectAll();
        } else {
            combo->setEditText(QString(QChar(code)));
            if (combo->lineEdit())
                combo->lineEdit()->setCursorPosition(1);
        }
        break;
    }
    default:
        break;
    }
}

void ctlEditGrid::SelectOrAddComboEditItem(ctlComboBox* combo, const QString& text)
{
    const int i = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i >= 0) {
        combo->setCurrentIndex(i);
        return;
    }
    const QString trimmed = text.trimmed();
    if (!trimmed.isEmpty()) {
        combo->AddItem(trimmed);
        combo->setEditText(trimmed);
    } else {
        combo->setEditText(QString());
    }
}

void ctlEditGrid::writeCurrentCell(const QString& text)
{
    m_grid->setTextMatrix(m_grid->Row(), m_grid->Col(), text);
    noteTypedEntry(m_grid->Row(), m_grid->Col(), text);
}

void ctlEditGrid::CommitCellEdit()
{
    const int row = m_grid->Row();
    const int col = m_grid->Col();
    const bool onCell = row >= 0 && row < m_grid->Rows() && col >= 0 && col < m_grid->Cols();
    const QString before = onCell ? m_grid->TextMatrix(row, col) : QString();
    // A refused entry is no typing: a row the window proposed stays its proposal, which goes
    // when left untouched, instead of becoming a line nobody typed.
    const bool proposed = onCell && RowProposed(row);
    const quint64 serial = onCell ? m_grid->rowSerial(row) : 0;
    bool refused = false;
    struct Moved {
        int col = -1;
        QString before;
        QString typed;
    } moved;
    // A typed text: a figure the locale cannot read leaves the cell as it was, said at the cell.
    const auto writeTypedCell = [&](const QString& text) {
        if (onCell && ColumnMoney(col) && editgrid::isAmountBeyondRange(text)) {
            SayAmountBeyondRange(row, col, text, before);
            refused = true;
            return;
        }
        if (onCell && makesLineTotalBeyondRange(row, col, text)) {
            SayLineTotalBeyondRange(row, col, text, before);
            return;
        }
        if (onCell && editgrid::refusesTypedFigure(*m_grid, ColumnFormat(col), ColumnNumbersOnly(col),
                                                       currentKind() == KindNumber, col, before, text)) {
            // The balloon shows once the event loop turns, as a replaced entry's does: a cell left
            // by a click on another one is committed inside that press, which closed a balloon
            // shown at once, and the person was told nothing.
            SayEntryReplaced(row, col, text, before, true);
            refused = true;
            return;
        }
        const int other = onCell ? ColumnOpposite(col) : -1;
        double figure = 0;
        if (other >= 0 && mduLib::ReadNumber(text, figure) && figure < 0) {
            moved = {other, m_grid->TextMatrix(row, other), text};
            m_grid->setTextMatrix(row, other, FormatCellText(mduLib::NumberText(-figure), other));
            writeCurrentCell(QString());
            return;
        }
        writeCurrentCell(text);
    };
    switch (currentKind()) {
    case KindList:
        if (ctlComboBox* combo = GetCellCombo(col); combo && combo->isVisible()) {
            // A list cell takes its items only. A word typed that no item starts with is refused
            // at the cell, which keeps what it held, as a figure the locale cannot read is: the
            // item the first letters found is no stand-in for it ("Corner Shop" was stored as
            // the "Corner Grocer" its first word found). A list left without a chosen item keeps
            // the cell as it was too; emptying it would lose a value the user never meant to change.
            if (const QString typed = combo->TypedNoChoice(); !typed.isEmpty()) {
                if (onCell)
                    SayNoChoice(row, col, typed, before);
                refused = true;
            } else if (combo->currentIndex() >= 0)
                writeCurrentCell(combo->currentText());
            else if (combo->property(editgrid::kListEmptied).toBool())
                writeCurrentCell(QString());
        }
        break;
    case KindEditList:
        if (ctlComboBox* combo = GetCellComboEdit(col); combo && combo->isVisible())
            writeTypedCell(combo->currentText());
        break;
    case KindNumber:
        if (m_text->isVisible())
            writeTypedCell(m_text->text());
        break;
    case KindText:
        if (m_text->isVisible()) {
            bool divisionByZero = false;
            const QString typed = m_text->text();
            const QString value = EvaluateCellArithmetic(typed, &divisionByZero);
            writeTypedCell(value);
            if (divisionByZero) {
                MessageBox box;
                box.title = QStringLiteral("Cartwise");
                box.text = QStringLiteral("%1 cannot be worked out: a number cannot be divided by zero.").arg(typed.trimmed());
                box.icon = MsgIcon::Exclamation;
                messages().show(box);
            }
        }
        break;
    default:
        break;
    }
    // A refused cell keeps what it held, as it showed it: formatting it now would make a change
    // (a proposed debit "0" shown as "0.00") out of an entry that was not taken.
    if (onCell && !refused) {
        m_grid->setTextMatrix(row, col, FormatCellText(m_grid->TextMatrix(row, col), col));
        if (m_grid->TextMatrix(row, col) != before) {
            m_chosen.insert({m_grid->rowSerial(row), col}, m_grid->TextMatrix(row, col));
            // Typed into, a proposed row is the person's line before any handler reads it.
            m_proposed.remove(m_grid->rowSerial(row));
            emit CellEdited(row, col);
            // A handler that put back what the cell held refused the entry (a date that is no
            // date takes the one above): the row is a proposal again before the change is counted.
            if (proposed && row < m_grid->Rows() && m_grid->rowSerial(row) == serial && m_grid->TextMatrix(row, col) == before)
                m_proposed.insert(serial);
            emit CellEditedFrom(row, col, before);
        }
        if (moved.col >= 0 && m_grid->TextMatrix(row, moved.col) != moved.before) {
            m_chosen.insert({m_grid->rowSerial(row), moved.col}, m_grid->TextMatrix(row, moved.col));
            m_proposed.remove(m_grid->rowSerial(row));
            emit CellEdited(row, moved.col);
            emit CellEditedFrom(row, moved.col, moved.before);
        }
        if (moved.col >= 0)
            SayEntryMoved(row, col, moved.col, moved.typed);
    }
}

void ctlEditGrid::TakeEnteredText(int row, int col, const QString& text)
{
    if (row < 0 || row >= m_grid->Rows() || col < 0 || col >= m_grid->Cols())
        return;
    const QString before = TextMatrix(row, col);
    if (ColumnMoney(col) && editgrid::isAmountBeyondRange(text)) {
        SayAmountBeyondRange(row, col, text, before);
        return;
    }
    if (makesLineTotalBeyondRange(row, col, text)) {
        SayLineTotalBeyondRange(row, col, text, before);
        return;
    }
    setTextMatrix(row, col, text);
    if (TextMatrix(row, col) == before)
        return;
    m_proposed.remove(m_grid->rowSerial(row));
    emit CellEdited(row, col);
    emit CellEditedFrom(row, col, before);
}

bool ctlEditGrid::CellChosen(int row, int col) const
{
    const auto it = m_chosen.constFind({m_grid->rowSerial(row), col});
    return it != m_chosen.constEnd() && row >= 0 && row < m_grid->Rows() && col >= 0 && col < m_grid->Cols()
           && m_grid->TextMatrix(row, col) == it.value();
}

void ctlEditGrid::ForgetChosenCells()
{
    m_chosen.clear();
}

void ctlEditGrid::ProposeRow(int row)
{
    if (row >= 1 && row < m_grid->Rows())
        m_proposed.insert(m_grid->rowSerial(row));
}

bool ctlEditGrid::RowProposed(int row) const
{
    return row >= 1 && row < m_grid->Rows() && !m_proposed.isEmpty() && m_proposed.contains(m_grid->rowSerial(row));
}

QString ctlEditGrid::EvaluateCellArithmetic(const QString& text, bool* divisionByZero)
{
    if (divisionByZero)
        *divisionByZero = false;
    // A number or a date stays as typed: 1,000 is an amount and 1/2/03 a date, not sums.
    if (isLocaleNumber(text) || text.trimmed().isEmpty())
        return text;
    const QString s = text.trimmed();
    // Exactly one split into two locale numbers around one sign; the leading character may
    // be the first number's own sign.
    for (const QChar op : {QLatin1Char('*'), QLatin1Char('/'), QLatin1Char('+'), QLatin1Char('-')}) {
        for (int i = 1; i < s.size() - 1; ++i) {
            if (s[i] != op)
                continue;
            const QString left = s.left(i);
            const QString right = s.mid(i + 1);
            if (!isLocaleNumber(left) || !isLocaleNumber(right))
                continue;
            double a = 0;
            double b = 0;
            try {
                a = vb::CDbl(left);
                b = vb::CDbl(right);
            } catch (const vb::ConversionError&) {
                continue;
            }
            double value = 0;
            switch (op.unicode()) {
            case '*': value = a * b; break;
            case '/':
                if (b == 0) {
                    if (divisionByZero)
                        *divisionByZero = true;
                    return text;
                }
                value = a / b;
                break;
            case '+': value = a + b; break;
            default: value = a - b; break;
            }
            if (!std::isfinite(value))
                return text;
            return shortNumberText(value);
        }
    }
    return text;
}

void ctlEditGrid::HideCellEditors()
{
    ++m_quietFocus;
    auto releaseFocus = [this](QWidget* w) {
        if (w->hasFocus() || w->isAncestorOf(QApplication::focusWidget()))
            m_grid->setFocus(Qt::OtherFocusReason);
    };
    switch (currentKind()) {
    case KindList:
        if (ctlComboBox* combo = GetCellCombo(m_grid->Col())) {
            releaseFocus(combo);
            combo->hide();
            combo->setCurrentIndex(-1);
        }
        break;
    case KindEditList:
        if (ctlComboBox* combo = GetCellComboEdit(m_grid->Col())) {
            releaseFocus(combo);
            combo->hide();
            combo->setEditText(QString());
        }
        break;
    case KindNumber:
        releaseFocus(m_text);
        m_upDown->hide();
        m_text->hide();
        m_upDown->setValue(0);
        m_text->clear();
        break;
    case KindText:
        releaseFocus(m_text);
        m_text->hide();
        m_text->clear();
        break;
    default:
        break;
    }
    --m_quietFocus;
}

void ctlEditGrid::CancelCellEditOnKey()
{
    if (m_grid->MouseCol() == 0 || m_grid->CellFontStrikeThrough() || !m_rowsEditable)
        return;
    if (ColumnEditable(m_grid->Col()))
        CancelCellEdit();
}

void ctlEditGrid::CancelCellEdit()
{
    const QString cellText = m_grid->TextMatrix(m_grid->Row(), m_grid->Col());
    ++m_quietFocus;
    switch (currentKind()) {
    case KindList:
    case KindEditList:
        if (ctlComboBox* combo = currentListEditor()) {
            if (combo->currentText() == cellText) {
                if (combo->hasFocus() || combo->isAncestorOf(QApplication::focusWidget()))
                    m_grid->setFocus(Qt::OtherFocusReason);
                combo->hide();
            }
            if (combo->isEditable()) {
                combo->setEditText(cellText);
            } else {
                combo->setText(cellText);
            }
        }
        break;
    case KindNumber:
    case KindText:
        if (m_text->text() == cellText) {
            if (m_text->hasFocus())
                m_grid->setFocus(Qt::OtherFocusReason);
            m_text->hide();
            m_upDown->hide();
        }
        m_text->setText(cellText);
        break;
    default:
        break;
    }
    --m_quietFocus;
}

void ctlEditGrid::StepUpDown(int direction)
{
    const QString text = m_text->text().trimmed();
    // A German date such as 29.02.2024 also reads as a number with group separators: a text of
    // three parts that reads as a date is stepped as one.
    const qsizetype separators = std::count_if(text.cbegin(), text.cend(), [](QChar ch) { return !ch.isDigit(); });
    const bool date = !text.isEmpty() && separators >= 2 && vb::IsDate(text);
    if (!date && isLocaleNumber(text)) {
        const QString base = vb::Format(text, text.contains(QLatin1Char('.')) ? QStringLiteral("0.00") : QStringLiteral("0"));
        double value = 0;
        try {
            value = vb::CDbl(base);
        } catch (const vb::ConversionError&) {
            return;
        }
        m_text->setText(shortNumberText(value + direction));
    } else if (!text.isEmpty() && vb::IsDate(text)) {
        const QDate date = vb::CDate(text).date().addDays(direction);
        m_text->setText(vb::ShortDateText(date));
    }
}

} // namespace cw
